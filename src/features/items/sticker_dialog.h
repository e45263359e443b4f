#pragma once
// Price stickers for one product or the ticked rows of the products list:
// the label layout (a preset or the shop's own size), the barcode size, how
// many stickers each product gets, codes for products that have none, a
// warning when the bars would print too thin, then the preview with print
// and share.
#include <QtWidgets/QDialog>

#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/repositories/item_stock.h"
#include "features/items/sticker_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class BusyIndicator;
class SegmentedSwitch;
}

namespace tamvio::features::items {

class StickerLayoutFields;

class StickerDialog : public QDialog {
  Q_OBJECT
public:
  StickerDialog(app::PageContext& context, std::vector<data::repositories::ItemStock> rows, QWidget* parent);

  // What the dialog would print now.
  StickerDialogState state() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void refresh();
  void setBusy(bool busy);
  QCoro::Task<> preview();

  app::PageContext& context_;
  std::vector<data::repositories::ItemStock> rows_;
  bool mayEditItems_ = false;
  bool withMrp_ = false;
  bool busy_ = false;
  StickerLayoutFields* fields_ = nullptr;
  ui::SegmentedSwitch* each_ = nullptr;
  QCheckBox* makeBarcodes_ = nullptr;
  QLabel* thin_ = nullptr;
  ui::BusyIndicator* busyMark_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* previewButton_ = nullptr;
};

// Opens the dialog over `screen`; completes once it is closed. No rows: nothing opens.
QCoro::Task<void> showStickerDialog(QWidget* screen, app::PageContext& context,
                                    std::vector<data::repositories::ItemStock> rows);

}  // namespace tamvio::features::items
