/*
 * Reads a goods payload strictly into a GoodsRecord whose document is ready for posting. The lines
 * are parsed first into plain values, then the header keys, and only then are the items looked up
 * to decide which lines move stock. A value of the wrong type throws on the way, so the caller
 * gets a whole record or none.
 */
#include "data/local/store/goods_record.h"

#include <set>

#include "data/local/store/invoice_rows.h"
#include "data/local/store/payload_reader.h"

namespace tamvio::data::local {

namespace {

using domain::posting::InvoiceLineDoc;

// A line as the payload gives it, kept apart from InvoiceLineDoc because movesStock is known only
// after the items of all lines were looked up together.
struct PayloadLine {
  std::string id;
  std::optional<std::string> itemId;
  std::int64_t qtyMilli = 0;
  std::optional<std::string> batchId;
  std::optional<std::vector<std::string>> serials;
};

// A missing key, a null and a value of another type all end in the same error; an empty array
// passes.
const Json& requiredArray(const Json& payload, std::string_view key, std::string_view expected) {
  const Json* value = payloadValue(payload, key);
  if (!value || !value->is_array()) throwTypeError(key, expected);
  return *value;
}

std::vector<PayloadLine> readLines(const Json& payload) {
  std::vector<PayloadLine> lines;
  for (const Json& line : requiredArray(payload, "lines", "an array of objects")) {
    if (!line.is_object()) throwTypeError("lines", "an array of objects");
    // The members are filled in the order written, so a line with several bad keys reports the
    // first of them.
    lines.push_back(PayloadLine{
        .id = strict::text(line, "id"),
        .itemId = strict::textOrNull(line, "item_id"),
        .qtyMilli = strict::integer(line, "qty_milli"),
        .batchId = strict::textOrNull(line, "batch_id"),
        .serials = serialList(line, "serials"),
    });
  }
  return lines;
}

// Array of texts or null; empty when missing.
std::vector<std::string> textList(const Json& payload, std::string_view key) {
  const Json* value = payloadValue(payload, key);
  if (!value || value->is_null()) return {};
  if (!value->is_array()) throwTypeError(key, "an array of texts");
  std::vector<std::string> texts;
  for (const Json& element : *value) {
    // One wrong element refuses the whole list: from ["L1", 7] nothing is kept, since dropping the
    // 7 would silently lose a previous line.
    if (!element.is_string()) throwTypeError(key, "an array of texts");
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace

std::vector<std::string> GoodsRecord::lineIds() const {
  std::vector<std::string> ids;
  ids.reserve(document.lines.size());
  for (const InvoiceLineDoc& line : document.lines) ids.push_back(line.id);
  return ids;
}

GoodsRecord readGoodsRecord(StoreContext& context, const SyncOp& op) {
  const Json& payload = op.payload;
  const std::vector<PayloadLine> lines = readLines(payload);
  GoodsRecord record;
  record.out = op.entity == "goods_out";
  const std::int64_t totalPaise = strict::integer(payload, "total_paise");
  record.document.id = op.entityId;
  record.document.partyId = strict::textOrNull(payload, "party_id");
  record.document.billDate = strict::text(payload, "invoice_date");
  record.document.subtotalPaise = totalPaise;
  record.document.totalPaise = totalPaise;
  record.document.godownId = strict::textOrNull(payload, "godown_id");
  record.document.firmId = strict::textOrNull(payload, "firm_id");
  record.tcsPaise = strict::intOrZero(payload, "tcs_paise");
  record.baseVersion = strict::intOrNull(payload, "base_version").value_or(1);
  // Read for every op type, so a malformed list refuses a cancel as well as an edit.
  record.previousLineIds = textList(payload, "previous_line_ids");
  if (op.opType == "cancel") record.cancelledAt = strict::moment(payload, "cancelled_at");

  std::vector<std::string> itemIds;
  for (const PayloadLine& line : lines) {
    if (line.itemId) itemIds.push_back(*line.itemId);
  }
  const std::set<std::string> tracked = stockTrackedItems(context, itemIds);
  for (const PayloadLine& line : lines) {
    // The items table alone decides here: with A tracked and B not, a line of A moves stock, while
    // a line of B or one without an item does not.
    record.document.lines.push_back(InvoiceLineDoc{
        .id = line.id,
        .itemId = line.itemId,
        .movesStock = line.itemId && tracked.contains(*line.itemId),
        .stockQtyMilli = line.qtyMilli,  // already in the stock unit: no unit size applies
        .batchId = line.batchId,
        .serialNumbers = line.serials,
    });
  }
  return record;
}

}  // namespace tamvio::data::local
