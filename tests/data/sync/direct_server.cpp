/*
 * Runs the server's account, business and operation-log code on an in-memory database and offers
 * it to a sync engine as a transport. DirectServer creates logins and answers push and pull after
 * checking the caller's access; DirectTransport passes one device's calls to it and spends at most
 * one armed fault per call. A held call waits on a gate that release opens. A business must be
 * created before others join, because join uses the owner's phone kept from there.
 */
#include "direct_server.h"

#include <string_view>

#include "core/api_exception.h"
#include "devserver/server_error.h"
#include "devserver/server_schema.h"
#include "domain/rights/user_grid.h"

namespace tamvio::data::sync::testing {

namespace {

// A fixed time, so the stamps the server takes from it do not vary between runs.
core::Moment serverClock() { return core::fromMillis(1'775'000'000'000); }

// The JSON as it would cross the wire.
Json wire(const Json& json) { return Json::parse(json.dump()); }

// Refusals keep their status and text as core::ApiException, the type the transport's own faults
// use too; other exceptions pass through.
template <typename F>
Json answering(F&& handle) {
  try {
    return wire(handle());
  } catch (const devserver::ServerError& refusal) {
    throw core::ApiException(refusal.status(), refusal.what());
  }
}

}  // namespace

DirectServer::DirectServer()
    : db_(":memory:"), accounts_(db_, serverClock, {}), businesses_(db_, accounts_, serverClock),
      opLog_(db_, serverClock) {
  devserver::createServerSchema(db_);
}

DeviceLogin DirectServer::createBusiness(const std::string& businessId, const std::string& ownerPhone) {
  // Kept for join, which acts as this owner; creating a second business replaces it.
  ownerPhone_ = ownerPhone;
  const devserver::Caller owner = accounts_.openSession(accounts_.userForPhone(ownerPhone, "Owner"), "install-1");
  const Json grant = businesses_.create(owner, Json{{"id", businessId}, {"name", "Shree Traders"},
                                                    {"gst_mode", "none"}, {"device_name", "windows device"},
                                                    {"platform", "windows"}});
  return DeviceLogin{owner, grant["id"], grant["series_code"]};
}

DeviceLogin DirectServer::join(const std::string& businessId, const std::string& phone, const std::string& installId) {
  // Anyone but the owner is first added through an owner session; the owner needs no such entry.
  if (phone != ownerPhone_) {
    const devserver::Caller owner = accounts_.openSession(accounts_.userForPhone(ownerPhone_, "Owner"), "install-1");
    const devserver::BusinessCaller admin = businesses_.access(owner, businessId, std::nullopt, /*tenantOnly=*/true);
    // A device bins and restores documents only for a person whose grid names
    // the delete: every row in full.
    Json permissions = Json::object();
    for (const std::string_view row : domain::rights::UserGrid::rowNames) permissions[std::string(row)] = {"full"};
    businesses_.addUser(admin, Json{{"phone", phone}, {"role", "secondary_admin"}, {"permissions", permissions}});
  }
  const devserver::Caller person = accounts_.openSession(accounts_.userForPhone(phone, std::nullopt), installId);
  const Json grant = businesses_.join(person, businessId, Json{{"device_name", "windows device"}, {"platform", "windows"}});
  // A computer joins view only; the owner lets this one write.
  businesses_.updateDevice(devserver::BusinessCaller{{}, businessId, {}, "owner", true}, grant["id"],
                           Json{{"can_write", true}});
  return DeviceLogin{person, grant["id"], grant["series_code"]};
}

void DirectServer::setFirmIds(const std::string& businessId, const std::string& userId,
                              const std::optional<std::vector<std::string>>& firmIds) {
  businesses_.setFirmIds(businessId, userId, firmIds);
}

Json DirectServer::push(const DeviceLogin& login, const std::string& tenant, const std::string& device,
                        const Json& ops) {
  return answering([&] {
    // Access is checked inside answering, so a refused device also reaches the caller as an
    // ApiException.
    const devserver::BusinessCaller caller = businesses_.access(login.caller, tenant, device);
    return opLog_.push(caller, Json{{"ops", wire(ops)}})["results"];
  });
}

Json DirectServer::pull(const DeviceLogin& login, const std::string& tenant, const std::string& device,
                        std::int64_t cursor, int limit, bool includeOwn) {
  return answering([&] {
    const devserver::BusinessCaller caller = businesses_.access(login.caller, tenant, device);
    // The firm scope is looked up on each pull, so a change made by setFirmIds counts from the
    // next pull on.
    return opLog_.pull(caller, devserver::PullRequest{cursor, limit, includeOwn}, businesses_.firmScope(caller));
  });
}

void DirectTransport::release() {
  // gate_ is emptied before the gate opens, so whatever runs on opening sees holding() false, and
  // a second release does nothing. The held coroutine keeps its own pointer to the gate.
  if (const auto gate = std::exchange(gate_, nullptr)) gate->open();
}

std::optional<FaultKind> DirectTransport::takeFault(bool isPull) {
  // A repeated page stays armed through pushes, and through pulls until one has stored a page;
  // other faults are spent by the next call of either kind.
  if (armed_ == FaultKind::repeatedPage && (!isPull || !lastPage_)) return std::nullopt;
  return std::exchange(armed_, std::nullopt);
}

QCoro::Task<Json> DirectTransport::push(std::string tenant, std::string deviceId, Json ops) {
  ++calls;
  const auto fault = takeFault(false);
  if (fault == FaultKind::refused) throw core::ApiException(0, "No internet connection.");
  if (fault == FaultKind::serverError) throw core::ApiException(500, "Something went wrong (500).");
  std::shared_ptr<Gate> gate;
  if (fault == FaultKind::heldBefore || fault == FaultKind::heldAfter) gate = gate_ = std::make_shared<Gate>();
  if (fault == FaultKind::heldBefore) co_await gate->wait();
  DirectServer& server = server_;
  // A call held before the server reads login_ only on resuming, so the transport must live until
  // then. From the server's answer on, the coroutine uses its own locals.
  const DeviceLogin login = login_;
  Json results = server.push(login, tenant, deviceId, ops);
  if (fault == FaultKind::heldAfter) co_await gate->wait();
  // The server has already handled the operations, yet the error equals that of a refused call, so
  // the sender cannot tell the two apart.
  if (fault == FaultKind::lostAnswer) throw core::ApiException(0, "No internet connection.");
  co_return results;
}

QCoro::Task<Json> DirectTransport::pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                                        bool includeOwn) {
  ++calls;
  const auto fault = takeFault(true);
  if (fault == FaultKind::refused) throw core::ApiException(0, "No internet connection.");
  if (fault == FaultKind::serverError) throw core::ApiException(503, "Something went wrong (503).");
  // The server is not asked; takeFault lets this fault through only when lastPage_ is set.
  if (fault == FaultKind::repeatedPage) co_return *lastPage_;
  std::shared_ptr<Gate> gate;
  if (fault == FaultKind::heldBefore || fault == FaultKind::heldAfter) gate = gate_ = std::make_shared<Gate>();
  if (fault == FaultKind::heldBefore) co_await gate->wait();
  Json page = server_.pull(login_, tenant, deviceId, cursor, limit, includeOwn);
  // Kept before the answer can be lost, so a later repeated page may be one the device never
  // received.
  lastPage_ = page;
  if (fault == FaultKind::heldAfter) co_await gate->wait();
  if (fault == FaultKind::lostAnswer) throw core::ApiException(0, "No internet connection.");
  co_return page;
}

}  // namespace tamvio::data::sync::testing
