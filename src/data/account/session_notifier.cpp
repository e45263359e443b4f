#include "data/account/session_notifier.h"

#include <QCoro/QCoroTimer>
#include <algorithm>
#include <array>

#include "core/api_exception.h"
#include "core/domain_error.h"
#include "core/uuid.h"
#include "data/local/business_files.h"
#include "data/remote/api_client.h"
#include "domain/rights/standard_grids.h"

namespace tamvio::data::account {
namespace {

using session::ActiveBusiness;
using session::BusinessChoice;
using session::DeviceGrant;
using session::DeviceUser;
using session::Json;
using session::PendingLogin;
using session::Rights;
using session::Session;

constexpr const char* deviceName = "windows device";
constexpr const char* platformName = "windows";
constexpr const char* waitingKey = "retired_businesses.waiting";
constexpr const char* doneKey = "retired_businesses.waiting.done";
constexpr std::array<std::string_view, 5> locales{"en", "hi", "bn", "gu", "mr"};

// The token the server client carries for a value: the active person's, else
// the waiting sign-in's, else none.
std::optional<std::string> tokenFor(const Session& value) {
  if (const DeviceUser* active = value.activeUser(); active != nullptr && !active->token.empty())
    return active->token;
  if (value.pendingLogin()) return value.pendingLogin()->token;
  return std::nullopt;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Rights, view rights and grids per business from the server's entries.
void takeServerRights(DeviceUser& user, const Json& entries) {
  user.rights.clear();
  user.viewRights.clear();
  user.grids.clear();
  if (!entries.is_array()) return;
  for (const Json& entry : entries) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("id");
    if (id == entry.end() || !id->is_string()) continue;
    const std::string businessId = id->get<std::string>();
    user.rights[businessId] = Rights::of(entry);
    user.viewRights[businessId] = Rights::viewOf(entry);
    user.grids[businessId] = domain::rights::gridOfEntry(entry);
  }
}

// The open business as the server's entries now grant it to this computer:
// the write flag and series code of its device there; view only when the
// business is no longer listed, this computer has no device there, or the
// device named is another than the one open (a grant that cannot be read
// counts as none).
ActiveBusiness grantedBusiness(ActiveBusiness business, const Json& entries) {
  business.canWrite = false;
  if (!entries.is_array()) return business;
  for (const Json& entry : entries) {
    if (!entry.is_object() || entry.value("id", Json()) != Json(business.id)) continue;
    const auto device = entry.find("device");
    if (device == entry.end() || !device->is_object()) return business;
    try {
      const DeviceGrant grant = DeviceGrant::fromJson(*device);
      if (grant.id != business.deviceId) return business;
      business.canWrite = grant.canWrite;
      business.seriesCode = grant.seriesCode;
    } catch (const core::FormatError&) {
    }
    return business;
  }
  return business;
}

bool anyoneHolds(const std::vector<DeviceUser>& users, const std::string& businessId) {
  return std::any_of(users.begin(), users.end(),
                     [&](const DeviceUser& user) { return user.rights.contains(businessId); });
}

std::vector<DeviceUser> without(const std::vector<DeviceUser>& users, const std::string& id) {
  std::vector<DeviceUser> kept;
  std::copy_if(users.begin(), users.end(), std::back_inserter(kept), [&](const DeviceUser& user) { return user.id != id; });
  return kept;
}

// Ids that may name files: canonical UUIDs only, each once.
std::vector<std::string> fileIds(const std::vector<std::string>& ids) {
  std::vector<std::string> kept;
  for (const std::string& id : ids)
    if (core::isCanonicalUuid(id) && !contains(kept, id)) kept.push_back(id);
  return kept;
}

QCoro::Task<void> timerWait(std::chrono::milliseconds delay) { co_await QCoro::sleepFor(delay); }

}  // namespace

SessionNotifier::SessionNotifier(platform::Preferences& preferences, platform::CredentialStore& credentials,
                                 remote::ApiClient& api, std::filesystem::path businessFolder, core::Clock clock,
                                 Options options, QObject* parent)
    : QObject(parent),
      store_(preferences, credentials, clock),
      api_(api),
      businessFolder_(std::move(businessFolder)),
      clock_(std::move(clock)),
      verifier_(options.pinIterations),
      wait_(options.wait ? std::move(options.wait) : Wait(timerWait)) {}

SessionNotifier::~SessionNotifier() = default;

const Session& SessionNotifier::current() const {
  if (!value_) throw SessionStateError("not_loaded");
  return *value_;
}

QCoro::Task<void> SessionNotifier::build() {
  try {
    Session loaded = co_await store_.load();
    deleteWaitingRetired();
    api_.setToken(tokenFor(loaded));
    value_ = std::move(loaded);
    error_ = nullptr;
  } catch (...) {
    value_.reset();
    error_ = std::current_exception();
  }
  emit changed();
}

QCoro::Task<void> SessionNotifier::publish(Session next) {
  const std::optional<std::string> before = api_.token();
  api_.setToken(tokenFor(next));
  try {
    co_await store_.save(next);
  } catch (...) {
    api_.setToken(before);
    throw;
  }
  value_ = std::move(next);
  emit changed();
}

QCoro::Task<std::optional<std::string>> SessionNotifier::requestOtp(std::string phone) {
  const Json reply = co_await api_.requestOtp(std::move(phone));
  const auto code = reply.find("dev_code");
  if (!api_.isLoopback() || code == reply.end() || !code->is_string()) co_return std::nullopt;
  co_return code->get<std::string>();
}

QCoro::Task<void> SessionNotifier::verifyOtp(std::string phone, std::string code) {
  const Json reply = co_await api_.verifyOtp(phone, std::move(code), current().installId());
  PendingLogin login = PendingLogin::fromVerifyReply(reply, std::move(phone));
  Session next = current().copyWith({.pendingLogin = std::move(login)});
  co_await publish(std::move(next));
}

// 1. A new salt and verifier. 2. Rights, view rights and grid per business of
// the sign-in. 3. When a business is open: refuse a person without rights in
// it (NotAUserHere, the waiting sign-in dropped), else register this computer
// for the person there. 4. The person replaces any old entry of theirs, at the
// end of the list, active and unlocked. The client's token is put back when
// the registration or the save fails.
QCoro::Task<void> SessionNotifier::setPin(std::string pin) {
  if (!session::PinVerifier::isWellFormedPin(pin)) throw SessionStateError("invalid_pin");
  const Session& start = current();
  if (!start.pendingLogin()) throw SessionStateError("no_pending_login");
  const PendingLogin login = *start.pendingLogin();

  DeviceUser user;
  user.id = login.id;
  user.phone = login.phone;
  user.token = login.token;
  user.name = login.name;
  user.pinSalt = session::PinVerifier::newSalt();
  user.pinHash = verifier_.hashPin(pin, user.pinSalt);
  takeServerRights(user, Json(login.businesses));

  const std::optional<std::string> tokenBefore = api_.token();
  try {
    if (const auto& business = start.business()) {
      if (!user.rights.contains(business->id)) {
        Session next = current().copyWith({.clearPendingLogin = true});
        co_await publish(std::move(next));
        throw NotAUserHere();
      }
      api_.setToken(user.token);
      co_await api_.joinBusiness(business->id, deviceName, platformName);
    }
    std::vector<DeviceUser> users = without(current().users(), user.id);
    users.push_back(user);
    Session next = current().copyWith(
        {.activeUserId = user.id, .locked = false, .users = std::move(users), .clearPendingLogin = true});
    co_await publish(std::move(next));
  } catch (const NotAUserHere&) {
    throw;
  } catch (...) {
    api_.setToken(tokenBefore);
    throw;
  }
}

QCoro::Task<void> SessionNotifier::cancelLogin() {
  Session next = current().copyWith({.clearPendingLogin = true});
  co_await publish(std::move(next));
}

// A good PIN resets the person's count, unlocks and starts a refresh of
// rights; a verifier in an older form is replaced by a new one at once. A
// wrong PIN counts; the fifth in a row removes the person, and when nobody
// left holds the open business it is closed as a sign-out would.
QCoro::Task<void> SessionNotifier::unlock(std::string userId, std::string pin) {
  const DeviceUser* found = current().user(userId);
  if (found == nullptr) throw SessionStateError("user_not_listed");
  DeviceUser user = *found;
  const auto match = verifier_.check(pin, user.pinSalt, user.pinHash);

  std::vector<DeviceUser> users = current().users();
  auto entry = std::find_if(users.begin(), users.end(), [&](const DeviceUser& u) { return u.id == userId; });
  if (match != session::PinVerifier::Match::no) {
    entry->failedPins = 0;
    if (match == session::PinVerifier::Match::outdated) {
      entry->pinSalt = session::PinVerifier::newSalt();
      entry->pinHash = verifier_.hashPin(pin, entry->pinSalt);
    }
    Session next = current().copyWith({.activeUserId = userId, .locked = false, .users = std::move(users)});
    co_await publish(std::move(next));
    startRefresh();
    co_return;
  }

  const int wrong = user.failedPins + 1;
  Session::Changes changes;
  if (wrong >= mostWrongPins) {
    users.erase(entry);
    const Session& now = current();
    changes.clearActiveUser = now.activeUserId() == userId;
    changes.clearBusiness = now.business() && !anyoneHolds(users, now.business()->id);
    if (changes.clearBusiness) changes.clearActiveUser = true;
  } else {
    entry->failedPins = wrong;
  }
  changes.users = std::move(users);
  Session next = current().copyWith(std::move(changes));
  co_await publish(std::move(next));
  throw WrongPin(std::max(0, mostWrongPins - wrong));
}

QCoro::Task<void> SessionNotifier::lock() {
  Session next = current().copyWith({.locked = true});
  co_await publish(std::move(next));
}

QCoro::Task<void> SessionNotifier::logout() {
  const DeviceUser* active = current().activeUser();
  if (active == nullptr) co_return;
  const std::string id = active->id;
  // A test copy's owner has no server account: nothing to sign out of there.
  if (!active->token.empty()) {
    try {
      co_await api_.logout();
    } catch (const core::ApiException&) {
      // Offline or refused: the person still leaves this computer.
    }
  }
  std::vector<DeviceUser> users = without(current().users(), id);
  const bool nobodyLeft = users.empty();
  Session next = current().copyWith(
      {.locked = true, .users = std::move(users), .clearActiveUser = true, .clearBusiness = nobodyLeft});
  co_await publish(std::move(next));
}

QCoro::Task<void> SessionNotifier::setLocale(std::string code) {
  if (std::find(locales.begin(), locales.end(), code) == locales.end()) throw SessionStateError("unknown_locale");
  Session next = current().copyWith({.locale = std::move(code)});
  co_await publish(std::move(next));
}

QCoro::Task<std::vector<BusinessChoice>> SessionNotifier::businesses() {
  const Json reply = co_await api_.me();
  std::vector<BusinessChoice> choices;
  if (const auto entries = reply.find("businesses"); entries != reply.end() && entries->is_array())
    for (const Json& entry : *entries) choices.push_back(BusinessChoice::fromJson(entry));
  co_return choices;
}

// 1. The device grant of the choice, else this computer is registered there
// first. 2. The business opens with it; the active person's rights there are
// the choice's, with "owner" for an owner, until the refresh started at the
// end replaces them.
QCoro::Task<void> SessionNotifier::openBusiness(BusinessChoice choice) {
  if (current().activeUser() == nullptr) throw SessionStateError("no_active_user");
  if (!core::isCanonicalUuid(choice.id)) throw local::InvalidBusinessId(choice.id);
  DeviceGrant grant;
  if (choice.device) {
    grant = *choice.device;
  } else {
    const Json reply = co_await api_.joinBusiness(choice.id, deviceName, platformName);
    grant = DeviceGrant::fromJson(reply.contains("device") ? reply.at("device") : Json());
  }
  const Session& now = current();
  const DeviceUser* active = now.activeUser();
  if (active == nullptr) throw SessionStateError("no_active_user");
  std::vector<DeviceUser> users = now.users();
  for (DeviceUser& user : users) {
    if (user.id != active->id) continue;
    std::vector<std::string> rights = choice.rights;
    if (choice.role == "owner") rights.emplace_back("owner");
    user.rights[choice.id] = std::move(rights);
  }
  Session next = now.copyWith({.business = grant.business(choice.id, choice.name), .users = std::move(users)});
  co_await publish(std::move(next));
  startRefresh();
}

// A new id; the server makes the business with this computer as its first
// device; the active person holds every right there at once, and the set-up
// waits for the business's first opening.
QCoro::Task<void> SessionNotifier::createBusiness(Json setup) {
  if (current().activeUser() == nullptr) throw SessionStateError("no_active_user");
  if (!setup.is_object()) throw SessionStateError("invalid_setup");
  const std::string id = core::uuidV7(core::toMillis(clock_()));
  Json body = setup;
  body["id"] = id;
  body["device_name"] = deviceName;
  body["platform"] = platformName;
  const Json reply = co_await api_.createBusiness(std::move(body));
  const DeviceGrant grant = DeviceGrant::fromJson(reply.contains("device") ? reply.at("device") : Json());

  const Session& now = current();
  const DeviceUser* active = now.activeUser();
  if (active == nullptr) throw SessionStateError("no_active_user");
  std::vector<DeviceUser> users = now.users();
  for (DeviceUser& user : users)
    if (user.id == active->id) user.rights[id] = Rights::all();
  Json pending = setup;
  pending["business_id"] = id;
  const auto name = setup.value("name", std::string());
  Session next =
      now.copyWith({.business = grant.business(id, name), .pendingSetup = std::move(pending), .users = std::move(users)});
  co_await publish(std::move(next));
  startRefresh();
}

QCoro::Task<void> SessionNotifier::switchBusiness() {
  Session next = current().copyWith({.clearBusiness = true});
  co_await publish(std::move(next));
}

QCoro::Task<void> SessionNotifier::finishSetup() {
  Session next = current().copyWith({.clearPendingSetup = true});
  co_await publish(std::move(next));
}

// Made on this computer alone; the server is never asked. The local owner
// chooses a PIN now, so that the copy can be unlocked again after a restart.
QCoro::Task<void> SessionNotifier::startTestCopy(bool keepsGst, bool sampleData, std::string name, std::string pin) {
  if (!session::PinVerifier::isWellFormedPin(pin)) throw SessionStateError("invalid_pin");
  Session next = current().copyWith(testCopyChanges(keepsGst, sampleData, name, pin));
  co_await publish(std::move(next));
}

Session::Changes SessionNotifier::testCopyChanges(bool keepsGst, bool sampleData, const std::string& name,
                                                  const std::string& pin) const {
  const std::int64_t millis = core::toMillis(clock_());
  const std::string businessId = core::uuidV7(millis);

  DeviceUser owner;
  owner.id = core::uuidV7(millis);
  owner.phone = "+910000000000";
  owner.name = "Owner";
  owner.pinSalt = session::PinVerifier::newSalt();
  owner.pinHash = verifier_.hashPin(pin, owner.pinSalt);
  owner.rights[businessId] = Rights::all();

  Json setup{{"name", name}, {"gst_mode", keepsGst ? "regular" : "none"}, {"state_code", "27"},
             {"business_id", businessId}};
  if (sampleData) setup["sample_data"] = true;
  const std::string ownerId = owner.id;
  return {.activeUserId = ownerId,
          .business = ActiveBusiness{.id = businessId, .name = name, .deviceId = core::uuidV7(millis),
                                     .canWrite = true, .seriesCode = "A", .localCopy = true},
          .locked = false,
          .pendingSetup = std::move(setup),
          .users = std::vector<DeviceUser>{std::move(owner)}};
}

QCoro::Task<void> SessionNotifier::takeOverDevice(std::string otherDeviceId, std::string code) {
  const auto& open = current().business();
  if (!open) throw SessionStateError("no_business_open");
  if (open->localCopy) throw SessionStateError("local_copy");
  const ActiveBusiness before = *open;
  const Json reply = co_await api_.takeOverDevice(before.id, before.deviceId, std::move(otherDeviceId), std::move(code));
  const DeviceGrant grant = DeviceGrant::fromJson(reply);
  const Session& now = current();
  if (!now.business() || now.business()->id != before.id) throw SessionStateError("no_business_open");
  Session next = now.copyWith({.business = grant.business(before.id, before.name)});
  co_await publish(std::move(next));
  co_await refreshRights();
}

// Re-reads the active person's businesses from the server: retired ones are
// closed and their files removed; rights, view rights and grids are replaced
// (a business no longer listed leaves none). Offline: no change. A test copy
// has nobody on the server and is not asked about.
QCoro::Task<void> SessionNotifier::refreshRights() {
  const DeviceUser* active = current().activeUser();
  if (active == nullptr || active->token.empty()) co_return;
  if (current().business() && current().business()->localCopy) co_return;
  const std::string id = active->id;

  Json reply;
  try {
    reply = co_await api_.me();
  } catch (const core::ApiException&) {
    co_return;
  }
  if (const auto retired = reply.find("retired_businesses"); retired != reply.end() && retired->is_array()) {
    std::vector<std::string> ids;
    for (const Json& item : *retired)
      if (item.is_string()) ids.push_back(item.get<std::string>());
    if (!ids.empty()) co_await dropRetired(std::move(ids));
  }

  std::vector<DeviceUser> users = current().users();
  const auto entry = std::find_if(users.begin(), users.end(), [&](const DeviceUser& u) { return u.id == id; });
  if (entry == users.end()) co_return;  // signed out meanwhile
  const Json entries = reply.contains("businesses") ? reply.at("businesses") : Json();
  takeServerRights(*entry, entries);
  if (const auto user = reply.find("user"); user != reply.end() && user->is_object())
    if (const auto name = user->find("name"); name != user->end() && name->is_string())
      entry->name = name->get<std::string>();
  Session::Changes changes{.users = std::move(users)};
  // The write flag and series code are the server's to say, as the rights are.
  if (const auto& open = current().business(); open && !open->localCopy) {
    ActiveBusiness granted = grantedBusiness(*open, entries);
    if (granted != *open) changes.business = std::move(granted);
  }
  Session next = current().copyWith(std::move(changes));
  co_await publish(std::move(next));
}

void SessionNotifier::startRefresh() {
  refreshing_.emplace([](SessionNotifier* self) -> QCoro::Task<void> {
    try {
      co_await self->refreshRights();
    } catch (...) {
      // Started without waiting: nobody is there to be told; the next refresh tries again.
    }
  }(this));
}

QCoro::Task<void> SessionNotifier::refreshSettled() {
  if (!refreshing_) co_return;
  QCoro::Task<void> running = std::move(*refreshing_);
  refreshing_.reset();
  co_await std::move(running);
}

bool SessionNotifier::deleteFiles(const std::string& businessId) const {
  try {
    local::deleteBusinessDatabase(businessId, businessFolder_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// 1. An open retired business is closed first. 2. Ids already done are
// skipped. 3. The providers get a moment to close an open database. 4. Each
// file set is deleted; failures wait for the next start. Only canonical ids
// are taken: anything else would never name a file of ours.
QCoro::Task<void> SessionNotifier::dropRetired(std::vector<std::string> ids) {
  ids = fileIds(ids);
  const auto& open = current().business();
  const bool openRetired = open && contains(ids, open->id);
  const std::string openId = openRetired ? open->id : std::string();
  if (openRetired) {
    Session next = current().copyWith({.clearBusiness = true});
    co_await publish(std::move(next));
  }

  std::vector<std::string> done = store_.textList(doneKey);
  std::vector<std::string> toDelete;
  for (const std::string& id : ids)
    if (!contains(done, id)) toDelete.push_back(id);
  if (toDelete.empty()) co_return;
  if (openRetired && contains(toDelete, openId)) co_await wait_(retiredCloseDelay);

  std::vector<std::string> waiting = fileIds(store_.textList(waitingKey));
  for (const std::string& id : toDelete) {
    const bool deleted = deleteFiles(id);
    std::erase(waiting, id);
    if (!deleted) waiting.push_back(id);
  }
  store_.setTextList(waitingKey, waiting);
  for (const std::string& id : toDelete)
    if (!contains(waiting, id)) done.push_back(id);
  store_.setTextList(doneKey, done);
}

void SessionNotifier::deleteWaitingRetired() {
  try {
    const std::vector<std::string> waiting = store_.textList(waitingKey);
    if (waiting.empty()) return;
    std::vector<std::string> failed;
    std::vector<std::string> deleted;
    for (const std::string& id : fileIds(waiting)) (deleteFiles(id) ? deleted : failed).push_back(id);
    store_.setTextList(waitingKey, failed);
    if (!deleted.empty()) {
      std::vector<std::string> done = store_.textList(doneKey);
      done.insert(done.end(), deleted.begin(), deleted.end());
      store_.setTextList(doneKey, done);
    }
  } catch (...) {
    // The application starts anyway; the ids wait for the next start.
  }
}

}  // namespace tamvio::data::account
