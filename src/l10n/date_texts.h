#pragma once
// Calendar dates written for a screen in one of the catalogue's languages:
// month and day names of the language, digits always 0-9. ICU would write
// Bengali and Marathi dates in their own digits by default, which the rest of
// the system never uses, so the Latin numbering is asked for explicitly.
//
// A DateTexts holds ICU formatters, which change state while formatting: use
// one object from one thread at a time (one per screen or per report build).
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::l10n {

// The date forms the screens use. All but `dayMonthYear` are forms of the
// language (its own order and punctuation); that one is a fixed pattern.
enum class DatePattern {
  yearMonthDay,  // "yMMMd": "Feb 29, 2024", "29 फ़र॰ 2024"
  monthDay,      // "MMMd": "Feb 29"
  weekday,       // "E": the short day name, "Thu"
  month,         // "MMM": the short month name, "Feb"
  dayMonthYear,  // "dd MMM yy": "29 Feb 24", "29 ফেব 24"
  yearMonth,     // "yMMMM": the month's full name and the year, "February 2024", "फ़रवरी 2024"
};

class DateTexts {
public:
  // Dates in the locale's language ("bn", "hi_IN"; the country is ignored).
  // Throws UnsupportedLocale for a language the catalogue does not have.
  explicit DateTexts(std::string_view locale);
  ~DateTexts();
  DateTexts(DateTexts&&) noexcept;
  DateTexts& operator=(DateTexts&&) noexcept;

  const std::string& localeName() const noexcept { return localeName_; }

  // The date in the pattern. Throws core::DomainError "invalid_date" for a
  // day that does not exist (2025-02-29).
  std::string format(DatePattern pattern, std::chrono::year_month_day date) const;
  // A stored day ("2026-12-17") as the screens show a date: the language's
  // short date with year ("Dec 17, 2026"). Any other text is shown as it is,
  // so a stored value is never hidden.
  std::string shown(std::string_view storedDay) const;

private:
  struct Formats;
  std::string localeName_;
  std::unique_ptr<Formats> formats_;
};

// The DateTexts of a screen that redraws often: made again only when the
// language changes, as making one costs about a millisecond.
class KeptDateTexts {
public:
  const DateTexts& in(std::string_view locale);

private:
  std::optional<DateTexts> kept_;
};

}  // namespace tamvio::l10n
