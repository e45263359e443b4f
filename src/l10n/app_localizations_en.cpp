#include "l10n/app_localizations.h"

namespace tamvio::l10n {

namespace {

class AppLocalizationsEn final : public AppLocalizations {};

}  // namespace

std::unique_ptr<AppLocalizations> localizationsFor(std::string_view) { return std::make_unique<AppLocalizationsEn>(); }

}  // namespace tamvio::l10n
