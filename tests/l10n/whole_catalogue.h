#pragma once
// The catalogue's own tests read every key, so they hold the whole catalogue
// rather than an area of it.
#include <memory>

#include "l10n/all_texts.h"

namespace tamvio::l10n {

// Every catalogue is an AllTexts: its languages are its only kinds.
inline std::unique_ptr<const AllTexts> wholeCatalogue(std::unique_ptr<AppLocalizations> catalogue) {
  return std::unique_ptr<const AllTexts>(&static_cast<const AllTexts&>(*catalogue.release()));
}

}  // namespace tamvio::l10n
