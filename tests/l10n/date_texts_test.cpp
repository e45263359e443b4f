/*
 * Checks how DateTexts writes dates in each supported language. format is tested on chosen days
 * against written-out texts, and on each day of a leap year for digits that are not Western. shown
 * takes a stored string instead of a date and hands back what it can't read as a day, whereas
 * format throws a DomainError for a day that does not exist. As with the catalogues, the country
 * in a locale is ignored and an unsupported language is refused.
 */
#include "l10n/date_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/domain_error.h"
#include "l10n/app_localizations.h"

namespace tamvio::l10n {
namespace {

using namespace std::chrono;

// Every pattern of one day, joined by " | ".
std::string allPatterns(const DateTexts& dates, year_month_day day) {
  std::string out;
  // yearMonth is left out; the tests below check it separately.
  for (DatePattern pattern : {DatePattern::yearMonthDay, DatePattern::monthDay, DatePattern::weekday,
                              DatePattern::month, DatePattern::dayMonthYear}) {
    if (!out.empty()) out += " | ";
    out += dates.format(pattern, day);
  }
  return out;
}

TEST(DateTexts, EachLanguageWritesItsOwnNamesWithWesternDigits) {
  struct Row {
    const char* locale;
    year_month_day day;
    const char* expected;
  };
  // The days cover a leap day, a year's end and a one-digit day. The last pattern pads the day and
  // shortens the year, "05 Mar 25", where the first gives "Mar 5, 2025". Bengali December is short
  // inside a date but written in full when the month stands alone, so the two can't share one name
  // table entry.
  const Row rows[] = {
      {"en", 2024y / February / 29d, "Feb 29, 2024 | Feb 29 | Thu | Feb | 29 Feb 24"},
      {"en", 2025y / December / 31d, "Dec 31, 2025 | Dec 31 | Wed | Dec | 31 Dec 25"},
      {"en", 2025y / March / 5d, "Mar 5, 2025 | Mar 5 | Wed | Mar | 05 Mar 25"},
      {"hi", 2024y / February / 29d, "29 फ़र॰ 2024 | 29 फ़र॰ | गुरु | फ़र॰ | 29 फ़र॰ 24"},
      {"hi", 2025y / December / 31d, "31 दिस॰ 2025 | 31 दिस॰ | बुध | दिस॰ | 31 दिस॰ 25"},
      {"hi", 2025y / March / 5d, "5 मार्च 2025 | 5 मार्च | बुध | मार्च | 05 मार्च 25"},
      {"bn", 2024y / February / 29d, "29 ফেব, 2024 | 29 ফেব | বৃহস্পতি | ফেব | 29 ফেব 24"},
      {"bn", 2025y / December / 31d, "31 ডিসে, 2025 | 31 ডিসে | বুধ | ডিসেম্বর | 31 ডিসে 25"},
      {"bn", 2025y / March / 5d, "5 মার্চ, 2025 | 5 মার্চ | বুধ | মার্চ | 05 মার্চ 25"},
      {"gu", 2024y / February / 29d, "29 ફેબ્રુ, 2024 | 29 ફેબ્રુ | ગુરુ | ફેબ્રુ | 29 ફેબ્રુ 24"},
      {"gu", 2025y / December / 31d, "31 ડિસે, 2025 | 31 ડિસે | બુધ | ડિસે | 31 ડિસે 25"},
      {"gu", 2025y / March / 5d, "5 માર્ચ, 2025 | 5 માર્ચ | બુધ | માર્ચ | 05 માર્ચ 25"},
      {"mr", 2024y / February / 29d, "29 फेब्रु, 2024 | 29 फेब्रु | गुरु | फेब्रु | 29 फेब्रु 24"},
      {"mr", 2025y / December / 31d, "31 डिसें, 2025 | 31 डिसें | बुध | डिसें | 31 डिसें 25"},
      {"mr", 2025y / March / 5d, "5 मार्च, 2025 | 5 मार्च | बुध | मार्च | 05 मार्च 25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    EXPECT_EQ(allPatterns(DateTexts(row.locale), row.day), row.expected);
  }
}

// A stored day reads as the language's short date; what is no whole day is
// shown as stored rather than lost.
TEST(DateTexts, AStoredDayIsShownInTheOneScreenForm) {
  const struct {
    const char* locale;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"en", "2026-12-17", "Dec 17, 2026"},   {"hi", "2026-12-17", "17 दिस॰ 2026"},
      {"bn", "2025-03-05", "5 মার্চ, 2025"}, {"en", "2024-02-29", "Feb 29, 2024"},
      {"en", "2025-02-29", "2025-02-29"},     {"en", "2026-04", "2026-04"},
      {"en", "", ""},
  };
  // 29 February exists in 2024 but not in 2025, so the first is rewritten and the second comes
  // back unchanged, as do a bare month and an empty string.
  for (const auto& c : cases) EXPECT_EQ(DateTexts(c.locale).shown(c.stored), c.shown) << c.locale << " " << c.stored;
}

// The month and year (the staff pages' month names) in each language.
TEST(DateTexts, TheMonthAndYearReadInEachLanguage) {
  const struct {
    const char* locale;
    const char* february2024;
    const char* march2025;
  } rows[] = {
      {"en", "February 2024", "March 2025"},   {"hi", "फ़रवरी 2024", "मार्च 2025"},
      {"bn", "ফেব্রুয়ারী 2024", "মার্চ 2025"}, {"gu", "ફેબ્રુઆરી 2024", "માર્ચ 2025"},
      {"mr", "फेब्रुवारी 2024", "मार्च 2025"},
  };
  for (const auto& row : rows) {
    const DateTexts dates(row.locale);
    EXPECT_EQ(dates.format(DatePattern::yearMonth, 2024y / February / 1d), row.february2024) << row.locale;
    // The day of the month plays no part in this pattern, so the last day of March reads like any
    // other.
    EXPECT_EQ(dates.format(DatePattern::yearMonth, 2025y / March / 31d), row.march2025) << row.locale;
  }
}

// Bengali, Devanagari and Gujarati digits are three bytes in UTF-8: E0 A7 A6..AF,
// E0 A5 A6..AF and E0 AB A6..AF.
bool hasNativeDigit(const std::string& text) {
  // Adding 2 to i, rather than subtracting from the size, keeps the unsigned arithmetic right for
  // texts shorter than three bytes.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto mid = static_cast<unsigned char>(text[i + 1]);
    const auto last = static_cast<unsigned char>(text[i + 2]);
    // It is enough to scan byte by byte, since E0 only ever starts a character in UTF-8. The
    // Devanagari digit ५, for instance, is E0 A5 AB, and AB lies between A6 and AF.
    if (lead == 0xE0 && (mid == 0xA5 || mid == 0xA7 || mid == 0xAB) && last >= 0xA6 && last <= 0xAF) return true;
  }
  return false;
}

TEST(DateTexts, NoLanguageWritesItsOwnDigitsOnAnyDayOfAYear) {
  for (std::string_view code : supportedLocales) {
    SCOPED_TRACE(std::string(code));
    const DateTexts dates(code);
    // sys_days counts days, so adding one crosses month ends correctly; year_month_day has no such
    // step. 2024 is a leap year, so the loop covers 366 days.
    for (sys_days day = sys_days(2024y / January / 1d); day <= sys_days(2024y / December / 31d); day += days(1)) {
      const std::string text = allPatterns(dates, year_month_day(day)) + " | " +
                               dates.format(DatePattern::yearMonth, year_month_day(day));
      if (hasNativeDigit(text)) {
        ADD_FAILURE() << text;
        // One failing day is enough for a language; the outer loop goes on to the next.
        break;
      }
    }
  }
}

TEST(DateTexts, TheCountryIsIgnoredAndOtherLanguagesAreRefused) {
  EXPECT_EQ(allPatterns(DateTexts("bn_IN"), 2024y / February / 29d),
            allPatterns(DateTexts("bn"), 2024y / February / 29d));
  // Case is ignored as well, and "-" separates the country just as "_" does.
  EXPECT_EQ(DateTexts("MR-in").localeName(), "mr");
  EXPECT_THROW(DateTexts("ta"), UnsupportedLocale);
}

TEST(DateTexts, ADayThatDoesNotExistIsRefused) {
  const DateTexts dates("en");
  try {
    // The chrono literal builds this date without complaint; only ok() would tell that it is not
    // real. The error therefore has to come from format.
    dates.format(DatePattern::yearMonthDay, 2025y / February / 29d);
    ADD_FAILURE() << "no error";
  } catch (const core::DomainError& e) {
    EXPECT_EQ(e.reason(), "invalid_date");
  }
}

}  // namespace
}  // namespace tamvio::l10n
