// Apply branches of parties (with their opening balance), items (with their
// opening stock, batches and serials), item prices, batches and stock
// adjustments. Openings are posted under ids derived from the party or the
// item, so a second application posts nothing new.
#include <vector>

#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "data/local/store/branches.h"
#include "data/local/store/master_key.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/batches_table.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::PostingRules;

// "opening_balance_paise" and "opening_balance_date" are no columns: read by
// the create, clocked with the rest of its payload.
constexpr auto partyKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "type", .fallback = orText("customer")},
    {.key = "phone"},
    {.key = "address"},
    {.key = "shipping_address"},
    {.key = "gst_address"},
    {.key = "pincode"},
    {.key = "state_code"},
    {.key = "gstin"},
    {.key = "category"},
    {.key = "credit_limit_paise"},
    {.key = "commission_kind"},
    {.key = "commission_value"},
    {.key = "price_list_id"},
    {.key = "pan"},
    {.key = "tds_rate_id"},
});

// The opening keys ("opening_stock_date" and the rest) are no columns.
constexpr auto itemKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "unit", .fallback = orText("pcs")},
    {.key = "hsn_sac"},
    {.key = "tax_rate_id"},
    {.key = "sale_price_paise", .fallback = orInt(0)},
    {.key = "track_stock", .fallback = orBool(false)},
    {.key = "price_includes_tax", .fallback = orBool(true)},
    {.key = "category"},
    {.key = "barcode"},
    {.key = "low_stock_milli"},
    {.key = "kind", .fallback = orText("product")},
    {.key = "purchase_price_paise"},
    {.key = "purchase_price_includes_tax"},
    {.key = "mrp_paise"},
    {.key = "sale_mrp_discount_bp"},
    {.key = "sale_discount_kind"},
    {.key = "sale_discount_value"},
    {.key = "wholesale_price_paise"},
    {.key = "wholesale_mrp_discount_bp"},
    {.key = "wholesale_min_qty_milli"},
    {.key = "description"},
    {.key = "location"},
    {.key = "custom_1", .column = "custom1"},
    {.key = "custom_2", .column = "custom2"},
    {.key = "custom_3", .column = "custom3"},
    {.key = "custom_4", .column = "custom4"},
    {.key = "custom_5", .column = "custom5"},
    {.key = "custom_6", .column = "custom6"},
    {.key = "opening_unit_cost_paise"},
    {.key = "base_unit"},
    {.key = "base_size_milli"},
    {.key = "mid_unit"},
    {.key = "mid_size_milli"},
    {.key = "wholesale_price_includes_tax"},
    {.key = "track_batches", .fallback = orBool(false)},
    {.key = "track_serials", .fallback = orBool(false)},
    {.key = "model_no"},
    {.key = "brand"},
    {.key = "drug_schedule"},
    {.key = "warranty_months"},
    {.key = "service_days"},
    {.key = "returnable", .fallback = orBool(false)},
    {.key = "container_item_id"},
    {.key = "option_1"},
    {.key = "option_2"},
    {.key = "parent_item_id"},
    {.key = "variant_1"},
    {.key = "variant_2"},
});

// The item and the batch number are a batch's identity (its id derives from
// both); only the dates and the MRP merge.
constexpr auto batchKeys = std::to_array<MasterKey>({
    {.key = "item_id", .fixed = true},
    {.key = "number", .shape = KeyShape::batchNumber, .fixed = true},
    {.key = "expiry_on"},
    {.key = "mfg_on"},
    {.key = "mrp_paise"},
});

static_assert(keysFitColumns<Party>(partyKeys));

void createParty(StoreContext& context, const SyncOp& op) {
  const PartiesCompanion row = masterRow<PartiesCompanion>(op.payload, partyKeys);
  const std::int64_t openingPaise = strict::intOrZero(op.payload, "opening_balance_paise");
  const std::optional<std::string> openingDate = strict::textOrNull(op.payload, "opening_balance_date");
  createOrMerge<PartiesCompanion>(context, op, row, op.payload);
  if (openingPaise != 0 && openingDate) {
    post(context, PostingRules::partyOpeningBalance(op.entityId, openingPaise, *openingDate));
  }
}

struct OpeningBatch {
  std::string number;  // as typed; the id and the stored number use its normal form
  std::optional<std::string> expiryOn;
  std::optional<std::string> mfgOn;
  std::optional<std::int64_t> mrpPaise;
  std::int64_t qtyMilli = 0;
};

// The opening stock of an item create: a plain quantity (with serials) and
// opening batches, each posted with its own quantity.
struct OpeningStock {
  std::optional<std::string> date;  // none: the item has no opening stock
  std::int64_t qtyMilli = 0;
  std::optional<std::vector<std::string>> serials;
  std::optional<std::string> godownId;
  std::optional<std::string> firmId;
  std::vector<OpeningBatch> batches;
};

OpeningStock readOpeningStock(const Json& payload) {
  OpeningStock opening{
      .date = strict::textOrNull(payload, "opening_stock_date"),
      .qtyMilli = strict::intOrZero(payload, "opening_stock_milli"),
      .serials = serialList(payload, "opening_serials"),
      .godownId = strict::textOrNull(payload, "opening_godown_id"),
      .firmId = strict::textOrNull(payload, "opening_firm_id"),
      .batches = {},
  };
  const Json* batches = payloadValue(payload, "opening_batches");
  if (!batches || batches->is_null()) return opening;
  if (!batches->is_array()) throwTypeError("opening_batches", "a list of batches");
  for (const Json& batch : *batches) {
    if (!batch.is_object()) throwTypeError("opening_batches", "a list of batch objects");
    opening.batches.push_back(OpeningBatch{
        .number = strict::text(batch, "number"),
        .expiryOn = strict::textOrNull(batch, "expiry_on"),
        .mfgOn = strict::textOrNull(batch, "mfg_on"),
        .mrpPaise = strict::intOrNull(batch, "mrp_paise"),
        .qtyMilli = strict::integer(batch, "qty_milli"),
    });
  }
  return opening;
}

// Steps: (1) read the row and the opening stock strictly; (2) insert or
// merge the row; (3) with an opening date, post the plain opening quantity
// and its serials; (4) per opening batch, insert the batch unless it exists
// and post its own opening movement (its id joins the item and the batch).
void createItem(StoreContext& context, const SyncOp& op) {
  static constexpr auto renames = renamesOf<renameCount(itemKeys)>(itemKeys);
  static_assert(keysFitColumns<Item>(itemKeys));
  const ItemsCompanion row = masterRow<ItemsCompanion>(op.payload, itemKeys);
  const OpeningStock opening = readOpeningStock(op.payload);
  createOrMerge<ItemsCompanion>(context, op, row, op.payload, renames);
  if (!opening.date) return;
  post(context, PostingRules::openingStock(op.entityId, opening.qtyMilli, *opening.date, opening.firmId,
                                           opening.godownId, std::nullopt, opening.serials));
  const Json batchClocks = {{"expiry_on", nullptr}, {"mfg_on", nullptr}, {"mrp_paise", nullptr}};
  for (const OpeningBatch& batch : opening.batches) {
    const std::string batchId = core::DeterministicId::batch(op.entityId, batch.number);
    BatchesCompanion batchRow{
        .id = batchId,
        .itemId = op.entityId,
        .number = core::DeterministicId::batchNumber(batch.number),
        .expiryOn = batch.expiryOn,
        .mfgOn = batch.mfgOn,
        .mrpPaise = batch.mrpPaise,
        .hlc = std::optional<std::string>(op.hlc),
        .fieldHlcs = clocks(batchClocks, op.hlc),
    };
    sql::insert(context.connection, batchRow, sql::OnConflict::Ignore);
    post(context, PostingRules::openingStock(op.entityId, batch.qtyMilli, *opening.date, opening.firmId,
                                             opening.godownId, batchId));
  }
}

// The server's activity log shows price changes; the books keep nothing.
void recordItemPrice(StoreContext&, const SyncOp&) {}

constexpr std::string_view adjustmentKind = "adjustment";

// Steps: (1) read every value, the instant parsed and taken to its business
// date; (2) one serial entry per serial, in the direction of the quantity's
// sign; (3) the movement upserted on the record's id (no source id).
void createStockAdjustment(StoreContext& context, const SyncOp& op) {
  const Json& payload = op.payload;
  const std::string itemId = strict::text(payload, "item_id");
  const std::int64_t qtyDeltaMilli = strict::integer(payload, "qty_delta_milli");
  const std::string occurredOn = core::BusinessDate::of(strict::moment(payload, "occurred_at"));
  const std::optional<std::string> batchId = strict::textOrNull(payload, "batch_id");
  const std::optional<std::vector<std::string>> serials = serialList(payload, "serials");
  const std::optional<std::string> note = strict::textOrNull(payload, "note");
  const std::optional<std::string> godownId = strict::textOrNull(payload, "godown_id");
  const std::optional<std::string> firmId = strict::textOrNull(payload, "firm_id");

  const std::int64_t direction = (qtyDeltaMilli > 0) - (qtyDeltaMilli < 0);
  writeSerialEntries(context, op.entityId, itemId, serials, direction, occurredOn, adjustmentKind, std::nullopt);
  StockMovementsCompanion movement{
      .id = op.entityId,
      .itemId = itemId,
      .qtyDeltaMilli = qtyDeltaMilli,
      .kind = std::string(adjustmentKind),
      .batchId = batchId,
      .serials = serials ? std::optional<std::string>(serialListText(*serials)) : std::optional<std::string>(),
      .occurredOn = occurredOn,
      .note = note,
      .createdBy = op.userId,
      .godownId = godownId,
      .firmId = firmId,
  };
  sql::insert(context.connection, movement, sql::OnConflict::Update);
}

constexpr BranchEntry kPartyItemEntries[] = {
    {"party", "create", createParty},
    {"party", "update", updateMaster<PartiesCompanion, partyKeys>},
    {"party", "delete", tombstoneMaster<PartiesCompanion>},
    {"party", "restore", tombstoneMaster<PartiesCompanion>},
    {"item", "create", createItem},
    {"item", "update", updateMaster<ItemsCompanion, itemKeys>},
    {"item", "delete", tombstoneMaster<ItemsCompanion>},
    {"item", "restore", tombstoneMaster<ItemsCompanion>},
    {"item_price", "create", recordItemPrice},
    {"batch", "create", insertOrMergeValues<BatchesCompanion, batchKeys>},
    {"batch", "update", updateMaster<BatchesCompanion, batchKeys>},
    {"stock_adjustment", "create", createStockAdjustment},
};

}  // namespace

std::span<const BranchEntry> partyAndItemBranches() { return kPartyItemEntries; }

}  // namespace tamvio::data::local
