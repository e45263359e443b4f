#pragma once
// Where a document is taxed and under which mode, from its business, its firm
// and its party. The save and every preview of a bill call this one function,
// so the tax shown before saving is the tax saved.
#include <optional>
#include <string>

#include "domain/tax/gst_mode.h"

namespace tamvio::domain::tax {

// The stored facts the tax of one document depends on; an empty text counts
// as absent.
struct TaxFacts {
  GstMode businessMode = GstMode::none;
  std::optional<std::string> businessState;
  bool hasFirm = false;  // the document's firm has a row
  std::optional<std::string> firmState;
  std::optional<std::string> firmGstin;
  std::optional<std::string> partyState;
  std::optional<std::string> chosenPlace;  // the place of supply chosen on the document
};

struct TaxContext {
  GstMode mode = GstMode::none;  // the firm's mode, before forDocument
  bool interState = false;
  std::optional<std::string> placeOfSupply;
  std::optional<std::string> sellerState;
};

// The seller's state is the firm's, else the business's; the place of supply
// the chosen one, else the party's state, else the seller's; the mode the
// business's, "none" for a firm without a GSTIN.
TaxContext taxContextOf(const TaxFacts& facts);

}  // namespace tamvio::domain::tax
