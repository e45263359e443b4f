#pragma once
// Shared by the catalogue's own files only.
#include <memory>
#include <string_view>

#include "l10n/app_localizations.h"

namespace tamvio::l10n::internal {

// The catalogue of a language code, or null when there is none for it.
std::unique_ptr<AppLocalizations> catalogueFor(std::string_view language);

}  // namespace tamvio::l10n::internal
