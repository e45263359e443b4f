/*
 * Prepares the payment reminders page in two states, one with customers owing and one with the
 * debts paid off. Both shots read the parties' balances once, change the books through the
 * repository, and only then make the screen, so it opens on the changed books.
 */
#include "reminders_shots.h"

#include "app/providers/live_views.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/reminders/payment_reminders_screen.h"
#include "features/reminders/reminders_rules.h"
#include "platform/preferences.h"
#include "shot_business.h"

namespace tamvio::shots {

// Those the sample shop's customers owe; one of them reminded a few days
// ago, and another with a bill past its due date.
QWidget* remindersShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  bool reminded = false;
  // The first customer who owes is only marked as reminded; the second gets the overdue bill and
  // ends the loop. With a single such customer no bill is added.
  for (const auto& row : app::runOnce(page->graph().queries().parties().parties())) {
    if (row.balancePaise <= 0 || row.party.type == "supplier") continue;
    if (!reminded) {
      page->context().preferences.setValue(features::reminders::remindedKey(row.party.id), "2026-04-11");
      reminded = true;
      continue;
    }
    data::repositories::BillLine line;
    line.name = "Sugar";
    line.unit = "kg";
    // 5000 thousandths is 5 kg, and at 4500 paise a kg the line comes to 22500 paise, or 225
    // rupees.
    line.qtyMilli = 5000;
    line.unitPricePaise = 4500;
    data::repositories::BillRequest request;
    request.partyId = row.party.id;
    request.date = "2026-03-20";
    request.dueDate = "2026-04-04";
    page->graph().repository()->documents().createBill({line}, request);
    break;
  }
  page->column()->addWidget(new features::reminders::PaymentRemindersScreen(page->context()));
  return page;
}

// Everyone has paid: the page says nobody owes.
QWidget* remindersEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto& books = *page->graph().repository();
  for (const auto& row : app::runOnce(page->graph().queries().parties().parties())) {
    // Paying exactly the balance brings it to zero. Parties at zero or below are passed over,
    // since there is nothing to receive from them.
    if (row.balancePaise > 0) books.money().receivePayment(row.balancePaise, std::nullopt, "cash", row.party.id);
  }
  page->column()->addWidget(new features::reminders::PaymentRemindersScreen(page->context()));
  return page;
}

}  // namespace tamvio::shots
