// Pulling 10,000 operation records end to end (the stand-in server over
// loopback HTTP, the server client, JSON, the sync engine and the local store,
// in pages of 500) against applying the same records straight to the store in
// the same pages, in one run. The pull reports its cost as a multiple of the
// store's ("x_store").
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QtNetwork/QNetworkAccessManager>
#include <memory>
#include <string>
#include <vector>

#include "core/deterministic_id.h"
#include "core/hlc.h"
#include "data/local/app_database.h"
#include "data/local/store/local_store.h"
#include "data/remote/api_client.h"
#include "data/sync/api_sync_transport.h"
#include "data/sync/sync_engine.h"
#include "devserver/dev_server.h"

namespace {

using namespace tamvio;
using data::local::Json;
using data::local::SyncOp;

constexpr int recordCount = 10000;
constexpr int pageSize = data::sync::SyncEngine::pullPageSize;

// Parties (a fifth with an opening balance, which posts a journal) and items
// (every other one with opening stock), as another device of the person
// would have made them (the server takes only records its members made).
std::vector<SyncOp> records(const std::string& userId) {
  std::vector<SyncOp> ops;
  for (int i = 0; i < recordCount; ++i) {
    const std::string stamp = core::Hlc::stampText(1'775'000'000'000 + i, 0, "b");
    const std::string id = core::DeterministicId::uuid5("bench:" + std::to_string(i));
    Json payload{{"name", "Record " + std::to_string(i)}};
    std::string entity = "party";
    if (i % 2 == 1) {
      entity = "item";
      payload["unit"] = "pcs";
      payload["sale_price_paise"] = 1000 + i;
      payload["track_stock"] = i % 4 == 1;
      if (i % 4 == 1) {
        payload["opening_stock_date"] = "2026-04-01";
        payload["opening_stock_milli"] = 5000;
      }
    } else if (i % 10 == 0) {
      payload["opening_balance_paise"] = 25000;
      payload["opening_balance_date"] = "2026-04-01";
    }
    ops.push_back(SyncOp{core::DeterministicId::uuid5("bench-op:" + std::to_string(i)), entity, id, "create",
                         payload, stamp, userId});
  }
  return ops;
}

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "sync_pull_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <typename T>
QCoro::Task<void> markEnd(QCoro::Task<T> task, bool& done, std::exception_ptr& error, QEventLoop& loop) {
  try {
    co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}

// Runs the event loop until the task ends: the loop sleeps until an event
// comes and stops when the task's end quits it.
template <typename T>
void runToEnd(QCoro::Task<T>&& task) {
  bool done = false;
  std::exception_ptr error;
  QEventLoop loop;
  markEnd(std::move(task), done, error, loop);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
}

// The server holds the records, pushed by one device; a second device pulls them.
struct LoopbackServer {
  LoopbackServer() {
    server.start();
    const devserver::Caller owner = server.signIn("+919876543210", "install-1");
    const devserver::DeviceGrant maker = server.createBusiness(owner, businessId, "Bench Traders");
    const devserver::Caller reader = server.signIn("+919876543210", "install-2");
    pullerId = server.joinBusiness(reader, businessId).id;
    pusher = std::make_unique<data::remote::ApiClient>(server.baseUrl(), http);
    pusher->setToken(owner.token);
    puller = std::make_unique<data::remote::ApiClient>(server.baseUrl(), http);
    puller->setToken(reader.token);
    userId = owner.userId;
    const std::vector<SyncOp> ops = records(userId);
    for (std::size_t from = 0; from < ops.size(); from += 500) {
      std::vector<Json> batch;
      for (std::size_t i = from; i < std::min(ops.size(), from + 500); ++i) batch.push_back(ops[i].toJson());
      runToEnd(pusher->push(businessId, maker.id, batch));
    }
  }

  QCoreApplication& app = application();  // before any Qt object
  const std::string businessId = core::DeterministicId::uuid5("bench:business");
  devserver::DevServer server{core::systemClock()};
  QNetworkAccessManager http;
  std::unique_ptr<data::remote::ApiClient> pusher;
  std::unique_ptr<data::remote::ApiClient> puller;
  std::string pullerId;
  std::string userId;
};

// How many of the records reached the store: the pull must bring them all,
// or the comparison measures nothing.
std::int64_t heldRecords(data::local::AppDatabase& database) {
  data::sql::Statement count(database.connection(),
                             "SELECT (SELECT count(*) FROM parties) + (SELECT count(*) FROM items)");
  return count.step() ? count.integer(0) : 0;
}

double storeSecondsPerRecord = 0;

// Baseline: the records, already parsed, applied page by page in one transaction each.
void storeApplyOfTenThousandRecords(benchmark::State& state) {
  const std::vector<SyncOp> ops = records("user-1");
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data::local::AppDatabase database(":memory:");
    database.connection();
    data::local::LocalStore store(database, core::systemClock());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t from = 0; from < ops.size(); from += pageSize) {
      data::sql::inTransaction(database.connection(), [&] {
        for (std::size_t i = from; i < std::min(ops.size(), from + pageSize); ++i) store.apply(ops[i]);
        database.setState("pull_cursor", std::to_string(from + pageSize));
      });
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  storeSecondsPerRecord = seconds / (static_cast<double>(state.iterations()) * recordCount);
  state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(storeApplyOfTenThousandRecords)->Unit(benchmark::kMillisecond);

void pullOfTenThousandRecordsOverLoopback(benchmark::State& state) {
  LoopbackServer loopback;
  auto transport = std::make_shared<data::sync::ApiSyncTransport>(*loopback.puller);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data::local::AppDatabase database(":memory:");
    database.connection();
    auto engine = std::make_unique<data::sync::SyncEngine>(database, transport, loopback.businessId,
                                                           loopback.pullerId, false,
                                                           std::make_shared<core::Hlc>("a", core::systemClock()));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    runToEnd(engine->syncNow());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (engine->status().phase != data::sync::SyncPhase::idle) state.SkipWithError("the pull failed");
    if (heldRecords(database) != recordCount) state.SkipWithError("the pull did not bring every record");
    engine.reset();
    state.ResumeTiming();
  }
  const double perRecord = seconds / (static_cast<double>(state.iterations()) * recordCount);
  state.SetItemsProcessed(state.iterations() * recordCount);
  if (storeSecondsPerRecord > 0) state.counters["x_store"] = perRecord / storeSecondsPerRecord;
}
BENCHMARK(pullOfTenThousandRecordsOverLoopback)->Unit(benchmark::kMillisecond);

}  // namespace
