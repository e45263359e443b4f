/*
 * Pins the exact English wording of a few texts, so that a change to the catalogue shows up here.
 * The tests take their catalogue from localizationsFor and compare whole sentences, with the
 * arguments filled in where a text has them.
 */
#include "l10n/app_localizations.h"
#include "whole_catalogue.h"

#include <gtest/gtest.h>

namespace tamvio::l10n {
namespace {

TEST(AppLocalizationsEn, PlainTextsAreTheCatalogueWording) {
  const auto t = wholeCatalogue(localizationsFor("en"));
  EXPECT_EQ(t->readOnly(), "View only: this device can't make changes.");
  EXPECT_EQ(t->tgProblemHalves(), "Pick one CGST rate and one SGST (or UTGST) rate.");
  EXPECT_EQ(t->invalidGstin(), "A GSTIN has 15 characters, like 27PQRSX9876K1ZQ");
  EXPECT_EQ(t->invalidPincode(), "A PIN code has 6 digits, like 123456");
  EXPECT_EQ(t->youllGet(), "You'll get");
  EXPECT_EQ(t->ipBadExpiry(), "Expiry is not a date (like 03/27)");
  EXPECT_EQ(t->ipUnknownGst(), "GST % not in your GST rates");
}

TEST(AppLocalizationsEn, ArgumentsSitInsideTheirSentence) {
  const auto t = wholeCatalogue(localizationsFor("en"));
  EXPECT_EQ(t->periodClosed("31 Mar 2025"),
            "The books are closed up to 31 Mar 2025. Choose a later date, or ask the owner to reopen the year.");
  // The caller passes the bare rate; the catalogue supplies the percent sign after it.
  EXPECT_EQ(t->tgProblemNoIgst("2.5"), "Add the tax rate IGST@2.5% first, for sales to other states.");
}

TEST(AppLocalizationsEn, UnknownLanguageFallsBackToEnglish) {
  // "xx" has no catalogue, so this wording can only come from the fallback.
  EXPECT_EQ(wholeCatalogue(localizationsFor("xx"))->somethingWrong(), "Something went wrong. Please try again.");
}

}  // namespace
}  // namespace tamvio::l10n
