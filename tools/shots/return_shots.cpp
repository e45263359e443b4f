/*
 * Opens the return screen on a bill and presses its buttons as a user would, so the picture shows
 * a return already under way. Sales are picked from the sample shop's bills by returnOf, while the
 * supplier's return first creates the purchase it sends back. In both paths the books are prepared
 * first, the screen is built from the bill's id, and the clicks come last because the buttons
 * belong to that screen.
 */
#include "return_shots.h"

#include <QAbstractButton>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "features/bill/returns/return_screen.h"
#include "data/repositories/queries.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The newest final bill of that type of the sample shop, with or without a
// party; with a refund mode, refunded in it while two named bank accounts
// give the choice of account.
QWidget* returnOf(ShotContext& shot, const std::string& type, bool withParty, const char* refundMode = nullptr) {
  auto* page = new ShotBusiness(shot);
  // The accounts must be in the books before the screen is made, so that it can offer them.
  if (refundMode != nullptr) {
    auto& money = page->graph().repository()->money();
    money.addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 0);
    money.addMoneyAccount(std::nullopt, "bank", "Savings", 0);
  }
  data::repositories::BillFilter filter;
  filter.status = "final";
  std::string id;
  // The first match wins, so which bill is shown rests on the order the query returns. A bill
  // counts as walk-in when it has no party name. If nothing matches, the id stays empty and is
  // passed on as it is.
  for (const auto& bill : app::runOnce(page->graph().queries().documents().bills(filter))) {
    if (bill.invoice.type == type && bill.partyName.has_value() == withParty) {
      id = bill.invoice.id;
      break;
    }
  }
  auto* screen = new features::returns::ReturnScreen(page->context(), id, page);
  page->column()->addWidget(screen);
  // A missing button is passed over and the picture is taken without that click.
  if (auto* all = screen->findChild<QAbstractButton*>("return-all-0")) all->click();
  if (refundMode != nullptr) {
    // The refund mode is itself the object name of the button to press, such as segment-upi.
    if (auto* mode = screen->findChild<QAbstractButton*>(refundMode)) mode->click();
  }
  return page;
}

}  // namespace

QWidget* returnShot(ShotContext& shot) { return returnOf(shot, "sale", true); }
QWidget* returnWalkInShot(ShotContext& shot) { return returnOf(shot, "sale", false); }
QWidget* returnRefundAccountShot(ShotContext& shot) { return returnOf(shot, "sale", false, "segment-upi"); }

// Makes its own purchase instead of searching for one, so the supplier, the bill number and the
// line are known.
QWidget* returnToSupplierShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  data::repositories::BillingRepository& books = *page->graph().repository();
  data::repositories::BillLine flour;
  flour.name = "Chakki Atta 10 kg";
  flour.unit = "bag";
  // 5000 thousandths is 5 bags, which at 38000 paise each make 190000 paise, or 1900 rupees. The
  // tax rate is in basis points, so 500 is 5 percent.
  flour.qtyMilli = 5000;
  flour.unitPricePaise = 38000;
  flour.taxRateBp = 500;
  data::repositories::BillRequest request;
  request.type = "purchase";
  request.partyId = books.parties().addParty("Gupta Traders", std::nullopt, {.type = "supplier"});
  request.supplierBillNumber = "GT-2291";
  const std::string id = books.documents().createBill({flour}, request);
  auto* screen = new features::returns::ReturnScreen(page->context(), id, page);
  page->column()->addWidget(screen);
  // Money back now: the supplier's long labels and the refund modes.
  if (auto* all = screen->findChild<QAbstractButton*>("return-all-0")) all->click();
  // Pressed after the line is taken back whole, to switch the screen to money returned at once.
  if (auto* now = screen->findChild<QAbstractButton*>("segment-now")) now->click();
  return page;
}

}  // namespace tamvio::shots
