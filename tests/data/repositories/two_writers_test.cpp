// Two writers on one business file (two windows or programs of one device,
// each with its own connection and repository): every save either lands with a
// number of its own or, after the busy timeout, is refused as busy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <latch>
#include <set>
#include <thread>

#include "billing_repository_fixture.h"
#include "data/repositories/document_commands.h"

namespace tamvio::data::repositories::testing {
namespace {

class TwoWriters : public BillingFixture {
public:
  TwoWriters() : BillingFixture(path().string()) {}
  ~TwoWriters() override {
    database.close();
    std::filesystem::remove(path());
  }
  static std::filesystem::path path() {
    return std::filesystem::temp_directory_path() / ("tamvio-two-writers-" + std::to_string(::getpid()) + ".sqlite");
  }
  void SetUp() override {
    std::filesystem::remove(path());
    BillingFixture::SetUp();
  }

  // A repository of this device (series code "A") on a connection of its own.
  static std::unique_ptr<BillingRepository> writer(local::AppDatabase& file, const std::string& clockNode,
                                                   SharedNumbers shared = {}) {
    BillingRepository::Options options;
    options.hlc = std::make_shared<core::Hlc>(clockNode, fixedNow);
    options.userId = "user-1";
    options.sharedNumbers = std::move(shared);
    return std::make_unique<BillingRepository>(businessId, true, file, "device-1", "A", "Asha",
                                               std::vector<std::string>{"billing"}, domain::rights::UserGrid{},
                                               fixedNow, std::move(options));
  }
};

TEST_F(TwoWriters, SavingBillsTogetherGivesEveryBillANumberOfItsOwn) {
  constexpr int billsEach = 40;
  local::AppDatabase second(path().string());
  auto first = writer(database, "a");
  auto other = writer(second, "b");
  std::latch start(2);
  std::exception_ptr failures[2];
  auto save = [&](BillingRepository& repository, std::exception_ptr& failure) {
    start.arrive_and_wait();
    try {
      for (int n = 0; n < billsEach; ++n) repository.documents().createBill({line(1 + n % 10)});
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread one(save, std::ref(*first), std::ref(failures[0]));
  std::thread two(save, std::ref(*other), std::ref(failures[1]));
  one.join();
  two.join();
  for (const auto& failure : failures) {
    if (!failure) continue;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }

  EXPECT_EQ(integer("SELECT count(*) FROM invoices"), 2 * billsEach);
  EXPECT_EQ(integer("SELECT count(DISTINCT series_id || ':' || number) FROM invoices"), 2 * billsEach);
  EXPECT_EQ(integer("SELECT count(DISTINCT series_id) FROM invoices"), 1);
  EXPECT_EQ(integer("SELECT max(number) FROM invoices"), 2 * billsEach);
  EXPECT_EQ(integer("SELECT count(*) FROM outbox WHERE entity = 'invoice'"), 2 * billsEach);
  second.close();
}

// The server's answer is awaited with the file free: another writer saves
// meanwhile, and the bill is then recorded with the number the server gave.
TEST_F(TwoWriters, TheSharedNumberIsAskedForWithoutHoldingTheFile) {
  local::AppDatabase second(path().string());
  auto otherWriter = writer(second, "b");
  std::string otherBill;
  auto shared = writer(database, "a", [&](const std::string&, const std::string&, std::int64_t) {
    otherBill = otherWriter->documents().createBill({line(2)});
    return SharedNumber{.number = 41, .prefix = "INV", .seriesId = "0190a1b2-0000-7000-8000-0000000005e1"};
  });
  const std::string id = shared->documents().createBill({line(1)});
  EXPECT_FALSE(otherBill.empty());
  EXPECT_EQ(integer("SELECT number FROM invoices WHERE id = ?", {id}), 41);
  EXPECT_EQ(text("SELECT series_id FROM invoices WHERE id = ?", {id}), "0190a1b2-0000-7000-8000-0000000005e1");
  EXPECT_EQ(integer("SELECT count(*) FROM invoices"), 2);
  second.close();
}

// A writer that finds the file held past its busy timeout is refused as
// busy, and writes once the other lets go.
TEST_F(TwoWriters, AWriterHeldPastTheTimeoutIsRefusedAsBusy) {
  sql::Connection holder(path().string());
  sql::Connection waiter(path().string(), std::chrono::milliseconds(20));
  auto held = std::make_unique<sql::Transaction>(holder);
  EXPECT_THROW(sql::Transaction{waiter}, sql::DatabaseBusy);
  held->commit();
  held.reset();
  EXPECT_NO_THROW(sql::inTransaction(waiter, [&] { waiter.exec("UPDATE business SET name = 'Asha Stores'"); }));
}

// SQLite's failures arrive as the kinds a screen tells apart: a file held by
// another writer and a full disk (here a file that may not grow).
TEST_F(TwoWriters, ABusyFileAndAFullDiskArriveAsTheirOwnKinds) {
  {
    sql::Connection holder(path().string());
    sql::Transaction held(holder);
    sql::Connection waiter(path().string(), std::chrono::milliseconds(0));
    EXPECT_THROW(waiter.exec("UPDATE business SET name = 'x'"), sql::DatabaseBusy);
  }
  const std::int64_t pages = integer("PRAGMA page_count");
  run("PRAGMA max_page_count = " + std::to_string(pages));
  const auto before = rowCounts();
  std::vector<BillLine> lines;
  for (int n = 0; n < 200; ++n) lines.push_back(line(1 + n % 10));
  EXPECT_THROW(repository()->documents().createBill(lines, BillRequest{.notes = std::string(20000, 'n')}),
               sql::DiskFull);
  EXPECT_EQ(rowCounts(), before);  // nothing half-saved
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
