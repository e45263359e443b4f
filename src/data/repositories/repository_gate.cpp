/*
 * Decides whether a change may be recorded and turns it into a stamped record. The require methods
 * test rights and grid, and either return silently or throw. op tests the device, open previews
 * and the closed period, then builds the record and hands it back; recordCancel also stores it.
 * The grid checks look at neither the device nor open previews, so those refusals come from
 * require or op.
 */
#include "data/repositories/repository_gate.h"

#include <algorithm>
#include <chrono>

#include "core/closed_period.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "core/uuid.h"
#include "data/local/records/money_records.h"
#include "data/local/records/record_json.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/godowns_table.h"
#include "data/repositories/repository_errors.h"

namespace tamvio::data::repositories {
namespace {

std::shared_ptr<core::Hlc> clockOr(std::shared_ptr<core::Hlc> hlc, const std::string& seriesCode,
                                   const core::Clock& now) {
  if (hlc) return hlc;
  return std::make_shared<core::Hlc>(core::Hlc::nodeIdFor(seriesCode), now);
}

}  // namespace

// Members are initialised in the order the header declares them, which this list follows: hlc_
// reads the already filled seriesCode_, and now_ comes last because store_ and clockOr still need
// the parameter before it is moved from. Reordering the fields could hand them an emptied clock or
// code.
RepositoryGate::RepositoryGate(std::string businessId, bool canWrite, local::AppDatabase& database,
                               std::string makerDeviceId, std::string seriesCode, std::optional<std::string> madeByName,
                               std::vector<std::string> rights, domain::rights::UserGrid grid, Clock now,
                               Options options)
    : database_(database),
      store_(database, now),
      businessId_(std::move(businessId)),
      makerDeviceId_(std::move(makerDeviceId)),
      seriesCode_(std::move(seriesCode)),
      canWrite_(canWrite),
      sharedNumbers_(std::move(options.sharedNumbers)),
      booksClosedUntil_(std::move(options.booksClosedUntil)),
      userId_(std::move(options.userId)),
      madeByName_(std::move(madeByName)),
      rights_(std::move(rights)),
      grid_(std::move(grid)),
      firmId_(std::move(options.firmId)),
      hlc_(clockOr(std::move(options.hlc), seriesCode_, now)),
      now_(std::move(now)) {
  // The clock starts above every stamp the file holds, so it never goes back across a restart.
  if (const std::optional<std::string> highest = store_.highestStamp()) hlc_->resume(*highest);
}


// Shares the database and the stamp clock with the source, so that clock needs no second resume,
// but builds a store of its own. openPreviews_ starts at 0 here: a count above 0 on the source
// stops the source's records, not the copy's.
RepositoryGate::RepositoryGate(const RepositoryGate& source, PreviewCopy)
    : database_(source.database_),
      store_(source.database_, source.now_),
      businessId_(source.businessId_),
      makerDeviceId_(source.makerDeviceId_),
      seriesCode_(source.seriesCode_),
      canWrite_(source.canWrite_),
      sharedNumbers_(source.sharedNumbers_),
      booksClosedUntil_(source.booksClosedUntil_),
      userId_(source.userId_),
      madeByName_(source.madeByName_),
      rights_(source.rights_),
      grid_(source.grid_),
      firmId_(source.firmId_),
      hlc_(source.hlc_),
      now_(source.now_),
      previewing_(true) {}

std::string RepositoryGate::newId() const { return core::uuidV7(core::toMillis(now_())); }

bool RepositoryGate::can(std::string_view right) const {
  return std::find(rights_.begin(), rights_.end(), right) != rights_.end();
}

// Every refusal comes before hlc_->next(), so a refused change uses up no stamp. The closed-period
// test reads entity, opType and payload and must stay ahead of the moves that empty them.
local::SyncOp RepositoryGate::op(std::string entity, std::string opType, std::string entityId,
                                    core::JsonObject payload) {
  if (!canWrite_) throw ReadOnlyDevice();
  if (openPreviews_ > 0) throw PreviewOpen();
  if (core::ClosedPeriod::refuses(entity, opType, payload, booksClosedUntil_)) throw PeriodClosed(*booksClosedUntil_);
  return local::SyncOp{
      .opId = newId(),
      .entity = std::move(entity),
      .entityId = std::move(entityId),
      .opType = std::move(opType),
      .payload = std::move(payload),
      .hlc = hlc_->next(),
      .userId = userId_,
  };
}

// One held right is enough: with "owner" and "billing" listed, a user holding only "billing"
// passes. An empty list lets nobody through, since none_of is true for it.
void RepositoryGate::require(std::vector<std::string> rights) const {
  if (!canWrite_) throw ReadOnlyDevice();
  if (openPreviews_ > 0) throw PreviewOpen();
  if (std::none_of(rights.begin(), rights.end(), [&](const std::string& right) { return can(right); })) {
    throw NotAllowed(std::move(rights));
  }
}

void RepositoryGate::requireAction(std::span<const std::string_view> rows, std::string_view action,
                                      const std::optional<std::string>& firm) const {
  if (grid_.forFirm(firm).canAny(rows, action)) return;
  throw NotAllowed(std::vector<std::string>(rows.begin(), rows.end()));
}

std::string RepositoryGate::firstFirmId() const { return core::DeterministicId::firstFirm(businessId_); }

// A null firm is checked under the first firm's id, so a user kept out of that firm is also kept
// out of documents without one. The rights only fill the refusal; they are not tested.
void RepositoryGate::requireFirm(const std::optional<std::string>& firm, std::vector<std::string> rights) const {
  if (!grid_.canFirm(firm ? *firm : firstFirmId())) throw NotAllowed(std::move(rights));
}

void RepositoryGate::requireSavedChange(std::span<const std::string_view> rows, std::string_view action,
                                           const std::optional<std::string>& firm) const {
  if (can("owner")) return;
  // A grid without a permission map allows everything else, but not this.
  if (grid_.permissions.has_value() && grid_.forFirm(firm).canAny(rows, action)) return;
  throw NotAllowed(std::vector<std::string>(rows.begin(), rows.end()));
}

// The result can still be null, when the gate itself has no current firm to fall back on.
std::optional<std::string> RepositoryGate::godownFirm(const std::optional<std::string>& godownId) {
  if (!godownId) return firmId_;
  const auto godown = sql::findById<local::Godown>(database_.connection(), *godownId);
  if (!godown || !godown->firmId) return firmId_;
  return godown->firmId;
}

// The cancel passes op like other records, so a view-only device, an open preview or a closed
// period throws before the store is touched.
void RepositoryGate::recordCancel(std::string entity, const std::string& id) {
  const local::records::CancelRecord record{.cancelledAt = local::records::utcText(now_())};
  store_.record(op(std::move(entity), "cancel", id, record.toJson()));
}

}  // namespace tamvio::data::repositories
