/*
 * Leads from a locale string to a catalogue. Each lookup first reduces its input with languageOf,
 * so spelling and country make no difference; the two factories differ only in what they do when
 * no catalogue is found.
 */
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cctype>

#include "l10n/app_localizations_internal.h"

namespace tamvio::l10n {

AppLocalizations::AppLocalizations(std::string_view locale) : localeName_(languageOf(locale)) {}

UnsupportedLocale::UnsupportedLocale(std::string_view locale)
    : core::DomainError("unsupported_locale",
                        "AppLocalizations.delegate failed to load unsupported locale \"" + std::string(locale) + "\".") {}

std::string languageOf(std::string_view locale) {
  // Without a separator the search gives npos, and substr then keeps the whole string.
  std::string language(locale.substr(0, locale.find_first_of("_-")));
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return language;
}

bool isSupportedLocale(std::string_view locale) {
  const std::string language = languageOf(locale);
  return std::find(supportedLocales.begin(), supportedLocales.end(), language) != supportedLocales.end();
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  auto catalogue = internal::catalogueFor(languageOf(locale));
  if (!catalogue) throw UnsupportedLocale(locale);
  return catalogue;
}

std::unique_ptr<AppLocalizations> localizationsFor(std::string_view languageCode) {
  auto catalogue = internal::catalogueFor(languageOf(languageCode));
  // The move is needed because a conditional expression would otherwise copy the unique_ptr, which
  // cannot be copied.
  return catalogue ? std::move(catalogue) : internal::catalogueFor("en");
}

}  // namespace tamvio::l10n
