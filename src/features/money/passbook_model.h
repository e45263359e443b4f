#pragma once
// The rows of a passbook: the period's entries as keys (where each row is
// and what it moved) with the balance after each, worked out at once from
// the keys; the entries themselves are read a page at a time when their row
// is first drawn, and worded only then. A new set of keys resets the rows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QAbstractListModel>

#include "data/repositories/money_rows.h"

namespace tamvio::features::money {

class PassbookModel : public QAbstractListModel {
public:
  enum Role {
    labelRole = Qt::UserRole + 1,  // QString
    dateRole,                      // QString, dd/mm/yyyy
    inRole,                        // QString: the money in, empty for money out
    outRole,                       // QString: the money out, empty for money in
    balanceRole,                   // QString: the balance after the entry
    pathRole,                      // QString: the page it opens, empty for none
  };
  // Rows read at once.
  static constexpr int pageRows = 64;

  using Read = std::function<std::vector<std::optional<data::repositories::MoneyEntry>>(const std::vector<std::int64_t>&)>;
  using Label = std::function<std::string(const data::repositories::MoneyEntry&)>;
  using Path = std::function<std::optional<std::string>(const data::repositories::MoneyEntry&)>;

  PassbookModel(Read read, Label label, Path path, QObject* parent = nullptr);

  void show(std::int64_t opening, std::vector<data::repositories::MoneyEntryKey> keys);
  std::int64_t opening() const { return opening_; }
  std::int64_t closing() const { return balances_.empty() ? opening_ : balances_.front(); }
  std::int64_t moneyIn() const { return in_; }
  std::int64_t moneyOut() const { return out_; }
  const std::vector<std::int64_t>& balances() const { return balances_; }
  // Every entry, read in pages (for the CSV).
  std::vector<data::repositories::MoneyEntry> all() const;
  // None for an entry gone since its key was read.
  const data::repositories::MoneyEntry* entry(int row) const;
  // Pages read since the keys came (for the bench).
  int pagesRead() const { return pagesRead_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  Read read_;
  Label label_;
  Path path_;
  std::int64_t opening_ = 0;
  std::int64_t in_ = 0;
  std::int64_t out_ = 0;
  std::vector<data::repositories::MoneyEntryKey> keys_;
  std::vector<std::int64_t> balances_;
  mutable std::map<int, std::vector<std::optional<data::repositories::MoneyEntry>>> pages_;
  mutable int pagesRead_ = 0;
};

}  // namespace tamvio::features::money
