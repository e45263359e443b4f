#pragma once

// The English catalogue, made once for the rule tests that compare texts.
#include "l10n/app_localizations.h"

namespace tamvio::features::testing {

inline const l10n::AppLocalizations& english() {
  static const auto texts = l10n::localizationsFor("en");
  return *texts;
}

}  // namespace tamvio::features::testing
