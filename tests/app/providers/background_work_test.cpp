// The workers of the open business on a hand-moved clock: when the repeat
// bills are made, which maker may still write its notice, and the backup
// service following the business.
#include "app/providers/background_work.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "app/providers/provider_graph.h"
#include "data/backup/auto_backup.h"
#include "data/backup/backup_service.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "data/sync/sync_timers.h"
#include "domain/repeat/repeat_schedule.h"
#include "platform/credential_store.h"
#include "../support/graph_rig.h"

namespace tamvio::app {
namespace {

using namespace std::chrono_literals;
using testing::businessOf;
using testing::idA;
using testing::idB;

// Timers that fire only when the test moves the clock.
class HandTimers : public data::sync::SyncTimers {
public:
  // Registers a slot with no due time, so the timer stays idle until start(). Ids only rise, so a
  // later timer never takes over the slot of one already destroyed.
  std::unique_ptr<data::sync::SyncTimer> timer(std::function<void()> fire) override {
    const int id = ++last_;
    slots_[id] = Slot{std::move(fire)};
    return std::make_unique<Handle>(*this, id);
  }
  core::Moment now() override { return core::fromMillis(1775025000000 + at_); }
  int jitterSeconds() override { return 0; }

  // Fires what falls due on the way, earliest first.
  void advance(std::chrono::milliseconds by) {
    // The target is fixed once, but the slots are searched afresh after each firing, because a
    // callback may start, stop or destroy timers. One it starts within the span still fires in
    // this call.
    const std::int64_t end = at_ + by.count();
    for (;;) {
      auto next = slots_.end();
      for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        // The strict comparison leaves a tie with the lower id, so of two timers due at the same
        // moment the one made first fires first.
        if (it->second.due && *it->second.due <= end && (next == slots_.end() || *it->second.due < *next->second.due))
          next = it;
      }
      if (next == slots_.end()) break;
      // The clock stands at the due time while the callback runs, so a timer started from it
      // counts from then and not from the end of the advance.
      at_ = *next->second.due;
      Slot& slot = next->second;
      // Re-armed or cleared before the callback, which may then stop or restart its own timer
      // without being overruled. An hourly timer due at 3600000 is next due at 7200000.
      slot.due = slot.every ? std::optional<std::int64_t>(at_ + slot.every) : std::nullopt;
      // Called through a copy: the callback may destroy its own handle, which erases the slot and
      // would take the running function with it.
      const auto fire = slot.fire;
      fire();
    }
    at_ = end;
  }
  // Counts armed timers only; one that is stopped, or has fired its single shot, keeps its slot
  // but has no due time.
  int running() const {
    int n = 0;
    for (const auto& [id, slot] : slots_) n += slot.due.has_value();
    return n;
  }

private:
  struct Slot {
    std::function<void()> fire;
    std::optional<std::int64_t> due{};
    std::int64_t every = 0;
  };
  class Handle : public data::sync::SyncTimer {
  public:
    Handle(HandTimers& owner, int id) : owner_(owner), id_(id) {}
    // Destroying the handle is what cancels the timer for good, so the owner must outlive its
    // handles.
    ~Handle() override { owner_.slots_.erase(id_); }
    void start(std::chrono::milliseconds delay, bool repeating) override {
      // Starting a timer that is already armed replaces its due time and its repeat; the two never
      // add up.
      Slot& slot = owner_.slots_[id_];
      slot.due = owner_.at_ + delay.count();
      slot.every = repeating ? delay.count() : 0;
    }
    void stop() override { owner_.slots_[id_].due.reset(); }

  private:
    HandTimers& owner_;
    int id_;
  };

  std::map<int, Slot> slots_;
  int last_ = 0;
  std::int64_t at_ = 0;
};

// The result of a task, running the event loop until it is there.
template <typename T>
T finish(QCoro::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr failure;
  bool done = false;
  // The lambda captures nothing and takes everything as parameters: the closure is gone at the end
  // of this statement, while parameters live on in the coroutine's frame. The references stay
  // valid because the loop below does not leave before `over` is set.
  [](QCoro::Task<T> running, std::optional<T>& out, std::exception_ptr& error, bool& over) -> QCoro::Task<void> {
    try {
      out = co_await running;
    } catch (...) {
      error = std::current_exception();
    }
    // Reached after a result and after a failure alike; otherwise the loop would wait for ever.
    over = true;
  }(std::move(task), result, failure, done);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Rethrown here, in the caller's own stack, so that EXPECT_THROW sees it. It comes before the
  // result is read, which is empty after a failure.
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

// A void task has no value to keep in an optional, so it is wrapped in one that returns true and
// goes through the template above. Exceptions pass through the wrapper unchanged.
void finish(QCoro::Task<void> task) {
  finish([](QCoro::Task<void> running) -> QCoro::Task<bool> {
    co_await running;
    co_return true;
  }(std::move(task)));
}

// The scripted making captures the fixture, so each test keeps its BackgroundWork as a local,
// destroyed before the members here. Tests steer it through `answers` and `gate`, and read
// `repositories` and `logged`.
class BackgroundWorkTest : public ::testing::Test, public testing::GraphRig {
protected:
  // A making that the test scripts: each call takes the next answer.
  std::unique_ptr<BackgroundWork> work(bool real = false) {
    // This clock is fixed at the number HandTimers starts from and does not follow advance():
    // timers can run for hours while this clock stands still.
    BackgroundWork::Sources sources{*graph, preferences, credentials, core::fixedClock(core::fromMillis(1775025000000)),
                                    [] { return std::optional<std::string>("install-1"); }};
    sources.timers = timers;
    sources.log = [this](const std::string& line) { logged.push_back(line); };
    if (!real) {
      sources.makeDueRepeatBills = [this](data::repositories::BillingRepository& repository,
                                          const WorkLog&) -> QCoro::Task<std::vector<std::string>> {
        // Recorded before the gate, so a run that is still waiting already counts as a call.
        repositories.push_back(&repository);
        // Looked at once per call. A null gate lets the making finish without suspending; a set
        // one holds it until the test finishes the promise.
        if (gate) {
          auto future = gate->future();
          co_await future;
        }
        // Running out of answers means a run that made nothing, not a failed one.
        if (answers.empty()) co_return std::vector<std::string>{};
        auto answer = answers.front();
        answers.erase(answers.begin());
        if (!answer) throw std::runtime_error("books closed until 2026-03-31");
        co_return *answer;
      };
    }
    return std::make_unique<BackgroundWork>(std::move(sources));
  }

  // Several passes, since handling one event can post the next. Unlike finish() it never waits, so
  // it also serves to show that nothing happened.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::shared_ptr<HandTimers> timers = std::make_shared<HandTimers>();
  platform::InMemoryCredentialStore credentials;
  std::vector<std::optional<std::vector<std::string>>> answers;  // none: the making fails
  // One entry for each call, in order: the size counts the runs and the pointer tells which
  // repository each was given.
  std::vector<data::repositories::BillingRepository*> repositories;
  std::shared_ptr<QPromise<void>> gate;
  std::vector<std::string> logged;
};

TEST_F(BackgroundWorkTest, NothingRunsBeforeStartThenTheFirstRunComesTwoSecondsAfterTheRepositoryIsReady) {
  answers = {std::vector<std::string>{"bill-1", "bill-2"}, std::vector<std::string>{"bill-3"}};
  const auto background = work();
  timers->advance(1h);
  EXPECT_EQ(background->repeatMaker(), nullptr);
  EXPECT_TRUE(repositories.empty());

  background->start();
  const auto maker = background->repeatMaker();
  ASSERT_NE(maker, nullptr);
  timers->advance(1999ms);
  EXPECT_TRUE(repositories.empty());
  timers->advance(1ms);
  ASSERT_EQ(repositories.size(), 1u);
  EXPECT_EQ(repositories[0], graph->repository().get());
  EXPECT_EQ(maker->ids(), (std::vector<std::string>{"bill-1", "bill-2"}));

  // Hourly after that; the notice grows until it is closed, and a run that makes nothing keeps it closed.
  timers->advance(3597s);
  // The hour counts from start(), not from the first run: 2 s + 3597 s is 3599 s, one second
  // short.
  EXPECT_EQ(repositories.size(), 1u);
  timers->advance(1s);
  EXPECT_EQ(repositories.size(), 2u);
  EXPECT_EQ(maker->ids(), (std::vector<std::string>{"bill-1", "bill-2", "bill-3"}));
  EXPECT_TRUE(maker->dismiss().empty());
  // The script is used up by now, so this run returns an empty list.
  timers->advance(1h);
  EXPECT_EQ(repositories.size(), 3u);
  EXPECT_TRUE(maker->ids().empty());
}

TEST_F(BackgroundWorkTest, ACallDuringARunIsDroppedAndFailuresOnlyReachTheLog) {
  gate = std::make_shared<QPromise<void>>();
  // A promise has to be started before it can be finished; until then the making stays suspended
  // on its future.
  gate->start();
  answers = {std::nullopt, std::vector<std::string>{"bill-9"}};
  const auto background = work();
  background->start();
  const auto maker = background->repeatMaker();
  timers->advance(2s);
  ASSERT_TRUE(maker->running());
  maker->run();
  maker->run();
  EXPECT_EQ(repositories.size(), 1u);  // neither called the repository again nor queued

  // The suspended run resumes through the event loop, hence settle(). It takes the empty answer
  // and throws.
  gate->finish();
  settle();
  EXPECT_FALSE(maker->running());
  EXPECT_TRUE(maker->ids().empty());
  EXPECT_EQ(logged, (std::vector<std::string>{"Repeat bills not made: books closed until 2026-03-31"}));

  // With no gate the making does not suspend, so the notice can be checked straight after run().
  // That "bill-9" is still there also shows that the dropped calls used up no answer.
  gate.reset();
  maker->run();
  EXPECT_EQ(maker->ids(), (std::vector<std::string>{"bill-9"}));
}

TEST_F(BackgroundWorkTest, ANewRepositoryOrBusinessReplacesTheMakerAndTheOldOneWritesNothing) {
  answers = {std::vector<std::string>{"a-1"}};
  const auto background = work();
  background->start();
  const auto first = background->repeatMaker();
  timers->advance(2s);
  ASSERT_EQ(first->ids(), (std::vector<std::string>{"a-1"}));
  // The maker's hour, and the automatic backup's hour and its first check at 5 s.
  EXPECT_EQ(timers->running(), 3);

  // An unlock: a new active user, so a new repository and a new maker with an empty notice.
  session.change([](SessionView& v) { v.activeUser = std::make_shared<const SessionUser>(*v.activeUser); });
  // The replacement is there at once, with no events run in between. `first` is still held by the
  // test, so the old maker can be asked whether it is current.
  const auto second = background->repeatMaker();
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->current());
  EXPECT_TRUE(second->ids().empty());
  EXPECT_EQ(timers->running(), 4);  // the old hour gone, a new hour and a new first run
  timers->advance(2s);
  EXPECT_EQ(repositories.size(), 2u);

  // A run in flight while the business is switched leaves the new business's notice alone.
  gate = std::make_shared<QPromise<void>>();
  gate->start();
  answers = {std::vector<std::string>{"a-2"}};
  // Started by hand and left waiting at the gate, so it is still under way when the business
  // changes.
  second->run();
  session.change([](SessionView& v) { v.business = businessOf(idB, "Bina Mart"); });
  graph->bootstrap();
  settle();
  const auto third = background->repeatMaker();
  ASSERT_NE(third, nullptr);
  // Only now does the old run get its "a-2", after its maker has been replaced; neither notice may
  // show it.
  gate->finish();
  settle();
  EXPECT_TRUE(second->ids().empty());
  EXPECT_TRUE(third->ids().empty());
  EXPECT_FALSE(second->running());

  // No business: no maker, no timers.
  session.change([](SessionView& v) { v.business.reset(); });
  EXPECT_EQ(background->repeatMaker(), nullptr);
  // Zero covers the automatic backup's timers as well as the maker's.
  EXPECT_EQ(timers->running(), 0);
}

TEST_F(BackgroundWorkTest, TheMakerWaitsForTheSetUpOfANewBusiness) {
  session.change([](SessionView& v) {
    v.business = businessOf(idB, "Bina Mart");
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idB}, {"name", "Bina Mart"}, {"gst_mode", "regular"},
                                            {"state_code", "27"}};
  });
  // Holds the set-up open, so that start() comes while the business is not ready yet.
  session.gate = std::make_shared<QPromise<void>>();
  session.gate->start();
  const auto background = work();
  background->start();
  EXPECT_EQ(background->repeatMaker(), nullptr);
  EXPECT_EQ(background->autoBackup(), nullptr);
  timers->advance(1h);
  EXPECT_TRUE(repositories.empty());

  session.gate->finish();
  settle();
  ASSERT_TRUE(graph->bootstrap().hasValue());
  ASSERT_NE(background->repeatMaker(), nullptr);
  EXPECT_NE(background->autoBackup(), nullptr);
  // The two seconds count from when the maker appears, not from start(), which was an hour earlier
  // on this clock.
  timers->advance(2s);
  EXPECT_EQ(repositories.size(), 1u);
}

// The repository's own making, through the graph: a monthly repeat bill two
// dates overdue is made twice on the first run, newest last.
TEST_F(BackgroundWorkTest, TheFirstRunMakesEveryOverdueDateOfARepeatBill) {
  session.change([](SessionView& v) {
    v.rights = data::session::Rights::all();
    v.visibleRights = v.rights;
  });
  graph->bootstrap();
  const auto repository = graph->repository();
  repository->settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
  const std::string party = repository->parties().addParty("Ravi Kumar", std::nullopt);
  data::repositories::BillLine line;
  line.name = "Milk, monthly";
  line.unit = "pcs";
  line.qtyMilli = 30000;
  line.unitPricePaise = 6000;
  // Starting on 1 February with day 10, the dates are 10 February, 10 March and so on; the first
  // two are the overdue ones.
  repository->documents().saveRepeatBill(std::nullopt, {line}, std::nullopt, party,
                             domain::repeat::RepeatSchedule{.frequency = domain::repeat::RepeatFrequency::monthly,
                                                            .weekday = std::nullopt,
                                                            .monthDay = 10,
                                                            .startOn = "2026-02-01",
                                                            .endOn = std::nullopt});
  // `true` leaves the scripted making out, so `answers` and `repositories` play no part here.
  const auto background = work(true);
  background->start();
  timers->advance(2s);
  const auto maker = background->repeatMaker();
  ASSERT_EQ(maker->ids().size(), 2u) << (logged.empty() ? "" : logged.front());
  EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE invoice_date IN ('2026-02-10', '2026-03-10')"), 2);
  timers->advance(1h);
  // This advance passes the hourly run at 3600 s, which must not make the same two dates again.
  EXPECT_EQ(maker->ids().size(), 2u);  // nothing more fell due
  EXPECT_TRUE(logged.empty());
}

TEST_F(BackgroundWorkTest, TheBackupServiceAndItsSettingsFollowTheBusinessId) {
  const auto background = work();
  EXPECT_EQ(background->backupService().businessId(), idA);
  // The settings load through the event loop: the reference is taken first and has its value after
  // settle().
  const auto& settings = background->backupSettings();
  settle();
  ASSERT_TRUE(settings.hasValue());
  EXPECT_TRUE(settings.value()->firstSeen.has_value());

  // A lock keeps the service; another business makes a new one, loading its own settings.
  data::backup::BackupService* serviceA = &background->backupService();
  session.change([](SessionView& v) { v.locked = true; });
  EXPECT_EQ(&background->backupService(), serviceA);
  session.change([](SessionView& v) { v.business = businessOf(idB, "Bina Mart"); });
  // Compared by id, not by address: a new service could be given the memory of the old one.
  EXPECT_EQ(background->backupService().businessId(), idB);
  settle();
  EXPECT_TRUE(background->backupSettings().hasValue());

  // A backup is of the open business; with none open it fails.
  graph->bootstrap();
  // The process id keeps test programs running side by side from writing to the same file.
  const std::filesystem::path into =
      std::filesystem::temp_directory_path() /
      ("background-backup-" + std::to_string(QCoreApplication::applicationPid()) + ".billingbackup");
  finish(background->makeBackup("secret-1", into));
  {
    std::ifstream in(into, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const data::backup::Bytes made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(data::backup::BackupFile::open(made, "secret-1").header.businessId, idB);
  }
  std::filesystem::remove(into);
  session.change([](SessionView& v) { v.business.reset(); });
  EXPECT_EQ(background->backupService().businessId(), "");
  // The path was cleared above, so a file found there afterwards could only come from this refused
  // call.
  EXPECT_THROW(finish(background->makeBackup("secret-1", into)), NoBusinessOpen);
  EXPECT_FALSE(std::filesystem::exists(into));
}

}  // namespace
}  // namespace tamvio::app
