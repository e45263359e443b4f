/*
 * Exercises an error log that keeps a short list of entries, merges quick repeats and writes each
 * change to a JSON file. The fixture supplies the folder, the clock and the zone through
 * callbacks, so tests move time by changing a member and then compare both the entries in memory
 * and the file on disk. Further tests cover masking of personal numbers, shortening of messages
 * and stacks, and the text of the report. Entries are returned newest first, while the file holds
 * them oldest first.
 */
#include "core/error_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tamvio::core {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// A log in its own folder with a clock the test moves; the zone is IST so the
// local times in the file are known.
class ErrorLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tamvio-error-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder from an earlier run can have the same name, and its file would be loaded
    // as earlier entries. The folder isn't created here, so the log has to create it on its first
    // write.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The callbacks hold a pointer to the fixture and read now_ at each call, so a change to now_
  // takes effect at once. The log must not outlive the fixture.
  std::unique_ptr<ErrorLog> makeLog() {
    return std::make_unique<ErrorLog>(ErrorLog::Options{
        [this] { return folder_; }, [this] { return now_; }, fixedOffsetZone(5h + 30min)});
  }
  // Reads the disk anew on each call. A missing or broken file makes the parser throw, which fails
  // the test.
  Json file() const {
    std::ifstream in(folder_ / "error-log.json");
    return Json::parse(in);
  }
  void writeFile(const Json& content) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "error-log.json") << content.dump();
  }

  std::filesystem::path folder_;
  Moment now_ = parseMoment("2025-03-07T03:35:00.250Z");  // 09:05:00.250 in IST
};

TEST_F(ErrorLogTest, RepeatsWithinAMinuteRaiseTheCountOfTheLastEntry) {
  auto log = makeLog();
  log->record("boom", "frame one");
  now_ += 59s;
  log->record("boom", "frame one");
  now_ += 59s;  // each repeat moves the entry's time, so a steady burst stays one entry
  const ErrorEntry third = log->record("boom", "frame one");
  EXPECT_EQ(third.count, 3);
  // 118 seconds after the first record, yet still one entry: the minute runs from the latest
  // repeat, not from the first.
  EXPECT_EQ(localIsoText(third.time), "2025-03-07T09:06:58.250");

  log->record("boom", "frame two");  // another stack
  // Exactly 60 seconds is already too long, so the same message and stack start a new entry.
  now_ += 60s;
  log->record("boom", "frame two");  // a pause of a whole minute
  const auto entries = log->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].count, 1);
  EXPECT_EQ(entries[1].stack, "frame two");
  EXPECT_EQ(entries[2].count, 3);
  EXPECT_NE(log->report(entries).find("2025-03-07T09:06:58 (\u00d73)\nPage: -\nboom\nframe one"), std::string::npos);
}

TEST_F(ErrorLogTest, KeepsTheNewestTwentyNewestFirst) {
  auto log = makeLog();
  // The clock stands still, but differing messages are never merged, so 21 records make 21 entries
  // and the oldest is dropped.
  for (int i = 1; i <= 21; ++i) log->record("failure " + std::to_string(i));
  const auto entries = log->entries();
  ASSERT_EQ(entries.size(), 20u);
  EXPECT_EQ(entries.front().message, "failure 21");
  EXPECT_EQ(entries.back().message, "failure 2");
  EXPECT_EQ(file().size(), 20u);
  EXPECT_EQ(file().back()["message"], "failure 21");  // the file is oldest first
}

TEST_F(ErrorLogTest, WritesEveryChangeAndCountsIt) {
  auto log = makeLog();
  int heard = 0;
  const auto id = log->listen([&] { ++heard; });
  log->setCurrentPage([] { return std::optional<std::string>("/items"); });
  log->record("boom", "", ErrorEntry::pageKind);
  // The ordered JSON type keeps keys in insertion order, so this comparison pins the order of the
  // fields as well as their values.
  EXPECT_EQ(file().dump(),
            R"([{"time":"2025-03-07T09:05:00.250","message":"boom","stack":"","page":"/items","count":1,"kind":"page"}])");
  // A failing page callback must not lose the error being recorded; the entry is kept without a
  // page.
  log->setCurrentPage([]() -> std::optional<std::string> { throw std::runtime_error("no router"); });
  EXPECT_EQ(log->record("other").page, std::nullopt);
  log->clear();
  EXPECT_EQ(file(), Json::array());
  // Two records and one clear. The listener is called once for each change.
  EXPECT_EQ(heard, 3);
  log->forget(id);
  log->record("unheard");
  EXPECT_EQ(heard, 3);
  // The count also grows while nobody listens: three records and a clear make at least four.
  EXPECT_GE(log->changes(), 4u);
}

TEST_F(ErrorLogTest, LoadsTheEarlierRunOnceAndPutsItBeforeThisRun) {
  Json earlier = Json::array();
  for (int i = 0; i < 25; ++i) {
    earlier.push_back({{"time", "2025-03-01T10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i)},
                       {"message", "old " + std::to_string(i)}});
  }
  earlier.push_back({{"time", "yesterday"}, {"message", "unreadable time"}});
  earlier.push_back("not an object");
  // The fractional count is cut to 2, and a fraction of .5 seconds is read as 500 milliseconds.
  earlier.push_back({{"time", "2025-03-02T08:00:00.5"}, {"message", "last of before"}, {"count", 2.9},
                     {"kind", "page"}, {"page", "/bills"}});
  writeFile(earlier);

  auto log = makeLog();
  log->record("this run");  // recorded before the load: the write merges the file first
  const auto entries = log->entries();
  // The entry with an unreadable time and the one that isn't an object are skipped. That leaves 26
  // earlier entries and the new one, cut to 20: this run, the last of before, then old 24 down to
  // old 7, which is 18.
  ASSERT_EQ(entries.size(), 20u);
  EXPECT_EQ(entries[0].message, "this run");
  EXPECT_EQ(entries[1].message, "last of before");
  EXPECT_EQ(entries[1].count, 2);
  EXPECT_EQ(entries[1].kind, "page");
  EXPECT_EQ(entries[1].page, "/bills");
  EXPECT_EQ(localIsoText(entries[1].time), "2025-03-02T08:00:00.500");
  EXPECT_EQ(entries[19].message, "old 7");
  EXPECT_EQ(entries[19].stack, "");
  EXPECT_EQ(entries[19].kind, "error");

  log->load();  // once per run: nothing is read twice
  EXPECT_EQ(log->entries().size(), 20u);
  EXPECT_EQ(file().size(), 20u);
}

TEST_F(ErrorLogTest, ABrokenFileLeavesTheLogAsItWas) {
  std::filesystem::create_directories(folder_);
  // JSON cut off in the middle. Loading must neither throw nor block later writes: the next record
  // replaces the file with a valid array of one entry.
  std::ofstream(folder_ / "error-log.json") << "[{\"time\": ";
  auto log = makeLog();
  log->load();
  EXPECT_TRUE(log->entries().empty());
  log->record("after");
  EXPECT_EQ(file().size(), 1u);
}

TEST(ErrorLogMask, KeepsPersonalNumbersOutOfTheFile) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // Masking replaces digit by digit and keeps separators, so the shape of a number stays readable.
  // Seven digits in a row are hidden and five are kept, but 12,345 is hidden because its comma
  // marks an amount. A GSTIN is hidden in either case, letters included, though not inside a
  // longer word. Dates, times and version numbers must survive, since they help to find the fault.
  const std::vector<Case> cases{
      {"bill 1234567 failed", "bill ####### failed"},
      {"bill 12345 failed", "bill 12345 failed"},  // short runs stay
      {"call +91 98765 43210 now", "call +## ##### ##### now"},
      {"call 98765-43210", "call #####-#####"},
      {"office (022) 2345 6789", "office (###) #### ####"},
      {"total \u20b91,23,456.78 due", "total \u20b9#,##,###.## due"},
      {"total 12,345 and 250.00", "total ##,### and ###.##"},
      {"GSTIN 27AAPFU0939F1ZV refused", "GSTIN ############### refused"},
      {"gstin 27aapfu0939f1zv", "gstin ###############"},
      {"on 2025-03-07 at 10:30, version 1.0.1+19", "on 2025-03-07 at 10:30, version 1.0.1+19"},
      {"item 42 of 3 and v2.10.3", "item 42 of 3 and v2.10.3"},
      {"id X27AAPFU0939F1ZVX stays a word", "id X27AAPFU0939F1ZVX stays a word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorLog::mask(c.text), c.masked);
  }
}

TEST(ErrorLogMask, CutsLongMessagesByCharacters) {
  const std::string hindi = "\u0915";  // one character, three bytes
  std::string long700;
  for (int i = 0; i < 700; ++i) long700 += hindi;
  std::string first600;
  for (int i = 0; i < 600; ++i) first600 += hindi;
  // 700 characters take 2100 bytes here. Counting bytes would cut too early and could split a
  // character; exactly 600 characters get no ellipsis.
  EXPECT_EQ(ErrorLog::mask(long700), first600 + "\u2026");
  EXPECT_EQ(ErrorLog::mask(first600), first600);
}

TEST(ErrorLogText, DescribesAndTrimsStacks) {
  EXPECT_EQ(ErrorLog::describe(std::runtime_error("disk full")), "std::runtime_error: disk full");
  EXPECT_EQ(ErrorLog::describe(std::make_exception_ptr(std::out_of_range("no row"))), "std::out_of_range: no row");
  // A thrown value that isn't an exception carries no message, so only its type is named.
  EXPECT_EQ(ErrorLog::describe(std::make_exception_ptr(42)), "int");

  std::string stack;
  for (int i = 1; i <= 30; ++i) {
    stack += (i % 2 == 0 ? "libQt6Core frame " : "tamvio::app frame ") + std::to_string(i) + "\n  \n";
  }
  const std::string trimmed = ErrorLog::trimStack(stack);
  // 17 line breaks mean 18 lines. The first six frames stay whatever they are, then only the
  // application's own: 7, 9 and so on to 29, which is twelve more. The blank lines are dropped.
  EXPECT_EQ(std::count(trimmed.begin(), trimmed.end(), '\n'), 17);
  EXPECT_EQ(trimmed.substr(0, trimmed.find('\n')), "tamvio::app frame 1");
  EXPECT_NE(trimmed.find("libQt6Core frame 6\ntamvio::app frame 7\ntamvio::app frame 9"), std::string::npos);
  EXPECT_EQ(trimmed.substr(trimmed.rfind('\n') + 1), "tamvio::app frame 29");
  EXPECT_EQ(ErrorLog::trimStack(""), "");
}

TEST_F(ErrorLogTest, ReportsTheSystemTheWindowAndEachEntry) {
  auto log = makeLog();
  log->setSystemName([] { return std::string("linux 6.1"); });
  // 112.5 percent is shown as 113, so the half rounds up.
  log->setTextScale(1.125);
  log->setWindowSize([] { return std::optional<std::pair<int, int>>({1280, 720}); });
  log->setCurrentPage([] { return std::optional<std::string>("/items"); });
  log->record("boom", "at tamvio::x\n", ErrorEntry::pageKind);
  // An empty callback is allowed and shows as a dash in the report.
  log->setCurrentPage(nullptr);
  now_ += 1s;
  log->record("quiet");
  EXPECT_EQ(log->report(log->entries()),
            "Tamvio error report\n"
            "App: 1.0.1+19\n"
            "System: linux 6.1\n"
            "Window: 1280 \u00d7 720, text size 113%\n"
            "\n"
            "2025-03-07T09:05:01\n"
            "Page: -\n"
            "quiet\n"
            "\n"
            "2025-03-07T09:05:00 \u00b7 part of a page not shown\n"
            "Page: /items\n"
            "boom\n"
            "at tamvio::x");
  log->setWindowSize([] { return std::optional<std::pair<int, int>>(); });
  log->setSystemName([]() -> std::string { throw std::runtime_error("no uname"); });
  // Missing or failing callbacks read as unknown, so a report can still be made. With no entries
  // the text ends after the header, without a trailing blank line.
  EXPECT_EQ(log->report({}),
            "Tamvio error report\nApp: 1.0.1+19\nSystem: unknown\nWindow: unknown, text size 113%");
}

}  // namespace
}  // namespace tamvio::core
