// ItemCommands's catalogue writes: items with their opening stock,
// batches, stock adjustments, categories, variants, in-store barcodes and
// bulk edits.
#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "core/text.h"
#include "data/local/records/record_json.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/items_table.h"
#include "data/repositories/item_changes.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/barcode/ean13.h"

namespace tamvio::data::repositories {
namespace items {
namespace {

using Json = nlohmann::ordered_json;

// Serves as the allow list for addItem, updateItem and bulkUpdateItems: a column missing here is
// refused there even if the items table has it, so a new editable column must be added.
// parent_item_id is left out on purpose of the rule above; makeVariants writes it straight into
// its payload without this test.
constexpr auto editableKeys = std::to_array<std::string_view>({
    "name", "unit", "hsn_sac", "tax_rate_id", "sale_price_paise", "track_stock", "price_includes_tax", "category",
    "barcode", "low_stock_milli", "kind", "purchase_price_paise", "purchase_price_includes_tax", "mrp_paise",
    "sale_mrp_discount_bp", "sale_discount_kind", "sale_discount_value", "wholesale_price_paise",
    "wholesale_mrp_discount_bp", "wholesale_min_qty_milli", "description", "location", "custom_1", "custom_2",
    "custom_3", "custom_4", "custom_5", "custom_6", "opening_unit_cost_paise", "base_unit", "base_size_milli",
    "mid_unit", "mid_size_milli", "wholesale_price_includes_tax", "track_batches", "track_serials", "model_no",
    "brand", "drug_schedule", "warranty_months", "service_days", "returnable", "container_item_id", "option_1",
    "option_2", "variant_1", "variant_2",
});

// The grid's row for deleting and changing items.
constexpr std::array<std::string_view, 1> itemsGridRow{"items"};

// A change that carries one of these keys needs the "purchases" right, see requireCostRight. A new
// column that reveals or sets a cost belongs here as well as in editableKeys.
constexpr auto costColumns =
    std::to_array<std::string_view>({"purchase_price_paise", "purchase_price_includes_tax", "opening_unit_cost_paise"});

}  // namespace

bool isEditableKey(std::string_view key) {
  return std::find(editableKeys.begin(), editableKeys.end(), key) != editableKeys.end();
}

void requireEditableKeys(const core::JsonObject& columns) {
  for (const auto& [key, value] : columns.items()) {
    if (!isEditableKey(key)) throw std::invalid_argument("Not an item field: " + key);
  }
}

bool holdsCostColumn(const core::JsonObject& columns) {
  return std::any_of(costColumns.begin(), costColumns.end(),
                     [&](std::string_view key) { return columns.contains(key); });
}

// Keeps the order of first appearance and compares normal numbers, not the typed ones. Two entries
// of one batch with qty_milli 2000 and 3000 become one entry of 5000, which keeps the first
// entry's spelling of the number.
Json mergedBatches(const Json& batches) {
  Json merged = Json::array();
  std::vector<std::string> numbers;  // the normal number of each merged entry
  for (const Json& batch : batches) {
    const Json* number = batch.is_object() && batch.contains("number") ? &batch["number"] : nullptr;
    // An entry the store cannot read is passed on for it to refuse.
    if (!number || !number->is_string() || !batch.contains("qty_milli") || !batch["qty_milli"].is_number_integer()) {
      merged.push_back(batch);
      // The empty placeholder keeps numbers and merged the same length. The position found in
      // numbers is used as the index into merged, so a skipped push here would add later
      // quantities to the wrong batch.
      numbers.emplace_back();
      continue;
    }
    const std::string normal = core::DeterministicId::batchNumber(number->get<std::string>());
    const auto same = std::find(numbers.begin(), numbers.end(), normal);
    // Entries whose normal number is empty stay apart: an empty text would otherwise match the
    // placeholder of an unreadable entry, whose quantity may not be a number at all.
    if (same == numbers.end() || normal.empty()) {
      merged.push_back(batch);
      numbers.push_back(normal);
      continue;
    }
    Json& kept = merged[static_cast<std::size_t>(same - numbers.begin())];
    kept["qty_milli"] =
        core::IntMath::add(kept["qty_milli"].get<std::int64_t>(), batch["qty_milli"].get<std::int64_t>());
    // The first entry wins where it has a value; only an absent or null field is filled. With an
    // MRP of null, then 9900, then 9500, the kept entry ends with 9900.
    for (const char* key : {"expiry_on", "mfg_on", "mrp_paise"}) {
      if ((!kept.contains(key) || kept[key].is_null()) && batch.contains(key)) kept[key] = batch[key];
    }
  }
  return merged;
}

std::optional<std::string> firmOfGodown(sql::Connection& connection, const std::optional<std::string>& godownId,
                                        const std::optional<std::string>& currentFirm) {
  if (!godownId) return currentFirm;
  const auto godown = sql::findById<local::Godown>(connection, *godownId);
  if (godown && godown->firmId) return godown->firmId;
  return currentFirm;
}

}  // namespace items

namespace {

using Json = nlohmann::ordered_json;

// Gives nothing both when the change has no barcode and when it sets it to null, so clearing a
// barcode skips the test for a taken one.
std::optional<std::string> barcodeIn(const core::JsonObject& changes) {
  const auto found = changes.find("barcode");
  if (found == changes.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool becomesService(const core::JsonObject& changes) {
  const auto found = changes.find("kind");
  return found != changes.end() && found->is_string() && found->get<std::string>() == "service";
}

// The case-blind key of a variant's pair of values; an absent value is empty.
std::pair<std::string, std::string> variantKey(const std::optional<std::string>& first,
                                               const std::optional<std::string>& second) {
  // Folding the case and treating an absent value as empty makes "Red" with no second value and
  // "red" with an empty one the same variant.
  return {core::lowerCase(first.value_or("")), core::lowerCase(second.value_or(""))};
}

}  // namespace

Json OpeningBatch::toJson() const {
  Json json = Json::object();
  json["number"] = number;
  if (expiryOn) json["expiry_on"] = *expiryOn;
  json["qty_milli"] = qtyMilli;
  return json;
}

ItemCommands::ItemCommands(RepositoryGate& gate) : gate_(gate) {}

// The presence of a cost key is enough to need the right, whatever its value: setting a purchase
// price to null is refused in the same way as changing it.
void ItemCommands::requireCostRight(const core::JsonObject& columns) const {
  if (items::holdsCostColumn(columns) && !gate_.can("purchases")) throw NotAllowed({"purchases"});
}

// A null or empty barcode passes, so many items may go without one. The item's own row is left out
// of the search, which lets an unchanged barcode be saved again, and deleted items no longer hold
// theirs.
void ItemCommands::checkBarcode(const std::optional<std::string>& barcode, const std::string& itemId) {
  if (!barcode || barcode->empty()) return;
  auto select = items::statement(gate_.database_.connection(),
                                 "SELECT 1 FROM items WHERE barcode = ?1 AND deleted_at IS NULL AND id <> ?2 LIMIT 1");
  select->bind(1, *barcode);
  select->bind(2, itemId);
  if (select->step()) throw BarcodeTaken();
}

// Opening entries do not count, so an item that has only its opening stock may still become a
// service. One other movement, such as a sale, is enough to stop that.
bool ItemCommands::hasStockMovements(const std::string& itemId) {
  auto select = items::statement(gate_.database_.connection(),
                                 "SELECT 1 FROM stock_movements WHERE item_id = ?1 AND kind <> 'opening' LIMIT 1");
  select->bind(1, itemId);
  return select->step();
}

std::string ItemCommands::addItem(const NewItem& item) {
  gate_.require({"items", "stock"});
  static constexpr std::array<std::string_view, 2> rows{"items", "stock"};
  gate_.requireAction(rows, "create", gate_.firmId_);
  items::requireEditableKeys(item.extra);
  requireCostRight(item.extra);
  const std::string id = gate_.newId();
  // The id is made before this test because the query leaves out the item's own id; a new id
  // matches no row, so every live item with the barcode counts.
  checkBarcode(item.barcode, id);
  const bool service = becomesService(item.extra);

  // The extra columns go in first so that the item's own members, written after them, replace a
  // key given in both. An extra "name", for instance, is overwritten by item.name.
  Json payload = item.extra;
  if (item.category && !item.category->empty()) payload["category"] = *item.category;
  if (item.barcode && !item.barcode->empty()) payload["barcode"] = *item.barcode;
  if (item.lowStockMilli) payload["low_stock_milli"] = *item.lowStockMilli;
  payload["name"] = item.name;
  payload["unit"] = item.unit;
  payload["sale_price_paise"] = item.salePricePaise;
  // The tax rate is written as an explicit null when there is none, whereas an absent category,
  // barcode, HSN/SAC or low stock level adds no key of its own.
  payload["tax_rate_id"] = item.taxRateId ? Json(*item.taxRateId) : Json(nullptr);
  if (item.hsnSac && !item.hsnSac->empty()) payload["hsn_sac"] = *item.hsnSac;
  payload["price_includes_tax"] = item.priceIncludesTax;
  // A service does not track stock even if the caller asks for it, and the opening stock, batches
  // and serials given with it are then left out of the payload.
  const bool tracked = item.trackStock && !service;
  payload["track_stock"] = tracked;

  // Batches alone are enough to open the stock: with openingStockMilli 0 and one batch of 5000,
  // the payload gets the date and the batches but no opening_stock_milli. Serials, godown and firm
  // are written only along with such an opening.
  if (tracked && (item.openingStockMilli != 0 || !item.openingBatches.empty())) {
    if (item.openingStockMilli != 0) payload["opening_stock_milli"] = item.openingStockMilli;
    payload["opening_stock_date"] = item.openingDate ? *item.openingDate : core::BusinessDate::of(gate_.now_());
    if (!item.openingBatches.empty()) {
      Json batches = Json::array();
      for (const OpeningBatch& batch : item.openingBatches) batches.push_back(batch.toJson());
      // Merging comes before the record is made, so that a batch typed twice in the sheet arrives
      // as one entry with the summed quantity.
      payload["opening_batches"] = items::mergedBatches(batches);
    }
    if (!item.openingSerials.empty()) payload["opening_serials"] = item.openingSerials;
    if (item.openingGodownId) payload["opening_godown_id"] = *item.openingGodownId;
    // The opening stock counts under the same firm that adjustStock would choose for this godown,
    // so later corrections land in the same firm's stock.
    if (const auto firm = items::firmOfGodown(gate_.database_.connection(), item.openingGodownId, gate_.firmId_)) {
      payload["opening_firm_id"] = *firm;
    }
  }
  gate_.store_.record(gate_.op("item", "create", id, std::move(payload)));
  return id;
}

// Appends to the caller's list and stores nothing, so one change or a whole bulk edit can go to
// recordAll in a single call. The caller must have done the checks for rights, keys and barcode
// before.
void ItemCommands::itemChangeRecords(const std::string& itemId, const core::JsonObject& changes,
                                          const std::string& effectiveAt, std::vector<local::SyncOp>& records) {
  records.push_back(gate_.op("item", "update", itemId, changes));
  // A change that carries a sale price also gets an item_price record. The test is for the key,
  // not for a different value, so saving the same price again adds another history entry.
  if (const auto price = changes.find("sale_price_paise"); price != changes.end()) {
    Json history = Json::object();
    history["item_id"] = itemId;
    history["sale_price_paise"] = *price;
    history["effective_at"] = effectiveAt;
    records.push_back(gate_.op("item_price", "create", gate_.newId(), std::move(history)));
  }
}

void ItemCommands::updateItem(const std::string& itemId, const core::JsonObject& changes) {
  gate_.require({"items"});
  static constexpr std::array<std::string_view, 1> rows{"items"};
  gate_.requireAction(rows, "edit", gate_.firmId_);
  // An empty change ends here without a record, but only after the rights were checked, so a user
  // without them is still refused.
  if (changes.empty()) return;
  items::requireEditableKeys(changes);
  requireCostRight(changes);
  checkBarcode(barcodeIn(changes), itemId);
  if (becomesService(changes) && hasStockMovements(itemId)) throw BecomesService();
  std::vector<local::SyncOp> records;
  itemChangeRecords(itemId, changes, local::records::utcText(gate_.now_()), records);
  gate_.store_.recordAll(records);
}

// Records a signed difference, not a new level: in thousandths, -2500 takes 2.5 units away. The
// current stock is not read, so no lower limit is applied here.
void ItemCommands::adjustStock(const std::string& itemId, std::int64_t qtyDeltaMilli, const std::string& note,
                                    const std::optional<std::string>& godownId,
                                    const std::optional<std::string>& batchId,
                                    const std::vector<std::string>& serials) {
  gate_.require({"stock"});
  const std::optional<std::string> firm = items::firmOfGodown(gate_.database_.connection(), godownId, gate_.firmId_);
  // Stock without a firm counts as the first firm's: a user kept out of that
  // firm may not move it either.
  if (!gate_.grid_.canFirm(firm ? *firm : gate_.firstFirmId())) throw NotAllowed({"stock"});
  const std::string id = gate_.newId();
  Json payload = Json::object();
  if (firm) payload["firm_id"] = *firm;
  payload["item_id"] = itemId;
  if (batchId) payload["batch_id"] = *batchId;
  if (godownId) payload["godown_id"] = *godownId;
  if (!serials.empty()) payload["serials"] = serials;
  payload["qty_delta_milli"] = qtyDeltaMilli;
  if (!note.empty()) payload["note"] = note;
  payload["occurred_at"] = local::records::utcText(gate_.now_());
  gate_.store_.record(gate_.op("stock_adjustment", "create", id, std::move(payload)));
}

std::string ItemCommands::saveBatch(const std::optional<std::string>& expiryOn, const std::string& itemId,
                                         const std::string& number) {
  gate_.require({"items", "stock", "purchases"});
  // The id is derived from the item and the number instead of being drawn anew, so saving the same
  // batch again names the same record. A random id would split one batch into two.
  const std::string id = core::DeterministicId::batch(itemId, number);
  Json payload = Json::object();
  payload["item_id"] = itemId;
  payload["number"] = core::DeterministicId::batchNumber(number);
  if (expiryOn) payload["expiry_on"] = *expiryOn;
  gate_.store_.record(gate_.op("batch", "create", id, std::move(payload)));
  return id;
}

// A parent takes its live variants with it: the item and each of them get their own delete record,
// and all are handed to the store in one call. Variants already deleted get no second record.
void ItemCommands::deleteItem(const std::string& itemId) {
  gate_.require({"items"});
  gate_.requireAction(items::itemsGridRow, "delete", gate_.firmId_);
  std::vector<local::SyncOp> records;
  records.push_back(gate_.op("item", "delete", itemId, Json::object()));
  {
    // The inner block ends the cached statement's use before recordAll writes. The test id <> ?1
    // keeps a row that names itself as parent from being deleted twice.
    auto select = items::statement(gate_.database_.connection(),
                                   "SELECT id FROM items WHERE parent_item_id = ?1 AND id <> ?1 AND deleted_at IS NULL "
                                   "ORDER BY rowid");
    select->bind(1, itemId);
    while (select->step()) records.push_back(gate_.op("item", "delete", select->text(0), Json::object()));
  }
  gate_.store_.recordAll(records);
}

// An absent category takes the items out of their category. The records follow the order of the
// rows, not that of itemIds, and an id given twice still yields one record.
void ItemCommands::moveToCategory(const std::vector<std::string>& itemIds,
                                       const std::optional<std::string>& category) {
  gate_.require({"items"});
  gate_.requireAction(items::itemsGridRow, "edit", gate_.firmId_);
  std::vector<local::SyncOp> records;
  {
    auto select = items::statement(gate_.database_.connection(),
                                   "SELECT id, category FROM items WHERE id IN (SELECT value FROM json_each(?1)) "
                                   "ORDER BY rowid");
    // The ids are bound as one JSON array, so the statement's text stays the same for any number
    // of items and the cached statement can be used again.
    select->bind(1, Json(itemIds).dump());
    while (select->step()) {
      const std::optional<std::string> stored =
          select->isNull(1) ? std::nullopt : std::optional<std::string>(select->text(1));
      // Items already in the wanted category get no record, and a stored null equals an absent
      // category. If nothing is left to change, the store is not called.
      if (stored == category) continue;
      Json payload = Json::object();
      payload["category"] = category ? Json(*category) : Json(nullptr);
      records.push_back(gate_.op("item", "update", select->text(0), std::move(payload)));
    }
  }
  if (!records.empty()) gate_.store_.recordAll(records);
}

// A category is only a text on each item, so renaming it means one update per live item that has
// it. Without a new name the items lose their category; with a name already in use the two groups
// become one.
void ItemCommands::renameCategory(const std::string& oldName, const std::optional<std::string>& newName) {
  gate_.require({"items"});
  gate_.requireAction(items::itemsGridRow, "edit", gate_.firmId_);
  std::vector<local::SyncOp> records;
  {
    auto select = items::statement(gate_.database_.connection(),
                                   "SELECT id FROM items WHERE category = ?1 AND deleted_at IS NULL ORDER BY rowid");
    select->bind(1, oldName);
    while (select->step()) {
      Json payload = Json::object();
      payload["category"] = newName ? Json(*newName) : Json(nullptr);
      records.push_back(gate_.op("item", "update", select->text(0), std::move(payload)));
    }
  }
  if (!records.empty()) gate_.store_.recordAll(records);
}

// ---- Variants and in-store barcodes

core::JsonObject ItemCommands::variantFields(const local::Item& parent) const {
  Json stored = Json::object();  // the parent's columns that hold a value, by payload key
  // Nullable columns are told apart by their has_value() and enter stored only when set. A lookup
  // that finds nothing in stored therefore means that the parent has no value, and the variant's
  // payload leaves the key out.
  local::Item::forEachField(parent, [&](const sql::ColumnInfo& column, const auto& value) {
    if constexpr (requires { value.has_value(); }) {
      if (value) stored[std::string(column.sql)] = sql::jsonValue(*value);
    } else {
      stored[std::string(column.sql)] = sql::jsonValue(value);
    }
  });
  static constexpr auto always = std::to_array<std::string_view>(
      {"unit", "sale_price_paise", "price_includes_tax", "track_stock", "kind", "track_batches", "track_serials"});
  static constexpr auto whenSet = std::to_array<std::string_view>(
      {"hsn_sac", "tax_rate_id", "category", "low_stock_milli", "mrp_paise", "sale_mrp_discount_bp",
       "sale_discount_kind", "sale_discount_value", "wholesale_price_paise", "wholesale_mrp_discount_bp",
       "wholesale_min_qty_milli", "wholesale_price_includes_tax", "description", "location", "base_unit",
       "base_size_milli", "mid_unit", "mid_size_milli", "model_no", "brand", "drug_schedule", "warranty_months",
       "service_days"});
  static constexpr auto costs =
      std::to_array<std::string_view>({"purchase_price_paise", "purchase_price_includes_tax"});
  Json fields = Json::object();
  const auto copy = [&](std::string_view key) {
    if (const auto found = stored.find(key); found != stored.end()) fields[std::string(key)] = *found;
  };
  for (std::string_view key : always) copy(key);
  for (std::string_view key : whenSet) copy(key);
  // A user without the "purchases" right still makes variants, but they come without the parent's
  // purchase price, so no cost is copied on that user's behalf.
  if (gate_.can("purchases")) {
    for (std::string_view key : costs) copy(key);
  }
  return fields;
}

// All checks run before the first record is made. The parent's option names and the new variants
// are then stored together, so a refusal leaves the item as it was.
std::vector<std::string> ItemCommands::makeVariants(const std::string& firstOption,
                                                         const std::string& secondOption,
                                                         const std::string& parentItemId,
                                                         const std::vector<domain::products::VariantPair>& pairs) {
  gate_.require({"items"});
  // Variants are new items: the grid's create action, as for any new item.
  static constexpr std::array<std::string_view, 1> rows{"items"};
  gate_.requireAction(rows, "create", gate_.firmId_);
  sql::Connection& connection = gate_.database_.connection();
  const local::Item parent = sql::requireById<local::Item>(connection, parentItemId);
  if (parent.parentItemId) throw std::invalid_argument("A variant cannot have variants.");
  // The stock test applies only the first time an item is split; a parent that already has an
  // option name may get more variants whatever its movements add up to.
  if (!parent.option1) {
    // Stock brought back to zero may be split: each variant starts from nothing.
    auto stock = items::statement(
        connection, "SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements WHERE item_id = ?1");
    stock->bind(1, parentItemId);
    if (stock->step() && stock->integer(0) != 0) throw HasStockForVariants();
  }
  // Holds the keys of the parent's live variants first and of the accepted pairs after that. A
  // deleted variant is not in it, so its pair can be made again.
  std::set<std::pair<std::string, std::string>> taken;
  {
    auto children = items::statement(
        connection, "SELECT variant_1, variant_2 FROM items WHERE parent_item_id = ?1 AND deleted_at IS NULL");
    children->bind(1, parentItemId);
    while (children->step()) {
      const auto value = [&](int column) {
        return children->isNull(column) ? std::nullopt : std::optional<std::string>(children->text(column));
      };
      taken.insert(variantKey(value(0), value(1)));
    }
  }
  std::vector<const domain::products::VariantPair*> fresh;
  for (const domain::products::VariantPair& pair : pairs) {
    // One insert covers both tests: it fails for a pair that is already a variant and for one
    // repeated in this call. With "Red"/"M" stored, "red"/"m" is passed over without an error. The
    // list holds pointers into pairs, which must outlive it.
    if (taken.insert(variantKey(pair.first, pair.second)).second) fresh.push_back(&pair);
  }
  // Refused whole rather than cut short: the user would not see which were left out.
  if (fresh.size() > domain::products::Variants::maxCombinations) {
    throw std::invalid_argument("At most " + std::to_string(domain::products::Variants::maxCombinations) +
                                " variants can be made at once.");
  }
  const std::string first = core::trim(firstOption);
  const std::string secondTrimmed = core::trim(secondOption);
  const std::optional<std::string> second =
      secondTrimmed.empty() ? std::nullopt : std::optional<std::string>(secondTrimmed);

  std::vector<std::string> ids;
  ids.reserve(fresh.size());
  // The ids follow the order of the fresh pairs. Passed-over pairs have none, so the returned list
  // can be shorter than pairs and must not be matched to it by position.
  for (std::size_t i = 0; i < fresh.size(); ++i) ids.push_back(gate_.newId());

  std::vector<local::SyncOp> records;
  // The parent is updated only when an option name differs, which an unset one does from any text.
  // This can be the only record when every pair already exists, and the result is then an empty
  // list.
  if (parent.option1 != first || parent.option2 != second) {
    Json options = Json::object();
    options["option_1"] = first;
    options["option_2"] = second ? Json(*second) : Json(nullptr);
    records.push_back(gate_.op("item", "update", parentItemId, std::move(options)));
  }
  const Json fields = variantFields(parent);
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    const domain::products::VariantPair& pair = *fresh[i];
    // Each variant starts from its own copy of the shared fields. The parent's barcode is not
    // among them, since two live items may not share one.
    Json payload = fields;
    payload["name"] = domain::products::Variants::name(parent.name, pair.first, pair.second);
    payload["parent_item_id"] = parentItemId;
    payload["variant_1"] = pair.first;
    if (pair.second) payload["variant_2"] = *pair.second;
    records.push_back(gate_.op("item", "create", ids[i], std::move(payload)));
  }
  if (!records.empty()) gate_.store_.recordAll(records);
  return ids;
}

// Reads the barcodes of deleted items too, so that a number once used is not given out again.
// Codes that are not in-store ones of this series yield no number and are passed over; with none
// at all the result is 0 and the first code gets number 1.
std::int64_t ItemCommands::lastInStoreNumber() {
  std::int64_t last = 0;
  auto select = items::statement(gate_.database_.connection(), "SELECT barcode FROM items WHERE barcode IS NOT NULL");
  while (select->step()) {
    if (const auto number = domain::barcode::Ean13::inStoreNumber(select->text(0), gate_.seriesCode_)) {
      last = std::max(last, *number);
    }
  }
  return last;
}

// Reserves nothing: until an item with the barcode is saved, a second call returns the same code.
std::string ItemCommands::nextInStoreBarcode() {
  return domain::barcode::Ean13::inStore(gate_.seriesCode_, lastInStoreNumber() + 1);
}

int ItemCommands::makeBarcodes(const std::vector<std::string>& itemIds) {
  gate_.require({"items"});
  const std::set<std::string, std::less<>> wanted(itemIds.begin(), itemIds.end());
  // The last number is read once and counted up in memory, because the new barcodes are stored
  // only after the loop. Asking nextInStoreBarcode for each item would give them all the same
  // code. With 41 as the last number, three items get 42, 43 and 44.
  std::int64_t number = lastInStoreNumber();
  std::vector<local::SyncOp> records;
  {
    auto select = items::statement(gate_.database_.connection(),
                                   "SELECT id, barcode FROM items WHERE deleted_at IS NULL ORDER BY rowid");
    while (select->step()) {
      // An empty barcode counts as none and is filled, but an existing one is never replaced. The
      // returned count can therefore be lower than the number of ids given.
      if (!wanted.contains(select->text(0)) || (!select->isNull(1) && !select->text(1).empty())) continue;
      Json payload = Json::object();
      payload["barcode"] = domain::barcode::Ean13::inStore(gate_.seriesCode_, ++number);
      records.push_back(gate_.op("item", "update", select->text(0), std::move(payload)));
    }
  }
  if (!records.empty()) gate_.store_.recordAll(records);
  return static_cast<int>(records.size());
}

// ---- Bulk edits

void ItemCommands::bulkUpdateItems(const std::vector<std::pair<std::string, core::JsonObject>>& changes) {
  // The whole list is checked before a record is made, so one refused row means that none of the
  // changes is stored.
  gate_.require({"items"});
  if (changes.empty()) return;
  std::set<std::string, std::less<>> barcodes;
  // A repeated barcode is only noted here and raised after the loop, so an error of another kind
  // in a later row is reported first.
  bool repeated = false;
  for (const auto& [itemId, columns] : changes) {
    items::requireEditableKeys(columns);
    requireCostRight(columns);
    const std::optional<std::string> barcode = barcodeIn(columns);
    checkBarcode(barcode, itemId);
    // The same test as a single item's change: a product that was bought or
    // sold keeps its stock books.
    if (becomesService(columns) && hasStockMovements(itemId)) throw BecomesService();
    // checkBarcode sees only what is stored, so two rows of this list that bring the same new
    // barcode would both pass it. The set catches the second one; empty barcodes are left out
    // because many items may have none.
    if (barcode && !barcode->empty() && !barcodes.insert(*barcode).second) repeated = true;
  }
  if (repeated) throw BarcodeTaken();
  // The time is taken once so that all price history entries of one bulk edit carry the same
  // effective_at.
  const std::string effectiveAt = local::records::utcText(gate_.now_());
  std::vector<local::SyncOp> records;
  for (const auto& [itemId, columns] : changes) itemChangeRecords(itemId, columns, effectiveAt, records);
  gate_.store_.recordAll(records);
}

}  // namespace tamvio::data::repositories
