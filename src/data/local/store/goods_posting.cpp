/*
 * Turns a goods_in or goods_out record into the document its postings are made from, and settles
 * which lines move stock. A line's own answer comes first; the items table is asked once, for all
 * lines together, to fill the gaps. withGoodsStockEffects writes such answers into a payload
 * beforehand, so that the outcome need not depend on the items held where the record is read.
 */
#include "data/local/store/goods_posting.h"

#include <set>

#include "data/local/records/goods_record.h"
#include "data/local/store/invoice_rows.h"
#include "data/local/store/payload_reader.h"

namespace tamvio::data::local {

using domain::posting::InvoiceLineDoc;

std::vector<std::string> GoodsPosting::lineIds() const {
  std::vector<std::string> ids;
  ids.reserve(document.lines.size());
  for (const InvoiceLineDoc& line : document.lines) ids.push_back(line.id);
  return ids;
}

GoodsPosting goodsPosting(StoreContext& context, const SyncOp& op, bool linesNamedByDocument) {
  // Current and previous line ids must take the same form, or an edit would name the replaced
  // lines differently from when they were posted. With linesNamedByDocument, line L1 of document
  // G1 becomes G1:L1.
  const auto lineName = [&](const std::string& lineId) {
    return linesNamedByDocument ? op.entityId + ":" + lineId : lineId;
  };
  const records::GoodsRecord record = records::GoodsRecord::fromJson(op.payload);
  GoodsPosting posting;
  posting.out = op.entity == "goods_out";
  posting.document.id = op.entityId;
  posting.document.partyId = record.partyId;
  posting.document.billDate = record.invoiceDate;
  posting.document.subtotalPaise = record.totalPaise;
  posting.document.totalPaise = record.totalPaise;
  posting.document.godownId = record.godownId;
  posting.document.firmId = record.firmId;
  posting.tcsPaise = record.tcsPaise;
  posting.baseVersion = record.baseVersion.value_or(1);
  for (const std::string& lineId : record.previousLineIds) posting.previousLineIds.push_back(lineName(lineId));
  if (op.opType == "cancel") {
    // Only a cancel must carry the instant; for other op types cancelledAt stays empty even when
    // the record has one.
    if (!record.cancelledAt) throwTypeError("cancelled_at", "a text");
    posting.cancelledAt = momentOf(*record.cancelledAt, "cancelled_at");
  }

  std::vector<std::string> itemIds;  // of the lines whose maker did not say
  for (const records::GoodsLineRecord& line : record.lines) {
    if (line.itemId && !line.movesStock) itemIds.push_back(*line.itemId);
  }
  const std::set<std::string> tracked = stockTrackedItems(context, itemIds);
  for (const records::GoodsLineRecord& line : record.lines) {
    // An explicit false holds even for a tracked item, and a line without an item moves nothing
    // whatever it says.
    posting.document.lines.push_back(InvoiceLineDoc{
        .id = lineName(line.id),
        .itemId = line.itemId,
        .movesStock = line.itemId && line.movesStock.value_or(tracked.contains(*line.itemId)),
        .stockQtyMilli = line.qtyMilli,  // already in the stock unit: no unit size applies
        .batchId = line.batchId,
        .serialNumbers =
            line.serials.empty() ? std::nullopt : std::optional<std::vector<std::string>>(line.serials),
    });
  }
  return posting;
}

SyncOp withGoodsStockEffects(StoreContext& context, const SyncOp& op) {
  const auto lines = op.payload.find("lines");
  if (lines == op.payload.end() || !lines->is_array()) return op;
  std::vector<std::string> itemIds;
  for (const Json& line : *lines) {
    if (line.is_object() && line.contains("item_id") && line["item_id"].is_string()) {
      itemIds.push_back(line["item_id"].get<std::string>());
    }
  }
  const std::set<std::string> tracked = stockTrackedItems(context, itemIds);
  SyncOp fixed = op;
  for (Json& line : fixed.payload["lines"]) {
    // A key that is present counts as an answer, null included, and is kept.
    if (!line.is_object() || line.contains("moves_stock")) continue;
    const auto item = line.find("item_id");
    // A missing or non-text item_id gives false.
    line["moves_stock"] = item != line.end() && item->is_string() && tracked.contains(item->get<std::string>());
  }
  return fixed;
}

}  // namespace tamvio::data::local
