/*
 * Takes a payment from or to a party as one coroutine: it finds the party, loads the party's open
 * bills, builds the starting form, asks for the entry and saves it. Each step needs the one before
 * it, and a cancelled party choice or a failed load ends the run with no id. Reads go through the
 * live views and the write goes through the repository's money commands. The save runs as a
 * callback handed to the payment dialog, not after the dialog closes.
 */
#include "features/common/payments/record_payment.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "features/common/party_choice.h"
#include "features/common/payments/payment_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/common_payments.h"
#include "ui/message_bar.h"

namespace tamvio::features::payments {
namespace {

namespace repo = data::repositories;

// The party's unpaid bills of the side the money is for (sales for money in,
// supplier bills for money out), narrowed to the user's firms as every
// document list is.
std::vector<OpenBill> unpaidBills(app::PageContext& context, const std::string& partyId, bool incoming) {
  app::LiveViews& views = context.graph.views();
  // Only documents with something still due are asked for, with no limit on dates, of type "sale"
  // for money in and "purchase" for money out.
  const auto keys = app::currentOf(views.filteredDocuments(app::DocumentsFilterKey{
      .from = std::nullopt,
      .partyId = partyId,
      .search = std::nullopt,
      .to = std::nullopt,
      .type = incoming ? "sale" : "purchase",
      .dueOnly = true,
  }));
  std::vector<std::int64_t> rows;
  rows.reserve(keys.size());
  for (const repo::BillKey& key : keys) rows.push_back(key.rowId);
  std::vector<OpenBill> bills;
  for (const auto& bill : views.billsAt(rows)) {
    // A row may come back without a bill, and a bill with less than 1 paisa due has nothing to
    // settle; both are left out.
    if (!bill || bill->duePaise() < 1) continue;
    bills.push_back(OpenBill{bill->invoice.id, bill->billNumber, bill->invoice.invoiceDate, bill->duePaise()});
  }
  return bills;
}

// Tries the screen's own message first and falls back to one shown over the screen when that
// returns null. A null screen, as a cleared QPointer gives, drops the message.
void tellFailure(QWidget* screen, app::PageContext& context, std::exception_ptr failure) {
  if (screen == nullptr) return;
  if (ui::showError(screen, context.texts(), failure) == nullptr) ui::showErrorOver(screen, context.texts(), failure);
}

// Returns the saved payment's id. The two commands take the date differently: receivePayment as an
// argument, payOut inside its options.
std::string saveEntry(app::PageContext& context, bool incoming, const std::string& partyId,
                      const PaymentEntry& entry) {
  repo::MoneyCommands& money = context.graph.repository()->money();
  if (incoming) {
    return money.receivePayment(entry.amountPaise, entry.date, entry.mode, partyId,
                                repo::ReceiptOptions{.accountId = entry.accountId,
                                                     .discountPaise = entry.discountPaise,
                                                     .linked = entry.linked,
                                                     .note = entry.note});
  }
  return money.payOut(entry.amountPaise, entry.mode, partyId, std::nullopt,
                      repo::PayOutOptions{.accountId = entry.accountId,
                                          .date = entry.date,
                                          .discountPaise = entry.discountPaise,
                                          .linked = entry.linked,
                                          .note = entry.note});
}

}  // namespace

QCoro::Task<std::optional<std::string>> recordPayment(QWidget* screen, app::PageContext& context, bool incoming,
                                                      PaymentFor what) {
  // The screen may be destroyed while a dialog is awaited; the QPointer then turns null, where the
  // raw pointer would dangle.
  const QPointer<QWidget> shown(screen);
  const l10n::CommonPaymentsTexts& texts = context.texts();
  std::optional<std::string> partyId = what.partyId;
  if (!partyId) {
    QCoro::Task<std::optional<std::string>> picking =
        pickParty(screen, context, incoming, incoming ? texts.whoFrom() : texts.whoTo());
    partyId = co_await picking;
    if (!partyId || !shown) co_return std::nullopt;
  }
  // Declared outside the try because the form is used after it; the catch block returns, so the
  // form is filled whenever the code below is reached.
  std::optional<PaymentForm> form;
  std::string partyName;
  try {
    if (const auto party = app::currentOf(context.graph.views().partyById(*partyId))) partyName = party->name;
    form = PaymentForm::starting(incoming, unpaidBills(context, *partyId, incoming), what.forBill,
                                 core::BusinessDate::today(context.clock));
  } catch (...) {
    tellFailure(shown, context, std::current_exception());
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<std::string>> asking =
      askPayment(shown, context, partyName, std::move(*form),
                 [&context, incoming, party = *partyId](const PaymentEntry& entry) {
                   // The party id is captured by value and so belongs to the callback, while the
                   // context is held by reference and must outlive the dialog.
                   return saveEntry(context, incoming, party, entry);
                 });
  co_return co_await asking;
}

}  // namespace tamvio::features::payments
