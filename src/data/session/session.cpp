/*
 * Reads and writes the sign-in data and answers what the active user may do in the open business.
 * Stored values and device grants pass through strict helpers that throw core::FormatError, while
 * the rights lists of server entries pass through entryTexts, which drops what it cannot use. A
 * DeviceUser is kept in two halves, toJson and secretsJson, and is whole again only after fromJson
 * and then withSecrets. The rights and grid lookups start from activeUser and the open business's
 * id; changes to a session go through copyWith.
 */
#include "data/session/session.h"

#include <algorithm>

#include "core/domain_error.h"

namespace tamvio::data::session {
namespace {

using domain::rights::UserGrid;

// Never returns, so callers may use a value straight after the test that guards it.
[[noreturn]] void malformed(std::string_view what) {
  throw core::FormatError("sign-in data: " + std::string(what));
}

// A key that holds null counts as present here. The reference points into the given object and
// must not outlive it.
const Json& requireMember(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) malformed(std::string("missing ") + key);
  return *found;
}

std::string requireText(const Json& object, const char* key) {
  const Json& value = requireMember(object, key);
  if (!value.is_string()) malformed(std::string(key) + " is not a text");
  return value.get<std::string>();
}

// Absent or null: none; a text: the text; anything else is malformed.
std::optional<std::string> optionalText(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) malformed(std::string(key) + " is not a text");
  return found->get<std::string>();
}

// One wrong item refuses the whole list, unlike entryTexts, which skips it.
std::vector<std::string> textList(const Json& value, std::string_view what) {
  if (!value.is_array()) malformed(std::string(what) + " is not a list");
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const Json& item : value) {
    if (!item.is_string()) malformed(std::string(what) + " holds a value that is not a text");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// An object of business id to something, absent meaning empty.
const Json* optionalObject(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  if (!found->is_object()) malformed(std::string(key) + " is not an object");
  return &*found;
}

// The key doubles as the name in error messages, so a bad list is reported by its key and not by
// its business.
RightsByBusiness rightsMap(const Json& object, const char* key) {
  RightsByBusiness map;
  if (const Json* byBusiness = optionalObject(object, key))
    for (const auto& [business, names] : byBusiness->items()) map[business] = textList(names, key);
  return map;
}

Json rightsJson(const RightsByBusiness& map) {
  // Set to an object up front, since a default Json is null and an empty map should be written as
  // {}.
  Json json = Json::object();
  for (const auto& [business, names] : map) json[business] = names;
  return json;
}

// A server entry's list of texts under `key`; absent, null or odd: none.
std::vector<std::string> entryTexts(const Json& entry, const char* key) {
  std::vector<std::string> texts;
  if (!entry.is_object()) return texts;
  const auto found = entry.find(key);
  if (found == entry.end() || !found->is_array()) return texts;
  for (const Json& item : *found)
    if (item.is_string()) texts.push_back(item.get<std::string>());
  return texts;
}

// The range is tested on 64 bits before the value is narrowed to int, so a huge count is refused
// instead of being cut down to a small one. 1000 itself still passes.
int failedPinsOf(const Json& value) {
  if (!value.is_number_integer()) malformed("failed_pins is not a whole number");
  const auto count = value.get<std::int64_t>();
  if (count < 0 || count > 1000) malformed("failed_pins is out of range");
  return static_cast<int>(count);
}

}  // namespace

Json DeviceUser::toJson() const {
  Json json;
  json["id"] = id;
  json["phone"] = phone;
  json["name"] = name ? Json(*name) : Json(nullptr);
  json["rights"] = rightsJson(rights);
  json["view_rights"] = rightsJson(viewRights);
  Json gridsJson = Json::object();
  for (const auto& [business, grid] : grids) gridsJson[business] = grid.toJson();
  json["grids"] = std::move(gridsJson);
  return json;
}

DeviceUser DeviceUser::fromJson(const Json& json) {
  if (!json.is_object()) malformed("a user is not an object");
  // The secrets keep their defaults here, empty texts and a count of 0, until withSecrets fills
  // them in.
  DeviceUser user;
  user.id = requireText(json, "id");
  user.phone = requireText(json, "phone");
  user.name = optionalText(json, "name");
  user.rights = rightsMap(json, "rights");
  user.viewRights = rightsMap(json, "view_rights");
  if (const Json* grids = optionalObject(json, "grids"))
    for (const auto& [business, grid] : grids->items()) user.grids[business] = UserGrid::fromJson(grid);
  return user;
}

// All four keys are written even when empty. withSecrets takes an empty text as a value, so
// reading such an entry clears the field; only an absent or null key keeps the old one.
Json DeviceUser::secretsJson() const {
  Json json;
  json["token"] = token;
  json["pin_hash"] = pinHash;
  json["pin_salt"] = pinSalt;
  json["failed_pins"] = failedPins;
  return json;
}

DeviceUser DeviceUser::withSecrets(const Json& secrets) const {
  if (!secrets.is_object()) malformed("a credential entry is not an object");
  // The changes go to a copy, so an entry that turns out malformed halfway leaves this user as it
  // was.
  DeviceUser user = *this;
  if (auto token = optionalText(secrets, "token")) user.token = std::move(*token);
  if (auto hash = optionalText(secrets, "pin_hash")) user.pinHash = std::move(*hash);
  if (auto salt = optionalText(secrets, "pin_salt")) user.pinSalt = std::move(*salt);
  if (const auto count = secrets.find("failed_pins"); count != secrets.end() && !count->is_null())
    user.failedPins = failedPinsOf(*count);
  return user;
}

PendingLogin PendingLogin::fromVerifyReply(const Json& reply, std::string phone) {
  if (!reply.is_object()) throw core::FormatError("sign-in reply is not an object");
  const auto user = reply.find("user");
  if (user == reply.end() || !user->is_object()) throw core::FormatError("sign-in reply has no user");
  const auto id = user->find("id");
  const auto token = reply.find("token");
  // Order matters: each end() test stands before the access to the same iterator, and || stops at
  // the first failure.
  if (id == user->end() || !id->is_string() || token == reply.end() || !token->is_string())
    throw core::FormatError("sign-in reply lacks the user id or the token");
  PendingLogin login;
  login.id = id->get<std::string>();
  login.phone = std::move(phone);
  login.token = token->get<std::string>();
  // From here on nothing is refused: a name that is not a text is left empty, and business entries
  // that are not objects are skipped. The entries kept are stored whole.
  if (const auto name = user->find("name"); name != user->end() && name->is_string())
    login.name = name->get<std::string>();
  if (const auto businesses = reply.find("businesses"); businesses != reply.end() && businesses->is_array())
    for (const Json& entry : *businesses)
      if (entry.is_object()) login.businesses.push_back(entry);
  return login;
}

const std::vector<std::string>& Rights::all() {
  // Built on first use and kept until the program ends, so the returned reference stays valid. The
  // order of the names is part of what callers get.
  static const std::vector<std::string> names{"billing",   "stock",    "parties",    "items", "purchases",
                                              "collection", "orders",  "attendance", "expenses", "reports",
                                              "settings",  "users",    "bill_history", "owner", "admin"};
  return names;
}

std::vector<std::string> Rights::of(const Json& entry) {
  std::vector<std::string> names = entryTexts(entry, "rights");
  // Stays empty when the role is absent or not a text, and then no name is added.
  std::string role;
  if (entry.is_object())
    if (const auto found = entry.find("role"); found != entry.end() && found->is_string())
      role = found->get<std::string>();
  // With rights ["billing"], the role "owner" gives billing, owner, admin, and "secondary_admin"
  // gives billing, admin.
  if (role == "owner") names.emplace_back("owner");
  if (role == "owner" || role == "secondary_admin") names.emplace_back("admin");
  return names;
}

std::vector<std::string> Rights::viewOf(const Json& entry) { return entryTexts(entry, "view_rights"); }

// Starts from a full copy, so a field that the changes do not name carries over. An empty optional
// means "leave as it is", which is why the fields that can be empty need a clear flag of their
// own. The fields are not checked against each other: a new user list may lack the active user id,
// and activeUser then gives nullptr.
Session Session::copyWith(Changes changes) const {
  Fields next = fields_;
  if (changes.users) next.users = std::move(*changes.users);
  if (changes.clearActiveUser) next.activeUserId.reset();
  else if (changes.activeUserId) next.activeUserId = std::move(changes.activeUserId);
  if (changes.locked) next.locked = *changes.locked;
  if (changes.clearBusiness) next.business.reset();
  else if (changes.business) next.business = std::move(changes.business);
  if (changes.locale) next.locale = std::move(*changes.locale);
  if (changes.clearPendingSetup) next.pendingSetup.reset();
  else if (changes.pendingSetup) next.pendingSetup = std::move(changes.pendingSetup);
  if (changes.clearPendingLogin) next.pendingLogin.reset();
  else if (changes.pendingLogin) next.pendingLogin = std::move(changes.pendingLogin);
  return Session(std::move(next));
}

// The pointer leads into this session's own list, so it must not be used once the session is gone
// or assigned anew.
const DeviceUser* Session::user(std::string_view id) const {
  const auto found = std::find_if(fields_.users.begin(), fields_.users.end(),
                                  [&](const DeviceUser& user) { return user.id == id; });
  return found == fields_.users.end() ? nullptr : &*found;
}

const DeviceUser* Session::activeUser() const {
  return fields_.activeUserId ? user(*fields_.activeUserId) : nullptr;
}

// The lock state plays no part here, nor in grid. The list is a copy, which visibleRights extends
// freely.
std::vector<std::string> Session::rights() const {
  const DeviceUser* active = activeUser();
  if (!fields_.business || active == nullptr) return {};
  const auto found = active->rights.find(fields_.business->id);
  return found == active->rights.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> Session::visibleRights() const {
  std::vector<std::string> names = rights();
  const DeviceUser* active = activeUser();
  // Both empty cases of rights() meet here: without a business or user the answer stays empty, but
  // a user who merely has no rights entry still gets the view rights. A name held in both lists
  // appears twice.
  if (!fields_.business || active == nullptr) return names;
  if (const auto found = active->viewRights.find(fields_.business->id); found != active->viewRights.end())
    names.insert(names.end(), found->second.begin(), found->second.end());
  return names;
}

UserGrid Session::grid() const {
  const DeviceUser* active = activeUser();
  if (!fields_.business || active == nullptr) return UserGrid{};
  const auto found = active->grids.find(fields_.business->id);
  return found == active->grids.end() ? UserGrid{} : found->second;
}

DeviceGrant DeviceGrant::fromJson(const Json& json) {
  if (!json.is_object()) throw core::FormatError("device grant is not an object");
  DeviceGrant grant;
  grant.id = requireText(json, "id");
  // Absent or null leaves canWrite false, so such a grant is view only; a 1 or the text "true" is
  // refused rather than converted.
  if (const auto canWrite = json.find("can_write"); canWrite != json.end() && !canWrite->is_null()) {
    if (!canWrite->is_boolean()) malformed("can_write is not a boolean");
    grant.canWrite = canWrite->get<bool>();
  }
  grant.seriesCode = optionalText(json, "series_code");
  return grant;
}

ActiveBusiness DeviceGrant::business(std::string businessId, std::string name) const {
  // localCopy is not named and so stays false. The initializers must follow the order in which
  // ActiveBusiness declares its members.
  return ActiveBusiness{.id = std::move(businessId), .name = std::move(name), .deviceId = id, .canWrite = canWrite,
                        .seriesCode = seriesCode};
}

BusinessChoice BusinessChoice::fromJson(const Json& entry) {
  if (!entry.is_object()) throw core::FormatError("business entry is not an object");
  BusinessChoice choice;
  choice.id = requireText(entry, "id");
  choice.name = requireText(entry, "name");
  choice.role = requireText(entry, "role");
  // The names as the server sent them, without the "owner" and "admin" that Rights::of adds for
  // the role.
  choice.rights = entryTexts(entry, "rights");
  // A null device reads like an absent one, but a device that is present and malformed refuses the
  // whole entry.
  if (const auto device = entry.find("device"); device != entry.end() && !device->is_null())
    choice.device = DeviceGrant::fromJson(*device);
  return choice;
}

// Stricter than ActiveBusiness::fromJson, which fills in absent keys: here a missing name, device
// id, can_write or series_code is an error. ActiveBusiness::toJson writes all of them, so its
// output passes.
ActiveBusiness storedBusinessFromJson(const Json& json) {
  if (!json.is_object()) malformed("the business is not an object");
  ActiveBusiness business;
  business.id = requireText(json, "id");
  business.name = requireText(json, "name");
  business.deviceId = requireText(json, "device_id");
  const Json& canWrite = requireMember(json, "can_write");
  if (!canWrite.is_boolean()) malformed("can_write is not a boolean");
  business.canWrite = canWrite.get<bool>();
  // optionalText alone would take a missing key for "no code"; this call insists that the key is
  // there, while null still reads as none.
  requireMember(json, "series_code");
  business.seriesCode = optionalText(json, "series_code");
  // toJson leaves the key out when it is false, so absence is normal here; a null, however, is
  // refused.
  if (const auto local = json.find("local_copy"); local != json.end()) {
    if (!local->is_boolean()) malformed("local_copy is not a boolean");
    business.localCopy = local->get<bool>();
  }
  return business;
}

}  // namespace tamvio::data::session
