#pragma once
// The text catalogue: every visible text of the system, one catalogue per
// language. Texts are looked up by member, never built from fragments; a text
// that holds a value takes it as an argument, so each language places it where
// its grammar needs it. The members come from the text files in
// src/l10n/texts, turned into C++ by the build, so the compiler checks every
// call. A catalogue is immutable and may be shared freely.
//
// This header names no text, so that a new key rebuilds only what calls it.
// Each area of the program (a folder) sees its texts through its own class,
// made from src/l10n/texts/areas/<area>.json: `#include "l10n/areas/items.h"`
// and take a `const l10n::ItemsTexts&`. A catalogue converts to any area, and
// any area to any other or back to the catalogue, by reference: an area is a
// part of the catalogue it came from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/domain_error.h"
#include "l10n/app_localizations_languages.h"
#include "l10n/text_areas.h"

namespace tamvio::l10n {

class AppLocalizations {
public:
  virtual ~AppLocalizations() = default;
  AppLocalizations(const AppLocalizations&) = delete;
  AppLocalizations& operator=(const AppLocalizations&) = delete;

  // The language the catalogue speaks: its code alone, lower case ("hi").
  const std::string& localeName() const noexcept { return localeName_; }

  // The texts of one area (a class of l10n/areas/, or AllTexts).
  template <class Area>
    requires isTextsArea<Area>
  operator const Area&() const;

protected:
  explicit AppLocalizations(std::string_view locale);

private:
  std::string localeName_;
};

// A catalogue owned by the code that looked it up (a test, a tool), seen as
// one area.
template <class Area>
  requires isTextsArea<Area>
class OwnedTexts {
public:
  // Implicit, so that `OwnedTexts<ItemsTexts> en = lookupAppLocalizations("en")` reads as it does.
  OwnedTexts(std::unique_ptr<AppLocalizations> catalogue) : catalogue_(std::move(catalogue)) {}

  const Area& operator*() const { return *catalogue_; }
  const Area* operator->() const { return &static_cast<const Area&>(*catalogue_); }
  const Area* get() const { return operator->(); }
  const AppLocalizations& catalogue() const { return *catalogue_; }

private:
  std::unique_ptr<AppLocalizations> catalogue_;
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
