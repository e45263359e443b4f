/*
 * Turns calendar days into text with ICU. The DateTexts constructor builds a formatter for each
 * DatePattern and stores it under the enum value's index; format looks it up by that same index,
 * so no pattern is worked out after construction. shown parses a stored day and passes it through
 * format. KeptDateTexts holds one DateTexts between calls and replaces it when another language is
 * asked for.
 */
#include "l10n/date_texts.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>

#include "core/date_text.h"
#include "core/domain_error.h"
#include "l10n/app_localizations.h"

namespace tamvio::l10n {
namespace {

// Must equal the number of DatePattern values: the constructor fills the array through operator[],
// which checks no bound.
constexpr std::size_t kPatterns = 6;

std::size_t indexOf(DatePattern pattern) { return static_cast<std::size_t>(pattern); }

// ICU has the data of every supported language built in; a failure here
// means a broken ICU installation.
void check(UErrorCode status, const char* what) {
  // ICU warnings, such as falling back to a parent locale's data, are not failures and pass.
  if (U_FAILURE(status))
    throw core::DomainError("date_format_unavailable", std::string(what) + ": " + u_errorName(status));
}

}  // namespace

struct DateTexts::Formats {
  std::array<std::unique_ptr<icu::SimpleDateFormat>, kPatterns> byPattern;
};

// The language is checked before ICU sees it, because ICU answers an unknown locale with fallback
// data instead of an error.
DateTexts::DateTexts(std::string_view locale) : localeName_(languageOf(locale)), formats_(std::make_unique<Formats>()) {
  if (!isSupportedLocale(localeName_)) throw UnsupportedLocale(locale);
  // The Gregorian calendar and Latin digits whatever the language's default.
  const icu::Locale icuLocale((localeName_ + "@calendar=gregorian;numbers=latn").c_str());
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  check(status, "date patterns");
  auto make = [&](DatePattern pattern, const icu::UnicodeString& text) {
    auto format = std::make_unique<icu::SimpleDateFormat>(text, icuLocale, status);
    check(status, "date format");
    // Dates are calendar days, not moments: format them at UTC midnight in
    // UTC so no zone can move them to a neighbouring day.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    // adoptTimeZone above takes ownership, hence the clone of ICU's shared GMT zone.
    formats_->byPattern[indexOf(pattern)] = std::move(format);
  };
  auto best = [&](const char* skeleton) {
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
    check(status, "date pattern");
    return pattern;
  };
  make(DatePattern::yearMonthDay, best("yMMMd"));
  make(DatePattern::monthDay, best("MMMd"));
  make(DatePattern::weekday, best("E"));
  make(DatePattern::month, best("MMM"));
  make(DatePattern::dayMonthYear, icu::UnicodeString("dd MMM yy", -1, US_INV));
  make(DatePattern::yearMonth, best("yMMMM"));
}

// Defined here, where Formats is complete, as unique_ptr needs that to delete it.
DateTexts::~DateTexts() = default;
DateTexts::DateTexts(DateTexts&&) noexcept = default;
DateTexts& DateTexts::operator=(DateTexts&&) noexcept = default;

std::string DateTexts::format(DatePattern pattern, std::chrono::year_month_day date) const {
  if (!date.ok()) throw core::DomainError("invalid_date", "not a calendar date");
  constexpr double kMillisPerDay = 86'400'000.0;
  // Days since 1970-01-01, negative before it: 1970-01-02 gives 1, so ICU receives 86,400,000
  // milliseconds.
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  icu::UnicodeString text;
  formats_->byPattern.at(indexOf(pattern))->format(static_cast<UDate>(days) * kMillisPerDay, text);
  std::string out;
  return text.toUTF8String(out);
}

const DateTexts& KeptDateTexts::in(std::string_view locale) {
  // Compared by language, so "hi_IN" after "hi" keeps the object. A change of language ends the
  // life of the reference returned earlier.
  if (!kept_ || kept_->localeName() != languageOf(locale)) kept_.emplace(locale);
  return *kept_;
}

std::string DateTexts::shown(std::string_view storedDay) const {
  try {
    return format(DatePattern::yearMonthDay, core::DateText::parse(storedDay));
  } catch (const core::FormatError&) {
    return std::string(storedDay);
  }
}

}  // namespace tamvio::l10n
