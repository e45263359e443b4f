#pragma once
// The rows of extra printed details (PAN, FSSAI and other registration
// numbers) while a dialog edits them: at most six, in the order they print,
// each a name, a value and a print switch. Qt-free: the editor widget shows
// and changes these rows, the caller reads `value` when it saves.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/printing/more_details.h"

namespace tamvio::features::setup {

struct MoreDetailRow {
  std::string name;
  std::string value;
  bool print = true;
  // Which row this is while the dialog edits: kept when rows move, never
  // given to another row, so that the editor keeps the row's widgets.
  std::size_t key = 0;
};

// Why a row cannot be saved.
enum class MoreDetailProblem { nameNeeded, valueNeeded, badPan, badFssai };

class MoreDetailsRows {
public:
  static constexpr std::size_t maxRows = 6;

  // One row per entry of the stored `more_details` text.
  explicit MoreDetailsRows(std::optional<std::string_view> stored);

  const std::vector<MoreDetailRow>& rows() const { return rows_; }
  MoreDetailRow& row(std::size_t at) { return rows_.at(at); }
  // Where the row of that key stands now; none once it was removed.
  std::optional<std::size_t> indexOf(std::size_t key) const;

  // A row at the end with the name, an empty value and print on; false (and
  // nothing added) when six rows are there already.
  bool add(std::string name = {});
  void remove(std::size_t at);
  // The row at `from` taken out and put back at `to`, counted as if it had
  // already been taken out (a reorderable list's report of a drag).
  void move(std::size_t from, std::size_t to);

  // The suggested names not yet used by a row (trimmed, case ignored), in
  // their order; none once six rows are there.
  std::vector<std::string> suggestions() const;
  // The edited details: names and values trimmed, rows empty on both sides
  // left out, a PAN upper-cased.
  std::vector<domain::printing::MoreDetail> value() const;
  // Whether `value` differs from the stored text's details (count, or any
  // entry at the same place).
  bool changedFrom(std::optional<std::string_view> stored) const;

  // The name's and the value's problem of a row, each or none.
  static std::optional<MoreDetailProblem> nameProblem(const MoreDetailRow& row);
  static std::optional<MoreDetailProblem> valueProblem(const MoreDetailRow& row);
  bool valid() const;

private:
  std::vector<MoreDetailRow> rows_;
  std::size_t nextKey_ = 0;
};

// What the editor shows of one row: its place (which names its widgets),
// its texts and the messages under its fields.
struct MoreDetailLine {
  std::size_t key = 0;
  std::size_t at = 0;
  std::string name;
  std::string value;
  bool print = true;
  std::optional<MoreDetailProblem> nameProblem;   // only once the caller validated
  std::optional<MoreDetailProblem> valueProblem;
};

struct MoreDetailsView {
  std::vector<MoreDetailLine> lines;
  bool legend = false;  // the print tick's legend, under the rows
  bool chips = false;   // room for another row: the chips show
  std::vector<std::string> suggestions;
};

// Everything the editor shows for the rows; `checked`: the caller validated.
MoreDetailsView moreDetailsView(const MoreDetailsRows& rows, bool checked);

// The ready-made names, in the order the editor offers them.
const std::vector<std::string>& moreDetailSuggestions();

}  // namespace tamvio::features::setup
