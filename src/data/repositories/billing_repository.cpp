/*
 * Wires the gate to the command modules and runs document previews. Both public constructors end
 * in the private one that takes a finished gate, so the modules are built in one place and share
 * that gate. The session constructor first turns the open business and its user into the plain
 * arguments of the other. A preview builds a second repository around a copied gate and lets the
 * caller's function write through it, in a transaction that is then dropped.
 */
#include "data/repositories/billing_repository.h"

#include "core/text.h"
#include "data/local/sql/connection.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "data/session/active_business.h"

namespace tamvio::data::repositories {
namespace {

// Trimming only decides whether a text is blank; the name or phone is returned as stored, and none
// when both are blank.
std::optional<std::string> nameOrPhone(const ActiveUser& user) {
  if (!core::trim(user.name).empty()) return user.name;
  if (!core::trim(user.phone).empty()) return user.phone;
  return std::nullopt;
}

// A code of blanks counts as none, which makes the session constructor pass canWrite as false.
bool hasSeriesCode(const session::ActiveBusiness& business) {
  return business.seriesCode && !core::trim(*business.seriesCode).empty();
}

// Replaces any userId already in the options, so the id comes from the same user as the rights and
// the grid.
BillingRepository::Options withUser(BillingRepository::Options options, const ActiveUser& user) {
  options.userId = user.id;
  return options;
}

}  // namespace

// Members are initialised in their declared order, not the order written here: the gate must stay
// first, and the items and settings before the documents, which dereference them.
BillingRepository::BillingRepository(std::unique_ptr<RepositoryGate> gate)
    : gate_(std::move(gate)),
      items_(std::make_unique<ItemCommands>(*gate_)),
      money_(std::make_unique<MoneyCommands>(*gate_)),
      parties_(std::make_unique<PartyCommands>(*gate_)),
      places_(std::make_unique<PlaceCommands>(*gate_)),
      settings_(std::make_unique<SettingsCommands>(*gate_)),
      staff_(std::make_unique<StaffCommands>(*gate_)),
      documents_(std::make_unique<DocumentCommands>(*gate_, *items_, *settings_)) {}

BillingRepository::BillingRepository(std::string businessId, bool canWrite, local::AppDatabase& database,
                                     std::string makerDeviceId, std::string seriesCode,
                                     std::optional<std::string> madeByName, std::vector<std::string> rights,
                                     domain::rights::UserGrid grid, Clock now, Options options)
    : BillingRepository(std::make_unique<RepositoryGate>(std::move(businessId), canWrite, database,
                                                         std::move(makerDeviceId), std::move(seriesCode),
                                                         std::move(madeByName), std::move(rights), std::move(grid),
                                                         std::move(now), std::move(options))) {}

BillingRepository::BillingRepository(const session::ActiveBusiness& business, local::AppDatabase& database,
                                     const ActiveUser& user, Clock now, Options options)
    : BillingRepository(business.id, business.canWrite && hasSeriesCode(business), database, business.deviceId,
                        business.seriesCode.value_or(""), nameOrPhone(user), user.rights, user.grid,
                        std::move(now), withUser(std::move(options), user)) {}

BillingRepository::BillingRepository(const BillingRepository& source, PreviewCopy)
    : BillingRepository(
          std::unique_ptr<RepositoryGate>(new RepositoryGate(*source.gate_, RepositoryGate::PreviewCopy{}))) {}

// Defined here because the header only forward-declares the gate and modules, and unique_ptr needs
// their complete types to delete them.
BillingRepository::~BillingRepository() = default;

std::string BillingRepository::newId() const { return gate_->newId(); }
bool BillingRepository::can(std::string_view right) const { return gate_->can(right); }
bool BillingRepository::sharesNumbers() const { return gate_->sharesNumbers(); }

// Locals unwind in reverse order: the rollback runs first, then the hold is released, so the live
// gate counts the preview as open until its writes are gone.
std::optional<BillDetail> BillingRepository::previewBill(const MakeDocument& make) {
  BillingRepository copy(*this, PreviewCopy{});
  // A count rather than a flag, so that one preview ending does not clear another still open; a
  // copied Hold would decrement twice.
  struct Hold {
    int& count;
    explicit Hold(int& c) : count(c) { ++count; }
    ~Hold() { --count; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  } hold(gate_->openPreviews_);
  // Never committed: leaving this scope, by return or by throw, rolls back
  // everything the preview wrote.
  sql::Transaction transaction(gate_->database_.connection());
  const std::string id = make(copy);
  // Read while the transaction is still open, since the rollback removes the document.
  return DocumentReads(gate_->database_).billNow(id);
}

}  // namespace tamvio::data::repositories
