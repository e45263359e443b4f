/*
 * Holds the import's rules apart from widgets and storage: a sheet, a map from columns to fields,
 * and the checked rows made from them. read() and choose() change the map and run check(), which
 * rebuilds the results from scratch. fillMissingHsn() then adds codes to those results, so it has
 * to be called again after each check. The counts, the view, the row texts and the problem sheet
 * are worked out from the state on request, with classOf() deciding how a row is counted.
 */
#include "features/import/import_state.h"

#include <algorithm>

#include "core/quantity.h"
#include "display/domain_words.h"
#include "domain/import/import_field.h"
#include "domain/tax/gstin.h"
#include "l10n/areas/import.h"

namespace tamvio::features::import {
namespace {

using Json = nlohmann::ordered_json;

// Tells whether a cell carries something to act on. A missing key, null, an empty string and false
// count as not given, while a number counts even when it is 0.
bool given(const Json& values, const char* key) {
  const auto found = values.find(key);
  if (found == values.end() || found->is_null()) return false;
  if (found->is_string()) return !found->get<std::string>().empty();
  if (found->is_boolean()) return found->get<bool>();
  return true;
}

// Falls back to 0 for a missing key and for values that are not whole numbers, such as 12.5 or
// "12", so callers cannot tell those from a real 0.
std::int64_t integerAt(const Json& values, const char* key) {
  const auto found = values.find(key);
  return found != values.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// A missing key, null or a number gives an empty string, which addPart() then leaves out of the
// line.
std::string textAt(const Json& values, const char* key) {
  const auto found = values.find(key);
  return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// "1234.50": rupees with two decimals, no grouping.
std::string rupees(std::int64_t paise) {
  // The size is taken in unsigned arithmetic because negating the lowest 64-bit value would
  // overflow. The sign is dropped: -150005 gives "1500.05", and rowDetail() puts the direction of
  // an opening balance into words.
  const std::uint64_t size = paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string text = std::to_string(size / 100) + ".";
  if (size % 100 < 10) text += "0";
  return text + std::to_string(size % 100);
}

// Skips empty parts altogether, so a missing unit or phone leaves no doubled separator.
void addPart(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += " \u00B7 ";
  line += part;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

}  // namespace

// The order of the tests decides: a problem outranks the rest, so a continuation row with a
// problem counts as a problem. A continuation counts as neither new nor existing, even if it has
// an existing id.
RowClass classOf(const ImportRow& row) {
  if (!row.problems.empty()) return RowClass::problems;
  if (row.partOfLine) return RowClass::continuation;
  return row.existingId ? RowClass::existing : RowClass::fresh;
}

// Rows with problems and continuation rows are never ready, whatever the switch says. Existing
// ones depend on it.
bool isReady(const ImportRow& row, bool updateExisting) {
  const RowClass kind = classOf(row);
  return kind == RowClass::fresh || (kind == RowClass::existing && updateExisting);
}

// Leaves out the purchase price for someone without the right to it. read() filters by the same
// list, so such a column is not matched by its header either.
std::vector<std::string_view> ImportState::fields() const {
  std::vector<std::string_view> keys;
  for (const auto& field : domain::import::ImportFields::of(kind)) {
    if (field.key == "purchase_price" && !mayBuy) continue;
    keys.push_back(field.key);
  }
  return keys;
}

// An empty sheet is accepted: rows is set but has no header, so no column is matched and check()
// gives no results.
void ImportState::read(domain::import::SheetRows sheet, std::string name, domain::import::ImportContext fetched) {
  const auto offered = fields();
  columns.clear();
  if (!sheet.empty()) {
    // Must come before the sheet is moved into rows. A matched field that is not on offer is
    // dropped, and its column starts as left out.
    for (const auto& [column, field] : domain::import::ImportRules::matchHeaders(sheet.front(), kind)) {
      if (std::find(offered.begin(), offered.end(), field) != offered.end()) columns[column] = field;
    }
  }
  rows = std::move(sheet);
  fileName = std::move(name);
  context = std::move(fetched);
  error.reset();
  done.reset();
  // Comes last because it uses the rows, the columns and the context set above.
  check();
}

// Keeps each field on at most one column. With 0 as "name" and 2 as "unit", choosing "name" for 2
// removes both entries and leaves only 2 as "name". An empty field just frees the column.
void ImportState::choose(int column, std::string_view field) {
  std::erase_if(columns, [&](const auto& entry) { return entry.first == column || entry.second == field; });
  if (!field.empty()) columns[column] = std::string(field);
  check();
}

bool ImportState::hasName() const {
  return std::any_of(columns.begin(), columns.end(), [](const auto& entry) { return entry.second == "name"; });
}

// Starts from nothing each time, so notes and codes added to earlier results are gone. Without a
// name column the rows stay but the results are empty, and the page then asks for that column.
void ImportState::check() {
  results.clear();
  if (!rows || !hasName()) return;
  results = domain::import::ImportRules::check(kind, *rows, columns, context);
}

// Continuation rows are in none of the counts. With 5 new, 3 existing and 2 problem rows, ready is
// 5 and existing 3, while importable is 5 with updating off and 8 with it on.
ImportCounts ImportState::counts() const {
  ImportCounts counts;
  for (const ImportRow& row : results) {
    switch (classOf(row)) {
      case RowClass::problems: ++counts.problems; break;
      case RowClass::fresh: ++counts.ready; break;
      case RowClass::existing: ++counts.existing; break;
      case RowClass::continuation: break;
    }
    if (isReady(row, updateExisting)) ++counts.importable;
  }
  return counts;
}

std::vector<ImportRow> ImportState::readyRows() const {
  std::vector<ImportRow> ready;
  for (const ImportRow& row : results) {
    if (isReady(row, updateExisting)) ready.push_back(row);
  }
  return ready;
}

// Two passes put the problem rows first and keep the sheet's order within each group: if only row
// 4 of 2, 3 and 4 has a problem, the order is 4, 2, 3. The pointers lead into results and hold
// only until it is next changed.
std::vector<const ImportRow*> ImportState::shownOrder() const {
  std::vector<const ImportRow*> order;
  order.reserve(results.size());
  for (const ImportRow& row : results) {
    if (!row.problems.empty()) order.push_back(&row);
  }
  for (const ImportRow& row : results) {
    if (row.problems.empty()) order.push_back(&row);
  }
  return order;
}

// Drops the sheet and all that came from it but keeps the kind, the right and the two switches for
// the next file. The old context stays until read() replaces it.
void ImportState::forget() {
  rows.reset();
  fileName.clear();
  error.reset();
  columns.clear();
  results.clear();
  progress.reset();
  stopAsked = false;
  done.reset();
}

// Fills only sound rows that have no code yet. Running it twice is harmless: a row filled the
// first time has a code by then, so it is passed over and gets no second note.
void fillMissingHsn(ImportState& state, const domain::hsn::HsnIndex& index, const domain::hsn::ShopCodes& shop) {
  if (!state.fillHsn || state.kind != ImportKind::products) return;
  for (ImportRow& row : state.results) {
    if (!row.problems.empty() || row.partOfLine) continue;
    // contains() is asked first because the index operator on a changeable JSON object would
    // insert a null entry for a missing key.
    if (row.values.contains("hsn_sac") && !row.values["hsn_sac"].is_null()) continue;
    const auto name = row.values.value("name", std::string());
    const auto hits = index.search(name, 1, shop);
    // Only the best hit is asked for, and it is used only if the shop already has that code or the
    // list marks it as usual. Otherwise the row stays without a code.
    if (hits.empty() || !(hits.front().fromShop || hits.front().usual)) continue;
    row.values["hsn_sac"] = hits.front().code.code;
    row.notes.push_back(domain::import::ImportNote::hsnFilled);
  }
}

std::string doneText(const l10n::ImportTexts& texts, const ImportState::Done& done) {
  return done.stopped ? texts.importStopped(done.added, done.updated) : texts.importDone(done.added, done.updated);
}

// Looks at new rows only, so updating an existing product does not ask for a switch. The settings
// come in through isOn, which keeps this free of the repository.
std::vector<std::string> switchesNeeded(const ImportState& state, const std::function<bool(std::string_view)>& isOn) {
  if (state.kind != ImportKind::products) return {};
  bool second = false, granular = false, batches = false, serials = false;
  for (const ImportRow& row : state.results) {
    if (classOf(row) != RowClass::fresh) continue;
    // The names in the rows differ from the switch keys: "base_unit" calls for "second_unit", and
    // "mid_unit" for "granular_unit".
    second = second || given(row.values, "base_unit");
    granular = granular || given(row.values, "mid_unit");
    batches = batches || given(row.values, "track_batches");
    serials = serials || given(row.values, "track_serials");
  }
  std::vector<std::string> needed;
  // A switch that is already on is not listed. The fixed order here is also the order in which the
  // page names them.
  if (second && !isOn("second_unit")) needed.emplace_back("second_unit");
  if (granular && !isOn("granular_unit")) needed.emplace_back("granular_unit");
  if (batches && !isOn("batches")) needed.emplace_back("batches");
  if (serials && !isOn("serials")) needed.emplace_back("serials");
  return needed;
}

// Turns the state into plain values for the page and changes nothing. With no sheet it returns
// early, and the fields after review keep their defaults.
ImportView importView(const l10n::ImportTexts& texts, const ImportState& state, const std::vector<std::string>& needed) {
  ImportView view;
  // The file's name stands on the choose button only while its rows are held, so a name left from
  // an earlier sheet does not show after a failed read.
  view.chooseText = state.rows && !state.fileName.empty() ? state.fileName : texts.importChooseFile();
  view.chooseEnabled = !state.reading;
  view.error = state.error;
  view.review = state.rows.has_value();
  if (!state.rows) return view;
  if (!state.rows->empty()) {
    const auto& header = state.rows->front();
    for (std::size_t c = 0; c < header.size(); ++c) {
      // Columns with a blank header get no menu, but c still counts them, so the numbers keep
      // matching the sheet and the keys in columns.
      if (header[c].find_first_not_of(" \t\r\n") == std::string::npos) continue;
      const auto chosen = state.columns.find(static_cast<int>(c));
      view.columns.push_back({.column = static_cast<int>(c),
                              .header = header[c],
                              .field = chosen == state.columns.end() ? std::string() : std::string(chosen->second)});
    }
  }
  view.needName = !state.hasName();
  view.fillHsn = state.fillHsn;
  view.updateExisting = state.updateExisting;
  const ImportCounts counts = state.counts();
  view.counts = texts.importCounts(counts.ready, counts.problems, counts.existing);
  if (!needed.empty()) {
    std::string labels;
    // Two switches come out as one text with a comma between them, and the first gets no comma in
    // front.
    for (const std::string& key : needed) labels += (labels.empty() ? "" : ", ") + switchLabel(texts, key);
    view.switches = texts.importSwitchesOn(labels);
  }
  view.goText = texts.importButton(counts.importable);
  // Follows the importable count, so a sheet holding only existing products can be imported only
  // with updating turned on.
  view.goEnabled = counts.importable > 0 && !state.reading;
  view.saveProblems = counts.problems > 0;
  return view;
}

// Covers the keys that switchesNeeded() can return; another key would be shown as it stands.
std::string switchLabel(const l10n::ImportTexts& texts, std::string_view key) {
  if (key == "second_unit") return texts.secondUnitLabel();
  if (key == "granular_unit") return texts.ifGranularUnit();
  if (key == "batches") return texts.psBatches();
  if (key == "serials") return texts.trackSerials();
  return std::string(key);
}

// A few names, such as "GST %" and "MRP", are written here directly and so read the same in every
// language. A field added to the import without a line here shows its bare key.
std::string fieldLabel(const l10n::ImportTexts& t, std::string_view key) {
  if (key == "name") return t.colName();
  if (key == "unit") return t.ifUnit();
  if (key == "sale_price") return t.ifSalePrice();
  if (key == "with_tax") return t.ifWithTax();
  if (key == "gst") return "GST %";
  if (key == "hsn") return "HSN / SAC";
  if (key == "barcode") return t.ifBarcode();
  if (key == "category") return t.category();
  if (key == "brand") return t.brand();
  if (key == "mrp") return "MRP";
  if (key == "purchase_price") return t.ifPurchasePrice();
  if (key == "stock") return t.ifStock();
  if (key == "low_stock") return t.ifLowStock();
  if (key == "description") return t.lineDescription();
  if (key == "base_unit") return t.ifBaseUnit();
  if (key == "secondary_unit") return t.ifSecondaryUnit();
  if (key == "secondary_rate") return t.ifSecondaryRate();
  if (key == "granular_unit") return t.ifGranularUnit();
  if (key == "granular_rate") return t.ifGranularRate();
  if (key == "batch") return t.ifBatch();
  if (key == "expiry") return t.colExpiry();
  if (key == "batch_mrp") return t.ifBatchMrp();
  if (key == "batch_stock") return t.ifBatchStock();
  if (key == "serials") return t.serialsButton();
  if (key == "type") return t.ifType();
  if (key == "phone") return t.ifPhone();
  if (key == "gstin") return "GSTIN";
  if (key == "state") return t.state();
  if (key == "address") return t.billingAddress();
  if (key == "shipping_address") return t.partyShippingAddress();
  if (key == "gst_address") return t.gstAddress();
  if (key == "pincode") return t.pincode();
  if (key == "you_get") return t.youllGet();
  if (key == "you_give") return t.youllGive();
  if (key == "credit_limit") return t.creditLimit();
  return std::string(key);  // variant_of, size, colour
}

// The number is the row's place in the sheet, where the header is row 1, so it can be found in the
// file. A dash stands in for a missing name.
std::string rowTitle(const l10n::ImportTexts& texts, const ImportRow& row) {
  const std::string name = textAt(row.values, "name");
  return texts.importRowLine(row.row) + " \u00B7 " + (name.empty() ? std::string("\u2014") : name);
}

// Builds one line from one of three bodies: the line this row belongs to, its problems, or its
// main values. The notes are added after whichever was used.
std::string rowDetail(const l10n::ImportTexts& texts, ImportKind kind, const ImportRow& row) {
  std::string line;
  const Json& v = row.values;
  if (row.partOfLine) {
    addPart(line, texts.importPartOf(*row.partOfLine));
  } else if (!row.problems.empty()) {
    for (const auto problem : row.problems) addPart(line, display::importProblemText(texts, problem));
  } else {
    if (row.existingId) addPart(line, texts.importAlreadyThere());
    if (kind == ImportKind::products) {
      // A price of 0 is left out, as is a missing one, since integerAt() gives 0 for both.
      if (const std::int64_t price = integerAt(v, "sale_price_paise"); price != 0) addPart(line, "\u20B9" + rupees(price));
      addPart(line, textAt(v, "unit"));
      // Unlike the price, a stock of 0 is shown and only a missing one is left out. The presence
      // test has to come first because a constant JSON object must not be indexed by a key it
      // lacks.
      if (v.contains("opening_stock_milli") && v["opening_stock_milli"].is_number_integer()) {
        addPart(line, texts.ifStock() + ": " + core::Quantity::format(v["opening_stock_milli"].get<std::int64_t>()));
      }
    } else {
      addPart(line, textAt(v, "phone"));
      addPart(line, textAt(v, "gstin"));
      // A balance above zero is money to get and one below zero money to give. For -800000 paise
      // the line shows 8000.00 with the words for giving.
      if (const std::int64_t opening = integerAt(v, "opening_paise"); opening != 0) {
        addPart(line, "\u20B9" + rupees(opening) + " " + (opening > 0 ? texts.youllGet() : texts.youllGive()));
      }
    }
  }
  for (const auto note : row.notes) {
    switch (note) {
      case domain::import::ImportNote::badImei: addPart(line, texts.inBadImei(joined(row.badImeis, ", "))); break;
      case domain::import::ImportNote::existingStockLeftOut: addPart(line, texts.inExistingStock()); break;
      case domain::import::ImportNote::hsnFilled: addPart(line, texts.inHsnFilled(textAt(v, "hsn_sac"))); break;
    }
  }
  return line;
}

// Gives back the rows that failed with their original cells, plus the reasons in a last cell.
// Without a sheet, or with an empty one, there is not even a header.
std::vector<std::vector<std::string>> problemRows(const l10n::ImportTexts& texts, const ImportState& state) {
  std::vector<std::vector<std::string>> out;
  if (!state.rows || state.rows->empty()) return out;
  std::vector<std::string> header = state.rows->front();
  header.emplace_back("Problem");
  out.push_back(std::move(header));
  for (const ImportRow& row : state.results) {
    if (row.problems.empty()) continue;
    // Row numbers start at 1 with the header, so row 5 is found at index 4. A number past the end
    // of the sheet gives a line holding only the reasons.
    const auto at = static_cast<std::size_t>(row.row - 1);  // the header is row 1
    std::vector<std::string> cells = at < state.rows->size() ? (*state.rows)[at] : std::vector<std::string>{};
    cells.push_back(display::importProblemsText(texts, row.problems));
    out.push_back(std::move(cells));
  }
  return out;
}

// Cells are matched to headers by position, so a product row needs all 18 and a party row all 13,
// blanks included. The two rows with batches B1023 and B1077 share a name, showing how one product
// takes several batches.
std::vector<std::vector<std::string>> sampleRows(ImportKind kind) {
  if (kind == ImportKind::products) {
    return {
        {"Name", "Unit", "Sale price", "With tax", "GST %", "HSN", "Barcode", "Category", "MRP", "Purchase price",
         "Stock now", "Running Low level", "Secondary unit", "Secondary in one base", "Batch no.", "Expiry",
         "Batch stock", "Serial / IMEI"},
        {"Tata Salt 1kg", "pcs", "28", "Yes", "5", "2501", "8904043901015", "Grocery", "30", "24", "120", "20", "", "",
         "", "", "", ""},
        {"Toor Dal (loose)", "kg", "140", "Yes", "5", "0713", "", "Grocery", "", "125", "25.5", "5", "", "", "", "",
         "", ""},
        {"Parle-G Box", "box", "120", "Yes", "18", "1905", "", "Biscuits", "", "100", "10", "2", "pcs", "12", "", "",
         "", ""},
        {"Paracetamol 500mg", "strip", "20", "Yes", "12", "3004", "", "Medicine", "", "", "", "", "", "", "B1023",
         "03/27", "40", ""},
        {"Paracetamol 500mg", "", "", "Yes", "12", "3004", "", "", "", "", "", "", "", "", "B1077", "09/27", "25",
         ""},
        {"Redmi 13C", "pcs", "9999", "Yes", "18", "8517", "", "Mobiles", "", "8500", "", "", "", "", "", "", "",
         "356938035643809, 490154203237518"},
    };
  }
  // The text holds the first 14 characters of a GSTIN, and the 15th is worked out from them, so
  // the sample number agrees with the app's own check digit rule.
  std::string gstin = "27ABCDE1234F1Z";
  gstin += domain::tax::Gstin::checkDigit(gstin);
  return {
      {"Name", "Type", "Mobile", "GSTIN", "State", "Billing address", "Shipping address", "GST address", "PIN code",
       "Category", "You'll get", "You'll give", "Credit limit"},
      {"Ramesh Kumar", "Customer", "9876543210", "", "Maharashtra", "12 MG Road, Pune", "Flat 4, Shivaji Nagar, Pune", "",
       "411001", "Regular", "1500", "", "20000"},
      {"Shree Traders", "Supplier", "9822012345", gstin, "", "Market Yard, Pune", "", "Plot 7, Market Yard, Pune",
       "", "", "", "8000", ""},
  };
}

std::string sampleFileName(ImportKind kind) {
  return kind == ImportKind::products ? "products-sample.csv" : "customers-sample.csv";
}

}  // namespace tamvio::features::import
