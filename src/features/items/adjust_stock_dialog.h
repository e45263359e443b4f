#pragma once
// Stock of one item added or removed outside any bill: the batch first (when
// the item keeps batches), then the dialog with the direction, the quantity
// (over several units where the item has them), a note and the godown, then
// the serial numbers of whole pieces, and one change through the books.
#include <QtWidgets/QDialog>

#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/local/tables/godowns_table.h"
#include "data/local/tables/items_table.h"
#include "domain/units/count_levels.h"

class QLabel;
class QLineEdit;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::items {

class MixedQty;
class StockPlaceChoice;

struct AdjustStockSetup {
  std::string unit;  // the stock unit, after a single quantity field
  std::vector<domain::units::CountLevel> levels;
};

// What "Save" closed with: the quantity is already read and above 0.
struct AdjustStockEntry {
  bool added = true;
  std::int64_t milli = 0;
  std::string note;
  std::optional<std::string> godownId;  // none: the main godown
};

class AdjustStockDialog : public QDialog {
  Q_OBJECT
public:
  AdjustStockDialog(app::PageContext& context, AdjustStockSetup setup, QWidget* parent);

  // None while open, after "Cancel" and when dismissed.
  const std::optional<AdjustStockEntry>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void save();

  app::PageContext& context_;
  AdjustStockSetup setup_;
  std::optional<AdjustStockEntry> result_;
  ui::SegmentedSwitch* direction_ = nullptr;
  QLineEdit* plain_ = nullptr;
  MixedQty* mixed_ = nullptr;
  QLabel* qtyError_ = nullptr;
  QLineEdit* note_ = nullptr;
  QWidget* godownBlock_ = nullptr;
  StockPlaceChoice* godown_ = nullptr;
};

// Runs the whole adjustment over the screen; completes when it is over (also
// when the screen goes meanwhile). The item may be none: then the quantity is
// one field in the given unit, with no batch and no serial numbers.
QCoro::Task<void> showAdjustStock(QWidget* screen, app::PageContext& context, std::optional<data::local::Item> item,
                                  std::string itemId, std::string unit);

}  // namespace tamvio::features::items
