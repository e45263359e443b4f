#pragma once
// A firm's GST registration, and how it applies to each document kind.
#include <optional>
#include <string_view>

namespace tamvio::domain::tax {

// Stored as its name in the business record's gst_mode column: a stored
// format, never rename.
enum class GstMode {
  none,         // not registered
  regular,      // charges and claims GST
  composition,  // composition scheme: charges no GST on its bills
};

std::string_view gstModeName(GstMode mode);
// The mode with that name; throws std::invalid_argument for any other text.
GstMode gstModeFrom(std::string_view name);
// The mode with that name, if there is one.
std::optional<GstMode> findGstMode(std::string_view name);

// Purchase-side kinds: purchase, purchase_order, debit_note. All others are sale-side.
bool isPurchaseSide(std::string_view documentKind);
// The mode under which a document of this kind is taxed: purchase-side
// documents always as regular, the others under the firm's own mode.
GstMode forDocument(GstMode firmMode, std::string_view documentKind);
// Whether the GST on the document becomes part of the cost of the goods: a
// purchase-side document of a firm that cannot claim GST.
bool taxInCost(GstMode firmMode, std::string_view documentKind);

}  // namespace tamvio::domain::tax
