/*
 * Converts GST modes to and from their stored names and decides how a firm's mode applies to a
 * document, which depends only on the side the document is on.
 */
#include "domain/tax/gst_mode.h"

#include <stdexcept>
#include <string>

#include "core/enum_codes.h"
#include "domain/documents/document_kind.h"

namespace tamvio::domain::tax {

namespace {

// Stored in the business record: never rename.
constexpr core::EnumCodes<GstMode, 3> names({"none", "regular", "composition"});

}  // namespace

std::string_view gstModeName(GstMode mode) { return names.code(mode); }

std::optional<GstMode> findGstMode(std::string_view name) { return names.find(name); }

GstMode gstModeFrom(std::string_view name) {
  if (const auto mode = findGstMode(name)) return *mode;
  throw std::invalid_argument("No GST mode named \"" + std::string(name) + "\"");
}

bool isPurchaseSide(std::string_view documentKind) { return documents::isPurchaseSide(documentKind); }

GstMode forDocument(GstMode firmMode, std::string_view documentKind) {
  return isPurchaseSide(documentKind) ? GstMode::regular : firmMode;
}

// A composition firm's purchase is still taxed as regular by forDocument, but that tax is added to
// cost. Sale-side kinds give false under every mode.
bool taxInCost(GstMode firmMode, std::string_view documentKind) {
  return isPurchaseSide(documentKind) && firmMode != GstMode::regular;
}

}  // namespace tamvio::domain::tax
