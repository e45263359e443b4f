// What each standard role may do to a bill, held alike on both computers of a
// shop: the owner makes the person on the team page with the role's standard
// ticks, the person signs in on a second computer and takes the bills up over
// the stand-in server on loopback, and tries to cancel, bin and bring back a
// sale bill, a counter sale and a supplier bill. The repository there refuses
// what the role may not do; records of the same changes sent anyway, as from a
// computer that skipped its checks, are refused by the server, and the owner's
// computer keeps the bill as it was.
#include <gtest/gtest.h>

#include <QtNetwork/QNetworkAccessManager>

#include <filesystem>
#include <map>
#include <set>

#include "../business_rig.h"
#include "core/hlc.h"
#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/local/sql/table.h"
#include "data/local/tables/business_table.h"
#include "data/remote/api_client.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "data/sync/api_sync_transport.h"
#include "data/sync/sync_engine.h"
#include "devserver/dev_server.h"
#include "domain/rights/standard_grids.h"
#include "features/settings/admin_server.h"

// A namespace of its own: the screen tests are built together in one unit.
namespace tamvio::features::settings::two_computers {
namespace {

using features::testing::BusinessRig;
using Json = nlohmann::ordered_json;
namespace repo = data::repositories;

constexpr const char* ownerPhone = "+919800000001";

// Runs a server call to its end on the event loop.
Json answer(QCoro::Task<Json> task) {
  Json reply;
  BusinessRig::finish([](QCoro::Task<Json> inner, Json& into) -> QCoro::Task<void> {
    into = co_await std::move(inner);
  }(std::move(task), reply));
  return reply;
}

// One computer of the shop: its own books on file, its sync engine over the
// server client with the person's token, and the repository with the rights
// and grid that the sign-in state reads from the server's business entry.
struct Computer {
  Computer(devserver::DevServer& server, QNetworkAccessManager& http, const devserver::Caller& person,
           devserver::DeviceGrant grant, const std::filesystem::path& file)
      : caller(person), device(std::move(grant)), database(file.string()), api(server.baseUrl(), http) {
    api.setToken(caller.token);
    // As opening the business does: its row first, the rest from its records.
    data::sql::insert(database.connection(),
                      data::local::BusinessCompanion{.id = std::string(features::testing::shopId), .name = std::string("Asha Stores")},
                      data::sql::OnConflict::Ignore);
    engine = std::make_unique<data::sync::SyncEngine>(
        database, std::make_shared<data::sync::ApiSyncTransport>(api), features::testing::shopId, device.id, true,
        hlc, data::sync::SyncHooks{std::make_shared<features::testing::StillTimers>(), {}});
    const Json me = answer(api.me());
    for (const Json& entry : me["businesses"]) {
      if (entry.value("id", "") != features::testing::shopId) continue;
      rights = data::session::Rights::of(entry);
      grid = domain::rights::gridOfEntry(entry);
    }
    books = booksWith(rights, grid);
  }
  ~Computer() {
    engine->dispose();
    books.reset();
    engine.reset();
  }

  // The person's changes as this computer records them, under these rights.
  std::unique_ptr<repo::BillingRepository> booksWith(std::vector<std::string> held, domain::rights::UserGrid map) {
    repo::BillingRepository::Options options;
    options.hlc = hlc;
    options.userId = caller.userId;
    return std::make_unique<repo::BillingRepository>(features::testing::shopId, true, database, device.id,
                                                     device.seriesCode, "Asha", std::move(held), std::move(map),
                                                     clock, options);
  }

  void sync() { BusinessRig::finish(engine->syncNow()); }

  std::string status(const std::string& billId) {
    data::sql::Statement row(database.connection(), "SELECT status FROM invoices WHERE id = ?1");
    row.bind(1, billId);
    return row.step() ? row.text(0) : "(none)";
  }
  std::int64_t refusedRecords() {
    data::sql::Statement rows(database.connection(), "SELECT count(*) FROM sync_rejections");
    rows.step();
    return rows.integer(0);
  }

  const core::Clock clock = core::systemClock();
  devserver::Caller caller;
  devserver::DeviceGrant device;
  data::local::AppDatabase database;
  std::shared_ptr<core::Hlc> hlc = std::make_shared<core::Hlc>(core::Hlc::nodeIdFor(device.seriesCode), clock);
  data::remote::ApiClient api;
  std::unique_ptr<data::sync::SyncEngine> engine;
  std::vector<std::string> rights;
  domain::rights::UserGrid grid;
  std::unique_ptr<repo::BillingRepository> books;
};

class RightsOnTwoComputers : public ::testing::Test {
protected:
  void SetUp() override {
    tamvio::testing::offscreenApplication();
    folder = std::filesystem::temp_directory_path() /
             ("rights-two-computers-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    server = std::make_unique<devserver::DevServer>(core::systemClock());
    server->start();
    owner = server->signIn(ownerPhone, "install-1");
    const devserver::DeviceGrant first = server->createBusiness(owner, features::testing::shopId, "Asha Stores");
    ownerComputer = std::make_unique<Computer>(*server, http, owner, first, folder / "owner.db");
    ownerComputer->books->settings().prepareNewBusiness(
        {{"name", "Asha Stores"}, {"gst_mode", "none"}, {"state_code", "27"}});
    customerId = ownerComputer->books->parties().addParty("Ramesh Kumar", std::nullopt, {.type = "customer"});
    supplierId = ownerComputer->books->parties().addParty("Gupta Traders", std::nullopt, {.type = "supplier"});
  }
  void TearDown() override {
    second.reset();
    ownerComputer.reset();
    server->stop();
    std::filesystem::remove_all(folder);
  }

  // The person of the role made on the team page as the owner makes them,
  // signed in on a computer of their own with the shop's books taken up.
  void secondComputerFor(const std::string& role, int n) {
    second.reset();
    std::string phone = ownerPhone;
    if (role != "owner") {
      phone = "+9198000001" + std::to_string(10 + n);
      const AdminServer team = adminServer(ownerComputer->api);
      const Json overview = answer(team.usersOverview(features::testing::shopId, ownerComputer->device.id));
      std::vector<RoleDefinition> roles;
      for (const Json& definition : overview["roles"]) roles.push_back(RoleDefinition::fromJson(definition));
      UserDraft draft = UserDraft::adding();
      draft.name = "Sunita " + role;
      draft.phone = phone.substr(3);
      draft.chooseRole(role, roles);
      answer(team.saveUser(features::testing::shopId, ownerComputer->device.id, draft));
    }
    const devserver::Caller person = server->signIn(phone, "install-" + std::to_string(n + 2));
    const devserver::DeviceGrant grant = server->joinBusiness(person, features::testing::shopId);
    second = std::make_unique<Computer>(*server, http, person, grant, folder / ("second-" + role + ".db"));
    second->sync();
  }

  // Bills of one kind, made on the owner's computer: one for each change, the last one binned there.
  struct Bills {
    std::string toCancel;
    std::string toDelete;
    std::string binned;
  };
  Bills makeBills(const std::string& kind) {
    const repo::BillLine rice{.name = "Rice", .unit = "kg", .qtyMilli = 2000, .unitPricePaise = 5000};
    repo::BillRequest request;
    if (kind == "counter sale") {
      request.receivedNowPaise = 10000;  // paid at the counter, walk-in
    } else if (kind == "sale bill") {
      request.partyId = customerId;
    } else {
      request.type = "purchase";
      request.partyId = supplierId;
      request.supplierBillNumber = "SB-" + std::to_string(++supplierBills);
    }
    repo::DocumentCommands& documents = ownerComputer->books->documents();
    Bills bills{documents.createBill({rice}, request), documents.createBill({rice}, request),
                documents.createBill({rice}, request)};
    documents.deleteBill(bills.binned);
    return bills;
  }

  std::filesystem::path folder;
  QNetworkAccessManager http;
  std::unique_ptr<devserver::DevServer> server;
  devserver::Caller owner;
  std::unique_ptr<Computer> ownerComputer;
  std::unique_ptr<Computer> second;
  std::string customerId;
  std::string supplierId;
  int supplierBills = 0;
};

enum class Act { cancel, remove, restore };

void act(repo::DocumentCommands& documents, Act action, const std::string& billId) {
  switch (action) {
    case Act::cancel: return documents.cancelBill(billId, "Typed twice");
    case Act::remove: return documents.deleteBill(billId);
    case Act::restore: return documents.restoreBill(billId);
  }
}

const std::string& billFor(const auto& bills, Act action) {
  return action == Act::cancel ? bills.toCancel : action == Act::remove ? bills.toDelete : bills.binned;
}

TEST_F(RightsOnTwoComputers, OnlyTheAdminsCancelDeleteAndRestoreBillsOnEitherComputerAndAtTheServer) {
  struct Role {
    const char* name;
    bool mayChangeBills;
  };
  const Role roles[] = {{"owner", true},        {"secondary_admin", true}, {"billing", false},
                        {"accountant", false},  {"stock_keeper", false},   {"field_salesman", false},
                        {"staff", false}};
  const char* kinds[] = {"sale bill", "counter sale", "supplier bill"};
  const std::pair<const char*, Act> actions[] = {
      {"cancel", Act::cancel}, {"delete", Act::remove}, {"restore", Act::restore}};

  int n = 0;
  for (const Role& role : roles) {
    SCOPED_TRACE(role.name);
    std::map<std::string, Bills> bills;
    for (const char* kind : kinds) bills[kind] = makeBills(kind);
    ownerComputer->sync();
    secondComputerFor(role.name, n++);
    ASSERT_EQ(second->status(bills["sale bill"].toCancel), "final") << "the bills reached the second computer";

    // The person's own computer.
    for (const char* kind : kinds) {
      for (const auto& [label, action] : actions) {
        SCOPED_TRACE(std::string(kind) + ", " + label);
        bool done = true;
        try {
          act(second->books->documents(), action, billFor(bills[kind], action));
        } catch (const repo::NotAllowed&) {
          done = false;
        }
        EXPECT_EQ(done, role.mayChangeBills);
      }
    }
    if (!role.mayChangeBills) {
      // The same changes recorded anyway, as by a computer that skipped its checks.
      const auto unchecked = second->booksWith(data::session::Rights::all(), domain::rights::UserGrid{});
      for (const char* kind : kinds) {
        for (const auto& [label, action] : actions) act(unchecked->documents(), action, billFor(bills[kind], action));
      }
    }
    second->sync();
    ownerComputer->sync();

    // What the server kept, and the owner's computer with it.
    std::set<std::string> named;
    for (const Json& op : server->storedOps(features::testing::shopId)) {
      if (op.value("user_id", "") == second->caller.userId) {
        named.insert(op.value("entity", "") + "|" + op.value("op_type", ""));
      }
    }
    for (const char* record : {"invoice|cancel", "invoice|delete", "invoice|restore", "payment|delete",
                               "payment|restore"}) {
      EXPECT_EQ(named.contains(record), role.mayChangeBills) << record;
    }
    EXPECT_EQ(second->refusedRecords() > 0, !role.mayChangeBills);
    for (const char* kind : kinds) {
      SCOPED_TRACE(kind);
      EXPECT_EQ(ownerComputer->status(bills[kind].toCancel), role.mayChangeBills ? "cancelled" : "final");
      EXPECT_EQ(ownerComputer->status(bills[kind].toDelete), role.mayChangeBills ? "deleted" : "final");
      EXPECT_EQ(ownerComputer->status(bills[kind].binned), role.mayChangeBills ? "final" : "deleted");
    }
  }
}

}  // namespace
}  // namespace tamvio::features::settings::two_computers
