/*
 * Pins the English text that problem codes and unit definitions turn into on screen. Each test
 * fetches the English catalogue and hands it, with an enum value or a set of units, to one of the
 * text functions. Expected texts are literals, so a change of wording in the catalogue shows up
 * here. Numbers come in as scaled integers and must read as plain decimals.
 */
#include "display/domain_words.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

namespace tamvio::display {
namespace {

using domain::import::ImportProblem;
using domain::tax::Gstr1Problem;
using domain::tax::TaxGroupProblem;
using domain::units::ProductUnits;

// The percentage is given in hundredths, so 250 reads as 2.5%. Only the missing IGST text uses it;
// the other two sentences do not mention the number passed.
TEST(DomainWords, ATaxGroupProblemNamesTheGroupPercentage) {
  const auto texts = l10n::localizationsFor("en");
  EXPECT_EQ(taxGroupProblemText(*texts, TaxGroupProblem::noIgst, 250),
            "Add the tax rate IGST@2.5% first, for sales to other states.");
  EXPECT_EQ(taxGroupProblemText(*texts, TaxGroupProblem::zeroOnly, 0), "A 0% group can only have 0% rates.");
  EXPECT_EQ(taxGroupProblemText(*texts, TaxGroupProblem::sum, 1800),
            "The group's percentage must be CGST plus SGST.");
}

TEST(DomainWords, Gstr1ProblemsReadAsTheirCatalogueTexts) {
  const auto english = l10n::localizationsFor("en");
  // ASSERT ends the test here if the lookup gave null, before the lines below dereference it.
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::noShopGstin, *english), "The shop has no GSTIN: add it in Business profile");
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::badGstin, *english), "The customer's GSTIN is not valid");
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::noHsn, *english), "A line with GST has no HSN / SAC code");
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::badPlace, *english), "The state of supply is missing or not valid");
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::wrongTaxHead, *english),
            "IGST or CGST / SGST does not fit the state of supply");
  EXPECT_EQ(gstr1ProblemText(Gstr1Problem::longNumber, *english), "The bill number is longer than 16 characters");
}

TEST(DomainWords, EveryImportProblemHasItsEnglishText) {
  const auto texts = l10n::localizationsFor("en");
  EXPECT_EQ(importProblemText(*texts, ImportProblem::noName), "No name");
  EXPECT_EQ(importProblemText(*texts, ImportProblem::batchesAndSerials),
            "A product takes batches or serial numbers, not both");
  EXPECT_EQ(importProblemText(*texts, ImportProblem::serialTooLong), "Serial number longer than 40 characters");
  // Several problems are joined with "; " in the order of the list.
  EXPECT_EQ(importProblemsText(*texts, {ImportProblem::badPhone, ImportProblem::badPincode}),
            "Not a 10-digit mobile number; Not a 6-digit PIN code");
}

TEST(DomainWords, AUnitFormProblemReadsAsItsCatalogueText) {
  const auto texts = l10n::localizationsFor("en");
  using domain::units::UnitProblem;
  EXPECT_EQ(unitProblemText(*texts, UnitProblem::required), "Required");
  EXPECT_EQ(unitProblemText(*texts, UnitProblem::taken), "This short name is already a unit.");
  EXPECT_EQ(unitProblemText(*texts, UnitProblem::invalidQuantity), "Enter a quantity above 0, like 12 or 2.5");
  // No problem gives no text, so a caller can pass on the result of a check without testing it
  // first.
  EXPECT_EQ(unitProblemText(*texts, std::nullopt), std::nullopt);
}

// Rates are in thousandths: 12000 is 12 pcs to a box, and 2500 is 2.5 kg to a bag.
TEST(DomainWords, AUnitsSummaryNamesEachLevelWithItsRate) {
  const auto english = l10n::localizationsFor("en");
  struct Case {
    ProductUnits units;
    std::string summary;
  };
  // The last case has no baseRate, so the summary stops at "box". The strip to tab rate is left
  // out as well, because its level hangs on the one above it.
  const std::vector<Case> cases{
      {{.base = "kg"}, "kg"},
      {{.base = "box", .secondary = "pcs", .baseRate = 12000}, "box · 1 box = 12 pcs"},
      {{.base = "bag", .secondary = "kg", .baseRate = 2500}, "bag · 1 bag = 2.5 kg"},
      {{.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab", .secondaryRate = 10000},
       "box · 1 box = 10 strip · 1 strip = 10 tab"},
      {{.base = "box", .secondary = "strip", .granular = "tab", .secondaryRate = 10000}, "box"},
  };
  for (const Case& c : cases) EXPECT_EQ(unitsSummary(c.units, *english), c.summary);
}

}  // namespace
}  // namespace tamvio::display
