// Wording whose shape matters beyond the sweep: where each language puts a
// number or a name, and the texts that every language shares or words exactly.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "l10n/app_localizations.h"
#include "whole_catalogue.h"

namespace tamvio::l10n {
namespace {

// Compares texts from the language catalogues with exact expected strings. Each test fetches the
// catalogue for a language code with lookupAppLocalizations, hands it to wholeCatalogue to get one
// type with every key, and calls the text methods on it. Wording shared by all languages is
// checked in loops over supportedLocales, with the code streamed into the failure message; the
// other checks pin chosen languages. The tests share no state and may run in any order.
TEST(ShopWording, ChoiceLabelsCarryTheirNumberAsPlainDigits) {
  const auto en = wholeCatalogue(lookupAppLocalizations("en"));
  const auto hi = wholeCatalogue(lookupAppLocalizations("hi"));
  const auto mr = wholeCatalogue(lookupAppLocalizations("mr"));
  // 4 gives "4-digit product code" in English; Hindi sets the same digits first, but follows them
  // with a space instead of a hyphen.
  for (int digits : {4, 5, 6}) {
    const std::string n = std::to_string(digits);
    EXPECT_EQ(en->scaleCodeDigits(digits), n + "-digit product code");
    EXPECT_EQ(hi->scaleCodeDigits(digits), n + " अंकों का प्रोडक्ट कोड");
  }
  for (int number = 1; number <= 6; ++number) {
    const std::string n = std::to_string(number);
    EXPECT_EQ(en->customFieldName(number), "Field " + n);
    EXPECT_EQ(hi->customFieldName(number), "खाना " + n);
    EXPECT_EQ(mr->customFieldName(number), "माहिती " + n);
  }
}

TEST(ShopWording, TechnicalLabelsReadTheSameInEveryLanguage) {
  for (std::string_view code : supportedLocales) {
    const auto t = wholeCatalogue(lookupAppLocalizations(code));
    EXPECT_EQ(t->gstin(), "GSTIN") << code;
    EXPECT_EQ(t->psShow_hsn(), "HSN / SAC") << code;
    EXPECT_EQ(t->psShow_mrp(), "MRP") << code;
  }
}

// The arguments keep one order in code while each sentence places them its own way: from
// ppImportFound(12, 3) English prints 12 before 3 and Hindi 3 before 12.
TEST(ShopWording, CountsAndNamesTakeEachLanguagesPlace) {
  const auto en = wholeCatalogue(lookupAppLocalizations("en"));
  const auto hi = wholeCatalogue(lookupAppLocalizations("hi"));
  const auto gu = wholeCatalogue(lookupAppLocalizations("gu"));
  // Four digits, so that a thousands separator would show: 1200 must not become 1,200.
  EXPECT_EQ(en->printStickers(1200), "Print stickers (1200)");
  EXPECT_EQ(en->ppImportFound(12, 3), "12 prices for 3 customers");
  EXPECT_EQ(hi->ppImportFound(12, 3), "3 ग्राहकों के 12 दाम");
  EXPECT_EQ(en->ppSaved(4, "Ramesh"), "4 prices saved for Ramesh");
  EXPECT_EQ(hi->ppSaved(4, "Ramesh"), "Ramesh के 4 दाम सेव हुए");
  EXPECT_EQ(hi->makeBarcodesFor(7), "जिन 7 पर बारकोड नहीं, उनके बनाएँ");
  EXPECT_EQ(hi->asOfDate("1 अप्रैल 2025"), "1 अप्रैल 2025 तक");
  EXPECT_EQ(gu->openingCost("કિલો"), "દરેક કિલોની પડતર");
  EXPECT_EQ(en->productHistoryCsvTitle("Sugar 1 kg"), "Product history: Sugar 1 kg");
}

TEST(ShopWording, DaysAndCountsOfTheMoneyAndStaffScreens) {
  const auto en = wholeCatalogue(lookupAppLocalizations("en"));
  const auto mr = wholeCatalogue(lookupAppLocalizations("mr"));
  const auto hi = wholeCatalogue(lookupAppLocalizations("hi"));
  // 0, 1 and 2 reach the three forms: today, singular and plural.
  EXPECT_EQ(en->oldestBillDays(0), "oldest bill today");
  EXPECT_EQ(en->oldestBillDays(1), "oldest bill 1 day old");
  EXPECT_EQ(en->oldestBillDays(2), "oldest bill 2 days old");
  EXPECT_EQ(mr->oldestBillDays(0), "सर्वात जुने बिल आजचे");
  EXPECT_EQ(mr->oldestBillDays(1), "सर्वात जुने बिल 1 दिवसाचे");
  EXPECT_EQ(mr->oldestBillDays(2), "सर्वात जुने बिल 2 दिवसांचे");
  EXPECT_EQ(en->reminderMoreBills(2), "…and 2 more");
  EXPECT_EQ(wholeCatalogue(lookupAppLocalizations("gu"))->reminderMoreBills(2), "…અને બીજા 2");
  EXPECT_EQ(en->daysSummary(0, 0, 0, 0, 0), "0 present · 0 half day · 0 absent · 0 leave · 0 off");
  // Five different numbers, so two counts in exchanged places would fail the comparison.
  EXPECT_EQ(hi->daysSummary(20, 1, 2, 3, 4),
            "20 हाज़िर · 1 आधा दिन · 2 ग़ैरहाज़िर · 3 छुट्टी · 4 साप्ताहिक छुट्टी");
  EXPECT_EQ(hi->settlesTotal("₹1,200"), "कुल ₹1,200 चुकता");
  EXPECT_EQ(hi->salaryFor("March 2025"), "March 2025 की तनख़्वाह");
  EXPECT_EQ(wholeCatalogue(lookupAppLocalizations("bn"))->lastReminded("05/03/2025"), "05/03/2025-এ মনে করানো হয়েছে");
  // A cancelled bill's money shows the sale's own label with the ending.
  EXPECT_EQ(en->entryCancelled(en->entrySale()), "Walk-in sale (cancelled)");
  for (std::string_view code : supportedLocales) {
    const auto t = wholeCatalogue(lookupAppLocalizations(code));
    EXPECT_EQ(t->printingSubtitle("A4", "Office"), "A4 · Office") << code;
    // Compared with partyName rather than a literal, so the two can only be reworded together.
    EXPECT_EQ(t->colName(), t->partyName()) << code;
  }
}

TEST(ShopWording, TheSamplePinCodeIsItselfAValidPinCode) {
  // Group 2 is exactly six digits with a non-digit or an end of the text on either side, so six
  // digits inside a longer number do not count.
  static const std::regex sample(R"((^|[^0-9])([0-9]{6})($|[^0-9]))");
  static const std::regex valid("[1-9][0-9]{5}");
  for (std::string_view code : supportedLocales) {
    // A named copy, because found keeps iterators into it and the catalogue is gone at the end of
    // this statement.
    const std::string text = wholeCatalogue(lookupAppLocalizations(code))->invalidPincode();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, sample)) << code << ": " << text;
    // 110001 would pass; 012345 would fail on its leading zero.
    EXPECT_TRUE(std::regex_match(found[2].str(), valid)) << code << ": " << text;
  }
}

TEST(ShopWording, PlainTextsWhoseWordingIsFixedPerLanguage) {
  struct Case {
    const char* code;
    // Points to a text method without parameters; a text that takes a number or a name has another
    // signature and cannot be listed here.
    const std::string& (AllTexts::*text)() const noexcept;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"hi", &AllTexts::scaleCodeHint, "हर तौले जाने वाले प्रोडक्ट का तराज़ू कोड (PLU) उसका बारकोड रखें, जैसे 00123।"},
      {"bn", &AllTexts::psGranularUnitHint, "তৃতীয়, সবচেয়ে ছোট একক (1 কেজি = 1000 গ্রাম)"},
      {"gu", &AllTexts::psGranularUnitHint, "ત્રીજો, સૌથી નાનો એકમ (1 Kg = 1000 g)"},
      {"bn", &AllTexts::psSecondUnitHint, "ছোট এককেও কেনা-বেচা করুন (1 বস্তা = 50 কেজি)"},
      {"bn", &AllTexts::psMrpHint, "বিক্রির দাম MRP-র বেশি হলে সতর্ক করে"},
      {"mr", &AllTexts::printUpiQr, "पावतीवर UPI QR"},
      {"hi", &AllTexts::levelAccountant, "अकाउंटेंट (CA)"},
      {"gu", &AllTexts::psRegular, "સામાન્ય પ્રિન્ટર (A4 / A5)"},
      {"mr", &AllTexts::psShow_decimals, "पैशांसह रक्कम (₹10.00)"},
      {"bn", &AllTexts::psShow_serials, "সিরিয়াল / IMEI নম্বর"},
      {"hi", &AllTexts::optional, "(ज़रूरी नहीं)"},
      {"hi", &AllTexts::gstOffHint, "आपकी दुकान अभी GST नहीं लेती। Settings में GST चालू करने पर यह दर लगेगी।"},
      {"hi", &AllTexts::a4x24, "A4 शीट, 24 लेबल (64 × 34 mm)"},
      {"hi", &AllTexts::box100x50, "डिब्बे का लेबल 100 × 50 मिमी"},
      {"gu", &AllTexts::kindProduct, "માલ"},
      {"hi", &AllTexts::remindersHint,
       "जिन ग्राहकों से पैसे लेने हैं, पहले जिनकी तारीख़ निकल गई। भेजें दबाने पर WhatsApp में विनम्र संदेश, उनके बिल और "
       "आपका UPI लिंक खुलता है।"},
      {"gu", &AllTexts::shareCsv, "CSV મોકલો (Excel)"},
      {"hi", &AllTexts::entrySale, "नकद बिक्री"},
  };
  // The outer parentheses are needed because a call binds tighter than .* does. The temporary
  // catalogue lives until the comparison is over, which keeps the returned reference valid.
  for (const auto& c : cases)
    EXPECT_EQ((*wholeCatalogue(lookupAppLocalizations(c.code)).*c.text)(), c.expected) << c.code;
}

}  // namespace
}  // namespace tamvio::l10n
