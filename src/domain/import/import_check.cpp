/*
 * Checks the rows of an imported sheet and gathers the results as ImportRow values with their
 * problems and bad fields. `ImportRules::check` picks out the cells of a row through the column
 * map and hands them to the party or product check, along with one SheetState that lasts for the
 * whole sheet. That state remembers the names already met and collects the finished rows, so the
 * order in which rows are checked affects the result. In a party row a bad cell does not end the
 * check: the fault is noted and the remaining fields are still read.
 */
#include <algorithm>

#include "core/regex.h"
#include "core/text.h"
#include "domain/import/import_rules.h"
#include "domain/import/import_rules_internal.h"
#include "domain/tax/gstin.h"

namespace tamvio::domain::import {

namespace internal {

// A column index that is negative or beyond the end of a short row gives an empty cell, so the
// checks treat it just like a blank one.
RowCells::RowCells(const std::vector<std::string>& row, const ColumnMap& columns) {
  for (const auto& [index, key] : columns) {
    const auto at = static_cast<std::size_t>(index);
    cells_[key] = index >= 0 && at < row.size() ? core::trim(row[at]) : std::string();
  }
}

// The result is a reference, so the text returned for an unknown key has to outlive the call,
// hence the static.
const std::string& RowCells::cell(std::string_view key) const {
  static const std::string empty;
  const auto found = cells_.find(key);
  return found == cells_.end() ? empty : found->second;
}

std::optional<std::string> RowCells::text(std::string_view key) const {
  const std::string& value = cell(key);
  if (value.empty()) return std::nullopt;
  return value;
}

void RowFaults::add(ImportProblem problem) {
  if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
}

// The problem is listed once but each field is marked: two unreadable amounts give one badNumber
// and two bad fields.
void RowFaults::add(ImportProblem problem, std::string_view field) {
  add(problem);
  badFields.emplace(field);
}

ImportRow newRow(int number, nlohmann::ordered_json values, RowFaults faults, std::optional<std::string> existingId,
                 std::optional<int> partOfLine) {
  ImportRow row;
  row.row = number;
  row.values = std::move(values);
  row.problems = std::move(faults.problems);
  row.badFields = std::move(faults.badFields);
  row.existingId = std::move(existingId);
  row.partOfLine = partOfLine;
  return row;
}

void nameSteps(const std::string& name, RowFaults& faults, nlohmann::ordered_json& values,
               std::optional<std::string>& existingId, SheetState& sheet) {
  const std::string lower = core::lowerCase(name);
  if (name.empty()) {
    faults.add(ImportProblem::noName, "name");
  } else if (!sheet.names.insert(lower).second) {
    // The insert tests and records in one step, so the fault falls on the later row: "City Stores"
    // passes and a following "CITY STORES" is marked. Empty names are not recorded, so two
    // nameless rows do not count as duplicates.
    faults.add(ImportProblem::nameTwice, "name");
  }
  values["name"] = name;
  // The lookup uses the lower-cased name, so the keys of idsByName must be in lower case to match.
  const auto found = sheet.context.idsByName.find(lower);
  existingId = found == sheet.context.idsByName.end() ? std::nullopt : std::optional(found->second);
}

namespace {

nlohmann::ordered_json textOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// Only the beginning of the cell is compared, so "Suppliers" and "vendor (local)" both give
// "supplier". An empty or unknown text becomes "customer" without a fault.
std::string partyType(const std::string& cell) {
  const std::string type = core::lowerCase(cell);
  const auto startsWithAny = [&type](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&type](std::string_view w) { return type.starts_with(w); });
  };
  if (startsWithAny({"supplier", "vendor", "seller", "सप्लायर", "विक्रेता"})) return "supplier";
  if (startsWithAny({"both", "दोनों"})) return "both";
  return "customer";
}

}  // namespace

// Steps:
// 1. type; 2. phone (matched to a party by its last ten digits when the name
// matched none); 3. GSTIN; 4. state; 5. GSTIN against the state; 6.-9. the
// texts and the PIN code; 10. the opening balance; 11. the credit limit.
void checkPartyRow(int number, const RowCells& cells, SheetState& sheet) {
  static const core::Regex pincodeForm = core::Regex::whole(R"([1-9][0-9]{5})");
  // Besides \s the class names Unicode spaces such as the no-break space (A0) and the byte order
  // mark (FEFF), which pasted cells can carry. Both patterns are static, so they are compiled once
  // and not for each row.
  static const core::Regex spaces(
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]+)");
  RowFaults faults;
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  std::optional<std::string> existingId;
  nameSteps(core::collapseWhiteSpace(cells.cell("name")), faults, values, existingId, sheet);

  values["type"] = partyType(cells.cell("type"));

  if (!cells.cell("phone").empty()) {
    if (const std::optional<std::string> digits = ImportRules::phone(cells.cell("phone"))) {
      values["phone"] = ImportRules::storedPhone(*digits);
      if (!existingId) {
        const auto found = sheet.partyByPhone.find(*digits);
        if (found != sheet.partyByPhone.end()) existingId = found->second;
      }
    } else {
      // A faulted phone leaves no "phone" key in the values, and the PIN code below works the same
      // way; a faulted GSTIN is kept in them.
      faults.add(ImportProblem::badPhone, "phone");
    }
  }

  std::optional<std::string> gstin;
  if (!cells.cell("gstin").empty()) gstin = core::upperCase(spaces.replaceAll(cells.cell("gstin")));

  std::optional<std::string> stateCode;
  if (!cells.cell("state").empty()) {
    stateCode = ImportRules::stateCode(cells.cell("state"));
    if (!stateCode) faults.add(ImportProblem::unknownState, "state");
  }

  // A recognised state cell takes precedence: if the GSTIN disagrees, the row keeps the typed
  // state and the fault goes to the GSTIN. With the cell blank or unknown, a valid GSTIN supplies
  // the code, though an unknown state keeps its fault. This has to run after the state is read and
  // before state_code is stored.
  if (gstin) {
    if (tax::Gstin::isValid(*gstin)) {
      const std::string gstinState(tax::Gstin::stateOf(*gstin));
      if (!stateCode) {
        stateCode = gstinState;
      } else if (*stateCode != gstinState) {
        faults.add(ImportProblem::gstinState, "gstin");
      }
    } else {
      faults.add(ImportProblem::badGstin, "gstin");
    }
  }
  values["gstin"] = textOrNull(gstin);
  values["state_code"] = textOrNull(stateCode);

  values["address"] = textOrNull(cells.text("address"));
  // These two keys exist only when their cells are filled, whereas address and category are always
  // present, as null when blank.
  if (const auto shipping = cells.text("shipping_address")) values["shipping_address"] = *shipping;
  if (const auto gstAddress = cells.text("gst_address")) values["gst_address"] = *gstAddress;

  if (!cells.cell("pincode").empty()) {
    const std::string pincode = spaces.replaceAll(cells.cell("pincode"));
    if (pincodeForm.matches(pincode)) {
      values["pincode"] = pincode;
    } else {
      faults.add(ImportProblem::badPincode, "pincode");
    }
  }

  values["category"] = textOrNull(cells.text("category"));

  const std::int64_t youGet = faults.number(cells, "you_get", ImportRules::paise).value_or(0);
  const std::int64_t youGive = faults.number(cells, "you_give", ImportRules::paise).value_or(0);
  // An amount without a value counts as 0: 50000 and 20000 paise give 30000, and 20000 under
  // you_give alone gives -20000.
  values["opening_paise"] = youGet - youGive;  // each within ±10^13, so no overflow

  // In paise, so 100,000,000 rupees; zero and the limit itself are both accepted.
  constexpr std::int64_t maxCreditLimit = 10'000'000'000;
  if (const auto limit = faults.number(cells, "credit_limit", ImportRules::paise)) {
    if (*limit < 0 || *limit > maxCreditLimit) {
      faults.add(ImportProblem::badNumber, "credit_limit");
    } else {
      values["credit_limit_paise"] = *limit;
    }
  }

  sheet.rows.push_back(newRow(number, std::move(values), std::move(faults), std::move(existingId)));
}

}  // namespace internal

std::vector<ImportRow> ImportRules::check(ImportKind kind, const SheetRows& rows, const ColumnMap& columns,
                                          const ImportContext& context) {
  internal::SheetState sheet{context, {}, {}, {}, {}, {}, {}};
  if (kind == ImportKind::parties) {
    // For parties, idsByCode is keyed by phone. The phones are reduced by `phoneKey` before any
    // row is checked, so that they can be compared with the digits taken from a cell.
    for (const auto& [phone, id] : context.idsByCode) sheet.partyByPhone.emplace(phoneKey(phone), id);
  }
  // Row 0 holds the headings and is skipped. Numbers count from 1, so rows[1] is reported as row
  // 2.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const internal::RowCells cells(rows[i], columns);
    const int number = static_cast<int>(i) + 1;
    if (kind == ImportKind::parties) {
      internal::checkPartyRow(number, cells, sheet);
    } else {
      internal::checkProductRow(number, cells, sheet);
    }
  }
  // A member of a local object is not moved implicitly on return; without std::move the rows would
  // be copied.
  return std::move(sheet.rows);
}

}  // namespace tamvio::domain::import
