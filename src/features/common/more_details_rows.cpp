/*
 * Holds the detail rows in memory while they are edited: stored text is parsed once into rows,
 * changes act on the rows, and `value` builds the list to save. Rows keep the text exactly as
 * typed; trimming happens in the checks, in `suggestions` and in `value`. Positions shift as rows
 * move, so a row is followed by its key. `moreDetailsView` copies the current state for display
 * and has to be called again after a change.
 */
#include "features/common/more_details_rows.h"

#include <algorithm>

#include "core/text.h"

namespace tamvio::features::setup {

using domain::printing::MoreDetail;
using domain::printing::MoreDetails;

const std::vector<std::string>& moreDetailSuggestions() {
  static const std::vector<std::string> names{"PAN No.", "FSSAI No.", "Drug Licence No.", "Udyam (MSME) No.",
                                              "CIN",     "IEC"};
  return names;
}

MoreDetailsRows::MoreDetailsRows(std::optional<std::string_view> stored) {
  // The row limit is not tested here, which is why `add` and `suggestions` compare with >= rather
  // than ==.
  for (const MoreDetail& detail : MoreDetails::parse(stored)) {
    rows_.push_back({detail.name, detail.value, detail.print, nextKey_++});
  }
}

bool MoreDetailsRows::add(std::string name) {
  if (rows_.size() >= maxRows) return false;
  rows_.push_back({std::move(name), {}, true, nextKey_++});
  return true;
}

std::optional<std::size_t> MoreDetailsRows::indexOf(std::size_t key) const {
  for (std::size_t at = 0; at < rows_.size(); ++at) {
    if (rows_[at].key == key) return at;
  }
  return std::nullopt;
}

void MoreDetailsRows::remove(std::size_t at) {
  // A position past the end is ignored. The removed row's key is not reused, since `nextKey_` only
  // counts up.
  if (at < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
}

void MoreDetailsRows::move(std::size_t from, std::size_t to) {
  if (from >= rows_.size()) return;
  // Taken out before the erase, which would destroy it. With A B C D, from 0 to 2 leaves B C D and
  // then gives B C A D; a `to` beyond the end puts the row last.
  MoreDetailRow taken = std::move(rows_[from]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
  to = std::min(to, rows_.size());
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(taken));
}

std::vector<std::string> MoreDetailsRows::suggestions() const {
  std::vector<std::string> left;
  if (rows_.size() >= maxRows) return left;
  for (const std::string& name : moreDetailSuggestions()) {
    const std::string key = core::lowerCase(name);
    const bool used = std::any_of(rows_.begin(), rows_.end(), [&](const MoreDetailRow& row) {
      return core::lowerCase(core::trim(row.name)) == key;
    });
    if (!used) left.push_back(name);
  }
  return left;
}

std::vector<MoreDetail> MoreDetailsRows::value() const {
  std::vector<MoreDetail> details;
  for (const MoreDetailRow& row : rows_) {
    std::string name = core::trim(row.name);
    std::string value = core::trim(row.value);
    // A row with just one side filled stays in the result, so `valid` has to be asked separately
    // before saving.
    if (name.empty() && value.empty()) continue;
    // Needs `name` intact, so it comes before the moves below.
    if (MoreDetails::isPan(name)) value = core::upperCase(value);
    details.push_back({std::move(name), std::move(value), row.print});
  }
  return details;
}

bool MoreDetailsRows::changedFrom(std::optional<std::string_view> stored) const {
  // Both sides are parsed details, so an added row left blank is no change.
  return value() != MoreDetails::parse(stored);
}

std::optional<MoreDetailProblem> MoreDetailsRows::nameProblem(const MoreDetailRow& row) {
  // A wholly blank row passes both checks, as `value` drops it.
  if (core::trim(row.name).empty() && !core::trim(row.value).empty()) return MoreDetailProblem::nameNeeded;
  return std::nullopt;
}

std::optional<MoreDetailProblem> MoreDetailsRows::valueProblem(const MoreDetailRow& row) {
  const std::string value = core::trim(row.value);
  if (value.empty()) {
    if (!core::trim(row.name).empty()) return MoreDetailProblem::valueNeeded;
    return std::nullopt;
  }
  const auto error = MoreDetails::formatError(row.name, value);
  if (!error) return std::nullopt;
  // Any format error other than "pan" gets the FSSAI message.
  return *error == "pan" ? MoreDetailProblem::badPan : MoreDetailProblem::badFssai;
}

bool MoreDetailsRows::valid() const {
  return std::none_of(rows_.begin(), rows_.end(),
                      [](const MoreDetailRow& row) { return nameProblem(row) || valueProblem(row); });
}

MoreDetailsView moreDetailsView(const MoreDetailsRows& rows, bool checked) {
  MoreDetailsView view;
  for (std::size_t at = 0; at < rows.rows().size(); ++at) {
    const MoreDetailRow& row = rows.rows()[at];
    // Filled by position, so the order must follow the fields of MoreDetailLine.
    MoreDetailLine line{row.key, at, row.name, row.value, row.print, std::nullopt, std::nullopt};
    if (checked) {
      line.nameProblem = MoreDetailsRows::nameProblem(row);
      line.valueProblem = MoreDetailsRows::valueProblem(row);
    }
    view.lines.push_back(std::move(line));
  }
  view.legend = !rows.rows().empty();
  view.chips = rows.rows().size() < MoreDetailsRows::maxRows;
  view.suggestions = rows.suggestions();
  return view;
}

}  // namespace tamvio::features::setup
