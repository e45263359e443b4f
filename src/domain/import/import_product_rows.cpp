#include <algorithm>

#include "core/int_math.h"
#include "core/text.h"
#include "domain/import/import_rules.h"
#include "domain/import/import_rules_internal.h"
#include "domain/products/variants.h"
#include "domain/serials/serials.h"

namespace tamvio::domain::import::internal {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t maxSerialLength = 40;  // characters
constexpr std::int64_t oneUnit = 1000;       // thousandths

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

void addOnce(std::vector<ImportProblem>& problems, ImportProblem problem) {
  if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
}

void addOnce(std::vector<ImportNote>& notes, ImportNote note) {
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

// A sheet quantity counts base units: in stock units it is value x factor /
// 1000, halves away from zero. A product too large for the safe range is a
// number the row cannot use.
std::optional<std::int64_t> inStockUnits(std::optional<std::int64_t> value, std::int64_t factor, RowFaults& faults,
                                         std::string_view field) {
  if (!value) return std::nullopt;
  try {
    return core::IntMath::divHalfAway(core::IntMath::product(*value, factor), oneUnit);
  } catch (const core::IntegerOverflow&) {
    faults.add(ImportProblem::badNumber, field);
    return std::nullopt;
  }
}

// The row's batch: its number, expiry (when known), MRP (when given) and
// quantity in stock units (0 when absent). An expiry that does not read gives
// badExpiry and no batch.
std::optional<Json> batchOf(const RowCells& cells, RowFaults& faults, std::int64_t factor) {
  std::optional<std::string> expiry;
  try {
    expiry = ImportRules::expiry(cells.cell("expiry"));
  } catch (const core::FormatError&) {
    faults.add(ImportProblem::badExpiry, "expiry");
    return std::nullopt;
  }
  const std::optional<std::int64_t> quantity =
      inStockUnits(faults.number(cells, "batch_stock", ImportRules::milli), factor, faults, "batch_stock");
  Json batch = Json::object();
  batch["number"] = cells.cell("batch");
  if (expiry) batch["expiry_on"] = *expiry;
  if (const auto mrp = faults.number(cells, "batch_mrp", ImportRules::paise)) batch["mrp_paise"] = *mrp;
  batch["qty_milli"] = quantity.value_or(0);
  return batch;
}

// Adds the serials to "opening_serials" (after any there) and returns those
// that look like IMEIs but fail the check. A serial longer than 40 characters
// has its own problem and is not remembered; one seen before in the sheet is
// serialTwice.
std::vector<std::string> addSerials(const std::vector<std::string>& serials, Json& values, RowFaults& faults,
                                    SheetState& sheet) {
  std::vector<std::string> badImeis;
  values["track_serials"] = true;
  Json opening = values.contains("opening_serials") ? values["opening_serials"] : Json::array();
  for (const std::string& serial : serials) {
    if (core::characterCount(serial) > maxSerialLength) {
      faults.add(ImportProblem::serialTooLong, "serials");
    } else if (!sheet.serials.insert(serial).second) {
      faults.add(ImportProblem::serialTwice, "serials");
    }
    opening.push_back(serial);
    if (serials::Serials::badImei(serial)) badImeis.push_back(serial);
  }
  values["opening_serials"] = std::move(opening);
  return badImeis;
}

// Steps:
// 1. the stock unit and the factor from up to three units (a rate counts how
//    many of the smaller unit make one of the larger, in thousandths);
// 2. the stock figures converted from base units by the factor;
// 3. the batch or the serials, which exclude each other, checked against the
//    stock figure: a batch row carries its quantity in its own column.
std::vector<std::string> unitsBatchesSerials(const RowCells& cells, Json& values, RowFaults& faults,
                                             SheetState& sheet) {
  const auto unitCell = [&cells](std::string_view key) { return core::lowerCase(cells.cell(key)); };
  std::string baseUnit = unitCell("base_unit");
  if (baseUnit.empty()) baseUnit = unitCell("unit");
  if (baseUnit.empty()) baseUnit = "pcs";
  const std::string second = unitCell("secondary_unit");
  const std::string third = unitCell("granular_unit");
  std::int64_t factor = oneUnit;

  if (!second.empty()) {
    const auto rate = faults.number(cells, "secondary_rate", ImportRules::milli);
    if (!rate) {
      faults.add(ImportProblem::unitWithoutRate, "secondary_rate");
    } else if (*rate <= oneUnit) {
      faults.add(ImportProblem::badRate, "secondary_rate");
    } else if (third.empty()) {
      values["unit"] = second;
      values["base_unit"] = baseUnit;
      values["base_size_milli"] = *rate;
      factor = *rate;
    } else {
      const auto thirdRate = faults.number(cells, "granular_rate", ImportRules::milli);
      if (!thirdRate) {
        faults.add(ImportProblem::unitWithoutRate, "granular_rate");
      } else if (*thirdRate <= oneUnit) {
        faults.add(ImportProblem::badRate, "granular_rate");
      } else if (const auto baseSize =
                     inStockUnits(*rate, *thirdRate, faults, "granular_rate")) {
        values["unit"] = third;
        values["base_unit"] = baseUnit;
        values["base_size_milli"] = *baseSize;
        values["mid_unit"] = second;
        values["mid_size_milli"] = *thirdRate;
        factor = *baseSize;
      }
    }
  }
  if (!values.contains("base_unit")) values["unit"] = baseUnit;

  for (const auto& [key, field] : {std::pair{"opening_stock_milli", "stock"}, std::pair{"low_stock_milli", "low_stock"}}) {
    Json& figure = values[key];
    if (figure.is_null()) continue;
    const auto converted = inStockUnits(figure.get<std::int64_t>(), factor, faults, field);
    figure = converted ? Json(*converted) : Json(nullptr);
  }

  const std::string& batch = cells.cell("batch");
  const std::vector<std::string> serials = serials::Serials::parse(cells.cell("serials"));
  if (!batch.empty() && !serials.empty()) faults.add(ImportProblem::batchesAndSerials, "serials");
  const Json& stockValue = values["opening_stock_milli"];
  const std::optional<std::int64_t> stock =
      stockValue.is_null() ? std::nullopt : std::optional(stockValue.get<std::int64_t>());
  if (!batch.empty()) {
    if (std::optional<Json> opening = batchOf(cells, faults, factor)) {
      values["track_batches"] = true;
      values["opening_batches"] = Json::array({std::move(*opening)});
    }
    if (stock) faults.add(ImportProblem::stockAndSerials, "stock");
  }
  std::vector<std::string> badImeis;
  if (!serials.empty()) {
    badImeis = addSerials(serials, values, faults, sheet);
    const auto count = static_cast<std::int64_t>(serials.size());
    if (stock && *stock != count * oneUnit) {
      faults.add(ImportProblem::stockAndSerials, "stock");
    }
  }
  return badImeis;
}

bool isTrue(const Json& values, const char* key) {
  const auto found = values.find(key);
  return found != values.end() && found->is_boolean() && found->get<bool>();
}

// A further row of a product already in the sheet: it brings one more batch
// or more serials to the product's first row, and its faults become that
// row's problems too, so the product is not imported while any row is wrong.
void continuationRow(ImportRow& first, int number, const RowCells& cells, SheetState& sheet) {
  RowFaults faults;
  const auto size = first.values.find("base_size_milli");
  const std::int64_t factor =
      size != first.values.end() && size->is_number_integer() ? size->get<std::int64_t>() : oneUnit;
  const std::string& batch = cells.cell("batch");
  const std::vector<std::string> serials = serials::Serials::parse(cells.cell("serials"));
  if (!batch.empty() && (!serials.empty() || isTrue(first.values, "track_serials"))) {
    faults.add(ImportProblem::batchesAndSerials, "batch");
  }
  if (!serials.empty() && isTrue(first.values, "track_batches")) {
    faults.add(ImportProblem::batchesAndSerials, "serials");
  }
  if (!faults.any() && !batch.empty()) {
    if (std::optional<Json> more = batchOf(cells, faults, factor)) {
      first.values["track_batches"] = true;
      Json& opening = first.values["opening_batches"];
      if (!opening.is_array()) opening = Json::array();
      opening.push_back(std::move(*more));
    }
  }
  if (!faults.any() && !serials.empty()) {
    Json copy = first.values;
    const std::vector<std::string> badImeis = addSerials(serials, copy, faults, sheet);
    first.values["track_serials"] = true;
    first.values["opening_serials"] = copy["opening_serials"];
    if (!badImeis.empty()) {
      first.badImeis.insert(first.badImeis.end(), badImeis.begin(), badImeis.end());
      addOnce(first.notes, ImportNote::badImei);
    }
  }
  for (ImportProblem problem : faults.problems) addOnce(first.problems, problem);
  if (first.existingId) addOnce(first.notes, ImportNote::existingStockLeftOut);

  sheet.rows.push_back(newRow(number, Json{{"name", first.values["name"]}}, std::move(faults), first.existingId, first.row));
}

}  // namespace

// Steps: the variant's name; a continuation row goes to its first row; then
// the name checks, the prices, GST, the barcode (which may match an existing
// product), the texts and figures, the variant values, the units, batch and
// serials; last the notes.
void checkProductRow(int number, const RowCells& cells, SheetState& sheet) {
  std::string name = core::collapseWhiteSpace(cells.cell("name"));
  const std::string parent = core::collapseWhiteSpace(cells.cell("variant_of"));
  const std::optional<std::string> size = cells.text("size");
  const std::optional<std::string> colour = cells.text("colour");
  const bool variant = !parent.empty() && (size || colour) && core::lowerCase(parent) != core::lowerCase(name);
  if (variant && name.empty()) name = products::Variants::name(parent, size, colour);

  if (const auto first = sheet.firstRowOfName.find(core::lowerCase(name));
      first != sheet.firstRowOfName.end() && (!cells.cell("batch").empty() || !cells.cell("serials").empty())) {
    continuationRow(sheet.rows[first->second], number, cells, sheet);
    return;
  }

  RowFaults faults;
  Json values = Json::object();
  std::optional<std::string> existingId;
  nameSteps(name, faults, values, existingId, sheet);

  const std::string unit = core::lowerCase(cells.cell("unit"));
  values["unit"] = unit.empty() ? std::string("pcs") : unit;
  values["sale_price_paise"] = faults.number(cells, "sale_price", ImportRules::paise).value_or(0);
  values["price_includes_tax"] = faults.number(cells, "with_tax", ImportRules::yesNo).value_or(true);
  if (const auto rate = faults.number(cells, "gst", ImportRules::gstBp)) {
    const auto found = sheet.context.taxRateIds.find(*rate);
    if (found != sheet.context.taxRateIds.end()) {
      values["tax_rate_id"] = found->second;
    } else {
      faults.add(ImportProblem::unknownGst, "gst");
      values["tax_rate_id"] = nullptr;
    }
  }
  values["hsn_sac"] = textOrNull(cells.text("hsn"));

  const std::optional<std::string> barcode = cells.text("barcode");
  if (barcode) {
    if (!sheet.barcodes.insert(*barcode).second) {
      faults.add(ImportProblem::barcodeTwice, "barcode");
    } else if (const auto owner = sheet.context.idsByCode.find(*barcode);
               owner != sheet.context.idsByCode.end() && owner->second != existingId) {
      if (!existingId) {
        existingId = owner->second;
      } else {
        faults.add(ImportProblem::barcodeTaken, "barcode");
      }
    }
  }
  values["barcode"] = textOrNull(barcode);
  values["category"] = textOrNull(cells.text("category"));
  values["brand"] = textOrNull(cells.text("brand"));
  const auto orNull = [](std::optional<std::int64_t> value) { return value ? Json(*value) : Json(nullptr); };
  values["mrp_paise"] = orNull(faults.number(cells, "mrp", ImportRules::paise));
  if (sheet.context.canSetCost) {
    values["purchase_price_paise"] = orNull(faults.number(cells, "purchase_price", ImportRules::paise));
  }
  values["opening_stock_milli"] = orNull(faults.number(cells, "stock", ImportRules::milli));
  values["low_stock_milli"] = orNull(faults.number(cells, "low_stock", ImportRules::milli));
  values["description"] = textOrNull(cells.text("description"));
  if (variant) {
    values["_variant_of"] = parent;
    values["variant_1"] = textOrNull(size);
    values["variant_2"] = textOrNull(colour);
  }
  const std::vector<std::string> badImeis = unitsBatchesSerials(cells, values, faults, sheet);

  ImportRow row = newRow(number, std::move(values), std::move(faults), std::move(existingId));
  if (!badImeis.empty()) {
    row.notes.push_back(ImportNote::badImei);
    row.badImeis = badImeis;
  }
  if (row.existingId && (row.values.contains("opening_batches") || row.values.contains("opening_serials"))) {
    row.notes.push_back(ImportNote::existingStockLeftOut);
  }
  if (!name.empty()) sheet.firstRowOfName.emplace(core::lowerCase(name), sheet.rows.size());
  sheet.rows.push_back(std::move(row));
}

}  // namespace tamvio::domain::import::internal
