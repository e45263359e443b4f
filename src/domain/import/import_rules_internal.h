#pragma once
// What the row rules of one sheet check share: the cells of a row by field
// key, a row's problem sink, and the state of the whole sheet. Only the
// import rules include this.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain_error.h"
#include "domain/import/import_rules.h"

namespace tamvio::domain::import::internal {

// The trimmed cells of one row by field key; a field without a column, or a
// row too short for it, reads as "".
class RowCells {
public:
  RowCells(const std::vector<std::string>& row, const ColumnMap& columns);
  const std::string& cell(std::string_view key) const;
  // The cell, or nothing when it is empty.
  std::optional<std::string> text(std::string_view key) const;

private:
  std::map<std::string, std::string, std::less<>> cells_;
};

// The problems of one row: each kept once, in the order found, with the
// fields whose cells caused them.
struct RowFaults {
  std::vector<ImportProblem> problems;
  std::set<std::string> badFields;

  void add(ImportProblem problem);
  void add(ImportProblem problem, std::string_view field);
  bool any() const { return !problems.empty(); }

  // A number field read with `reader`; a text it cannot read gives badNumber
  // (once per row) and the field, and nothing.
  template <typename Reader>
  auto number(const RowCells& cells, std::string_view key, Reader reader) -> decltype(reader(std::string_view())) {
    try {
      return reader(cells.cell(key));
    } catch (const core::FormatError&) {
      add(ImportProblem::badNumber, key);
      return std::nullopt;
    }
  }
};

struct SheetState {
  const ImportContext& context;
  std::vector<ImportRow> rows;  // checked so far, in sheet order
  std::set<std::string> names;  // lower-cased
  std::set<std::string> barcodes;
  std::set<std::string> serials;
  std::map<std::string, std::size_t> firstRowOfName;  // products: lower-cased name -> index in rows
  std::map<std::string, std::string> partyByPhone;    // parties: phone key -> party id
};

// A checked row of its number, values, problems, match and bad fields.
ImportRow newRow(int number, nlohmann::ordered_json values, RowFaults faults, std::optional<std::string> existingId,
                 std::optional<int> partOfLine = std::nullopt);

// The steps both kinds share: the name check, "name" and the match by name.
void nameSteps(const std::string& name, RowFaults& faults, nlohmann::ordered_json& values,
               std::optional<std::string>& existingId, SheetState& sheet);

// Each checks one data row and appends it to the sheet's rows (a product's
// continuation row also changes that product's first row).
void checkPartyRow(int number, const RowCells& cells, SheetState& sheet);
void checkProductRow(int number, const RowCells& cells, SheetState& sheet);

}  // namespace tamvio::domain::import::internal
