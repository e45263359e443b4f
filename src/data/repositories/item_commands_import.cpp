// ItemCommands's sheet import: what the sheet rules need from the
// database, and the good rows of a checked sheet as item or party records,
// 200 rows per transaction, all at once or one batch per call.
#include <algorithm>
#include <array>
#include <map>

#include "core/business_date.h"
#include "core/text.h"
#include "data/local/records/record_json.h"
#include "data/repositories/item_changes.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/import/import_field.h"
#include "domain/import/import_row.h"

namespace tamvio::data::repositories {
namespace {

using Json = nlohmann::ordered_json;
using domain::import::ImportKind;
using domain::import::ImportRow;

// Counts sheet rows, not records: a variant row whose parent is also made adds two records to its
// batch, so a batch can hand more than 200 records to the store.
constexpr std::size_t chunkRows = 200;

// Keys of a product row that are no item columns but steer the import.
constexpr auto productSteeringKeys =
    std::to_array<std::string_view>({"_variant_of", "opening_stock_milli", "opening_batches", "opening_serials"});
// What an import never changes on an existing item.
constexpr auto keptOnMatch = std::to_array<std::string_view>(
    {"name", "unit", "base_unit", "base_size_milli", "mid_unit", "mid_size_milli", "track_batches", "track_serials"});
// Copied from a variant's first row to a parent the import makes.
constexpr auto parentKeys = std::to_array<std::string_view>({"unit", "sale_price_paise", "price_includes_tax",
                                                             "tax_rate_id", "hsn_sac", "category", "brand",
                                                             "mrp_paise", "purchase_price_paise"});

// A row's values without the null ones. Product rows keep only item columns
// a change may write and the import's own keys: a sheet never reaches the
// variant link, ids or clocks.
Json givenValues(const ImportRow& row, ImportKind kind) {
  Json values = Json::object();
  for (const auto& [key, value] : row.values.items()) {
    // Dropping nulls means an empty cell never clears a column when the row updates an existing
    // item or party.
    if (value.is_null()) continue;
    // Only product rows are filtered; the values of a party row pass through under whatever keys
    // they have.
    if (kind == ImportKind::products && !items::isEditableKey(key) &&
        std::find(productSteeringKeys.begin(), productSteeringKeys.end(), key) == productSteeringKeys.end()) {
      continue;
    }
    values[key] = value;
  }
  return values;
}

// Removes the key and returns its value, or a null Json when the key is absent, so callers need no
// separate check for a missing key. The value is moved out before the erase because erasing
// invalidates the iterator.
Json take(Json& values, std::string_view key) {
  const auto found = values.find(key);
  if (found == values.end()) return Json();
  Json value = std::move(*found);
  values.erase(found);
  return value;
}

}  // namespace

// The state of one import run: the rows it takes, how far it is, and the
// parents found or made so far.
struct ImportBatches::Run {
  // Gathered over all kept rows before the first batch, because a parent is recorded once, with
  // its first variant, and must by then know the options that later rows use.
  struct ParentOptions {
    bool sizes = false;
    bool colours = false;
  };
  ImportKind kind = ImportKind::products;
  std::vector<ImportRow> kept;
  // Index of the first kept row not yet recorded, and so also the number of rows done.
  std::size_t next = 0;
  // Both times are read once at the start, so every batch of a run carries the same date and
  // clock, even when the run passes midnight.
  std::string today;
  std::string now;
  std::map<std::string, ParentOptions> parents;  // by lower-cased name
  std::map<std::string, std::string> parentIds;  // by lower-cased name
  std::map<std::string, bool> foundInDatabase;   // by lower-cased name: not yet given its options
  ImportResult result;
};

// The constructor, moves and destructor are defined here because Run is complete only in this
// file, and the unique_ptr needs the complete type to destroy it. After a move the source holds no
// run, so its counts and result must not be read.
ImportBatches::ImportBatches(std::unique_ptr<Run> run) : run_(std::move(run)) {}
ImportBatches::ImportBatches(ImportBatches&&) noexcept = default;
ImportBatches& ImportBatches::operator=(ImportBatches&&) noexcept = default;
ImportBatches::~ImportBatches() = default;
int ImportBatches::taken() const { return static_cast<int>(run_->kept.size()); }
int ImportBatches::done() const { return static_cast<int>(run_->next); }
const ImportResult& ImportBatches::result() const { return run_->result; }


domain::import::ImportContext ItemCommands::importContext(ImportKind kind) {
  sql::Connection& connection = gate_.database_.connection();
  domain::import::ImportContext context;
  if (kind == ImportKind::products) {
    {
      auto groups = items::statement(connection,
                                     "SELECT id, rate_bp FROM tax_rates WHERE is_active = 1 AND supply_kind IS NULL "
                                     "ORDER BY rowid");
      while (groups->step()) context.taxRateIds[groups->integer(1)] = groups->text(0);
    }
    auto live = items::statement(connection,
                                 "SELECT id, name, barcode FROM items WHERE deleted_at IS NULL ORDER BY rowid");
    while (live->step()) {
      // Names are matched without regard to case, while barcodes below are kept exactly as stored.
      // When two live items share a lower-cased name, the later rowid wins.
      context.idsByName[core::lowerCase(live->text(1))] = live->text(0);
      if (!live->isNull(2)) context.idsByCode[live->text(2)] = live->text(0);
    }
    context.canSetCost = gate_.can("purchases");
  } else {
    auto live = items::statement(connection,
                                 "SELECT id, name, phone FROM parties WHERE deleted_at IS NULL ORDER BY rowid");
    while (live->step()) {
      context.idsByName[core::lowerCase(live->text(1))] = live->text(0);
      if (!live->isNull(2)) context.idsByCode[live->text(2)] = live->text(0);
    }
    // The cost right is checked for product rows only, so a party sheet has nothing to withhold.
    context.canSetCost = true;
  }
  return context;
}

ImportResult ItemCommands::importRows(ImportKind kind, const std::vector<ImportRow>& rows,
                                      const std::function<void(int)>& progress, bool updateExisting) {
  ImportBatches batches = startImport(kind, rows, updateExisting);
  // For 450 ready rows, progress gets 200, 400 and 450. With no ready rows the loop never runs,
  // and the result is zero added and zero updated. An exception from a batch ends the loop before
  // progress is called for it.
  while (!batches.finished()) {
    importBatch(batches);
    if (progress) progress(batches.done());
  }
  return batches.result();
}

ImportBatches ItemCommands::startImport(ImportKind kind, const std::vector<ImportRow>& rows, bool updateExisting) {
  const bool products = kind == ImportKind::products;
  gate_.require({products ? "items" : "parties"});
  auto run = std::make_unique<ImportBatches::Run>();
  run->kind = kind;
  run->today = core::BusinessDate::of(gate_.now_());
  run->now = local::records::utcText(gate_.now_());
  for (const ImportRow& row : rows) {
    // Rows left out here count neither in taken() nor in the result. A row that matched an
    // existing record is kept only when updateExisting is set.
    if (row.problems.empty() && !row.partOfLine && (!row.existingId || updateExisting)) run->kept.push_back(row);
  }

  if (products) {
    // If row 1 gives "Shirt" only a size and row 300 gives it only a colour, both flags are set
    // before the first batch, so the parent made with row 1 already has both options.
    for (const ImportRow& row : run->kept) {
      const auto parent = row.values.find("_variant_of");
      if (parent == row.values.end() || !parent->is_string()) continue;
      ImportBatches::Run::ParentOptions& options = run->parents[core::lowerCase(parent->get<std::string>())];
      options.sizes = options.sizes || (row.values.contains("variant_1") && !row.values["variant_1"].is_null());
      options.colours = options.colours || (row.values.contains("variant_2") && !row.values["variant_2"].is_null());
    }
    if (!run->parents.empty()) {
      // Items that are variants themselves are excluded, so a variant can't become the parent of
      // another.
      auto live = items::statement(gate_.database_.connection(),
                                   "SELECT id, name FROM items WHERE deleted_at IS NULL AND parent_item_id IS NULL "
                                   "ORDER BY rowid");
      while (live->step()) {
        const std::string name = core::lowerCase(live->text(1));
        if (!run->parents.contains(name)) continue;
        run->parentIds[name] = live->text(0);
        run->foundInDatabase[name] = true;
      }
    }
  }
  return ImportBatches(std::move(run));
}

void ItemCommands::importBatch(ImportBatches& batches) {
  ImportBatches::Run& run = *batches.run_;
  // A finished run returns before the rights check, so an extra call does nothing and does not
  // throw.
  if (run.next >= run.kept.size()) return;
  // The rights may have changed since the last batch.
  gate_.require({run.kind == ImportKind::products ? "items" : "parties"});
  // The last batch may be short: with 450 rows the ranges are 0 to 200, 200 to 400 and 400 to 450.
  const std::size_t end = std::min(run.kept.size(), run.next + chunkRows);
  // A batch that fails leaves the counts as the recorded batches made them.
  const ImportResult before = run.result;
  std::vector<local::SyncOp> records;
  try {
    // importRecords raises the counts while it only collects records, before anything is stored;
    // that is why the catch below puts the old counts back.
    for (std::size_t i = run.next; i < end; ++i) importRecords(run, run.kept[i], records);
    if (!records.empty()) gate_.store_.recordAll(records);
  } catch (...) {
    run.result = before;
    throw;
  }
  // Moves on only after recordAll has returned, so done() never includes rows of a batch that
  // threw.
  run.next = end;
}

// Appends the records of one row and counts it as added or updated; writing them is left to
// importBatch. Order matters for a variant: its parent's record goes in ahead of its own.
void ItemCommands::importRecords(ImportBatches::Run& run, const ImportRow& row, std::vector<local::SyncOp>& records) {
  const ImportKind kind = run.kind;
  Json values = givenValues(row, kind);
  if (kind != ImportKind::products) {
    // Taken out for existing parties too, so a sheet's opening amount never reaches an update.
    const Json opening = take(values, "opening_paise");
    const std::int64_t openingPaise = opening.is_number_integer() ? opening.get<std::int64_t>() : 0;
    if (!row.existingId) {
      if (values.contains("type") && values["type"] == "customer") values.erase("type");
      // A zero or missing opening amount leaves out both the balance and its date.
      if (openingPaise != 0) {
        values["opening_balance_paise"] = openingPaise;
        values["opening_balance_date"] = run.today;
      }
      records.push_back(gate_.op("party", "create", gate_.newId(), std::move(values)));
      ++run.result.added;
      return;
    }
    values.erase("name");
    values.erase("type");
    // A row with nothing left to change adds no record but still counts as updated.
    if (!values.empty()) records.push_back(gate_.op("party", "update", *row.existingId, std::move(values)));
    ++run.result.updated;
    return;
  }

  // Runs before the row adds any record; a refusal throws, and the whole batch goes unrecorded.
  requireCostRight(values);
  const Json variantOf = take(values, "_variant_of");
  if (variantOf.is_string()) {
    const std::string parentName = variantOf.get<std::string>();
    const std::string key = core::lowerCase(parentName);
    const ImportBatches::Run::ParentOptions options = run.parents[key];
    // The first option is "Size" whenever any row of this parent has a size. Sizes and colours
    // give "Size" and "Colour"; colours alone give "Colour" and no second option.
    const Json option1 = options.sizes ? "Size" : "Colour";
    const Json option2 = options.sizes && options.colours ? Json("Colour") : Json(nullptr);
    auto parentId = run.parentIds.find(key);
    // The new id is remembered under the lower-cased name, so later rows, also in later batches,
    // link to this parent instead of making another.
    if (parentId == run.parentIds.end()) {
      parentId = run.parentIds.emplace(key, gate_.newId()).first;
      Json parent = Json::object();
      // Copied, not taken: the variant keeps these values as well. Only the first row that names
      // the parent supplies them.
      for (std::string_view copied : parentKeys) {
        if (const auto found = values.find(copied); found != values.end()) parent[std::string(copied)] = *found;
      }
      parent["name"] = parentName;
      parent["track_stock"] = true;
      parent["option_1"] = option1;
      if (!option2.is_null()) parent["option_2"] = option2;
      records.push_back(gate_.op("item", "create", parentId->second, std::move(parent)));
    } else if (const auto found = run.foundInDatabase.find(key); found != run.foundInDatabase.end() && found->second) {
      // Cleared so that an existing parent gets its option names once per run, not once per
      // variant.
      found->second = false;
      Json names = Json::object();
      names["option_1"] = option1;
      names["option_2"] = option2;
      records.push_back(gate_.op("item", "update", parentId->second, std::move(names)));
    }
    values["parent_item_id"] = parentId->second;
    // With colours only, the colour is the parent's first option, so the value must move from
    // variant_2 to variant_1 to line up with option_1.
    if (!options.sizes) {
      Json colour = take(values, "variant_2");
      if (!colour.is_null()) values["variant_1"] = std::move(colour);
    }
  }
  // Taken before the split between new and existing items, so a sheet never changes the opening
  // stock of an item that is already there.
  const Json sheetQty = take(values, "opening_stock_milli");
  const Json batches = take(values, "opening_batches");
  const Json serials = take(values, "opening_serials");

  if (!row.existingId) {
    const std::string id = gate_.newId();
    const bool hasSerials = serials.is_array() && !serials.empty();
    const bool hasBatches = batches.is_array() && !batches.empty();
    // Serials outrank the sheet's quantity: three serials give 3000, whatever the quantity cell
    // says. With batches alone the quantity stays null and opening_stock_milli is left out, as the
    // batches carry the stock.
    Json qty = hasSerials ? Json(static_cast<std::int64_t>(serials.size()) * 1000) : hasBatches ? Json() : sheetQty;
    const bool tracked = !(values.contains("kind") && values["kind"] == "service");
    values["track_stock"] = tracked;
    if (!tracked) values.erase("low_stock_milli");
    // As for an item made on its form: an untracked item has no opening stock.
    const bool someQty = qty.is_number_integer() && qty.get<std::int64_t>() != 0;
    if (tracked && (someQty || hasBatches)) {
      if (!qty.is_null()) values["opening_stock_milli"] = qty;
      values["opening_stock_date"] = run.today;
      if (hasBatches) values["opening_batches"] = items::mergedBatches(batches);
      if (hasSerials) values["opening_serials"] = serials;
    }
    records.push_back(gate_.op("item", "create", id, std::move(values)));
    ++run.result.added;
    return;
  }
  // A row matched by its code under another name therefore doesn't rename the item, nor change its
  // units or its batch and serial tracking.
  for (std::string_view key : keptOnMatch) values.erase(std::string(key));
  itemChangeRecords(*row.existingId, values, run.now, records);
  ++run.result.updated;
}

}  // namespace tamvio::data::repositories
