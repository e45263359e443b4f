/*
 * Serves a passbook's rows to a list view from light keys, reading the full entries only when they
 * are needed. show() takes the keys and works out balances and totals for the whole period at
 * once. data() answers amounts and balances from these, and goes through entry() for the label,
 * date and path, which reads and keeps one page of rows at a time. all() reads every row for the
 * export and leaves the kept pages alone.
 */
#include "features/money/passbook_model.h"

#include <algorithm>

#include "core/money.h"
#include "features/money/money_rules.h"
#include "ui/qt_text.h"

namespace tamvio::features::money {

namespace repo = data::repositories;
using ui::qtext;

namespace {
// Pages kept before they are all read afresh: a long scroll keeps no more than these.
constexpr std::size_t keptPages = 32;
}  // namespace

PassbookModel::PassbookModel(Read read, Label label, Path path, QObject* parent)
    : QAbstractListModel(parent), read_(std::move(read)), label_(std::move(label)), path_(std::move(path)) {}

void PassbookModel::show(std::int64_t opening, std::vector<repo::MoneyEntryKey> keys) {
  beginResetModel();
  opening_ = opening;
  keys_ = std::move(keys);
  balances_ = balancesAfter(opening_, keys_);
  in_ = 0;
  out_ = 0;
  for (const auto& key : keys_) {
    if (key.amountPaise >= 0) {
      in_ += key.amountPaise;
    } else {
      // Subtracting a negative amount keeps out_ a positive total: -300 adds 300 to it.
      out_ -= key.amountPaise;
    }
  }
  // The kept pages belong to the old keys; the same row number may now mean another entry.
  pages_.clear();
  pagesRead_ = 0;
  endResetModel();
}

int PassbookModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

// The pointer leads into a kept page, so use it before the next call, which may clear the pages.
const repo::MoneyEntry* PassbookModel::entry(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  const int page = row / pageRows;
  auto found = pages_.find(page);
  if (found == pages_.end()) {
    if (pages_.size() >= keptPages) pages_.clear();
    std::vector<std::int64_t> rowIds;
    const int end = std::min<int>(rowCount(), (page + 1) * pageRows);
    for (int at = page * pageRows; at < end; ++at) rowIds.push_back(keys_[std::size_t(at)].rowId);
    found = pages_.emplace(page, read_(rowIds)).first;
    ++pagesRead_;
  }
  // Relies on read_ giving one slot for each id in the order asked; an empty slot is a row that
  // was not found.
  const auto& shown = found->second[std::size_t(row - page * pageRows)];
  return shown ? &*shown : nullptr;
}

std::vector<repo::MoneyEntry> PassbookModel::all() const {
  std::vector<repo::MoneyEntry> entries;
  entries.reserve(keys_.size());
  // Reads in batches of 1000 ids, so 2500 keys take three reads of 1000, 1000 and 500.
  for (std::size_t start = 0; start < keys_.size(); start += 1000) {
    std::vector<std::int64_t> rowIds;
    for (std::size_t at = start; at < std::min(keys_.size(), start + 1000); ++at) rowIds.push_back(keys_[at].rowId);
    for (auto& found : read_(rowIds)) {
      if (found) entries.push_back(std::move(*found));
    }
  }
  return entries;
}

QVariant PassbookModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t row = std::size_t(index.row());
  const std::int64_t amount = keys_[row].amountPaise;
  switch (role) {
    case inRole:
      return amount >= 0 ? qtext(core::Money(amount).format()) : QString();
    case outRole:
      return amount < 0 ? qtext(core::Money(-amount).format()) : QString();
    case balanceRole:
      return qtext(core::Money(balances_[row]).format());
    default:
      break;
  }
  const repo::MoneyEntry* shown = entry(index.row());
  // The delegate's text roles get an empty string when the row was not found, and other roles get
  // no value.
  if (shown == nullptr) return role == labelRole || role == dateRole || role == pathRole ? QVariant(QString()) : QVariant();
  switch (role) {
    case labelRole:
      return qtext(label_(*shown));
    case dateRole:
      return qtext(shownDate(shown->date));
    case pathRole:
      return qtext(path_(*shown).value_or(std::string()));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return qtext(label_(*shown) + " · " + shownDate(shown->date) + " · " +
                   core::Money(amount < 0 ? -amount : amount).format() + " · " +
                   core::Money(balances_[row]).format());
    default:
      return {};
  }
}

}  // namespace tamvio::features::money
