#pragma once
// The parts of a grid row that product entry owns: the product cell (typing,
// suggestions, Enter) and the information lines under the row, with the
// serial and recent-price choices the row's buttons open.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "data/repositories/item_stock.h"

class QAction;
class QLabel;
class QPushButton;

namespace tamvio::app {
template <typename T>
class LiveView;
}
namespace tamvio::domain::tax {
struct LineResult;
}

namespace tamvio::features::billpage {

class BillDraft;
class BillPageHost;
struct BillRow;

class SuggestionPopup;

class ProductCell : public QLineEdit {
  Q_OBJECT  // found by its class among a window's fields (the cleared row's focus)

public:
  ProductCell(BillPageHost& host, BillRow& row, QWidget* parent = nullptr);
  ~ProductCell() override;
  // Names the cell, its clear button and its suggestions after the row's position.
  void setPosition(int position);
  // Shows the row's product text unless the user is typing in the cell.
  void sync();
  // A product or a free name went on the row: `asksQuantity` when a person
  // chose the product (from the suggestions, by its name, or made for the
  // row), not when a code was scanned or a free name typed. The row moves
  // the focus on.
  std::function<void(bool asksQuantity)> entered;
  const BillRow& row() const { return row_; }
  SuggestionPopup& suggestions() { return *popup_; }

protected:
  void focusOutEvent(QFocusEvent* event) override;

  BillPageHost& host_;
  BillRow& row_;

private:
  void suggest();
  void picked(int index);
  void clearRow();
  QCoro::Task<void> addProduct();
  QCoro::Task<void> submit();
  QCoro::Task<void> choose(data::repositories::ItemStock item, std::int64_t qtyMilli,
                           std::optional<std::string> serial, bool asksQuantity = false);
  const data::repositories::ItemStockList& items();
  bool mayAddProducts() const;

  std::shared_ptr<app::LiveView<std::shared_ptr<const data::repositories::ItemStockList>>> sellable_;
  std::shared_ptr<app::LiveView<std::map<std::string, std::int64_t>>> costs_;  // held while margins show
  SuggestionPopup* popup_ = nullptr;
  QAction* clear_ = nullptr;
  std::vector<data::repositories::ItemStock> offered_;  // what the list shows, in its order
  bool busy_ = false;  // Enter is being worked out
};

// The lines and small buttons under one row.
class RowInfo : public QWidget {
public:
  RowInfo(BillPageHost& host, BillRow& row, QWidget* parent = nullptr);
  ~RowInfo() override;
  // Names the lines and buttons after the row's position.
  void setPosition(int position);
  // `line` is the row's line in the page's preview, null when it has none.
  void sync(const domain::tax::LineResult* line = nullptr);

protected:
  BillPageHost& host_;
  BillRow& row_;

private:
  void run(QCoro::Task<void> task);
  QCoro::Task<void> chooseBatch();
  QCoro::Task<void> saveOwnPrice();
  bool syncMargin(const BillDraft* draft, const domain::tax::LineResult* line);

  QLabel* typed_ = nullptr;
  QPushButton* batch_ = nullptr;
  QPushButton* serials_ = nullptr;
  QLabel* stock_ = nullptr;
  QLabel* special_ = nullptr;
  QPushButton* saveOwn_ = nullptr;
  QWidget* margin_ = nullptr;  // holds the row's margin text
  int position_ = 0;
  struct Watched;  // the views the lines read, kept while their keys stay
  std::unique_ptr<Watched> watched_;
};

// Puts an item on a row as Enter or a picked suggestion does: the quantity,
// the row rules' price, the batch and serial numbers it needs, and on a sale
// its container in a row of its own. Stops wherever the page or the row goes.
QCoro::Task<void> chooseProduct(BillPageHost& host, BillDraft& draft, BillRow& row,
                                data::repositories::ItemStock item, std::int64_t qtyMilli,
                                std::optional<std::string> serial, QWidget* parent);
// The row is still one of the active draft's (a step that waited checks it).
bool rowShown(BillPageHost& host, const BillDraft& draft, const BillRow& row);

// Opens the serial picker for the row and applies what was picked.
QCoro::Task<void> chooseSerials(BillPageHost& host, BillDraft& draft, BillRow& row, QWidget* parent);
// The recent-prices dialog of the price cell; a picked price goes on the row.
QCoro::Task<void> pickRecentPrice(BillPageHost& host, BillRow& row, QWidget* parent);

}  // namespace tamvio::features::billpage
