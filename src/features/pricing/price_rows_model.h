#pragma once
// The rows of the party prices table as a model: a tick and the name, the
// universal price, and the own price, which is typed in place. The rows and
// the draft belong to the page; the model reads them and tells the page of a
// typed price.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QAbstractTableModel>

#include "features/pricing/party_prices_rules.h"

class QTableView;

namespace tamvio::features::pricing {

class PriceRowsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { nameColumn, universalColumn, ownColumn, columnCount_ };
  struct Sources {
    const std::vector<PriceRow>* rows;
    const PriceDraft* draft;
    std::set<std::string>* ticked;  // none: the rows have no tick
    std::function<QString(int column)> heading;
    std::function<QString()> universalHint;  // the hint of an empty own price
    // A typed own price; false when it does not read.
    std::function<bool(const PriceRow& row, const std::string& text)> typed;
  };
  PriceRowsModel(Sources sources, QObject* parent);

  // The rows were replaced.
  void reset();
  // The draft or the ticks changed: every row is drawn again.
  void redraw();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  Sources sources_;
};

// Puts the model under the table: one row per line, the name taking the room
// left, and a price opened for typing by any key, as in a sheet.
void showPriceRows(QTableView* table, PriceRowsModel* model);

}  // namespace tamvio::features::pricing
