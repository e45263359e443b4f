#include "sticker_shots.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>

#include "app/providers/live_views.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/items/barcode_screen.h"
#include "features/items/sticker_dialog.h"
#include "features/items/sticker_printing.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// Three products of the shop as ticked on the list: two with codes, the last without one.
std::vector<data::repositories::ItemStock> someProducts(ShotBusiness& page) {
  auto rows = app::runOnce(page.graph().queries().items().items(""));
  if (rows.size() > 3) rows.resize(3);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    if (n + 1 < rows.size()) {
      rows[n].item.barcode = "SHOP-00012" + std::to_string(n);
    } else {
      rows[n].item.barcode.reset();
    }
  }
  return rows;
}

QWidget* stickerDialogOver(ShotBusiness* page) {
  auto* dialog = new features::items::StickerDialog(page->context(), someProducts(*page), page);
  dialog->show();
  return embedded(page, "sticker-dialog", 460);
}

}  // namespace

QWidget* stickerDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->context().preferences.setValue("sticker_size", "a4x65");
  return stickerDialogOver(page);
}

// The shop's own small size: the size fields, and the warning of bars too thin to scan.
QWidget* stickerOwnSizeShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->context().preferences.setValue("sticker_size", "custom");
  page->context().preferences.setValue("sticker_w", "24");
  page->context().preferences.setValue("sticker_h", "12");
  return stickerDialogOver(page);
}

QWidget* barcodeScreenShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::items::BarcodeGeneratorScreen(page->context(), &features::items::previewStickers, page);
  page->column()->addWidget(screen);
  // Two products ticked, the second the current one.
  if (auto* list = screen->findChild<QListView*>("bg-products")) {
    for (int row = 0; row < 2 && row < list->model()->rowCount(); ++row) {
      list->setCurrentIndex(list->model()->index(row, 0));
      QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
      QCoreApplication::sendEvent(list, &space);
    }
  }
  return page;
}

}  // namespace tamvio::shots
