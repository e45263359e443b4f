// Money accounts (clock-merged master rows with an opening posting), money
// movements and expenses (documents created once and cancelled at most once,
// each booked as a journal), and container returns (a stock movement in).
#include "data/local/records/money_records.h"
#include "data/local/store/branches.h"
#include "data/local/store/clock_merge.h"
#include "data/local/store/money_documents.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/container_returns_table.h"
#include "data/local/tables/expenses_table.h"
#include "data/local/tables/money_accounts_table.h"
#include "data/local/tables/money_movements_table.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::data::local {

namespace {

using domain::posting::AccountCode;
using domain::posting::ExpenseDoc;
using domain::posting::from;
using domain::posting::MoneyMovementDoc;
using domain::posting::MoneyMovementKind;
using domain::posting::PaymentMode;
using domain::posting::Posting;
using domain::posting::PostingRules;

// ---- money accounts

void createMoneyAccount(StoreContext& context, const SyncOp& op) {
  const records::MoneyAccountRecord record = records::MoneyAccountRecord::fromJson(op.payload);
  const MoneyAccountsCompanion row{
      .name = record.name,
      .kind = record.kind,
      .bankLast4 = record.bankLast4,
      .upiId = record.upiId,
  };
  std::optional<Posting> opening;
  // A zero balance or a missing date leaves `opening` empty, so nothing is posted. The posting is
  // built before the row is written, so a failure while building it comes before this branch has
  // changed anything.
  if (record.openingBalancePaise != 0 && record.openingDate) {
    opening = PostingRules::moneyAccountOpening(op.entityId, from<AccountCode>(record.kind),
                                                record.openingBalancePaise, *record.openingDate);
  }
  // An id that exists already merges by clock, so a late create never undoes a newer rename.
  createOrMerge(context, op, row, op.payload);
  // Posted after the row is in place, and also when the create merged into an existing account:
  // the amount, date and kind come from this payload, not from the stored row.
  if (opening) post(context, *opening);
}

void updateMoneyAccount(StoreContext& context, const SyncOp& op) {
  // The merge readers set a member when its key is among the winners, so an absent key leaves its
  // column alone. A null clears `bank_last4` or `upi_id`, but a null `name` is a FormatError
  // because `str` accepts text alone. The create books the opening under the account code of the
  // kind, so a kind changed here would no longer match that posting.
  lww<MoneyAccountsCompanion>(context, op, [](const Json& winners) {
    MoneyAccountsCompanion row;  // the kind is fixed once created
    merge::str(row.name, winners, "name");
    merge::nstr(row.bankLast4, winners, "bank_last4");
    merge::nstr(row.upiId, winners, "upi_id");
    return row;
  });
}

// No clock: an account once deleted stays deleted; a repeat moves the moment.
void deleteMoneyAccount(StoreContext& context, const SyncOp& op) {
  // The partial row carries `deletedAt` and nothing else, and no posting is made, so an opening
  // booked by the create stays as it was. The moment is the context's clock, not a value of the
  // payload.
  MoneyAccountsCompanion change;
  change.deletedAt = std::optional<core::Moment>(context.now());
  sql::update(context.connection, change, "\"id\" = ?1", {op.entityId});
}

// ---- money movements

MoneyMovementDoc movementDoc(const MoneyMovement& row) {
  // Shared by the create and the cancel, so a movement and its mirror are described from the same
  // columns. A movement without a `fromKind` gets no source account; the target kind is required
  // and converted unconditionally.
  return MoneyMovementDoc{
      .id = row.id,
      .kind = from<MoneyMovementKind>(row.kind),
      .fromAccount = row.fromKind ? std::optional<AccountCode>(from<AccountCode>(*row.fromKind)) : std::nullopt,
      .fromMoneyAccountId = row.fromAccountId,
      .toAccount = from<AccountCode>(row.toKind),
      .toMoneyAccountId = row.toAccountId,
      .amountPaise = row.amountPaise,
      .date = row.movedOn,
  };
}

// Writes the row first, then reads it back and books the journal from what is stored, through the
// same `movementDoc` the cancel uses.
void createMoneyMovement(StoreContext& context, const SyncOp& op) {
  const records::MoneyMovementRecord record = records::MoneyMovementRecord::fromJson(op.payload);
  const MoneyMovementsCompanion row{
      .id = op.entityId,
      .kind = record.kind,
      .fromKind = record.fromKind,
      .fromAccountId = record.fromAccountId,
      .toKind = record.toKind,
      .toAccountId = record.toAccountId,
      .amountPaise = record.amountPaise,
      .movedOn = record.movedOn,
      .note = record.note,
      .createdBy = op.userId,
      .createdByName = record.madeByName,
  };
  // status and cancelled_at are left out: a row that exists keeps them
  sql::insert(context.connection, row, sql::OnConflict::Update);
  // The insert must come first: `requireRow` throws when the id has no row.
  post(context, PostingRules::moneyMovement(movementDoc(requireRow<MoneyMovement>(context, op.entityId))));
}

void cancelMoneyMovement(StoreContext& context, const SyncOp& op) {
  // The callback does not run for a row that is cancelled already, so a second cancel returns
  // before posting. `cancelDate` is the business date of the cancel moment, while the doc still
  // carries the movement's own `movedOn`.
  cancelOnce<MoneyMovement, MoneyMovementsCompanion>(
      context, op, [&](const MoneyMovement& row, const std::string& cancelDate) {
        post(context, PostingRules::moneyMovementCancelled(movementDoc(row), cancelDate));
      });
}

// ---- expenses

ExpenseDoc expenseDoc(const Expense& row) {
  // The doc has no firm, so both callers hand the row's firm to `post` in a PostingTarget.
  return ExpenseDoc{
      .id = row.id,
      .mode = from<PaymentMode>(row.mode),
      .amountPaise = row.amountPaise,
      .paidOn = row.paidOn,
      .moneyAccountId = row.accountId,
  };
}

void createExpense(StoreContext& context, const SyncOp& op) {
  const records::ExpenseRecord record = records::ExpenseRecord::fromJson(op.payload);
  const ExpensesCompanion row{
      .firmId = record.firmId,
      .id = op.entityId,
      .category = record.category,
      .amountPaise = record.amountPaise,
      .mode = record.mode,
      .accountId = record.accountId,
      .paidOn = record.paidOn,
      .note = record.note,
      .createdBy = op.userId,
      .createdByName = record.madeByName,
  };
  // On a repeated create the payload's columns overwrite the stored ones. `status` is not among
  // them, so an expense cancelled earlier does not become active again.
  sql::insert(context.connection, row, sql::OnConflict::Update);
  // every column of the doc was just written from the payload
  const Expense stored = requireRow<Expense>(context, op.entityId);
  post(context, PostingRules::expense(expenseDoc(stored)), PostingTarget{.firmId = stored.firmId});
}

void cancelExpense(StoreContext& context, const SyncOp& op) {
  cancelOnce<Expense, ExpensesCompanion>(context, op, [&](const Expense& row, const std::string& cancelDate) {
    // The mirror takes the firm from the stored row, as the create did, so both journals land in
    // the same firm's books. Dropping the target here would separate them.
    post(context, PostingRules::expenseCancelled(expenseDoc(row), cancelDate), PostingTarget{.firmId = row.firmId});
  });
}

// ---- container returns

void createContainerReturn(StoreContext& context, const SyncOp& op) {
  const records::ContainerReturnRecord record = records::ContainerReturnRecord::fromJson(op.payload);
  const ContainerReturnsCompanion row{
      .id = op.entityId,
      .partyId = record.partyId,
      .itemId = record.itemId,
      .qtyMilli = record.qtyMilli,
      .returnedOn = record.returnedOn,
      .note = record.note,
  };
  sql::insert(context.connection, row, sql::OnConflict::Update);
  // Unlike movements and expenses, this posts from the companion without reading the row back. The
  // three `value()` calls depend on the members being set in the initializer above.
  post(context, PostingRules::containerReturn(op.entityId, row.itemId.value(), row.qtyMilli.value(),
                                              row.returnedOn.value()));
}

// Pairs an entity and an operation with the function that applies it. Movements and expenses have
// a create and a cancel but no update; a container return has a create alone.
constexpr BranchEntry kMoneyEntries[] = {
    {"money_account", "create", createMoneyAccount},
    {"money_account", "update", updateMoneyAccount},
    {"money_account", "delete", deleteMoneyAccount},
    {"money_movement", "create", createMoneyMovement},
    {"money_movement", "cancel", cancelMoneyMovement},
    {"expense", "create", createExpense},
    {"expense", "cancel", cancelExpense},
    {"container_return", "create", createContainerReturn},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid after the return.
std::span<const BranchEntry> moneyBranches() { return kMoneyEntries; }

}  // namespace tamvio::data::local
