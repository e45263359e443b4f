#include "app/providers/background_work.h"

#include <QtCore/QDebug>
#include <exception>

#include <QCoro/QCoroFuture>

#include "app/providers/pool_work.h"
#include "app/providers/provider_graph.h"
#include "data/backup/auto_backup.h"
#include "data/backup/backup_service.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/sync/sync_timers.h"

namespace tamvio::app {

namespace backup = data::backup;

namespace {

WorkLog debugOutput() {
  return [](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); };
}

std::string failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

QCoro::Task<std::vector<std::string>> makeOnTheSpot(data::repositories::BillingRepository& repository,
                                                   const WorkLog& log) {
  co_return repository.documents().makeDueRepeatBills(
      [&log](const std::string&, const std::string&, const std::exception& refusal) {
        log(std::string("Repeat bills not made: ") + refusal.what());
      });
}

// The held database sealed into the file; a business closed before it starts
// makes nothing. The snapshot, the packing and the key run on the pool
// through a reading connection of their own, so that the window goes on
// answering; a database in memory (tests) has none and is done here.
QCoro::Task<void> sealedCopy(WorkHold hold, std::string deviceId, std::string installId, std::string password,
                             std::string seriesCode, core::Clock clock, std::filesystem::path into,
                             backup::BackupProgress progress) {
  if (!hold.alive()) throw NoBusinessOpen();
  const core::Moment now = clock();
  std::shared_ptr<data::sql::Connection> reading = hold.database->readingConnection();
  if (!reading) {
    backup::BackupService::makeFile(hold.database->connection(), deviceId, installId, password, seriesCode, now, into,
                                    progress);
    co_return;
  }
  // Read through its own small cache, not a mapping of the whole file: the
  // backup's memory stays bounded by the cache, not by the books.
  reading->exec("PRAGMA mmap_size = 0");
  QFuture<bool> sealing = onPool([reading, deviceId, installId, password, seriesCode, now, into, progress] {
    backup::BackupService::makeFile(*reading, deviceId, installId, password, seriesCode, now, into, progress);
    return true;
  });
  co_await sealing;
  sealing.result();  // passes on what the work threw
}

}  // namespace

// ---- RepeatMaker

RepeatMaker::RepeatMaker(ProviderGraph& graph, data::sync::SyncTimers& timers, MakeDueRepeatBills make, WorkLog log)
    : graph_(graph), make_(std::move(make)), log_(std::move(log)) {
  // The runs need no awaiter: their failures end in the log.
  first_ = timers.timer([this] { run(); });
  hourly_ = timers.timer([this] { run(); });
}

RepeatMaker::~RepeatMaker() { dispose(); }

void RepeatMaker::start() {
  if (!current_) return;
  hourly_->start(interval, true);
  first_->start(firstDelay, false);
}

void RepeatMaker::dispose() {
  current_ = false;
  first_->stop();
  hourly_->stop();
}

QCoro::Task<void> RepeatMaker::run() {
  if (running_ || !current_) co_return;
  const auto self = shared_from_this();  // a rebuild may drop the maker while the run waits
  running_ = true;
  try {
    const WorkHold hold = graph_.hold();
    const auto repository = graph_.repository();
    const std::vector<std::string> made = co_await make_(*repository, log_);
    if (hold.alive() && current_ && !made.empty()) {
      std::vector<std::string> next = ids_;
      next.insert(next.end(), made.begin(), made.end());
      ids_ = std::move(next);
      changed.tell();
    }
    if (hold.alive() && current_) readOwed(*repository);
  } catch (...) {
    log_("Repeat bills not made: " + failureText(std::current_exception()));
  }
  running_ = false;
}

void RepeatMaker::readOwed(data::repositories::BillingRepository& repository) {
  std::vector<data::repositories::RepeatOwedDate> owed = repository.documents().owedRepeatDates();
  if (owed == owed_) return;
  owed_ = std::move(owed);
  changed.tell();
}

void RepeatMaker::dismissDate(const std::string& templateId, const std::string& date) {
  const auto repository = graph_.repository();
  repository->documents().dismissRepeatDate(templateId, date);
  readOwed(*repository);
}

std::vector<std::string> RepeatMaker::dismiss() {
  if (!ids_.empty()) {
    ids_.clear();
    changed.tell();
  }
  return ids_;
}

// ---- BackgroundWork

BackgroundWork::BackgroundWork(Sources sources) : sources_(std::move(sources)) {
  if (!sources_.timers) sources_.timers = std::make_shared<data::sync::QtSyncTimers>();
  if (!sources_.log) sources_.log = debugOutput();
  if (!sources_.makeDueRepeatBills) sources_.makeDueRepeatBills = makeOnTheSpot;
  ProviderGraph& graph = sources_.graph;
  listenings_.push_back(graph.businessChanged.listen([this] {
    rebuildMaker();
    rebuildBackup();
  }));
  listenings_.push_back(graph.repositoryChanged.listen([this] { rebuildMaker(); }));
  // A business whose set-up was still running gets its workers once it completed.
  listenings_.push_back(graph.bootstrapChanged.listen([this] {
    if (!maker_) rebuildMaker();
    if (!autoBackup_) rebuildBackup();
  }));
}

BackgroundWork::~BackgroundWork() {
  *alive_ = false;
  listenings_.clear();
  if (maker_) maker_->dispose();
  if (autoBackup_) autoBackup_->dispose();
}

void BackgroundWork::start() {
  if (started_) return;
  started_ = true;
  rebuildMaker();
  rebuildBackup();
}

bool BackgroundWork::businessReady() {
  if (!sources_.graph.activeBusiness()) return false;
  try {
    return sources_.graph.bootstrap().hasValue();
  } catch (...) {
    return false;
  }
}

void BackgroundWork::rebuildMaker() {
  const bool had = maker_ != nullptr;
  if (maker_) {
    maker_->dispose();
    maker_.reset();
  }
  // Reading the bootstrap may complete it on the spot, which builds the maker already.
  if (started_ && businessReady() && !maker_) {
    maker_ = std::make_shared<RepeatMaker>(sources_.graph, *sources_.timers, sources_.makeDueRepeatBills, sources_.log);
    maker_->start();
  }
  if (had || maker_) repeatMakerChanged.tell();
}

backup::BackupService& BackgroundWork::backupService() {
  rebuildBackup();
  return *service_;
}

// The service follows the business id; the automatic backup runs while the
// work is started and the business is ready. A replaced service stays alive:
// work in flight of its automatic backup may still be inside it.
void BackgroundWork::rebuildBackup() {
  const auto business = sources_.graph.activeBusiness();
  const std::string id = business ? business->id : std::string();
  if (!service_ || serviceId_ != id) {
    if (autoBackup_) {
      autoBackup_->dispose();
      autoBackup_.reset();
    }
    if (service_) retiredServices_.push_back(service_);
    service_ = std::make_shared<backup::BackupService>(id, sources_.preferences, sources_.credentials, sources_.clock);
    serviceId_ = id;
    ++settingsGeneration_;
    settings_ = std::make_unique<AsyncValue<backup::BackupSettings>>();
    if (settingsRequested_) loadSettings(settingsGeneration_);
    backupSettingsChanged.tell();
  }
  const bool wanted = started_ && businessReady();
  if (autoBackup_ && !wanted) {
    autoBackup_->dispose();
    autoBackup_.reset();
  }
  if (wanted && !autoBackup_) {
    backup::AutoBackupSources sources;
    sources.businessName = [this]() -> std::optional<std::string> {
      const auto open = sources_.graph.activeBusiness();
      return open && open->id == serviceId_ ? std::optional<std::string>(open->name) : std::nullopt;
    };
    sources.makerFor = [this](std::string password) { return makerFor(std::move(password)); };
    sources.made = [this] { invalidateBackupSettings(); };
    sources.log = sources_.log;
    autoBackup_ = std::make_unique<backup::AutoBackup>(*service_, std::move(sources), sources_.timers);
    autoBackup_->start();
  }
}

const AsyncValue<backup::BackupSettings>& BackgroundWork::backupSettings() {
  rebuildBackup();
  if (!settingsRequested_) {
    settingsRequested_ = true;
    loadSettings(settingsGeneration_);
  }
  return *settings_;
}

void BackgroundWork::invalidateBackupSettings() {
  rebuildBackup();
  settingsRequested_ = true;
  settings_->setLoading();
  loadSettings(++settingsGeneration_);
}

// A load overtaken by another (a new service, an invalidation) is dropped.
QCoro::Task<void> BackgroundWork::loadSettings(int generation) {
  const auto alive = alive_;
  const auto service = service_;
  std::exception_ptr failure;
  std::optional<backup::BackupSettings> loaded;
  try {
    loaded = co_await service->load();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive || generation != settingsGeneration_) co_return;
  if (loaded) {
    settings_->setValue(std::move(*loaded));
  } else {
    settings_->setError(failure);
  }
  backupSettingsChanged.tell();
}

// Takes the hold now, so the copy is of the business this call was made in.
backup::BackupMaker BackgroundWork::makerFor(std::string password, backup::BackupProgress progress) {
  ProviderGraph& graph = sources_.graph;
  const auto business = graph.activeBusiness();
  if (!business) throw NoBusinessOpen();
  const std::optional<std::string> installId = sources_.installId ? sources_.installId() : std::nullopt;
  if (!installId) throw std::logic_error("The session has not loaded.");
  WorkHold hold = graph.hold();
  return [hold = std::move(hold), deviceId = business->deviceId, installId = *installId,
          password = std::move(password), series = business->seriesCode.value_or(""), clock = sources_.clock,
          progress](std::filesystem::path into) {
    return sealedCopy(hold, deviceId, installId, password, series, clock, std::move(into), progress);
  };
}

QCoro::Task<void> BackgroundWork::makeBackup(std::string password, std::filesystem::path into,
                                             backup::BackupProgress progress) {
  const backup::BackupMaker maker = makerFor(std::move(password), std::move(progress));
  QCoro::Task<void> making = maker(std::move(into));  // named: GCC 12 destroys temporaries of a co_await twice
  co_await std::move(making);
}

}  // namespace tamvio::app
