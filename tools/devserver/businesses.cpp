/*
 * Keeps the businesses of the server with their members, roles and devices, and decides who may
 * act in them. A request first goes through access, which checks membership and device and returns
 * the BusinessCaller that the managing methods take; those then call requireAdmin where rights
 * over people or devices are needed. What a person may do is a role plus a JSON grid stored in the
 * member row; gridWith checks changes to it and putGrid serves it. Devices are tied to an
 * installation id, which takeOver can move from one device to another. The database is the shared
 * state, so each call reads it afresh.
 */
#include "devserver/businesses.h"

#include <algorithm>
#include <map>

#include "core/text.h"
#include "core/uuid.h"
#include "data/local/sql/connection.h"
#include "domain/rights/standard_grids.h"

namespace tamvio::devserver {

namespace {

using data::sql::Statement;

// No permission map: the person may do every action that their plain rights
// allow (a present but empty map would allow nothing). The standard roles have
// no ready-made grids, so this is every new person's grid until one is sent.
Json defaultGrid() {
  // Null firm ids mean that no list was set: firmScope then returns nullopt. An empty array is
  // different and gives an empty list.
  return Json{{"permissions", nullptr}, {"scope", "all"}, {"firm_ids", nullptr},
              {"firm_permissions", Json::object()}};
}

// The grid keys of a request body over a base grid; each present key is
// checked. A null permission map lifts the grid.
Json gridWith(Json grid, const Json& body) {
  // The grid is a copy, so the caller's base stays as it was. A key that is present replaces the
  // old value whole and is not merged: sending permissions with one row drops the other rows. Keys
  // that are absent keep their base value, and unknown keys are ignored.
  if (body.contains("permissions")) {
    const Json& permissions = body["permissions"];
    if (!permissions.is_object() && !permissions.is_null()) {
      throw invalidField("permissions", "Permissions must be an object.");
    }
    grid["permissions"] = permissions;
  }
  if (body.contains("scope")) {
    if (!body["scope"].is_string()) throw invalidField("scope", "Scope must be a text.");
    grid["scope"] = body["scope"];
  }
  if (body.contains("firm_ids")) {
    const Json& ids = body["firm_ids"];
    // Null and an empty array both pass, though firmScope tells them apart.
    const bool valid = ids.is_null() || (ids.is_array() && std::all_of(ids.begin(), ids.end(), [](const Json& id) {
                                           return id.is_string();
                                         }));
    if (!valid) throw invalidField("firm_ids", "Firm ids must be a list of ids.");
    grid["firm_ids"] = ids;
  }
  if (body.contains("firm_permissions")) {
    if (!body["firm_permissions"].is_object()) {
      throw invalidField("firm_permissions", "Firm permissions must be an object.");
    }
    grid["firm_permissions"] = body["firm_permissions"];
  }
  return grid;
}

// A value of the wrong type counts as missing. Required fields therefore pass an empty fallback
// and refuse it afterwards, while optional ones quietly take their default.
std::string textOr(const Json& body, const char* key, const std::string& fallback) {
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// A, B, ..., Z, AA, AB, ...: the n-th device's series code, n from 0.
std::string seriesCode(std::int64_t n) {
  // Letters are built from the right, in a base 26 that has no zero, hence the n - 1. For n = 0
  // the loop sees 1 and gives "A"; for 25 it sees 26 and gives "Z"; for 26 it sees 27, puts down
  // 'A', goes on with 26 / 26 = 1 and puts another 'A' in front, giving "AA".
  std::string code;
  for (++n; n > 0; n = (n - 1) / 26) code.insert(code.begin(), static_cast<char>('A' + (n - 1) % 26));
  return code;
}


// The grid keys of a person as they are served. The owner's grid never
// narrows what the owner may do: no permission map, none per firm, whatever
// a row stored (businesses made before kept an empty map there).
void putGrid(Json& into, const std::string& role, const Json& stored) {
  // The stored keys are written over what the object already holds, so the owner's exception has
  // to come after this loop.
  for (const auto& [key, value] : stored.items()) into[key] = value;
  if (role == "owner") {
    into["permissions"] = nullptr;
    into["firm_permissions"] = Json::object();
  }
}

// Whether a change body would give a person a permission map (here or in a firm).
bool narrows(const Json& body) {
  // A null permission map lifts the limits and so does not narrow, but an empty one does, because
  // it allows nothing. Firm permissions are the other way round: the empty object means no limits
  // per firm, and anything else, null included, counts as narrowing.
  const auto permissions = body.find("permissions");
  const auto firms = body.find("firm_permissions");
  return (permissions != body.end() && !permissions->is_null()) ||
         (firms != body.end() && !(firms->is_object() && firms->empty()));
}


// The rows every role's ticks are shown in, by group, with the actions each
// offers. Which ticks a role may not change differs per role (lockedFor).
struct RowOffer {
  // The key is the name under which the row's ticks are stored in a permission map; the group only
  // sorts rows for display.
  const char* key;
  const char* group;
  std::vector<std::string> actions;
};
// The table is a local static, made on the first call, so the returned reference stays valid for
// the rest of the program.
const std::vector<RowOffer>& rowOffers() {
  const std::vector<std::string> documents{"view", "create", "edit", "share", "cancel", "delete"};
  static const std::vector<RowOffer> rows{
      {"sale_invoice", "sale", documents},
      {"sale_docs", "sale", documents},
      {"sale_order", "sale", documents},
      {"counter", "sale", documents},  // a sale is governed by this row too, so its ticks are the same
      {"purchase_docs", "purchase", documents},
      {"parties", "party", {"view", "create", "edit", "delete"}},
      {"party_balance", "party", {"view"}},
      {"loyalty", "party", {"view", "edit"}},
      {"items", "items", {"view", "create", "edit", "delete"}},
      {"stock", "items", {"view", "create", "edit", "delete"}},
      {"item_sale_price", "items", {"view", "edit"}},
      {"item_purchase_price", "items", {"view", "edit"}},
      {"expenses", "expenses_reports", {"view", "create", "edit", "delete"}},
      {"reports", "expenses_reports", {"view", "share"}},
      {"attendance", "admin", {"view", "create", "edit", "delete"}},
      {"settings", "admin", {"full"}},
      {"users", "admin", {"full"}},
      {"bill_history", "admin", {"view"}},
  };
  return rows;
}

Json gridJson(const domain::rights::Permissions& rows) {
  Json grid = Json::object();
  for (const auto& [row, actions] : rows) grid[row] = actions;
  return grid;
}

// Every row of the grid with the same actions.
Json everyRow(const std::vector<std::string>& actions) {
  // The actions are written as given, whatever each row offers: with "full", the reports row gets
  // "full" although it offers only view and share.
  Json grid = Json::object();
  for (const RowOffer& row : rowOffers()) grid[row.key] = actions;
  return grid;
}

// A built-in role's definition as the users page shows it: its standard
// ticks (or the business's own, once saved), and either presets (admins and
// CAs choose among a few) or the rows to tick one by one.
Json roleDefinition(const std::string& role, const std::optional<Json>& saved) {
  // When there are no standard ticks for the role, an empty map stands in, so the definition has a
  // permissions key in either case.
  Json definition = {{"role", role},
                     {"permissions", gridJson(domain::rights::standardPermissions(role).value_or(
                                         domain::rights::Permissions{}))},
                     {"scope", std::string(domain::rights::standardScope(role))}};
  // Saved ticks replace the standard ones whole, so a row missing from the saved map does not fall
  // back to its standard actions.
  if (saved) {
    if (saved->contains("permissions")) definition["permissions"] = (*saved)["permissions"];
    if (saved->contains("scope")) definition["scope"] = (*saved)["scope"];
  }
  if (role == "secondary_admin") {
    // Starts with every row lacking cancel and delete; the loop below then overwrites the two rows
    // whose only action is "full", which would otherwise hold actions they do not offer.
    Json noDelete = everyRow({"view", "create", "edit", "share"});
    // Only the rows that hold no record to cancel or delete get everything.
    for (const char* row : {"settings", "users"}) noDelete[row] = Json::array({"full"});
    definition["presets"] = Json{{"delete", everyRow({"full"})}, {"no_delete", noDelete}};
    // Returns before the rows are built, so a role that has presets carries no rows key.
    return definition;
  }
  if (role == "accountant") {
    definition["presets"] = Json{{"view", everyRow({"view"})}, {"full", everyRow({"full"})}};
    return definition;
  }
  // The remaining roles are ticked row by row. Both lock lists are present in every row, even when
  // empty, while "limited" appears only where it is true.
  Json rows = Json::array();
  for (const RowOffer& offer : rowOffers()) {
    Json row = {{"key", offer.key},   {"group", offer.group},           {"actions", offer.actions},
                {"locked_on", Json::array()}, {"locked_off", Json::array()}};
    const std::string key = offer.key;
    // A tick that is locked on cannot be taken away: billing keeps its view of sale invoices, as
    // the stock keeper keeps the view of items below.
    if (role == "billing" && key == "sale_invoice") row["locked_on"] = Json::array({"view"});
    if (role == "billing" && key == "reports") row["limited"] = true;
    if (role == "stock_keeper" && key == "items") row["locked_on"] = Json::array({"view"});
    rows.push_back(std::move(row));
  }
  definition["rows"] = std::move(rows);
  return definition;
}

}  // namespace

// The plain rights that each built-in role holds; a custom role holds none
// of them (its grid says what it may do). The client adds "owner" and
// "admin" from the role itself.
const std::vector<std::string>& rightsOf(const std::string& role) {
  // A static empty list, because the function returns a reference and needs something lasting to
  // refer to for a role outside the table.
  static const std::vector<std::string> none;
  static const std::map<std::string, std::vector<std::string>> table = {
      {"owner", {"billing", "stock", "parties", "items", "purchases", "collection", "orders", "attendance",
                 "expenses", "reports", "settings", "users", "bill_history"}},
      {"secondary_admin", {"billing", "stock", "parties", "items", "purchases", "collection", "orders",
                           "attendance", "expenses", "reports", "settings", "users", "bill_history"}},
      {"billing", {"billing", "parties", "collection", "orders"}},
      {"cashier", {"billing", "collection"}},
      {"stock_keeper", {"stock", "items", "purchases"}},
      {"field_salesman", {"orders", "collection", "parties"}},
      {"accountant", {"reports", "expenses", "collection", "purchases", "parties", "bill_history"}},
  };
  const auto found = table.find(role);
  return found == table.end() ? none : found->second;
}

// Goes by the role's name alone. requireAdmin also accepts the "users" right, which in the table
// above only these same two roles hold.
bool isAdminRole(const std::string& role) { return role == "owner" || role == "secondary_admin"; }

Businesses::Businesses(data::sql::Connection& db, Accounts& accounts, core::Clock clock)
    : db_(db), accounts_(accounts), clock_(std::move(clock)) {}

// The lookup goes by id alone and checks neither the business nor the revoked mark. The other
// methods here call it only after they have settled both.
Json Businesses::grant(const std::string& deviceId) const {
  Statement device(db_, "SELECT can_write, series_code FROM devices WHERE id = ?1");
  device.bind(1, deviceId);
  if (!device.step()) throw ServerError(404, "No such device here.");
  return Json{{"id", deviceId}, {"can_write", device.integer(0) != 0}, {"series_code", device.text(1)}};
}

// The join with the members table doubles as the access check: without a membership there is no
// row, and the answer is 403.
Json Businesses::entry(const std::string& businessId, const std::string& userId, const std::string& installId) const {
  Statement row(db_,
                "SELECT b.name, m.role, m.grid FROM businesses b JOIN members m ON m.business_id = b.id "
                "WHERE b.id = ?1 AND m.user_id = ?2");
  row.bind(1, businessId).bind(2, userId);
  if (!row.step()) throw ServerError(403, "You are not a user of this business.");
  const std::string role = row.text(1);
  const Json grid = Json::parse(row.text(2));
  // The device starts as null and stays so when this installation has no live device in the
  // business.
  Json entry = {{"id", businessId}, {"name", row.text(0)}, {"role", role}, {"rights", rightsOf(role)},
                {"view_rights", Json::array()}, {"device", nullptr}};
  // A revoked device is passed over here, so a removed computer sees the business without a
  // device.
  Statement device(db_, "SELECT id FROM devices WHERE business_id = ?1 AND install_id = ?2 AND revoked = 0");
  device.bind(1, businessId).bind(2, installId);
  if (device.step()) entry["device"] = grant(device.text(0));
  putGrid(entry, role, grid);
  return entry;
}

Json Businesses::entriesFor(const Caller& caller) const {
  Json entries = Json::array();
  // The membership rows supply the ids, and rowid keeps the list in a steady order from call to
  // call.
  Statement ids(db_, "SELECT business_id FROM members WHERE user_id = ?1 ORDER BY rowid");
  ids.bind(1, caller.userId);
  while (ids.step()) entries.push_back(entry(ids.text(0), caller.userId, caller.installId));
  return entries;
}

Json Businesses::retiredFor(const std::string& userId) const {
  Json ids = Json::array();
  // These rows are written by removeUser and deleted again when addUser brings the person back.
  Statement retired(db_, "SELECT business_id FROM retired WHERE user_id = ?1 ORDER BY rowid");
  retired.bind(1, userId);
  while (retired.step()) ids.push_back(retired.text(0));
  return ids;
}

// Expects the business to exist, since the counter is read without checking that a row was found.
// create and join make sure of that before they call it.
std::string Businesses::newDevice(const std::string& businessId, const Caller& caller, const Json& body,
                                  bool fullAccess, bool canWrite) {
  Statement made(db_, "SELECT devices_made FROM businesses WHERE id = ?1");
  made.bind(1, businessId).step();
  const std::int64_t n = made.integer(0);
  // The counter only goes up, so a series code is not handed out again after its device is
  // revoked. The old value is used for the new device: the first gets 0 and "A", the second 1 and
  // "B".
  Statement(db_, "UPDATE businesses SET devices_made = ?2 WHERE id = ?1").bind(1, businessId).bind(2, n + 1).run();
  const std::string id = core::uuidV7(core::toMillis(clock_()));
  // Placeholders 7 and 8 are swapped against the column order: can_write takes ?8 and full_access
  // ?7. The binds below go by number, so check both when adding a column.
  Statement(db_,
            "INSERT INTO devices (id, business_id, install_id, name, platform, series_code, can_write, full_access) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?8, ?7)")
      .bind(1, id).bind(2, businessId).bind(3, caller.installId)
      .bind(4, textOr(body, "device_name", "device")).bind(5, textOr(body, "platform", "unknown"))
      .bind(6, seriesCode(n)).bind(7, std::int64_t{fullAccess ? 1 : 0}).bind(8, std::int64_t{canWrite ? 1 : 0}).run();
  // Whoever registers the device becomes its first user; later ones are added by join and
  // takeOver.
  Statement(db_, "INSERT OR IGNORE INTO device_users (device_id, user_id) VALUES (?1, ?2)")
      .bind(1, id).bind(2, caller.userId).run();
  return id;
}

// The id is chosen by the client, which is what lets a repeated request be recognised as the same
// business and not stored as a second one.
Json Businesses::create(const Caller& caller, const Json& body) {
  const std::string id = textOr(body, "id", "");
  if (!core::isCanonicalUuid(id)) throw invalidField("id", "The business id must be a UUID.");
  const std::string name = core::trim(textOr(body, "name", ""));
  if (name.empty()) throw invalidField("name", "Enter the business name.");
  const std::string gstMode = textOr(body, "gst_mode", "none");
  if (gstMode != "none" && gstMode != "regular" && gstMode != "composition") {
    throw invalidField("gst_mode", "Choose a GST mode.");
  }
  Statement existing(db_, "SELECT owner_id FROM businesses WHERE id = ?1");
  existing.bind(1, id);
  if (existing.step()) {
    // The owner asking again (its answer was lost): the same business.
    if (existing.text(0) != caller.userId) throw ServerError(409, "A business with this id exists already.");
    // The name and tax fields of the repeated request are not applied. join returns the device
    // this installation already has, or registers one that cannot write yet if the repeat comes
    // from another computer.
    return join(caller, id, body);
  }
  Statement insert(db_,
                   "INSERT INTO businesses (id, name, state_code, gst_mode, gstin, owner_id, created_ms) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // Parameters 3 and 5 are bound only when the body holds a text for them; left unbound they are
  // stored as NULL.
  insert.bind(1, id).bind(2, name).bind(4, gstMode).bind(6, caller.userId).bind(7, core::toMillis(clock_()));
  if (body.contains("state_code") && body["state_code"].is_string()) insert.bind(3, body["state_code"].get<std::string>());
  if (body.contains("gstin") && body["gstin"].is_string()) insert.bind(5, body["gstin"].get<std::string>());
  insert.run();
  // The owner needs a member row like anyone else, because access and entry look in the members
  // table and not at owner_id.
  Statement(db_, "INSERT INTO members (business_id, user_id, role, grid) VALUES (?1, ?2, 'owner', ?3)")
      .bind(1, id).bind(2, caller.userId).bind(3, defaultGrid().dump()).run();
  // The first device gets full access and may write at once; devices added through join start
  // without the right to write.
  return grant(newDevice(id, caller, body, true, true));
}

// Can be repeated: an installation that already has a device gets the same one back, and only the
// person is added to its users. This is how a second person signs in on a shared computer.
Json Businesses::join(const Caller& caller, const std::string& businessId, const Json& body) {
  Statement member(db_, "SELECT role FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, businessId).bind(2, caller.userId);
  if (!member.step()) throw ServerError(403, "You are not a user of this business.");
  const std::string role = member.text(0);
  Statement device(db_, "SELECT id, revoked FROM devices WHERE business_id = ?1 AND install_id = ?2");
  device.bind(1, businessId).bind(2, caller.installId);
  if (device.step()) {
    // Refused here, before newDevice, so a removed computer cannot come back by registering again
    // under the same installation id.
    if (device.integer(1) != 0) throw ServerError(403, "This device was removed from the business.");
    const std::string id = device.text(0);
    Statement(db_, "INSERT OR IGNORE INTO device_users (device_id, user_id) VALUES (?1, ?2)")
        .bind(1, id).bind(2, caller.userId).run();
    return grant(id);
  }
  // Only the owner's device gets full access. It cannot write until someone with admin rights
  // switches that on through updateDevice.
  return grant(newDevice(businessId, caller, body, role == "owner", false));
}

// Checks from the outside in: the business is named, the person is a member, the device is
// registered there and not revoked, and it belongs to the installation that signed in. The role is
// read afresh on each call, so a changed role or a removal counts from the next request, with the
// token still valid.
BusinessCaller Businesses::access(const Caller& caller, const std::optional<std::string>& tenant,
                                  const std::optional<std::string>& device, bool tenantOnly) const {
  if (!tenant || tenant->empty()) throw ServerError(400, "The business is not named (X-Tenant-Id).");
  Statement member(db_, "SELECT role FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, *tenant).bind(2, caller.userId);
  if (!member.step()) throw ServerError(403, "You are not a user of this business.");
  // The right to write starts as false and is set only at the end, so the early return without a
  // device carries no right to write.
  BusinessCaller business{caller, *tenant, device.value_or(""), member.text(0), false};
  if (!device) {
    // Only registering this computer may leave the device out; any other
    // call would let a removed device's person past the revoked mark.
    if (!tenantOnly) throw ServerError(403, "This device is not named (X-Device-Id).");
    return business;
  }
  // Asking for the business as well stops a device id of one business from being used in another.
  Statement row(db_, "SELECT install_id, can_write, revoked FROM devices WHERE id = ?1 AND business_id = ?2");
  row.bind(1, *device).bind(2, *tenant);
  if (!row.step()) throw ServerError(403, "This device is not registered in this business.");
  if (row.integer(2) != 0) throw ServerError(403, "This device was removed from the business.");
  // A device whose installation was moved away by takeOver has NULL here, so it matches no
  // computer until it is taken over again. The null is tested before the text is read.
  if (row.isNull(0) || row.text(0) != caller.installId) {
    throw ServerError(403, "This device belongs to another computer.");
  }
  business.deviceCanWrite = row.integer(1) != 0;
  return business;
}

// Custom roles have no plain rights, so they fail here whatever their grid ticks, including a
// ticked "users" row.
void Businesses::requireAdmin(const BusinessCaller& caller) const {
  const auto& rights = rightsOf(caller.role);
  if (isAdminRole(caller.role) || std::find(rights.begin(), rights.end(), "users") != rights.end()) return;
  throw ServerError(403, "Only the owner or an admin can do this.");
}

Json Businesses::devices(const BusinessCaller& caller) const {
  // Every counter and phone of the business with the people on each: for
  // those who manage people only, as the list of people is. The client asks
  // for it only from the devices page.
  requireAdmin(caller);
  Json devices = Json::array();
  // Revoked devices are listed too, with their mark, so the page can still show what was removed.
  Statement rows(db_,
                 "SELECT id, name, platform, series_code, can_write, full_access, revoked FROM devices "
                 "WHERE business_id = ?1 ORDER BY rowid");
  rows.bind(1, caller.businessId);
  while (rows.step()) {
    Json users = Json::array();
    Statement people(db_, "SELECT user_id FROM device_users WHERE device_id = ?1 ORDER BY rowid");
    // A second query for each device; a device with no users left gets an empty list.
    people.bind(1, rows.text(0));
    while (people.step()) users.push_back(accounts_.userJson(people.text(0)));
    devices.push_back(Json{{"id", rows.text(0)}, {"name", rows.text(1)}, {"platform", rows.text(2)},
                           {"series_code", rows.text(3)}, {"can_write", rows.integer(4) != 0},
                           {"full_access", rows.integer(5) != 0}, {"revoked", rows.integer(6) != 0},
                           {"users", users}});
  }
  return devices;
}

void Businesses::updateDevice(const BusinessCaller& caller, const std::string& deviceId, const Json& body) {
  requireAdmin(caller);
  // Switching off or removing the computer one works on would lock this very
  // call's sender out halfway; another admin's computer must do it.
  if (deviceId == caller.deviceId) throw ServerError(403, "You cannot change the device you are using.");
  // The updates below go by device id alone, so this check is what keeps an admin from changing a
  // device of another business.
  Statement row(db_, "SELECT 1 FROM devices WHERE id = ?1 AND business_id = ?2");
  row.bind(1, deviceId).bind(2, caller.businessId);
  if (!row.step()) throw ServerError(404, "No such device here.");
  // A missing key leaves its mark as it is, so either mark can be changed without sending the
  // other.
  if (body.contains("can_write")) {
    if (!body["can_write"].is_boolean()) throw invalidField("can_write", "can_write must be true or false.");
    Statement(db_, "UPDATE devices SET can_write = ?2 WHERE id = ?1")
        .bind(1, deviceId).bind(2, std::int64_t{body["can_write"].get<bool>() ? 1 : 0}).run();
  }
  if (body.contains("revoked")) {
    if (!body["revoked"].is_boolean()) throw invalidField("revoked", "revoked must be true or false.");
    // Revoking is for good: false does not bring a device back.
    if (body["revoked"].get<bool>()) {
      // The right to write is cleared along with it, and the row is kept: join needs to find it in
      // order to refuse this computer later.
      Statement(db_, "UPDATE devices SET revoked = 1, can_write = 0 WHERE id = ?1").bind(1, deviceId).run();
    }
  }
}

// Gives the caller's installation the identity of another device. The series code and the right to
// write belong to the device row, so the caller goes on with those of the device taken over, and
// its former device is left without a computer.
Json Businesses::takeOver(const BusinessCaller& caller, const std::string& otherDeviceId) {
  requireAdmin(caller);
  Statement other(db_, "SELECT revoked FROM devices WHERE id = ?1 AND business_id = ?2");
  other.bind(1, otherDeviceId).bind(2, caller.businessId);
  if (!other.step()) throw invalidField("device_id", "No such device here.");
  if (other.integer(0) != 0) throw ServerError(403, "That device was removed from the business.");
  // Taking over the device already in use moves nothing; the person is only added to its users.
  if (otherDeviceId != caller.deviceId) {
    // Order matters: an installation holds one device per business.
    Statement(db_, "UPDATE devices SET install_id = NULL WHERE id = ?1").bind(1, caller.deviceId).run();
    // This overwrites the installation that held the device before. From then on, calls from that
    // computer under this device id are refused by access.
    Statement(db_, "UPDATE devices SET install_id = ?2 WHERE id = ?1")
        .bind(1, otherDeviceId).bind(2, caller.caller.installId).run();
  }
  Statement(db_, "INSERT OR IGNORE INTO device_users (device_id, user_id) VALUES (?1, ?2)")
      .bind(1, otherDeviceId).bind(2, caller.caller.userId).run();
  return grant(otherDeviceId);
}

Json Businesses::usersAndRoles(const BusinessCaller& caller) const {
  // Every person's phone and ticks: for those who manage people only.
  requireAdmin(caller);
  Json users = Json::array();
  // The roles and grids come from the member rows, so the same person can hold different ones in
  // another business, while name and phone are shared.
  Statement people(db_,
                   "SELECT m.user_id, u.name, u.phone, m.role, m.grid FROM members m JOIN users u ON u.id = m.user_id "
                   "WHERE m.business_id = ?1 ORDER BY m.rowid");
  people.bind(1, caller.businessId);
  while (people.step()) {
    Json user = {{"id", people.text(0)},
                 {"name", people.isNull(1) ? Json(nullptr) : Json(people.text(1))},
                 {"phone", people.text(2)},
                 {"role", people.text(3)}};
    // Passing the role makes putGrid show the owner without limits, whatever the row holds.
    putGrid(user, people.text(3), Json::parse(people.text(4)));
    users.push_back(user);
  }
  // Loaded into a map first, so that each built-in role can pick out its saved ticks and what
  // remains can be told apart as custom.
  std::map<std::string, Json> savedRoles;
  Statement saved(db_, "SELECT role, grid FROM roles WHERE business_id = ?1 ORDER BY role");
  saved.bind(1, caller.businessId);
  while (saved.step()) savedRoles[saved.text(0)] = Json::parse(saved.text(1));
  Json roles = Json::array();
  // The built-in roles come in this fixed order, saved or not. The owner is left out, and saveRole
  // refuses to store ticks under that name.
  for (const char* role : {"secondary_admin", "billing", "accountant", "stock_keeper", "field_salesman", "staff"}) {
    const auto found = savedRoles.find(role);
    roles.push_back(roleDefinition(role, found == savedRoles.end() ? std::nullopt : std::optional<Json>(found->second)));
    // Erased once used; otherwise the loop below would list the role a second time as a custom
    // one.
    if (found != savedRoles.end()) savedRoles.erase(found);
  }
  // Roles of the business's own naming keep their saved ticks, without rows.
  for (const auto& [role, grid] : savedRoles) {
    Json definition = {{"role", role}};
    for (const auto& [key, value] : grid.items()) definition[key] = value;
    roles.push_back(definition);
  }
  return Json{{"users", users}, {"roles", roles}};
}

Json Businesses::addUser(const BusinessCaller& caller, const Json& body) {
  requireAdmin(caller);
  const std::string phone = textOr(body, "phone", "");
  if (!Accounts::isPhone(phone)) throw invalidField("phone", "Enter a 10-digit mobile number.");
  std::optional<std::string> name;
  // A name of blanks only counts as no name, so the person is stored with NULL and not with an
  // empty text.
  if (body.contains("name") && body["name"].is_string() && !core::trim(body["name"].get<std::string>()).empty()) {
    name = core::trim(body["name"].get<std::string>());
  }
  const std::string role = textOr(body, "role", "");
  if (role.empty()) throw invalidField("role", "Choose a role.");
  // Ownership is given only by create; changeUser refuses it in the same way.
  if (role == "owner") throw invalidField("role", "A business has one owner.");
  // Built before userForPhone, so a body with a malformed grid fails without leaving a new person
  // behind.
  const Json grid = gridWith(defaultGrid(), body);
  const std::string userId = accounts_.userForPhone(phone, name);
  if (name) {
    // Fills in a missing name only. A person known from another business keeps the name they have,
    // because the users table is shared.
    Statement(db_, "UPDATE users SET name = ?2 WHERE id = ?1 AND name IS NULL").bind(1, userId).bind(2, *name).run();
  }
  Statement member(db_, "SELECT 1 FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, caller.businessId).bind(2, userId);
  if (member.step()) throw invalidField("phone", "This number is already a user of this business.");
  Statement(db_, "INSERT INTO members (business_id, user_id, role, grid) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, caller.businessId).bind(2, userId).bind(3, role).bind(4, grid.dump()).run();
  // Without this, the person's list would show the business both as theirs and as retired.
  Statement(db_, "DELETE FROM retired WHERE user_id = ?1 AND business_id = ?2")
      .bind(1, userId).bind(2, caller.businessId).run();
  // The answer is picked from the full listing, so a new user has exactly the shape that the users
  // page receives.
  const Json everyone = usersAndRoles(caller);
  for (const Json& user : everyone["users"]) {
    if (user["id"] == userId) return user;
  }
  throw ServerError(500, "The new user was not stored.");
}

void Businesses::changeUser(const BusinessCaller& caller, const std::string& userId, const Json& body) {
  Statement member(db_, "SELECT role, grid FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, caller.businessId).bind(2, userId);
  if (!member.step()) throw ServerError(404, "No such user here.");
  const std::string role = member.text(0);
  const Json grid = Json::parse(member.text(1));
  // People may change their own name without admin rights, but only when the body holds nothing
  // else: a name together with a role goes through requireAdmin even for oneself.
  const bool renameOnly = body.size() == 1 && body.contains("name");
  if (!(renameOnly && userId == caller.caller.userId)) requireAdmin(caller);
  // Applies to admins and to the owner alike. Lifting limits is still allowed: a null permission
  // map passes.
  if (role == "owner" && narrows(body)) {
    throw invalidField("permissions", "The owner may do everything; the owner's rights cannot be narrowed.");
  }
  if (body.contains("name")) {
    const Json& name = body["name"];
    if (!name.is_null() && !name.is_string()) throw invalidField("name", "The name must be a text.");
    Statement update(db_, "UPDATE users SET name = ?2 WHERE id = ?1");
    update.bind(1, userId);
    // For null or a blank text the parameter stays unbound, so the update clears the name. The
    // name belongs to the person and not to the membership, so the change shows in their other
    // businesses too.
    if (name.is_string() && !core::trim(name.get<std::string>()).empty()) update.bind(2, core::trim(name.get<std::string>()));
    update.run();
  }
  if (body.contains("role")) {
    const std::string newRole = textOr(body, "role", "");
    if (newRole.empty()) throw invalidField("role", "Choose a role.");
    // Works in both directions: the owner cannot be given another role, and nobody else can become
    // owner. Sending "owner" for the owner passes and changes nothing.
    if ((role == "owner") != (newRole == "owner")) throw invalidField("role", "A business has one owner.");
    Statement(db_, "UPDATE members SET role = ?3 WHERE business_id = ?1 AND user_id = ?2")
        .bind(1, caller.businessId).bind(2, userId).bind(3, newRole).run();
  }
  // The base is the person's stored grid and not the default one, so a body with one grid key
  // keeps the rest. With no grid key at all, the same grid is written back.
  Statement(db_, "UPDATE members SET grid = ?3 WHERE business_id = ?1 AND user_id = ?2")
      .bind(1, caller.businessId).bind(2, userId).bind(3, gridWith(grid, body).dump()).run();
}

// The sign-in tokens stay valid, since the person may belong to other businesses. With the member
// row gone, access refuses them in this one.
void Businesses::removeUser(const BusinessCaller& caller, const std::string& userId) {
  requireAdmin(caller);
  Statement member(db_, "SELECT role FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, caller.businessId).bind(2, userId);
  if (!member.step()) throw ServerError(404, "No such user here.");
  if (member.text(0) == "owner") throw ServerError(422, "The owner cannot be removed.");
  Statement(db_, "DELETE FROM members WHERE business_id = ?1 AND user_id = ?2")
      .bind(1, caller.businessId).bind(2, userId).run();
  // Limited to devices of this business, so the person stays listed on devices elsewhere. The
  // devices themselves remain registered.
  Statement(db_,
            "DELETE FROM device_users WHERE user_id = ?2 AND device_id IN (SELECT id FROM devices WHERE business_id = ?1)")
      .bind(1, caller.businessId).bind(2, userId).run();
  // Lets the person's client learn of the removal, through the retired list that is sent with
  // their profile.
  Statement(db_, "INSERT OR IGNORE INTO retired (user_id, business_id) VALUES (?1, ?2)")
      .bind(1, userId).bind(2, caller.businessId).run();
}

void Businesses::saveRole(const BusinessCaller& caller, const std::string& role, const Json& body) {
  requireAdmin(caller);
  if (core::trim(role).empty() || role == "owner") throw invalidField("role", "Choose another role name.");
  // The base is an empty map and not the role's earlier ticks, so a body without permissions saves
  // a role that has none. The firm keys are checked if sent, but only permissions and scope are
  // stored below.
  const Json grid = gridWith(Json{{"permissions", Json::object()}, {"scope", "all"}}, body);
  // One row per business and role: saving again replaces the ticks. Member rows are not touched,
  // so people who hold the role keep the grid stored for them.
  Statement(db_,
            "INSERT INTO roles (business_id, role, grid) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (business_id, role) DO UPDATE SET grid = excluded.grid")
      .bind(1, caller.businessId).bind(2, role)
      .bind(3, Json{{"permissions", grid["permissions"]}, {"scope", grid["scope"]}}.dump()).run();
}

std::optional<std::vector<std::string>> Businesses::firmScope(const BusinessCaller& caller) const {
  Statement member(db_, "SELECT grid FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, caller.businessId).bind(2, caller.caller.userId);
  // Someone who is not a member gets an empty list and not nullopt, which stands for no firm list
  // at all.
  if (!member.step()) return std::vector<std::string>{};
  // A grid without the key is treated like one with null, and both give nullopt on the next line.
  const Json ids = Json::parse(member.text(0)).value("firm_ids", Json());
  if (!ids.is_array()) return std::nullopt;
  std::vector<std::string> scope;
  for (const Json& id : ids) {
    if (id.is_string()) scope.push_back(id.get<std::string>());
  }
  // A stable order: the client takes any other order for a new scope.
  std::sort(scope.begin(), scope.end());
  // unique drops only neighbours that are equal, so it depends on the sort before it: b, a, b
  // becomes a, b, b and then a, b.
  scope.erase(std::unique(scope.begin(), scope.end()), scope.end());
  return scope;
}

void Businesses::setFirmIds(const std::string& businessId, const std::string& userId,
                            const std::optional<std::vector<std::string>>& firmIds) {
  Statement member(db_, "SELECT grid FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, businessId).bind(2, userId);
  if (!member.step()) throw ServerError(404, "No such user here.");
  Json grid = Json::parse(member.text(0));
  // Only this key changes and the rest of the stored grid is written back as read. nullopt is
  // stored as null, which firmScope turns back into nullopt, while an empty list stays an empty
  // array.
  grid["firm_ids"] = firmIds ? Json(*firmIds) : Json(nullptr);
  Statement(db_, "UPDATE members SET grid = ?3 WHERE business_id = ?1 AND user_id = ?2")
      .bind(1, businessId).bind(2, userId).bind(3, grid.dump()).run();
}

}  // namespace tamvio::devserver
