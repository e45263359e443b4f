// MoneyCommands: money received from and paid to parties (with the bills
// each payment settles), expenses, money accounts and the moves between them,
// container returns and service reminders.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/business_date.h"
#include "core/closed_period.h"
#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "core/text.h"
#include "data/local/records/document_state_records.h"
#include "data/local/records/money_records.h"
#include "data/local/records/payment_record.h"
#include "data/local/tables/payments_table.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/value_checks.h"
#include "domain/billing/transaction_prefixes.h"

namespace tamvio::data::repositories {

// What receivePayment and payOut hand to their shared body.
struct MoneyCommands::PaymentInput {
  std::string direction;  // "in" or "out"
  std::string partyId;
  std::int64_t amountPaise = 0;
  // Settles bills together with the money: 900 paise received with a discount of 100 clears a bill
  // of 1000.
  std::int64_t discountPaise = 0;
  std::int64_t extraPaise = 0;  // TDS the party kept ("in"), TCS paid on top ("out")
  std::string mode;
  std::optional<std::string> reference;
  std::optional<std::string> note;
  std::optional<std::string> date;
  // Ignored when `linked` is given. Otherwise absent and empty differ: absent lets the payment
  // settle any open bill, an empty list matches no bill and leaves the whole payment unallocated.
  std::optional<std::vector<std::string>> bills;
  std::optional<std::string> accountId;
  std::optional<LinkedAmounts> linked;
  // Trimmed before use. With shared numbers on, a non-empty value is replaced by the number the
  // server gives, except in a preview.
  std::optional<std::string> receiptNumber;
};

namespace {

using domain::billing::TransactionPrefixes;
using local::records::CancelRecord;
using local::records::ContainerReturnRecord;
using local::records::ExpenseRecord;
using local::records::MoneyAccountRecord;
using local::records::MoneyMovementRecord;
using local::records::PaymentAllocationRecord;
using local::records::PaymentBinRecord;
using local::records::PaymentRecord;

// The grid rows a payment is deleted or restored under.
constexpr std::string_view paymentRows[] = {"sale_invoice", "sale_docs", "counter", "purchase_docs"};

// The sentences the money screens show unchanged.
constexpr const char* moneyNeeded = "Money or a discount is needed.";
constexpr const char* tcsWithinMoney = "TCS is part of the money paid.";
constexpr const char* receiptTooLong = "A receipt no. has at most 30 characters.";
constexpr const char* moreThanOwed = "More linked than the bill still owes.";
constexpr const char* linkedNotOpen = "A linked bill is not open for this payment.";
constexpr const char* moreThanPayment = "More linked than the payment.";
constexpr const char* nothingToMove = "Nothing to move.";
constexpr const char* sameAccount = "Money cannot move to the same account.";

// Counted in characters, not bytes, after trimming. The sentence in `receiptTooLong` repeats the
// figure, so the two change together.
constexpr std::size_t receiptNumberMost = 30;

// Stores an empty text field as absent. A text of spaces is kept as it is, since nothing is
// trimmed here.
std::optional<std::string> unlessEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// One bill a payment can still settle; `openBillsOf` fills it with a due of 1 paisa or more.
struct OpenBill {
  std::string id;
  std::int64_t duePaise = 0;
};

// The party's final bills of the type with at least 1 paisa due, oldest
// first; with a firm, only that firm's (a bill without a firm is the first
// firm's). Due: the total less TDS plus TCS, less what active payments set
// against it and its final credit and debit notes, never below 0.
std::vector<OpenBill> openBillsOf(sql::Connection& connection, const std::string& partyId, std::string_view type,
                                  const std::optional<std::string>& firm, const std::string& firstFirm) {
  // The SQL text is the same for every call and all variation goes through the bound values, so
  // one cached statement serves both directions. Example of the due: total 100000, TDS 1000,
  // active payments 40000 and a credit note of 10000 leave 49000. Payments in another status than
  // active do not count, so their bills open again.
  auto select = connection.cached("masters.openBills", [] {
    return "SELECT i.id, max(0, (i.total_paise - i.tds_paise + i.tcs_paise) - coalesce(("
           "SELECT sum(a.amount_paise) FROM payment_allocations a "
           "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' "
           "WHERE a.invoice_id = i.id), 0) - coalesce(("
           "SELECT sum(r.total_paise) FROM invoices r "
           "WHERE r.source_document_id = i.id AND r.status = 'final' AND r.type IN ('credit_note', 'debit_note')), 0)"
           ") AS due FROM invoices i "
           "WHERE i.party_id = ?1 AND i.type = ?2 AND i.status = 'final' "
           "AND (?3 IS NULL OR coalesce(i.firm_id, ?4) = ?3) "
           "ORDER BY i.invoice_date, i.number";
  });
  select->bind(1, partyId).bind(2, std::string(type));
  // A null here switches the firm test off, so bills of every firm come back. With a firm bound, a
  // bill without one is compared as if it carried `firstFirm`.
  select->bind(3, firm ? sql::SqlValue(*firm) : sql::SqlValue());
  select->bind(4, firstFirm);
  std::vector<OpenBill> bills;
  while (select->step()) {
    const std::int64_t due = select->integer(1);
    // The SQL has already raised an overpaid bill to 0, so this drops the settled and the overpaid
    // alike.
    if (due >= 1) bills.push_back(OpenBill{select->text(0), due});
  }
  return bills;
}

// The fallback serves both an invoice without a firm and an id that matches no invoice. An unknown
// id is therefore not refused here; the later match against the open bills deals with it.
std::optional<std::string> invoiceFirm(sql::Connection& connection, const std::string& invoiceId,
                                       const std::optional<std::string>& fallback) {
  auto select = connection.cached("masters.invoiceFirm", [] { return "SELECT firm_id FROM invoices WHERE id = ?1"; });
  select->bind(1, invoiceId);
  if (select->step() && !select->isNull(0)) return select->text(0);
  return fallback;
}

}  // namespace

MoneyCommands::MoneyCommands(RepositoryGate& gate) : gate_(gate) {}

// The right is asked here because `payment` checks the firm but not the rights of the direction.
// TDS travels as `extraPaise`, which `payment` adds to the money when the direction is "in".
std::string MoneyCommands::receivePayment(std::int64_t amountPaise, const std::optional<std::string>& date,
                                       const std::string& mode, const std::string& partyId,
                                       const ReceiptOptions& options) {
  gate_.require({"billing", "collection"});
  return payment(PaymentInput{
      .direction = "in",
      .partyId = partyId,
      .amountPaise = amountPaise,
      .discountPaise = options.discountPaise,
      .extraPaise = options.tdsPaise,
      .mode = mode,
      .reference = options.reference,
      .note = options.note,
      .date = date,
      .bills = options.bills,
      .accountId = options.accountId,
      .linked = options.linked,
      .receiptNumber = options.receiptNumber,
  });
}

// TCS travels as `extraPaise`, which `payment` takes out of the money when the direction is "out".
// The date is optional here, unlike in `receivePayment`.
std::string MoneyCommands::payOut(std::int64_t amountPaise, const std::string& mode, const std::string& partyId,
                               const std::optional<std::string>& reference, const PayOutOptions& options) {
  gate_.require({"purchases"});
  return payment(PaymentInput{
      .direction = "out",
      .partyId = partyId,
      .amountPaise = amountPaise,
      .discountPaise = options.discountPaise,
      .extraPaise = options.tcsPaise,
      .mode = mode,
      .reference = reference,
      .note = options.note,
      .date = options.date,
      .bills = options.bills,
      .accountId = options.accountId,
      .linked = options.linked,
      .receiptNumber = options.receiptNumber,
  });
}

// Checks the amounts, picks the firm, refuses closed books, spreads the money over open bills,
// then takes a number and records one operation. Everything that can be refused from the input is
// refused before the record is written, so a failed call leaves no half-made payment.
std::string MoneyCommands::payment(const PaymentInput& input) {
  sql::Connection& connection = gate_.database_.connection();
  const bool in = input.direction == "in";
  // TDS counts towards the least amount, TCS does not, as it is already inside the money. A
  // receipt of 0 money and 500 TDS passes; a payout of 0 money and 500 TCS is refused.
  const std::int64_t extraIn = in ? input.extraPaise : 0;
  if (input.amountPaise < 0 || input.discountPaise < 0 || input.extraPaise < 0 ||
      core::IntMath::add(core::IntMath::add(input.amountPaise, input.discountPaise), extraIn) < 1) {
    throw std::invalid_argument(moneyNeeded);
  }
  // Keeps `left` from starting below zero: with TCS no larger than the money, money plus discount
  // less TCS is at least the discount.
  if (!in && input.extraPaise > input.amountPaise) throw std::invalid_argument(tcsWithinMoney);
  checks::paymentMode(input.mode);
  // A number of blanks becomes empty, which means no receipt number at all, and then no shared
  // number is asked for either.
  std::string receiptNumber = input.receiptNumber ? core::trim(*input.receiptNumber) : std::string();
  if (core::characterCount(receiptNumber) > receiptNumberMost) throw std::invalid_argument(receiptTooLong);

  // The bills named by the caller. The first one decides the firm, and for linked amounts the
  // count is compared with the allocations made.
  std::vector<std::string> toSettle;
  if (input.linked) {
    for (const auto& [bill, paise] : *input.linked) {
      // Zero and negative amounts are left out here and again when allocating. Both places must
      // agree, or the count check below would refuse a valid payment.
      if (paise > 0) toSettle.push_back(bill);
    }
  } else if (input.bills) {
    toSettle = *input.bills;
  }
  // The first named bill's firm wins over the current one. With a firm set, named bills of another
  // firm are not among the open bills: linked ones make the payment fail, ones from `bills` are
  // passed over.
  const std::optional<std::string> firm =
      toSettle.empty() ? gate_.firmId_ : invoiceFirm(connection, toSettle.front(), gate_.firmId_);
  // A user kept out of a firm may not move its money either.
  gate_.requireFirm(firm);

  const std::string paidOn = input.date ? *input.date : core::BusinessDate::of(gate_.now_());
  // Closed books refuse before a shared number is asked for: a number the
  // server gave is used up even when the payment is then refused.
  core::JsonObject dated = core::JsonObject::object();
  // Just the date is handed over, because the full record cannot be built before the bills are
  // allocated.
  dated["paid_on"] = paidOn;
  if (core::ClosedPeriod::refuses("payment", "create", dated, gate_.booksClosedUntil_)) {
    throw PeriodClosed(*gate_.booksClosedUntil_);
  }

  // Read after the firm is settled, since the firm narrows the list. Money in meets sales and
  // money out meets purchases.
  const std::vector<OpenBill> open =
      openBillsOf(connection, input.partyId, in ? "sale" : "purchase", firm, gate_.firstFirmId());

  // What the payment can settle, which is not the money alone. In: 98000 received, 1000 discount
  // and 1000 TDS settle 100000. Out: 101000 paid with 1000 TCS inside also settles 100000.
  std::int64_t left =
      in ? core::IntMath::add(core::IntMath::add(input.amountPaise, input.discountPaise), input.extraPaise)
         : core::IntMath::add(input.amountPaise, input.discountPaise) - input.extraPaise;
  std::vector<PaymentAllocationRecord> allocations;
  // Without exact amounts the oldest bill is filled first. With 70000 to give and dues of 50000
  // and 40000, the first takes 50000 and the second 20000. What is left after the last bill gets
  // no allocation and stays part of the payment's amount.
  if (!input.linked) {
    for (const OpenBill& bill : open) {
      if (left < 1) break;
      // The caller's list picks bills but not their order; they are still settled oldest first.
      if (input.bills && std::find(input.bills->begin(), input.bills->end(), bill.id) == input.bills->end()) continue;
      const std::int64_t amount = std::min(left, bill.duePaise);
      allocations.push_back(PaymentAllocationRecord{.id = gate_.newId(), .invoiceId = bill.id, .amountPaise = amount});
      left -= amount;
    }
  } else {
    // `emplace` keeps the first amount of a repeated bill. Two positive entries for one bill make
    // two in `toSettle` but one allocation, so the count check refuses them instead of adding them
    // up.
    std::map<std::string, std::int64_t, std::less<>> linked;
    for (const auto& [bill, paise] : *input.linked) linked.emplace(bill, paise);
    for (const OpenBill& bill : open) {
      const auto found = linked.find(bill.id);
      if (found == linked.end() || found->second <= 0) continue;
      // An exact amount is never cut down to the due; one bill asked for too much refuses the
      // whole payment.
      if (bill.duePaise < found->second) throw std::invalid_argument(moreThanOwed);
      allocations.push_back(
          PaymentAllocationRecord{.id = gate_.newId(), .invoiceId = bill.id, .amountPaise = found->second});
      left -= found->second;
    }
    // Equal counts prove that each positive link found its bill among the open ones. A bill of
    // another party, type or firm, or one already settled, leaves the count short.
    if (allocations.size() != toSettle.size()) throw std::invalid_argument(linkedNotOpen);
    // Tested once all links are taken off: 60000 and 50000 against 100000 leave -10000 and are
    // refused. Linking less than the payment is allowed.
    if (left < 0) throw std::invalid_argument(moreThanPayment);
  }

  // Asked after all the checks above, because a given number is used up. A preview keeps the typed
  // number for the same reason. A payment without a receipt number takes none from the series.
  if (gate_.sharedNumbers_ && !receiptNumber.empty() && !gate_.previewing_) {
    // The series depends on the direction and on the firm found above, not on the firm currently
    // selected.
    const SharedNumber answer = gate_.sharedReceiptNumber(in ? "payment_in" : "payment_out", firm);
    receiptNumber = DocumentNumbering::printed(answer.prefix, answer.number);
  }

  // The one extra amount goes to the TDS or the TCS field by direction and the other is 0. The
  // money, discount and tax stay separate here, though `left` joined them for the allocations.
  const PaymentRecord record{
      .firmId = firm,
      .partyId = input.partyId,
      .direction = input.direction,
      .mode = input.mode,
      .accountId = input.accountId,
      .amountPaise = input.amountPaise,
      .discountPaise = input.discountPaise,
      .tdsPaise = in ? input.extraPaise : 0,
      .tcsPaise = in ? 0 : input.extraPaise,
      .paidOn = paidOn,
      .reference = unlessEmpty(input.reference),
      .note = unlessEmpty(input.note),
      .receiptNumber = receiptNumber.empty() ? std::nullopt : std::optional<std::string>(receiptNumber),
      .madeByName = gate_.madeByName_,
      .withBill = false,
      .allocations = std::move(allocations),
  };
  std::string id = gate_.newId();
  gate_.store_.record(gate_.op("payment", "create", id, record.toJson()));
  return id;
}

// The first check turns away users with none of these rights before the payment is read; the
// second needs the row, as the direction is known only from there.
void MoneyCommands::cancelPayment(const std::string& paymentId) {
  gate_.require({"billing", "collection", "purchases"});
  // The rights of the payment's own direction: a collector may not cancel a
  // supplier payment, nor a buyer a customer's receipt.
  const auto row = sql::requireById<local::Payment>(gate_.database_.connection(), paymentId);
  // Any direction other than "out" is treated as money received, as in `binMoney`.
  if (row.direction == "out") {
    gate_.require({"purchases"});
  } else {
    gate_.require({"billing", "collection"});
  }
  gate_.requireFirm(row.firmId);
  gate_.recordCancel("payment", paymentId);
}

// Booked to the currently selected firm and on the date given, which has no default here. The
// amount must be above 0.
std::string MoneyCommands::addExpense(std::int64_t amountPaise, const std::string& category,
                                          const std::string& date, const std::string& mode,
                                          const std::optional<std::string>& accountId,
                                          const std::optional<std::string>& note) {
  gate_.require({"expenses"});
  checks::positive(amountPaise, "amount_paise");
  checks::paymentMode(mode);
  const ExpenseRecord record{
      .firmId = gate_.firmId_,
      .category = category,
      .amountPaise = amountPaise,
      .mode = mode,
      .accountId = accountId,
      .paidOn = date,
      .note = unlessEmpty(note),
      .madeByName = gate_.madeByName_,
  };
  std::string id = gate_.newId();
  gate_.store_.record(gate_.op("expense", "create", id, record.toJson()));
  return id;
}

void MoneyCommands::cancelExpense(const std::string& expenseId) {
  gate_.require({"expenses"});
  gate_.recordCancel("expense", expenseId);
}

// The opening balance may be negative. It is dated today when it is not 0; an account opened at 0
// carries no opening date.
std::string MoneyCommands::addMoneyAccount(const std::optional<std::string>& bankLast4, const std::string& kind,
                                               const std::string& name, std::int64_t openingBalancePaise) {
  gate_.require({"settings"});
  checks::moneyKind(kind, "kind");
  const MoneyAccountRecord record{
      .name = name,
      .kind = kind,
      .bankLast4 = unlessEmpty(bankLast4),
      .openingBalancePaise = openingBalancePaise,
      .openingDate = openingBalancePaise != 0 ? std::optional<std::string>(core::BusinessDate::of(gate_.now_()))
                                              : std::nullopt,
  };
  std::string id = gate_.newId();
  gate_.store_.record(gate_.op("money_account", "create", id, record.toJson()));
  return id;
}

void MoneyCommands::updateMoneyAccount(const std::string& accountId, const core::JsonObject& changes) {
  gate_.require({"settings"});
  // An empty change records no operation, though the right has been asked for by then.
  if (changes.empty()) return;
  gate_.store_.record(gate_.op("money_account", "update", accountId, changes));
}

// The ledger is summed by kind and account together, so both kinds are asked instead of relying on
// the account's own. A negative balance blocks the deletion as well as a positive one.
void MoneyCommands::deleteMoneyAccount(const std::string& accountId) {
  gate_.require({"settings"});
  if (moneyBalance("bank", accountId) != 0 || moneyBalance("cash", accountId) != 0) throw AccountHasBalance();
  gate_.store_.record(gate_.op("money_account", "delete", accountId, core::JsonObject::object()));
}

// Debits less credits from the ledger: debits of 50000 and 20000 with a credit of 30000 give
// 40000. Without an account id the result covers just the entries of the kind that name no
// account, not the total of the kind.
std::int64_t MoneyCommands::moneyBalance(std::string_view kind, const std::optional<std::string>& accountId) {
  sql::Connection& connection = gate_.database_.connection();
  auto select = accountId ? connection.cached("masters.accountBalance", [] {
    return "SELECT coalesce(sum(debit_paise - credit_paise), 0) AS b FROM ledger_entries "
           "WHERE account = ?1 AND money_account_id = ?2";
  })
                          : connection.cached("masters.kindBalance", [] {
                              // A statement of its own, because in SQL `= NULL` matches no row. It
                              // needs its own cache name too, and it has no second parameter,
                              // which is why `?2` is bound only when there is an account.
                              return "SELECT coalesce(sum(debit_paise - credit_paise), 0) AS b FROM ledger_entries "
                                     "WHERE account = ?1 AND money_account_id IS NULL";
                            });
  select->bind(1, std::string(kind));
  if (accountId) select->bind(2, *accountId);
  // The sum yields one row even without entries, and `coalesce` turns its null into 0.
  return select->step() ? select->integer(0) : 0;
}

void MoneyCommands::moveMoney(std::int64_t amountPaise, const std::optional<std::string>& fromAccountId,
                                  const std::string& fromKind, const std::optional<std::string>& note,
                                  const std::optional<std::string>& toAccountId, const std::string& toKind) {
  gate_.require({"settings"});
  // A transfer's amount is positive, so the direction lies in the from and to fields alone.
  if (amountPaise < 1) throw std::invalid_argument(nothingToMove);
  checks::moneyKind(fromKind, "from_kind");
  checks::moneyKind(toKind, "to_kind");
  // Two absent accounts compare equal, so cash without an account to cash without an account is
  // refused, while two different accounts of one kind may exchange money.
  if (fromKind == toKind && fromAccountId == toAccountId) throw std::invalid_argument(sameAccount);
  const MoneyMovementRecord record{
      .kind = "transfer",
      .fromKind = fromKind,
      .fromAccountId = fromAccountId,
      .toKind = toKind,
      .toAccountId = toAccountId,
      .amountPaise = amountPaise,
      .movedOn = core::BusinessDate::of(gate_.now_()),
      .note = unlessEmpty(note),
      .madeByName = gate_.madeByName_,
  };
  gate_.store_.record(gate_.op("money_movement", "create", gate_.newId(), record.toJson()));
}

// Brings the ledger to the counted balance by recording the difference, not the new balance.
// Unlike a transfer it has no from side, and its amount may be negative.
void MoneyCommands::correctBalance(const std::optional<std::string>& accountId, std::int64_t actualPaise,
                                       const std::string& kind, const std::optional<std::string>& note) {
  gate_.require({"settings"});
  checks::moneyKind(kind, "to_kind");
  // With 120000 in the ledger and 115000 counted this gives -5000; with 125000 counted, 5000.
  const std::int64_t difference = core::IntMath::add(actualPaise, -moneyBalance(kind, accountId));
  // A balance that already agrees leaves no movement behind.
  if (difference == 0) return;
  const MoneyMovementRecord record{
      .kind = "correction",
      .toKind = kind,
      .toAccountId = accountId,
      .amountPaise = difference,
      .movedOn = core::BusinessDate::of(gate_.now_()),
      .note = unlessEmpty(note),
      .madeByName = gate_.madeByName_,
  };
  gate_.store_.record(gate_.op("money_movement", "create", gate_.newId(), record.toJson()));
}

// Records a quantity of one item coming back from one party, dated today. It must be above 0.
void MoneyCommands::containerReturn(const std::string& containerItemId, const std::string& partyId,
                                        std::int64_t qtyMilli) {
  gate_.require({"billing", "stock"});
  checks::positive(qtyMilli, "qty_milli");
  const ContainerReturnRecord record{
      .partyId = partyId,
      .itemId = containerItemId,
      .qtyMilli = qtyMilli,
      .returnedOn = core::BusinessDate::of(gate_.now_()),
  };
  gate_.store_.record(gate_.op("container_return", "create", gate_.newId(), record.toJson()));
}

void MoneyCommands::serviceReminder(const std::string& invoiceLineId, const std::optional<std::string>& doneOn,
                                        const std::optional<std::string>& snoozedUntil) {
  gate_.require({"billing", "collection"});
  core::JsonObject payload = core::JsonObject::object();
  payload["invoice_line_id"] = invoiceLineId;
  // Both keys are written in every call, with null for an absent date, so the payload states each
  // value instead of leaving a key out.
  payload["done_on"] = doneOn ? core::JsonObject(*doneOn) : core::JsonObject(nullptr);
  payload["snoozed_until"] = snoozedUntil ? core::JsonObject(*snoozedUntil) : core::JsonObject(nullptr);
  // The id is worked out from the invoice line alone, so repeated calls for one line name the same
  // reminder, where `newId` would start another.
  gate_.store_.record(gate_.op("service_reminder", "create", core::DeterministicId::serviceReminder(invoiceLineId),
                   std::move(payload)));
}

// ---- shared by the masters' methods

void MoneyCommands::deletePayment(const std::string& paymentId) { binMoney(paymentId, true); }

// Shares `binMoney` with the deletion, so both ask for the same rights and obey the same closed
// books.
void MoneyCommands::restorePayment(const std::string& paymentId) { binMoney(paymentId, false); }

// Moves a payment between active and deleted. The row is read first because its direction decides
// the rights and its firm and date decide the later checks.
void MoneyCommands::binMoney(const std::string& paymentId, bool deleting) {
  const local::Payment payment = sql::requireById<local::Payment>(gate_.database_.connection(), paymentId);
  // Money received is the counter's and the collector's; money paid out is
  // the purchases side's.
  std::vector<std::string> rights = payment.direction == "out" ? std::vector<std::string>{"purchases"}
                                                               : std::vector<std::string>{"billing", "collection"};
  gate_.require(rights);
  // Restoring is asked for as "delete" too: whoever may delete a payment may bring it back.
  gate_.requireSavedChange(paymentRows, "delete", payment.firmId);
  gate_.requireFirm(payment.firmId, std::move(rights));
  // Each way has one valid starting status, so deleting twice is refused, and a payment that is
  // neither active nor deleted can go neither way.
  if (payment.status != (deleting ? "active" : "deleted")) {
    throw std::invalid_argument(deleting ? "This payment is not active." : "This payment is not in the Recycle bin.");
  }
  // The closing day itself is closed. The dates are compared as text, which holds as long as both
  // are written year first with fixed width.
  if (gate_.booksClosedUntil_ && payment.paidOn <= *gate_.booksClosedUntil_)
    throw PeriodClosed(*gate_.booksClosedUntil_);
  // Carries the version of the row just read, so the change names the state it was based on.
  const PaymentBinRecord change{.baseVersion = payment.version, .madeByName = gate_.madeByName_};
  gate_.store_.record(gate_.op("payment", deleting ? "delete" : "restore", paymentId, change.toJson()));
}

}  // namespace tamvio::data::repositories
