#pragma once
// One line of the bill grid for one row of the draft: its cells under the
// grid's columns, the delete button, a message when the row cannot be worked
// out, and the lines under it. The view keeps its widgets for as long as the
// row stays in the draft; sync() shows the row again, leaving alone the text
// of a cell the user is typing in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "features/bill/rules/grid_columns.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tamvio::ui {
class ElidedLabel;
}
namespace tamvio::domain::tax {
struct LineResult;
}

namespace tamvio::ui {
class ChoiceBox;
}

namespace tamvio::features::billpage {

class BillPageHost;
class ProductCell;
class RowInfo;
struct BillRow;

// One line of the grid's columns: each column's cell (the name's takes what
// is left over, the others their width), the gaps between them with the
// pairs' dividers, then the trailing box (40 wide).
QHBoxLayout* columnLine(const GridCols& cols, const std::function<QWidget*(const std::string&)>& cellOf,
                        QWidget* trailing, QWidget* parent);

class GridRow : public QWidget {
public:
  GridRow(BillPageHost& host, const GridCols& cols, BillRow& row, QWidget* parent = nullptr);
  ~GridRow() override;

  BillRow& row() const { return row_; }
  ProductCell* productCell() const { return product_; }
  // Renames the cells for the row's place in the draft (from 0).
  void setPosition(std::size_t position);
  // `line`: the row's line of the tax preview, null when it has none.
  void sync(const domain::tax::LineResult* line);
  // The cells Tab visits, in order (only those shown).
  std::vector<QWidget*> tabCells() const;
  // The row was taken out of the draft: the view keeps it alive until it goes.
  void keep(std::unique_ptr<BillRow> removed) { removed_ = std::move(removed); }

  // The grid moves the focus on when the product cell took an entry.
  std::function<void(GridRow*)> productEntered;

private:
  QWidget* makeCell(const std::string& key);
  QLineEdit* moneyField(QWidget* box, const char* prefix);
  void syncUnit();
  void syncTax();
  void syncOther(const std::string& key, const domain::tax::LineResult* line);
  void chooseUnit(int index);
  void remove();
  void syncSerials();

  BillPageHost& host_;
  BillRow& row_;
  GridCols cols_;
  std::size_t position_ = 0;
  int fieldHeight_ = 0;
  std::unique_ptr<BillRow> removed_;
  std::optional<std::int64_t> lineTotal_;

  QLabel* sno_ = nullptr;
  ProductCell* product_ = nullptr;
  QLineEdit* qty_ = nullptr;
  QLineEdit* price_ = nullptr;
  QToolButton* history_ = nullptr;
  QLineEdit* discountPct_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QLineEdit* amount_ = nullptr;
  ui::ChoiceBox* unit_ = nullptr;
  QLabel* unitText_ = nullptr;
  std::vector<std::string> unitIds_;
  ui::ChoiceBox* tax_ = nullptr;
  std::vector<std::int64_t> taxRates_;
  std::map<std::string, ui::ElidedLabel*> texts_;  // read-only cells by key
  std::map<std::string, QLineEdit*> details_;  // detail cells by key
  std::map<std::string, QLabel*> checks_;     // a detail cell's refusal under it
  QToolButton* delete_ = nullptr;
  QLabel* message_ = nullptr;
  RowInfo* info_ = nullptr;
};

}  // namespace tamvio::features::billpage
