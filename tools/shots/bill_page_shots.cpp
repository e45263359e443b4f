#include "bill_page_shots.h"

#include <QCoreApplication>

#include "app/providers/live_views.h"
#include "features/billpage/open_bills.h"
#include "features/billscreen/bill_page.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The sample shop's wholesaler, or its first customer.
std::optional<std::string> firstParty(ShotBusiness* page, bool supplier) {
  for (const auto& row : app::runOnce(page->graph().queries().parties(""))) {
    if ((row.party.name.find("(supplier)") != std::string::npos) == supplier) return row.party.id;
  }
  return std::nullopt;
}

QWidget* billPageOn(ShotBusiness* page, features::billpage::BillPageArgs args) {
  auto* screen = new features::billpage::BillPage(page->context(), std::move(args), page);
  page->column()->addWidget(screen);
  // The page opens its draft after the first frame.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  return page;
}

}  // namespace

QWidget* billPageSaleShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->graph().openBills().open(false, "purchase");
  return billPageOn(page, {.kind = "sale", .party = firstParty(page, false), .cash = false});
}

QWidget* billPagePurchaseShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  return billPageOn(page, {.kind = "purchase", .party = firstParty(page, true)});
}

}  // namespace tamvio::shots
