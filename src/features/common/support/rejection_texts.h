#pragma once
// The words of a change the server refused: what the change was, and why it
// was refused, for the list of changes that are not saved online.
#include <string>
#include <string_view>

#include "data/local/tables/sync_rejections_table.h"

namespace tamvio::l10n {
class CommonSupportTexts;
}

namespace tamvio::features::support {

// The sentence for the server's reason code; an unknown code is named in it.
std::string rejectionReason(const l10n::CommonSupportTexts& texts, std::string_view reason);

// "Money in ₹1,250.00", "Customer return ₹500.00", "Change (money account)":
// the kind of change read from its payload, with the amount when the payload
// holds it as a whole number of paise. A missing or damaged payload reads as
// an empty one.
std::string rejectionTitle(const l10n::CommonSupportTexts& texts, const data::local::SyncRejection& rejection);

}  // namespace tamvio::features::support
