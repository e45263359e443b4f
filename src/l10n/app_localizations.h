#pragma once
// The text catalogue: every visible text of the system, one catalogue per
// language. Texts are looked up by member, never built from fragments; a text
// that holds a value takes it as an argument, so each language places it where
// its grammar needs it. The members come from the text files in
// src/l10n/texts, turned into C++ by the build, so the compiler checks every
// call. A catalogue is immutable and may be shared freely.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/domain_error.h"
#include "l10n/app_localizations_languages.h"

namespace tamvio::l10n {

class AppLocalizations {
public:
  virtual ~AppLocalizations() = default;
  AppLocalizations(const AppLocalizations&) = delete;
  AppLocalizations& operator=(const AppLocalizations&) = delete;

  // The language the catalogue speaks: its code alone, lower case ("hi").
  const std::string& localeName() const noexcept { return localeName_; }

  // Plain keys return a stored text of the language; keys with arguments take
  // money, quantities and dates already formatted by the caller, and whole
  // numbers that they write in plain ASCII digits. Keys that are C++ words
  // carry a trailing underscore (`delete_`).
#include "l10n/app_localizations_members.inc"

protected:
  // `plainTexts` holds the language's plain texts in key order, for as long as
  // the program runs.
  AppLocalizations(std::string_view locale, const std::string* plainTexts);

  // Pieces and arguments of one text, in order.
  static std::string joinPieces(std::initializer_list<std::string_view> pieces);
  static std::string plainDigits(std::int64_t number);

private:
  std::string localeName_;
  const std::string* plainTexts_;
};

// Looking up a language that the catalogue does not have.
class UnsupportedLocale : public core::DomainError {
public:
  explicit UnsupportedLocale(std::string_view locale);
};

// The language code of a locale ("hi_IN", "hi-IN" and "HI" give "hi").
std::string languageOf(std::string_view locale);

// True exactly when the locale's language is one of `supportedLocales`.
bool isSupportedLocale(std::string_view locale);

// A new catalogue for the locale's language; the country part is ignored.
// Throws UnsupportedLocale for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

// The catalogue for a stored language code; English for any other code, so a
// damaged setting still shows a usable screen.
std::unique_ptr<AppLocalizations> localizationsFor(std::string_view languageCode);

}  // namespace tamvio::l10n
