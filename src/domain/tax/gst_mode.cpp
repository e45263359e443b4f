#include "domain/tax/gst_mode.h"

#include <array>
#include <stdexcept>
#include <string>

namespace tamvio::domain::tax {

namespace {

constexpr std::array<std::string_view, 3> names{"none", "regular", "composition"};

}  // namespace

std::string_view gstModeName(GstMode mode) { return names[static_cast<std::size_t>(mode)]; }

GstMode gstModeFrom(std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<GstMode>(i);
  }
  throw std::invalid_argument("No GST mode named \"" + std::string(name) + "\"");
}

bool isPurchaseSide(std::string_view documentKind) {
  return documentKind == "purchase" || documentKind == "purchase_order" || documentKind == "debit_note";
}

GstMode forDocument(GstMode firmMode, std::string_view documentKind) {
  return isPurchaseSide(documentKind) ? GstMode::regular : firmMode;
}

bool taxInCost(GstMode firmMode, std::string_view documentKind) {
  return isPurchaseSide(documentKind) && firmMode != GstMode::regular;
}

}  // namespace tamvio::domain::tax
