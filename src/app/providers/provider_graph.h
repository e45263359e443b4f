#pragma once
// The long-lived objects of the application and of its open business, wired
// as an explicit graph of two scopes:
//
// - the application scope (this object, as long as the process): the session
//   it is fed, the preferences, the clock, and the ways to open a database and
//   to make a sync engine;
// - the business scope, one per open business id: its database, the read
//   side, the live views, the business row, the firms, the two device
//   choices and the bootstrap state. Opening another business id ends the
//   scope (its views stop, work in flight sees it is no longer alive) and the
//   database closes once the last holder lets go.
//
// Within them, what each object is made again on (everything else is kept):
// - the clock: the series code of the open business;
// - the repository: the business object, the active user object, the edit
//   rights, the grid object, the closed-books date, the current firm, the clock;
// - the sync engine: the business object, the database, the clock;
// - the bootstrap: the business id and name, and a retry.
// So a lock or a language change makes nothing new below the session, an
// unlock (a new active-user object) only the repository, a take-over (a new
// business object with a new write flag or series code) the repository and
// the sync engine, and another business everything of the business scope.
// One thread: the UI thread's event loop.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "app/providers/session_input.h"
#include "core/clock.h"
#include "core/error_log.h"
#include "core/hlc.h"
#include "data/local/app_database.h"
#include "data/repositories/document_numbering.h"
#include "domain/hsn/hsn_index.h"

namespace tamvio::platform {
class Preferences;
}
namespace tamvio::print {
class Fonts;
}
namespace tamvio::data::repositories {
class BillingRepository;
class Queries;
}
namespace tamvio::data::sync {
class SyncEngine;
}

namespace tamvio::app {

class CounterFirm;
class CounterGodown;
class FirmViewAll;
class LastSalesman;
class HsnTable;
class LiveViews;
class PrintSettingsNotifier;
struct PrintSettings;
struct BillPdfMakers;

// Reading what needs an open business while none is open.
class NoBusinessOpen : public std::logic_error {
public:
  NoBusinessOpen() : std::logic_error("No business is open.") {}
};

// What work in flight (a sync pass, a backup, a repeat-bill run) holds while
// it runs: the database stays open while any hold lives, and `alive` turns
// false when the business it belongs to is closed or replaced; the work checks
// it after every suspension and stops there.
struct WorkHold {
  std::shared_ptr<data::local::AppDatabase> database;
  std::shared_ptr<const bool> scopeAlive;
  bool alive() const { return scopeAlive && *scopeAlive; }
};

// What a sync engine is made of.
struct SyncInputs {
  std::shared_ptr<data::local::AppDatabase> database;
  std::string businessId;
  std::string deviceId;
  bool canWrite = false;
  std::shared_ptr<core::Hlc> hlc;
};

// State an area of the screens keeps for the whole run, beyond any one
// business (see ProviderGraph::kept).
class BusinessKept {
public:
  virtual ~BusinessKept() = default;
  // The business now open; none: no business. What it hands back (null:
  // nothing) is freed after the event under way.
  virtual std::shared_ptr<void> businessOpened(const std::optional<std::string>& businessId) = 0;
};

class ProviderGraph {
public:
  struct Services {
    SessionSource& session;
    platform::Preferences& preferences;
    core::Clock clock;
    // The database of a business (opened at its first statement).
    std::function<std::shared_ptr<data::local::AppDatabase>(const std::string& businessId)> openDatabase;
    // A new sync engine, not started; empty: the application has no sync.
    std::function<std::shared_ptr<data::sync::SyncEngine>(const SyncInputs&)> makeSyncEngine{};
    // Asks the server for a shared document number of a business (its id and
    // this computer's device id in it, then what the repository asks). Given to
    // the repository of a business whose owner chose shared numbering; empty:
    // every device numbers its own series whatever the choice.
    std::function<data::repositories::SharedNumber(const std::string& businessId, const std::string& deviceId,
                                                   const std::string& kind, const std::string& prefix,
                                                   std::int64_t start)>
        sharedNumbers{};
    // Reads this computer's print settings; empty: from the preferences.
    std::function<QCoro::Task<PrintSettings>()> loadPrintSettings{};
    // The zone the times on printed bills are in.
    core::LocalZone zone = core::systemZone();
    // Reads the HSN and SAC list (on a worker thread); empty: the shipped asset.
    std::function<domain::hsn::HsnIndex()> readHsnTable{};
    // Runs a task on the event loop after the one under way: the live views'
    // recomputes after a save wait for it; empty: they run inside the commit.
    data::repositories::Later later{};
  };

  explicit ProviderGraph(Services services);
  ~ProviderGraph();
  ProviderGraph(const ProviderGraph&) = delete;
  ProviderGraph& operator=(const ProviderGraph&) = delete;

  // ---- The session and what it decides

  SessionSource& session() const { return services_.session; }
  // None before the session loaded, after it failed and when no business is open.
  std::shared_ptr<const data::session::ActiveBusiness> activeBusiness() const { return business_; }
  // Empty as above, and when the user has no rights entry in the business.
  const std::vector<std::string>& editRights() const { return editRights_; }
  std::vector<std::string> rights() const;  // the edit rights, then the view-only ones (a new list each time)
  // The active user's grid for the open business, else the fixed grid that allows everything.
  const domain::rights::UserGrid& baseGrid() const;
  // The base grid narrowed to the current firm.
  domain::rights::UserGrid grid() const;

  // This computer's print settings: one notifier for the run, loaded at its first read.
  PrintSettingsNotifier& printSettings();
  // The fonts printed documents are laid out in: found and loaded at the
  // first print, then kept for the run (loading them is the slow part).
  // Safe from any thread: a print laid out on a worker may be the first.
  const print::Fonts& printFonts();
  // The bill layouts as printing and previewing call them: the kept fonts,
  // the application's time zone and its reader of stored pictures.
  const BillPdfMakers& billPdfMakers();
  // The HSN and SAC list: one for the run, read at its first use.
  HsnTable& hsnTable();
  // What an area of the screens keeps for the whole run (the bill page's
  // open drafts): one T, made at its first use and told the business open
  // then and at every change of business. What it hands back when told is
  // freed after the event under way, once the pages that showed it have let go.
  template <typename T>
  T& kept() {
    std::unique_ptr<BusinessKept>& slot = kept_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::make_unique<T>();
      freeLater(slot->businessOpened(business_ ? std::optional(business_->id) : std::nullopt));
    }
    return static_cast<T&>(*slot);
  }
  // The salesman of the last bill saved with one on this computer, whatever business is open.
  LastSalesman& lastSalesman();

  // ---- The open business (NoBusinessOpen when none is)

  std::shared_ptr<data::local::AppDatabase> database();
  data::repositories::Queries& queries();
  LiveViews& views();
  // What runs the views' recomputes after a change (empty: inside the commit).
  const data::repositories::Later& later() const { return services_.later; }
  CounterFirm& counterFirm();
  CounterGodown& counterGodown();
  FirmViewAll& firmViewAll();
  // The active firms this user may work in, by name (empty without a business).
  std::vector<std::string> myFirmIds() const;
  // A firm of the user when the business has several firms, else none.
  const std::optional<std::string>& currentFirmId() const { return currentFirm_; }
  // The place key the home figures are narrowed to; none: the whole business.
  std::optional<std::string> homeFirm() const;
  // The clock of the open business: node id its series code in lower case, "x" without one.
  std::shared_ptr<core::Hlc> hlc();
  std::shared_ptr<data::repositories::BillingRepository> repository();
  // Made and started at the first read once the bootstrap has completed;
  // none before that, and when the application has no sync.
  std::shared_ptr<data::sync::SyncEngine> syncEngine();
  WorkHold hold();

  // ---- Bootstrap of the open business

  // Started at the first read for each business; "completed" is kept per business.
  const AsyncValue<bool>& bootstrap();
  void retryBootstrap();

  // ---- Notices (told after the change)

  Notice businessChanged;    // another business object, or none
  Notice repositoryChanged;  // the repository must be read again
  Notice syncChanged;        // another sync engine, or one may be made now
  Notice bootstrapChanged;
  Notice firmsChanged;       // the user's firms, the current firm or the home firm

  // How many times each was made: for tests of the rebuild rules.
  struct Builds {
    int databases = 0;
    int hlcs = 0;
    int repositories = 0;
    int syncEngines = 0;
    int bootstraps = 0;
    int printFonts = 0;
  };
  const Builds& builds() const { return builds_; }

private:
  // Frees what the kept state let go of, after the event under way.
  static void freeLater(std::shared_ptr<void> released);
  struct Scope;
  void onSession();
  void openScope(const std::string& businessId);
  void closeScope();
  void refreshFirms();
  void disposeSync();
  void startBootstrap();
  QCoro::Task<void> runBootstrap(std::shared_ptr<Scope> scope, int run);
  Scope& scope();

  Services services_;
  Listening sessionListening_;
  SessionPtr view_;
  std::shared_ptr<const data::session::ActiveBusiness> business_;
  std::vector<std::string> editRights_;
  std::optional<std::string> currentFirm_;
  std::shared_ptr<Scope> scope_;
  std::shared_ptr<core::Hlc> hlc_;
  std::string hlcNode_;
  std::shared_ptr<data::repositories::BillingRepository> repository_;
  std::shared_ptr<data::sync::SyncEngine> sync_;
  bool syncMade_ = false;  // for the current inputs (a factory may give none)
  const domain::rights::UserGrid everything_{};  // scope "all", every action, every firm
  Builds builds_;
  std::unique_ptr<PrintSettingsNotifier> printSettings_;
  std::mutex printFontsLoading_;
  std::unique_ptr<print::Fonts> printFonts_;
  std::unique_ptr<BillPdfMakers> billPdfMakers_;
  std::unique_ptr<HsnTable> hsnTable_;
  std::map<std::type_index, std::unique_ptr<BusinessKept>> kept_;
  std::unique_ptr<LastSalesman> lastSalesman_;
};

}  // namespace tamvio::app
