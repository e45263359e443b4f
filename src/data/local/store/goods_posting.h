#pragma once
// A goods-in or goods-out record as the store posts it: the document of its
// payload (goods in like a purchase, goods out like a debit note). Reading is
// strict and happens before any write; only the items table is read, for the
// stock switch of each line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/moment.h"
#include "data/local/store/store_context.h"
#include "domain/posting/posting_inputs.h"

namespace tamvio::data::local {

struct GoodsPosting {
  bool out = false;  // goods_out: posted as a debit note, never with TCS
  // id = the record's entity id; subtotal = total = "total_paise"; no GST or
  // round-off; a line moves stock when its item exists and tracks stock.
  domain::posting::InvoiceDoc document;
  std::int64_t tcsPaise = 0;
  std::int64_t baseVersion = 1;              // edit, delete, restore
  std::vector<std::string> previousLineIds;  // edit: the lines of the version replaced
  std::optional<core::Moment> cancelledAt;   // cancel only, where it is required

  // "purchase" or "debit_note": the document kind whose ids the postings use.
  std::string documentKind() const { return out ? "debit_note" : "purchase"; }
  std::vector<std::string> lineIds() const;
};

// Throws core::FormatError for a required key that is missing or null and for any
// value of the wrong type, and for a "cancelled_at" of a cancel that is no instant.
// With `linesNamedByDocument`, each line (and each previous line id) is known
// by the document id and its own id: the ids of its stock rows then never
// meet those of another document that used the same line id. Without it, by
// its own id, as documents posted before were.
GoodsPosting goodsPosting(StoreContext& context, const SyncOp& op, bool linesNamedByDocument);

// An own goods record with each line's "moves_stock" set by the items held
// here where the line does not say, so that every computer moves the stock
// this one decided; a record without a list of lines as it is.
SyncOp withGoodsStockEffects(StoreContext& context, const SyncOp& op);

// Takes out every goods document's ledger, stock and serial rows and its
// kept records (see LocalStore::forgetGoodsDocuments).
void forgetGoodsBooks(StoreContext& context);

}  // namespace tamvio::data::local
