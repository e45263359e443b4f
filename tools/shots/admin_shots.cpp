/*
 * Builds the widgets for pictures of the users and devices screens and their dialogs, each over a
 * fresh sample shop. No network is used: canned() fills an AdminServer with functions that answer
 * from the JSON written here, and saving through it changes nothing. Screens are added to the
 * page's column and the pending events run, so that they can fill before the picture. Dialogs are
 * started as detached tasks that stay open, then handed to embedded() by name with a width.
 */
#include "admin_shots.h"

#include <QApplication>
#include <QPushButton>

#include "app/errors/error_hooks.h"
#include "core/api_exception.h"
#include "features/settings/admin_server.h"
#include "features/settings/devices_screen.h"
#include "features/settings/user_dialogs.h"
#include "features/settings/users_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

using Json = nlohmann::ordered_json;
using features::settings::AdminServer;

// The rows of a role's ticks, as a server sends them.
Json rows() {
  // Shared by the four document rows; each call copies it.
  const Json documents = {"view", "create", "edit", "share", "cancel", "delete"};
  Json list = Json::array();
  const auto row = [&](const char* key, const char* group, Json actions) {
    list.push_back({{"key", key}, {"group", group}, {"actions", std::move(actions)},
                    {"locked_on", Json::array()}, {"locked_off", Json::array()}});
  };
  row("sale_invoice", "sale", documents);
  row("sale_docs", "sale", documents);
  row("counter", "sale", documents);
  row("purchase_docs", "purchase", documents);
  row("parties", "party", {"view", "create", "edit", "delete"});
  row("party_balance", "party", {"view"});
  row("items", "items", {"view", "create", "edit", "delete"});
  row("expenses", "expenses_reports", {"view", "create", "edit", "delete"});
  row("reports", "expenses_reports", {"view", "share"});
  row("users", "admin", {"full"});
  // These two go by position, so they must move if a row is put in before them: 0 is sale_invoice
  // and 8 is reports.
  list[0]["locked_on"] = {"view"};
  list[8]["limited"] = true;
  return list;
}

// One reply covers the cases the screen has to draw: an owner, a person with ticks and a scope of
// their own, one without a name and one removed. The roles differ too: secondary_admin brings
// presets and no rows, the others rows and no presets. userEditDialogShot() picks its person by
// index, so keep the order of the users.
Json overview() {
  const Json billing = {{"sale_invoice", {"view", "create", "edit", "share"}}, {"counter", {"view", "create", "edit", "share"}},
                        {"parties", {"view", "create"}}};
  return Json{
      {"users",
       Json::array({{{"id", "user-1"}, {"name", "Asha Sharma"}, {"phone", "+919800000001"}, {"role", "owner"}},
                    {{"id", "user-2"}, {"name", "Ravi Kumar"}, {"phone", "+919812345678"}, {"role", "billing"},
                     {"permissions", billing}, {"scope", "own"}},
                    {{"id", "user-3"}, {"name", nullptr}, {"phone", "+919876500011"}, {"role", "accountant"}},
                    {{"id", "user-4"}, {"name", "Meena Devi"}, {"phone", "+919876500022"}, {"role", "stock_keeper"}},
                    {{"id", "user-5"}, {"name", "Old Helper"}, {"phone", "+919876500033"}, {"role", "staff"},
                     {"removed", true}}})},
      {"roles",
       Json::array({{{"role", "secondary_admin"},
                     {"permissions", {{"items", {"full"}}}},
                     {"presets", {{"delete", {{"items", {"full"}}}}, {"no_delete", {{"items", {"view", "edit"}}}}}}},
                    {{"role", "billing"}, {"permissions", billing}, {"scope", "all"}, {"rows", rows()}},
                    {{"role", "stock_keeper"}, {"permissions", {{"items", {"full"}}}}, {"rows", rows()}},
                    {{"role", "staff"}, {"permissions", Json::object()}, {"rows", rows()}}})}};
}

// Each device shows a different state: able to write, not able to, without users, and revoked.
// removeDeviceShot() looks for device-2 by its id.
Json deviceList() {
  return Json{{"devices",
               Json::array({{{"id", "device-1"}, {"name", "Shop counter"}, {"platform", "windows"},
                             {"series_code", "A"}, {"users", Json::array({"u1", "u2"})}, {"can_write", true}},
                            {{"id", "device-2"}, {"name", "Ravi's phone"}, {"platform", "android"},
                             {"series_code", "B"}, {"users", Json::array({"u2"})}, {"can_write", false}},
                            {{"id", "device-3"}, {"name", "Back office laptop"}, {"platform", "linux"},
                             {"series_code", "C"}, {"users", Json::array()}, {"can_write", true}},
                            {{"id", "device-4"}, {"name", "Lost phone"}, {"platform", "ios"}, {"series_code", "D"},
                             {"users", Json::array({"u1"})}, {"revoked", true}}})}};
}

// The reply is taken by value, so it lives in the coroutine's own frame and a temporary can be
// passed. It finishes without waiting for anything.
QCoro::Task<Json> answer(Json reply) { co_return reply; }

AdminServer canned(bool offline) {
  AdminServer server;
  server.usersOverview = [offline](std::string, std::string) -> QCoro::Task<Json> {
    // This lambda is not a coroutine, so the exception leaves the call itself, before there is a
    // task to await. The devices call below answers even when offline is set.
    if (offline) throw core::ApiException(0, "no connection");
    return answer(overview());
  };
  server.devices = [](std::string, std::string) { return answer(deviceList()); };
  // Takes any arguments, so one lambda fits all five calls that change something. Each gets an
  // empty object back.
  const auto nothing = [](auto&&...) { return answer(Json::object()); };
  server.saveUser = nothing;
  server.renameMe = nothing;
  server.removeUser = nothing;
  server.saveRole = nothing;
  server.updateDevice = nothing;
  return server;
}

std::vector<features::settings::RoleDefinition> allRoles() {
  std::vector<features::settings::RoleDefinition> roles;
  // Kept in a variable because the loop walks a reference into it; a temporary reply could be gone
  // before the first role is read.
  const Json reply = overview();
  for (const Json& role : reply["roles"]) roles.push_back(features::settings::RoleDefinition::fromJson(role));
  return roles;
}

// Drops the error it is given, so a dialog that fails does not stop the run with an exception.
void ignore(std::exception_ptr) {}

// Opens the dialog of the task and leaves it open for the picture.
void opened(QCoro::Task<bool> dialog) {
  // The task is a parameter and not a capture: parameters are moved into the coroutine's frame,
  // while the lambda object is gone once this statement ends. The wrapper also drops the dialog's
  // bool, and nothing here waits for the answer.
  app::detached([](QCoro::Task<bool> inner) -> QCoro::Task<void> { co_await std::move(inner); }(std::move(dialog)),
                ignore);
}

QWidget* usersPage(ShotContext& shot, bool offline) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::UsersScreen(page->context(), canned(offline), page));
  // Lets work queued by the new screen run before the page is returned.
  QApplication::processEvents();
  return page;
}

}  // namespace

QWidget* usersShot(ShotContext& shot) { return usersPage(shot, false); }
QWidget* usersFailedShot(ShotContext& shot) { return usersPage(shot, true); }

QWidget* userAddDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto draft = features::settings::UserDraft::adding();
  // The role is looked up among the definitions, so "billing" must be one of the roles in
  // overview().
  draft.chooseRole("billing", allRoles());
  opened(features::settings::editPerson(page, page->context(), canned(false), *page->graph().activeBusiness(), draft,
                                        allRoles(), {}));
  return embedded(page, "user-dialog", 720);
}

QWidget* userEditDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const Json reply = overview();
  // Index 1 is user-2, who has the billing ticks but the scope "own" where the role itself has
  // "all". On a const Json a missing key is not added, so "users" must exist.
  const auto draft = features::settings::UserDraft::editing(reply["users"][1]);
  page->resize(480, 1000);  // a narrow window: the dialog opens 32 px narrower than it
  opened(features::settings::editPerson(page, page->context(), canned(false), *page->graph().activeBusiness(), draft,
                                        allRoles(), {}));
  // The window's 480 less 32 gives 448; change this together with the resize, which has to come
  // before the dialog opens.
  return embedded(page, "user-dialog", 448);
}

QWidget* rolesDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  opened(features::settings::editRoleTicks(page, page->context(), canned(false), *page->graph().activeBusiness(),
                                           allRoles()));
  return embedded(page, "roles-dialog", 720);
}

QWidget* yourNameDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  app::detached(
      [](QWidget* over, const l10n::AppLocalizations& texts) -> QCoro::Task<void> {
        // opened() takes just a Task<bool>, so the detaching is written out here and the answer
        // dropped. The coroutine holds the texts by reference, so they must outlive the open
        // dialog.
        auto asking = features::settings::askYourName(over, texts, "Asha Sharma");
        co_await std::move(asking);
      }(page, page->context().texts()),
      ignore);
  return embedded(page, "your-name-dialog", 440);
}

QWidget* devicesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::DevicesScreen(page->context(), canned(false), page));
  QApplication::processEvents();
  return page;
}

QWidget* removeDeviceShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::settings::DevicesScreen(page->context(), canned(false), page);
  page->column()->addWidget(screen);
  QApplication::processEvents();
  // The name is built round the id device-2 from deviceList(). findChild sees only widgets that
  // already exist, so the events are run first; without the button the click is skipped.
  if (auto* bin = screen->findChild<QPushButton*>("device-device-2-remove")) bin->click();
  return embedded(page, "remove-device-dialog", 440);
}

}  // namespace tamvio::shots
