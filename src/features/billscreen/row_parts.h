#pragma once
// The parts of a grid row that product entry owns: the product cell (typing,
// suggestions, Enter) and the information lines under the row, with the
// serial and recent-price choices the row's buttons open.
#include <functional>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

namespace tamvio::features::billpage {

class BillDraft;
class BillPageHost;
struct BillRow;

class ProductCell : public QLineEdit {
public:
  ProductCell(BillPageHost& host, BillRow& row, QWidget* parent = nullptr);
  // Shows the row's product text unless the user is typing in the cell.
  void sync();
  // Enter put a product or a free name on the row: the grid moves the focus on.
  std::function<void()> entered;

protected:
  BillPageHost& host_;
  BillRow& row_;
};

// The lines and small buttons under one row.
class RowInfo : public QWidget {
public:
  RowInfo(BillPageHost& host, BillRow& row, QWidget* parent = nullptr);
  void sync();

protected:
  BillPageHost& host_;
  BillRow& row_;
};

// Opens the serial picker for the row and applies what was picked.
QCoro::Task<void> chooseSerials(BillPageHost& host, BillDraft& draft, BillRow& row, QWidget* parent);
// The recent-prices dialog of the price cell; a picked price goes on the row.
QCoro::Task<void> pickRecentPrice(BillPageHost& host, BillRow& row, QWidget* parent);

}  // namespace tamvio::features::billpage
