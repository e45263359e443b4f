#include "hsn_shots.h"

#include <QApplication>

#include <chrono>

#include "app/providers/hsn_table.h"
#include "features/items/hsn_search.h"
#include "shot_business.h"

namespace tamvio::shots {

// A rice product's words: the shop's own code first, the usual heading, then the list.
QWidget* hsnSearchShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto& table = page->graph().hsnTable();
  table.index();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (table.index().loading() && std::chrono::steady_clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  auto* dialog = new features::items::HsnSearch(page->context(), "basmati chawal", false, nullptr);
  page->embed(dialog, QRect(QPoint(24, 24), dialog->size()));
  QApplication::processEvents();
  page->resize(dialog->width() + 48, dialog->height() + 48);
  return page;
}

}  // namespace tamvio::shots
