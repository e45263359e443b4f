/*
 * Builds the payment dialog, the party chooser, a payment's page and the money lists, each over a
 * new sample shop. Where a picture needs known debts, owing adds a customer with two unpaid bills,
 * and payments are then recorded against that customer. The dialog pictures share dialogFor, while
 * the pages are added to the shop page's column. The books are filled before the screen or dialog
 * is made.
 */
#include "payments_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "features/common/party_choice.h"
#include "features/common/payments/record_payment.h"
#include "features/payments/money_screen.h"
#include "features/payments/payment_screen.h"
#include "l10n/areas/common_payments.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

namespace repo = data::repositories;

// A customer with a name that wraps in narrow dialogs, owing on two bills.
struct Owing {
  std::string partyId;
  std::string older;
  std::string newer;
};

// Makes a bill with one line for one bag: qtyMilli counts thousandths, so 1000 is one and the unit
// price is also the line's amount. Rounding is off so that odd paise stay on the bill, as the 50
// in 125050 (Rs. 1,250.50) do.
std::string creditBill(repo::BillingRepository& books, const std::string& partyId, std::int64_t paise,
                       const std::string& date) {
  repo::BillLine line;
  line.name = "Basmati rice 25 kg";
  line.unit = "bag";
  line.qtyMilli = 1000;
  line.unitPricePaise = paise;
  repo::BillRequest request;
  request.partyId = partyId;
  request.date = date;
  request.roundOff = false;
  return books.documents().createBill({line}, request);
}

// The older bill is for Rs. 1,250.50 and the newer for Rs. 4,800, so the customer owes Rs.
// 6,050.50 on the two lines. The dates differ so that the bills have a clear order.
Owing owing(ShotBusiness& page) {
  auto& books = *page.graph().repository();
  Owing owing;
  owing.partyId = books.parties().addParty("Shree Ganesh Kirana and General Stores", std::string("9876543210"),
                                           {.type = "customer"});
  owing.older = creditBill(books, owing.partyId, 125050, "2026-03-28");
  owing.newer = creditBill(books, owing.partyId, 480000, "2026-04-09");
  return owing;
}

// Holds a live view among the page's widgets, which go before the books.
class PartiesKept : public QWidget {
public:
  // Being a child of the page, this widget is deleted with it, and the view it holds is let go at
  // that moment. Callers use new and keep no pointer.
  PartiesKept(app::ViewPtr<std::vector<repo::PartyBalance>> view, QWidget* page)
      : QWidget(page), view_(std::move(view)) {
    // The widget exists for its lifetime alone. Without this it would appear as an empty child
    // when the page is shown.
    hide();
  }

private:
  app::ViewPtr<std::vector<repo::PartyBalance>> view_;
};

// The payment dialog as a bill's Money In opens it, inside the page.
QWidget* dialogFor(ShotBusiness* page, const features::payments::PaymentFor& what) {
  features::payments::recordPayment(page, page->context(), true, what);
  return embedded(page, "payment-dialog", 440);
}

}  // namespace

QWidget* paymentDialogBillsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Owing bills = owing(*page);
  // The payment starts from the newer bill although an older one is also open, so the two can be
  // told apart in the dialog.
  return dialogFor(page, {.partyId = bills.partyId, .forBill = bills.newer});
}

QWidget* paymentDialogNoBillsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The opening balance of 250000 paise (Rs. 2,500) gives the party something to pay while no bill
  // exists for it.
  const std::string party = page->graph().repository()->parties().addParty(
      "Ravi Traders", std::nullopt, {.openingYouGetPaise = 250000, .type = "customer"});
  return dialogFor(page, {.partyId = party, .forBill = std::nullopt});
}

QWidget* paymentDialogDiscountShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Owing bills = owing(*page);
  QWidget* shown = dialogFor(page, {.partyId = bills.partyId, .forBill = bills.older});
  // The loop does nothing if the button is not there. The click comes after dialogFor because the
  // button is looked for inside the page, where the dialog has been placed.
  for (auto* button : page->findChildren<QAbstractButton*>("payment-add-discount")) button->click();
  QApplication::processEvents();
  // The dialog was given its size before the discount was added, so its height is taken again from
  // the size hint. The width stays at the 440 used in dialogFor.
  if (auto* dialog = page->findChild<QDialog*>("payment-dialog")) dialog->resize(440, dialog->sizeHint().height());
  return shown;
}

QWidget* paymentPartyChoiceShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The party list live, as the frame's screens keep it, for as long as the page.
  new PartiesKept(page->graph().views().parties(""), page);
  // Pending events run here so that the live list can be filled before the chooser asks for it.
  QApplication::processEvents();
  const l10n::CommonPaymentsTexts& texts = page->context().texts();
  features::pickParty(page, page->context(), true, texts.whoFrom());
  return embedded(page, "party-choice", 420);
}

QWidget* paymentPageShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Owing bills = owing(*page);
  // Rs. 3,000 received and Rs. 50 given as discount settle Rs. 3,050 of the Rs. 6,050.50 owed, so
  // the payment leaves part of the debt open.
  const std::string id = page->graph().repository()->money().receivePayment(
      300000, std::string("2026-04-14"), "upi", bills.partyId,
      {.discountPaise = 5000, .note = std::string("Paid by the owner's son at the counter")});
  page->column()->addWidget(new features::money::PaymentScreen(page->context(), id, page));
  return page;
}

QWidget* moneyInShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Owing bills = owing(*page);
  auto& books = *page->graph().repository();
  // This amount equals the older bill exactly. The second payment is cancelled, not deleted, so
  // the list has one of each state to draw.
  books.money().receivePayment(125050, std::string("2026-04-12"), "cash", bills.partyId);
  const std::string cancelled = books.money().receivePayment(20000, std::string("2026-04-13"), "bank", bills.partyId);
  books.money().cancelPayment(cancelled);
  page->column()->addWidget(new features::money::MoneyScreen(page->context(), "in", page));
  return page;
}

QWidget* moneyOutShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::money::MoneyScreen(page->context(), "out", page));
  return page;
}

QWidget* moneyEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto& books = *page->graph().repository();
  // The rows are fetched once before the loop, so deleting payments does not disturb the
  // iteration. The sample shop has payments of its own, which must go for the list to be empty.
  for (const auto& row : app::runOnce(page->graph().queries().money().payments("out"))) {
    books.money().deletePayment(row.payment.id);
  }
  page->column()->addWidget(new features::money::MoneyScreen(page->context(), "out", page));
  return page;
}

}  // namespace tamvio::shots
