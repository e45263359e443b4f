/*
 * Checks how a locale string leads to a catalogue of texts, and how a catalogue fills its texts
 * in. Two ways of choosing are held against each other: lookupAppLocalizations and the delegate
 * throw UnsupportedLocale for a language they lack, while localizationsFor gives English.
 * resolveLocale works a step earlier and picks a language code from a list of preferences. The
 * text cases build the English and Hindi classes directly, so they test arguments and plural forms
 * without any lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "l10n/app_localizations.h"
#include "whole_catalogue.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"
#include "l10n/localizations_delegate.h"

namespace tamvio::l10n {
namespace {

TEST(LookupAppLocalizations, ChoosesByLanguageAndIgnoresTheCountry) {
  struct Case {
    const char* locale;
    // std::type_info can't be copied and a typeid result lives until the program ends, so a case
    // holds a reference.
    const std::type_info& type;
    const char* localeName;
  };
  const Case cases[] = {
      {"hi_IN", typeid(AppLocalizationsHi), "hi"}, {"hi", typeid(AppLocalizationsHi), "hi"},
      {"en_US", typeid(AppLocalizationsEn), "en"}, {"en-GB", typeid(AppLocalizationsEn), "en"},
      {"EN", typeid(AppLocalizationsEn), "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto catalogue = wholeCatalogue(lookupAppLocalizations(c.locale));
    // Applied to the dereferenced pointer, typeid gives the class of the object itself, which
    // tells Hindi from English although both arrive through the same pointer type.
    EXPECT_EQ(typeid(*catalogue), c.type);
    EXPECT_EQ(catalogue->localeName(), c.localeName);
    EXPECT_TRUE(isSupportedLocale(c.locale));
  }
}

TEST(LookupAppLocalizations, EverySupportedLanguageHasItsCatalogue) {
  for (std::string_view code : supportedLocales) {
    // Each supported code must come back unchanged from localeName, so a code added to the list
    // without its own catalogue fails here.
    EXPECT_EQ(wholeCatalogue(lookupAppLocalizations(code))->localeName(), code);
  }
}

TEST(LookupAppLocalizations, RefusesAnUnsupportedLanguageNamingIt) {
  for (const char* locale : {"fr", "fr_FR", "", "xx"}) {
    SCOPED_TRACE(locale);
    EXPECT_FALSE(isSupportedLocale(locale));
    try {
      wholeCatalogue(lookupAppLocalizations(locale));
      // Reached only when nothing was thrown. An exception of another type is not caught below and
      // fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const UnsupportedLocale& e) {
      const std::string message = e.what();
      // With position 0, rfind can match only at the very start, so a result of 0 means "begins
      // with".
      EXPECT_EQ(message.rfind("AppLocalizations.delegate failed to load unsupported locale", 0), 0u) << message;
      // The refused locale must appear in quotes as it was passed, country included: "fr_FR", not
      // "fr". For the empty string this looks for a bare pair of quotes.
      EXPECT_NE(message.find("\"" + std::string(locale) + "\""), std::string::npos) << message;
      EXPECT_EQ(e.reason(), "unsupported_locale");
    }
  }
}

TEST(LookupAppLocalizations, AStoredCodeOutsideTheCatalogueShowsEnglish) {
  EXPECT_EQ(wholeCatalogue(localizationsFor("hi"))->localeName(), "hi");
  // The same "fr" makes lookupAppLocalizations throw.
  EXPECT_EQ(wholeCatalogue(localizationsFor("fr"))->localeName(), "en");
}

TEST(AppLocalizations, PlainKeysShareOneStoredText) {
  const AppLocalizationsHi a;
  const AppLocalizationsHi b("hi_IN");
  // Compares addresses, not wording: both objects must return a reference to one string, whatever
  // locale each was built with.
  EXPECT_EQ(&a.rSales(), &b.rSales());
  EXPECT_EQ(b.localeName(), "hi");
}

TEST(AppLocalizations, WholeNumbersArePlainDigits) {
  const AppLocalizationsEn en;
  EXPECT_EQ(en.wrongPin(-5), "Wrong PIN. -5 tries left.");
  // No grouping separator: 1000 must not become 1,000.
  EXPECT_EQ(en.wrongPin(1000), "Wrong PIN. 1000 tries left.");
  EXPECT_EQ(AppLocalizationsHi().wrongPin(1000), "गलत PIN। 1000 कोशिश बाकी।");
}

TEST(AppLocalizations, ArgumentsTakeEachLanguagesPlace) {
  const AppLocalizationsEn en;
  const AppLocalizationsHi hi;
  // Both languages get the same values in the same order, and the sentence decides where each one
  // lands: English opens with the quantity, Hindi with the place.
  EXPECT_EQ(en.lowInGodown("2 kg", "Godown 2", "9 kg", "Sugar"), "Only 2 kg in Godown 2 (9 kg in all): Sugar");
  EXPECT_EQ(hi.lowInGodown("2 kg", "Godown 2", "9 kg", "Sugar"), "Godown 2 में सिर्फ़ 2 kg (9 kg कुल): Sugar");
  EXPECT_EQ(en.showingFirst(300, 1250), "Showing 300 of 1250. Share CSV for all of them.");
  EXPECT_EQ(hi.showingFirst(300, 1250), "1250 में से 300 दिखाए गए। सभी के लिए CSV भेजें।");
  EXPECT_EQ(en.editBillTitle("INV-0007"), "Edit INV-0007");
  EXPECT_EQ(hi.editBillTitle("INV-0007"), "INV-0007 बदलें");
  // Text arguments go in unchanged, braces and all.
  EXPECT_EQ(en.madeBy("{name}"), "By {name}");
  // A text that leaves its argument out still takes it.
  EXPECT_EQ(en.trStartError("999999"), "A number from 1 to 999999");
}

TEST(AppLocalizations, PluralFormsForZeroOneAndMore) {
  const AppLocalizationsEn en;
  const AppLocalizationsHi hi;
  EXPECT_EQ(en.daysCount(1), "1 day");
  EXPECT_EQ(en.daysCount(0), "0 days");
  EXPECT_EQ(en.daysCount(45), "45 days");
  EXPECT_EQ(hi.daysCount(1), "1 दिन");
  EXPECT_EQ(hi.daysCount(0), "0 दिन");
  // This zero form drops the number for a word, while daysCount(0) above still shows the digit.
  EXPECT_EQ(en.billsCount(0), "No bills");
  EXPECT_EQ(en.billsCount(1), "1 bill");
  EXPECT_EQ(en.billsCount(2), "2 bills");
  // Only exactly 1 takes the singular, so a negative count reads like a large one.
  EXPECT_EQ(en.billsCount(-1), "-1 bills");
  EXPECT_EQ(en.importButton(3), "Import 3 rows");
  EXPECT_EQ(hi.productsCount(1), "1 सामान");
}

TEST(AppLocalizationsDelegate, ServesTheFiveLanguagesWhateverTheCountry) {
  const AppLocalizationsDelegate delegate;
  struct Case {
    const char* locale;
    bool supported;
    // Read only when supported is true; the empty names below are never compared.
    const char* localeName;
  };
  const Case cases[] = {{"hi_IN", true, "hi"}, {"en_US", true, "en"}, {"en_IN", true, "en"}, {"en", true, "en"},
                        {"bn", true, "bn"},    {"gu-IN", true, "gu"}, {"mr", true, "mr"},    {"ta", false, ""},
                        {"de_DE", false, ""},  {"", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(delegate.isSupported(c.locale), c.supported);
    if (c.supported) {
      EXPECT_EQ(wholeCatalogue(delegate.load(c.locale))->localeName(), c.localeName);
    } else {
      // load must throw for the same locales that isSupported denies, so a caller can ask first
      // and avoid the exception.
      EXPECT_THROW(delegate.load(c.locale), UnsupportedLocale);
    }
  }
  EXPECT_FALSE(delegate.shouldReload(AppLocalizationsDelegate()));
  // Each load is a table of its own.
  EXPECT_NE(delegate.load("hi").get(), delegate.load("hi").get());
}

TEST(ResolveLocale, TakesTheFirstPreferredLanguageTheCatalogueHasElseBengali) {
  struct Case {
    std::vector<std::string> preferred;
    const char* resolved;
  };
  // The order of preference decides. In the second case ta_IN is passed over and mr_IN gives "mr",
  // although en_US is supported too. An empty list ends at "bn", like a list with no supported
  // language.
  const Case cases[] = {
      {{"hi_IN"}, "hi"},
      {{"ta_IN", "mr_IN", "en_US"}, "mr"},
      {{"en-GB", "hi"}, "en"},
      {{"ta_IN"}, "bn"},
      {{"de_DE", "fr"}, "bn"},
      {{}, "bn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolved);
    EXPECT_EQ(resolveLocale(c.preferred), c.resolved);
  }
}

}  // namespace
}  // namespace tamvio::l10n
