#include "data/repositories/billing_repository.h"

#include <algorithm>
#include <chrono>

#include "core/closed_period.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "core/uuid.h"
#include "data/repositories/repository_errors.h"

namespace tamvio::data::repositories {
namespace {

std::shared_ptr<core::Hlc> clockOr(std::shared_ptr<core::Hlc> hlc, const std::string& seriesCode,
                                   const core::Clock& now) {
  if (hlc) return hlc;
  return std::make_shared<core::Hlc>(core::Hlc::nodeIdFor(seriesCode), now);
}

std::optional<std::string> nameOrPhone(const ActiveUser& user) {
  if (!core::trim(user.name).empty()) return user.name;
  if (!core::trim(user.phone).empty()) return user.phone;
  return std::nullopt;
}

bool hasSeriesCode(const session::ActiveBusiness& business) {
  return business.seriesCode && !core::trim(*business.seriesCode).empty();
}

BillingRepository::Options withUser(BillingRepository::Options options, const ActiveUser& user) {
  options.userId = user.id;
  return options;
}

}  // namespace

BillingRepository::BillingRepository(std::string businessId, bool canWrite, local::AppDatabase& database,
                                     std::string makerDeviceId, std::string seriesCode,
                                     std::optional<std::string> madeByName, std::vector<std::string> rights,
                                     domain::rights::UserGrid grid, Clock now, Options options)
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
      now_(std::move(now)) {}

BillingRepository::BillingRepository(const session::ActiveBusiness& business, local::AppDatabase& database,
                                     const ActiveUser& user, Clock now, Options options)
    : BillingRepository(business.id, business.canWrite && hasSeriesCode(business), database, business.deviceId,
                        business.seriesCode.value_or(""), nameOrPhone(user), user.rights, user.grid,
                        std::move(now), withUser(std::move(options), user)) {}

std::string BillingRepository::newId() const { return core::uuidV7(core::toMillis(now_())); }

bool BillingRepository::can(std::string_view right) const {
  return std::find(rights_.begin(), rights_.end(), right) != rights_.end();
}

local::SyncOp BillingRepository::op(std::string entity, std::string opType, std::string entityId,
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

void BillingRepository::require(std::vector<std::string> rights) const {
  if (!canWrite_) throw ReadOnlyDevice();
  if (openPreviews_ > 0) throw PreviewOpen();
  if (std::none_of(rights.begin(), rights.end(), [&](const std::string& right) { return can(right); })) {
    throw NotAllowed(std::move(rights));
  }
}

void BillingRepository::requireAction(std::span<const std::string_view> rows, std::string_view action,
                                      const std::optional<std::string>& firm) const {
  if (grid_.forFirm(firm).canAny(rows, action)) return;
  throw NotAllowed(std::vector<std::string>(rows.begin(), rows.end()));
}

std::string BillingRepository::firstFirmId() const { return core::DeterministicId::firstFirm(businessId_); }

}  // namespace tamvio::data::repositories
