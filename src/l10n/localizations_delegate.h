#pragma once
// What the window toolkit needs to hand every screen its text catalogue: which
// locales the catalogue serves, the catalogue of one of them, and whether a
// rebuilt window must load it again. The tables are compiled into the
// program, so loading is immediate, reads no file and cannot fail for a
// supported locale. The delegate holds nothing; one constant serves every
// window.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "l10n/app_localizations.h"

namespace tamvio::l10n {

class AppLocalizationsDelegate {
public:
  // True exactly when the locale's language is one of `supportedLocales`;
  // script and country are ignored ("hi_IN" and "en_US" yes, "ta" no).
  bool isSupported(std::string_view locale) const { return isSupportedLocale(locale); }

  // A new catalogue for a supported locale, complete when returned. Throws
  // UnsupportedLocale, naming it, for any other locale: callers ask
  // `isSupported` first, so reaching that is a programming error.
  std::unique_ptr<AppLocalizations> load(std::string_view locale) const { return lookupAppLocalizations(locale); }

  // The tables never change while the program runs, so a window rebuilt with
  // the same locale keeps the catalogue it has.
  bool shouldReload(const AppLocalizationsDelegate& /*previous*/) const { return false; }
};

// The language of a window that sets no locale of its own: the first of the
// system's preferred locales (most preferred first) whose language the
// catalogue has, matched on the language alone; when none matches, the first
// of `supportedLocales` (Bengali).
std::string resolveLocale(std::span<const std::string> preferred);

}  // namespace tamvio::l10n
