#pragma once
// The products of the bulk update table and the edits typed into it: the
// model holds both, so that ten thousand rows need no widget each. Rows come
// from the live item list; edits and marked cells stay across a new read.
#include <QtCore/QAbstractTableModel>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "features/items/bulk_update_rules.h"

namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::features::items {

class BulkUpdateModel : public QAbstractTableModel {
public:
  // The texts are asked for each time: the catalogue changes with the session.
  explicit BulkUpdateModel(std::function<const l10n::AppLocalizations&()> texts, QObject* parent = nullptr);

  // The headings again, in the language now in use.
  void retitle();
  // A new read of the items (parents of variants left out) and the tax rates.
  void setItems(std::vector<data::local::Item> items, std::vector<data::local::TaxRate> rates);
  void setFilters(const BulkFilters& filters);
  // Columns hidden from the user (the purchase price without the right to see costs).
  void setHidden(BulkColumn column, bool hidden);
  bool hidden(BulkColumn column) const;

  std::size_t changedCount() const { return edits_.count(); }
  bool hasProblems() const { return !problems_.empty(); }
  std::vector<std::pair<std::string, core::JsonObject>> changes() const;
  // Drops every edit and every marked cell.
  void dropEdits();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Called when the count of changed rows or marked cells may have moved.
  std::function<void()> editsChanged;

private:
  using CellKey = std::pair<std::string, int>;  // item id, column
  struct Mark {
    std::string typed;
    std::string problem;
  };
  std::string shownText(const data::local::Item& item, BulkColumn column) const;
  std::array<std::string, kBulkColumns> rowCells(const data::local::Item& item) const;
  void refilter();

  std::function<const l10n::AppLocalizations&()> texts_;
  std::vector<data::local::Item> items_;
  std::vector<data::local::TaxRate> rates_;
  std::vector<int> shown_;  // indexes into items_
  BulkFilters filters_{};
  domain::pricing::BulkEdits edits_;
  std::map<CellKey, Mark> problems_;
  std::array<bool, kBulkColumns> hidden_{};
};

}  // namespace tamvio::features::items
