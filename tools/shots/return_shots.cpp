#include "return_shots.h"

#include <QAbstractButton>

#include "app/providers/live_views.h"
#include "features/returns/return_screen.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The newest final sale of the sample shop with or without a party.
QWidget* returnOf(ShotContext& shot, bool withParty) {
  auto* page = new ShotBusiness(shot);
  data::repositories::BillFilter filter;
  filter.status = "final";
  std::string id;
  for (const auto& bill : app::runOnce(page->graph().queries().bills(filter))) {
    if (bill.invoice.type == "sale" && bill.partyName.has_value() == withParty) {
      id = bill.invoice.id;
      break;
    }
  }
  auto* screen = new features::returns::ReturnScreen(page->context(), id, page);
  page->column()->addWidget(screen);
  if (auto* all = screen->findChild<QAbstractButton*>("return-all-0")) all->click();
  return page;
}

}  // namespace

QWidget* returnShot(ShotContext& shot) { return returnOf(shot, true); }
QWidget* returnWalkInShot(ShotContext& shot) { return returnOf(shot, false); }

}  // namespace tamvio::shots
