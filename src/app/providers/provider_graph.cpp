#include "app/providers/provider_graph.h"

#include <algorithm>

#include <QTimer>

#include "app/printing/bill_pdf_makers.h"
#include "app/printing/stored_pictures.h"
#include "app/providers/device_choices.h"
#include "app/providers/hsn_table.h"
#include "app/providers/live_views.h"
#include "app/providers/print_settings.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "data/demo/demo_data.h"
#include "data/local/sql/table.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/business_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/sync/sync_engine.h"
#include "app/startup/application_folders.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/hsn/hsn_asset.h"
#include "domain/tax/tax_groups.h"
#include "print/document.h"

namespace tamvio::app {

namespace local = data::local;

// Everything that lives exactly as long as one open business id.
struct ProviderGraph::Scope {
  Scope(std::string id, std::shared_ptr<local::AppDatabase> db, platform::Preferences& preferences,
        std::function<std::string()> today, repo::Later later)
      : businessId(std::move(id)),
        database(std::move(db)),
        queries(*database),
        views(queries, inputs, std::move(today), std::move(later)),
        counterFirm(preferences, businessId),
        counterGodown(preferences, businessId),
        firmViewAll(preferences, businessId) {}

  std::string businessId;
  std::shared_ptr<local::AppDatabase> database;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  repo::Queries queries;
  ViewInputs inputs;
  LiveViews views;
  CounterFirm counterFirm;
  CounterGodown counterGodown;
  FirmViewAll firmViewAll;
  ViewPtr<std::vector<local::Firm>> firms;  // the active ones, by name
  std::vector<Listening> listenings;

  bool multiFirm = false;
  std::optional<std::string> booksClosedUntil;
  bool sharedNumbers = false;  // the owner's numbering choice, as stored

  AsyncValue<bool> bootstrap;
  bool bootstrapStarted = false;
  int bootstrapRun = 0;
  std::string bootstrapName;
};

namespace {

// The numbering choice of a stored row; settings that cannot be read number
// on each computer, as they always could.
bool sharesNumbers(const std::optional<std::string>& settings) {
  try {
    return domain::billing::TransactionPrefixes::sharedNumbers(settings);
  } catch (const std::exception&) {
    return false;
  }
}

// A repository that keeps its database open while anybody holds it.
struct HeldRepository {
  template <typename... Args>
  HeldRepository(std::shared_ptr<local::AppDatabase> db, Args&&... args)
      : database(std::move(db)), repository(std::forward<Args>(args)...) {}
  std::shared_ptr<local::AppDatabase> database;
  repo::BillingRepository repository;
};

std::string defaultFirmIdOf(const std::string& businessId) { return core::DeterministicId::uuid5("firm:" + businessId); }

// Preparing a new business records one batch, whole or not at all, holding
// the business's exempt tax component under its fixed id: when that is there
// the business was prepared before (a retry after the session could not be
// stored, or a crash between the two), and preparing again would add a second
// set of tax groups and series.
bool alreadyPrepared(local::AppDatabase& database, const std::string& businessId) {
  return data::sql::findById<local::TaxComponent>(database.connection(),
                                                  domain::tax::TaxGroups::defaultId(businessId, "exempt", 0))
      .has_value();
}

}  // namespace

void ProviderGraph::freeLater(std::shared_ptr<void> released) {
  if (released) QTimer::singleShot(0, [released = std::move(released)]() mutable { released.reset(); });
}

ProviderGraph::ProviderGraph(Services services)
    : services_(std::move(services)) {
  sessionListening_ = services_.session.changed.listen([this] { onSession(); });
  onSession();
}

ProviderGraph::~ProviderGraph() { closeScope(); }

LastSalesman& ProviderGraph::lastSalesman() {
  if (!lastSalesman_) lastSalesman_ = std::make_unique<LastSalesman>(services_.preferences);
  return *lastSalesman_;
}

PrintSettingsNotifier& ProviderGraph::printSettings() {
  if (!printSettings_) {
    printSettings_ = std::make_unique<PrintSettingsNotifier>(services_.preferences, services_.loadPrintSettings);
  }
  return *printSettings_;
}

const print::Fonts& ProviderGraph::printFonts() {
  const std::lock_guard loading(printFontsLoading_);
  if (!printFonts_) {
    printFonts_ = std::make_unique<print::Fonts>();
    ++builds_.printFonts;
  }
  return *printFonts_;
}

const BillPdfMakers& ProviderGraph::billPdfMakers() {
  if (!billPdfMakers_) {
    billPdfMakers_ = std::make_unique<BillPdfMakers>(
        app::billPdfMakers([this]() -> const print::Fonts& { return printFonts(); }, services_.zone, printablePicture));
  }
  return *billPdfMakers_;
}

HsnTable& ProviderGraph::hsnTable() {
  if (!hsnTable_) {
    HsnTable::Read read = services_.readHsnTable;
    if (!read) read = [] { return domain::hsn::HsnAsset::read(assetFile("hsn/hsn_sac.tsv.gz")); };
    hsnTable_ = std::make_unique<HsnTable>(std::move(read));
  }
  return *hsnTable_;
}

std::vector<std::string> ProviderGraph::rights() const {
  return view_ && business_ ? view_->visibleRights : std::vector<std::string>{};
}

const domain::rights::UserGrid& ProviderGraph::baseGrid() const {
  return view_ && business_ && view_->grid ? *view_->grid : everything_;
}

domain::rights::UserGrid ProviderGraph::grid() const { return baseGrid().forFirm(currentFirm_); }

ProviderGraph::Scope& ProviderGraph::scope() {
  if (!scope_) throw NoBusinessOpen();
  return *scope_;
}

std::shared_ptr<local::AppDatabase> ProviderGraph::database() { return scope().database; }
repo::Queries& ProviderGraph::queries() { return scope().queries; }
LiveViews& ProviderGraph::views() { return scope().views; }
CounterFirm& ProviderGraph::counterFirm() { return scope().counterFirm; }
CounterGodown& ProviderGraph::counterGodown() { return scope().counterGodown; }
FirmViewAll& ProviderGraph::firmViewAll() { return scope().firmViewAll; }
WorkHold ProviderGraph::hold() { return WorkHold{scope().database, scope().alive}; }

std::vector<std::string> ProviderGraph::myFirmIds() const {
  std::vector<std::string> ids;
  if (!scope_ || !scope_->firms) return ids;
  const auto& firms = scope_->firms->value().value();
  if (!firms) return ids;
  const auto& allowed = baseGrid().firmIds;
  for (const local::Firm& firm : *firms) {
    if (!allowed || std::find(allowed->begin(), allowed->end(), firm.id) != allowed->end()) ids.push_back(firm.id);
  }
  return ids;
}

std::optional<std::string> ProviderGraph::homeFirm() const {
  return scope_ ? scope_->inputs.homeFirm.get() : std::nullopt;
}

std::shared_ptr<core::Hlc> ProviderGraph::hlc() {
  if (!hlc_) {
    hlc_ = std::make_shared<core::Hlc>(hlcNode_, services_.clock);
    ++builds_.hlcs;
  }
  return hlc_;
}

// Steps: the session's value (none while loading without one, or failed);
// then, each compared with what the graph holds, the business object (another
// id replaces the business scope), the series code (the clock), the active
// user, the edit rights and the grid; last the firms that follow from them.
void ProviderGraph::onSession() {
  const auto& state = services_.session.state();
  SessionPtr view = state.value() ? *state.value() : nullptr;
  const auto business = view ? view->business : nullptr;
  const auto user = view && business ? view->activeUser : nullptr;
  const auto grid = view && business ? view->grid : nullptr;
  auto editRights = view && business ? view->rights : std::vector<std::string>{};
  const auto oldUser = view_ && business_ ? view_->activeUser : nullptr;
  const auto oldGrid = view_ && business_ ? view_->grid : nullptr;
  bool repositoryStale = false;
  bool syncStale = false;
  const bool businessReplaced = business != business_;
  if (businessReplaced) {
    const std::string oldId = business_ ? business_->id : std::string();
    const std::string oldName = business_ ? business_->name : std::string();
    business_ = business;
    view_ = view;
    if (!business || business->id != oldId) {
      closeScope();
      if (business) openScope(business->id);
      // Widgets built for what the areas let go of may still point at it
      // until they are rebuilt or gone: it is freed after this event.
      for (auto& [type, state] : kept_) {
        freeLater(state->businessOpened(business ? std::optional(business->id) : std::nullopt));
      }
    } else if (scope_ && scope_->bootstrapStarted && business->name != oldName) {
      startBootstrap();
    }
    repositoryStale = syncStale = true;
  }
  view_ = view;
  const std::string node = core::Hlc::nodeIdFor(business ? business->seriesCode : std::nullopt);
  if (node != hlcNode_) {
    hlcNode_ = node;
    if (hlc_) {
      hlc_.reset();
      repositoryStale = syncStale = true;
    }
  }
  if (user != oldUser || grid != oldGrid || editRights != editRights_) repositoryStale = true;
  editRights_ = std::move(editRights);
  refreshFirms();
  if (repositoryStale && repository_) {
    repository_.reset();
    repositoryChanged.tell();
  }
  if (syncStale && syncMade_) {
    disposeSync();
    if (scope_) syncEngine();
    syncChanged.tell();
  }
  if (businessReplaced) businessChanged.tell();
}

void ProviderGraph::openScope(const std::string& businessId) {
  scope_ = std::make_shared<Scope>(businessId, services_.openDatabase(businessId), services_.preferences,
                                   [clock = services_.clock] { return core::BusinessDate::today(clock); },
                                   services_.later);
  ++builds_.databases;
  Scope& s = *scope_;
  s.firms = std::make_shared<LiveView<std::vector<local::Firm>>>([&s] { return s.queries.places().firms(); });
  const auto rowChanged = [this, &s] {
    const auto& row = s.views.business()->value().value();
    const bool multiFirm = row && *row && (*row)->multiFirm;
    auto booksClosed = row && *row ? (*row)->booksClosedUntil : std::nullopt;
    const bool shared = row && *row && sharesNumbers((*row)->transactionSettings);
    s.multiFirm = multiFirm;
    if (booksClosed != s.booksClosedUntil || shared != s.sharedNumbers) {
      s.booksClosedUntil = std::move(booksClosed);
      s.sharedNumbers = shared;
      if (repository_) {
        repository_.reset();
        repositoryChanged.tell();
      }
    }
    refreshFirms();
  };
  s.listenings.push_back(s.views.business()->changed.listen(rowChanged));
  s.listenings.push_back(s.firms->changed.listen([this] { refreshFirms(); }));
  s.listenings.push_back(s.counterFirm.changed().listen([this] { refreshFirms(); }));
  s.listenings.push_back(s.firmViewAll.changed().listen([this] { refreshFirms(); }));
  rowChanged();
}

// The scope's views stop and its work sees it gone; the database itself
// closes when the last holder (the sync engine, a repository, a WorkHold)
// lets go of it.
void ProviderGraph::closeScope() {
  if (!scope_) return;
  *scope_->alive = false;
  disposeSync();
  repository_.reset();
  scope_.reset();
}

void ProviderGraph::disposeSync() {
  syncMade_ = false;
  if (!sync_) return;
  sync_->dispose();
  sync_.reset();
}

// The current firm: with several firms, the counter firm when it is one of
// the user's, else the user's first. The home firm: that firm when the user
// has two or more and all-firms view is off ("firm1:" for the default firm,
// which also owns the records without a firm).
void ProviderGraph::refreshFirms() {
  std::optional<std::string> current;
  if (scope_) {
    Scope& s = *scope_;
    const auto mine = myFirmIds();
    if (s.multiFirm && !mine.empty()) {
      const auto& counter = s.counterFirm.value();
      current = counter && std::find(mine.begin(), mine.end(), *counter) != mine.end() ? *counter : mine.front();
    }
    std::optional<std::string> home;
    if (current && mine.size() >= 2 && !s.firmViewAll.value()) {
      home = (*current == defaultFirmIdOf(s.businessId) ? "firm1:" : "firm:") + *current;
    }
    const auto& grid = baseGrid();
    const auto userId = view_ && view_->activeUser ? std::optional<std::string>(view_->activeUser->id) : std::nullopt;
    s.inputs.activeUserId.set(userId);
    s.inputs.ownOnly.set(grid.ownOnly() ? userId : std::nullopt);
    s.inputs.firmScope.set(grid.firmIds ? std::optional<FirmScope>(FirmScope{defaultFirmIdOf(s.businessId), *grid.firmIds})
                                        : std::nullopt);
    s.inputs.homeFirm.set(home);
  }
  if (current != currentFirm_) {
    currentFirm_ = std::move(current);
    if (repository_) {
      repository_.reset();
      repositoryChanged.tell();
    }
  }
  firmsChanged.tell();
}

std::shared_ptr<repo::BillingRepository> ProviderGraph::repository() {
  Scope& s = scope();
  if (repository_) return repository_;
  const auto& user = view_ ? view_->activeUser : nullptr;
  std::optional<std::string> madeBy;
  if (user) madeBy = user->name.empty() ? user->phone : user->name;
  repo::BillingRepository::Options options;
  options.booksClosedUntil = s.booksClosedUntil;
  options.firmId = currentFirm_;
  options.hlc = hlc();
  if (s.sharedNumbers && services_.sharedNumbers) {
    options.sharedNumbers = [ask = services_.sharedNumbers, businessId = business_->id,
                             deviceId = business_->deviceId](const std::string& kind, const std::string& prefix,
                                                             std::int64_t start) {
      return ask(businessId, deviceId, kind, prefix, start);
    };
  }
  if (user) options.userId = user->id;
  auto held = std::make_shared<HeldRepository>(s.database, business_->id, business_->canWrite, *s.database,
                                               business_->deviceId, business_->seriesCode.value_or(""), madeBy,
                                               editRights_, baseGrid(), services_.clock, std::move(options));
  repository_ = std::shared_ptr<repo::BillingRepository>(held, &held->repository);
  ++builds_.repositories;
  return repository_;
}

// Not before the business's set-up has completed once: no pass may write to a
// business whose row and pending set-up are not there yet (the completion
// tells syncChanged). An engine that could not be made is tried again at the
// next read.
std::shared_ptr<data::sync::SyncEngine> ProviderGraph::syncEngine() {
  Scope& s = scope();
  if (!syncMade_ && services_.makeSyncEngine && s.bootstrap.hasValue()) {
    auto made = services_.makeSyncEngine(
        SyncInputs{s.database, business_->id, business_->deviceId, business_->canWrite, hlc()});
    syncMade_ = true;
    sync_ = std::move(made);
    ++builds_.syncEngines;
    if (sync_) sync_->start();
  }
  return sync_;
}

const AsyncValue<bool>& ProviderGraph::bootstrap() {
  Scope& s = scope();
  if (!s.bootstrapStarted) startBootstrap();
  return s.bootstrap;
}

void ProviderGraph::retryBootstrap() {
  if (scope_) startBootstrap();
}

void ProviderGraph::startBootstrap() {
  Scope& s = *scope_;
  s.bootstrapStarted = true;
  ++builds_.bootstraps;
  s.bootstrap.setLoading();
  runBootstrap(scope_, ++s.bootstrapRun);  // completes by itself; its end is told through bootstrapChanged
}

// Steps: the business row with its id and name (an existing row untouched);
// the pending set-up of a business made on this computer, when it is this
// business's (prepared, then finished in the session); the godowns of a
// godown shop moved to firms. A run that another run or the end of the
// business overtook stops after its suspension without touching anything.
QCoro::Task<void> ProviderGraph::runBootstrap(std::shared_ptr<Scope> scope, int run) {
  const auto stale = [scope, run] { return !*scope->alive || scope->bootstrapRun != run; };
  bootstrapChanged.tell();
  try {
    const auto business = business_;
    data::sql::insert(scope->database->connection(),
                local::BusinessCompanion{.id = business->id, .name = business->name}, data::sql::OnConflict::Ignore);
    const SessionPtr view = view_;
    if (view && view->pendingSetup && view->pendingSetup->value("business_id", "") == business->id) {
      core::JsonObject form = *view->pendingSetup;
      form.erase("business_id");
      const bool withSampleData = form.value("sample_data", false);
      form.erase("sample_data");
      if (!alreadyPrepared(*scope->database, business->id)) repository()->settings().prepareNewBusiness(form);
      if (withSampleData) {
        try {
          data::demo::DemoData::addTo(*repository(), *scope->database, services_.clock);
        } catch (const data::demo::DemoDataRefused&) {
          // Documents exist already: an earlier run added the sample data and failed after it.
        }
      }
      co_await services_.session.finishSetup();
      if (stale()) co_return;
    }
    repository()->places().moveGodownShopToFirms();
    // The home screen comes next: its slowest figure is begun now, beside it.
    scope->views.startStockValueEarly();
    scope->bootstrap.setValue(true);
  } catch (...) {
    if (stale()) co_return;
    scope->bootstrap.setError(std::current_exception());
  }
  bootstrapChanged.tell();
  // The first completion is what lets the business's engine be made.
  if (scope == scope_ && scope->bootstrap.hasValue() && !syncMade_ && services_.makeSyncEngine) syncChanged.tell();
}

}  // namespace tamvio::app
