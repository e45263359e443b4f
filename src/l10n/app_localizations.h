#pragma once
// The text catalogue: every visible text of the system, one implementation per
// language. Texts are looked up by member, never built from fragments.
#include <memory>
#include <string>
#include <string_view>

namespace tamvio::l10n {

class AppLocalizations {
public:
  virtual ~AppLocalizations() = default;
};

// The catalogue for a language code ("en", "hi", ...); English for any other.
std::unique_ptr<AppLocalizations> localizationsFor(std::string_view languageCode);

}  // namespace tamvio::l10n
