// The backup settings of a business, the file names, the daily automatic
// backup with the newest seven kept, and the checks that trigger it.
#include "data/backup/backup_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "../sync/sync_device.h"
#include "../sync/sync_test_support.h"
#include "data/backup/auto_backup.h"

namespace tamvio::data::backup {
namespace {

using namespace std::chrono_literals;

// India's time, pinned: the day of a backup is a local day.
class IndianTime {
public:
  // POSIX writes the zone's sign backwards: IST-5:30 is five and a half hours ahead of UTC. The
  // previous TZ is copied before it is replaced, and tzset makes the C library take up the new
  // value.
  IndianTime() {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    ::setenv("TZ", "IST-5:30", 1);
    ::tzset();
  }
  // Puts the process back as it was, since TZ is shared by the tests that run after this one: a
  // zone that was not set is removed again, not set to an empty text.
  ~IndianTime() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

private:
  // Empty when TZ was not set at all, which differs from TZ set to an empty text.
  std::optional<std::string> saved_;
};

core::Moment at(const char* iso) { return core::parseMoment(iso); }

// Names directly inside the folder, subfolders among them but not what they hold. A folder that
// does not exist throws instead of giving an empty set.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The single x differs from what the makers write, so a test can tell a file left alone from one
// replaced. The temporary stream closes at the end of the statement, so the file is complete on
// return.
void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

// One service over preferences and credentials held in memory, a clock the test sets and a
// temporary folder. The automatic backup tests build on the same members.
class BackupServiceTest : public ::testing::Test {
protected:
  void SetUp() override { sync::testing::ensureQtApplication(); }

  std::filesystem::path folderPath() const { return folder.file(""); }
  // The count goes up when the returned maker runs, not when it is created, so it tells how many
  // backups were begun. The captures live in the closure and not in the coroutine's frame, which
  // is harmless here as the body never suspends.
  BackupMaker maker(std::string bytes = "backup bytes") {
    return [this, bytes](std::filesystem::path into) -> QCoro::Task<void> {
      ++made;
      std::ofstream(into, std::ios::binary) << bytes;
      co_return;
    };
  }
  // The default name holds a slash and a double space, so each run also passes through the
  // cleaning of names. No path comes back when the local day already has its automatic backup.
  std::optional<std::filesystem::path> runAutomatic(const std::string& name = "A/B  Traders") {
    return sync::testing::finish(service.runAutomatic(folderPath(), name, maker()));
  }

  // Declared first, so the zone is pinned before the other members are built and given back after
  // they are gone.
  IndianTime zone;
  std::int64_t nowMillis = core::toMillis(at("2024-05-01T10:00:00+05:30"));
  platform::InMemoryPreferences preferences;
  platform::InMemoryCredentialStore credentials;
  // Comes after the preferences and credentials it is built from. The clock reads nowMillis at
  // each call, so a test moves the service to another day by assigning that number.
  BackupService service{"biz-1", preferences, credentials, [this] { return core::fromMillis(nowMillis); }};
  sync::testing::TempFolder folder;
  int made = 0;
};

TEST_F(BackupServiceTest, FileNamesAndDays) {
  struct Case {
    const char* name;
    const char* moment;
    const char* file;
  };
  // Characters a path cannot carry and white space become spaces, a run of them a single one, and
  // the ends are trimmed. A name made of nothing else comes out empty, which leaves just the space
  // before the day.
  const std::vector<Case> cases = {
      {"A/B  Traders", "2024-05-01T10:00:00+05:30", "A B Traders 2024-05-01.billingbackup"},
      // The local day: 23:30 in India is still the first of May, 00:30 the second.
      {"Shop", "2024-05-01T18:00:00Z", "Shop 2024-05-01.billingbackup"},
      {"Shop", "2024-05-01T19:00:00Z", "Shop 2024-05-02.billingbackup"},
      {"\\/:*?\"<>| ", "2024-05-01T10:00:00+05:30", " 2024-05-01.billingbackup"},
      {"..\\..\\etc", "2024-05-01T10:00:00+05:30", ".. .. etc 2024-05-01.billingbackup"},
      {" Ram\t&\nSons ", "2024-05-01T10:00:00+05:30", "Ram & Sons 2024-05-01.billingbackup"},
  };
  for (const Case& c : cases) {
    const std::string file = BackupService::fileName(c.name, at(c.moment));
    EXPECT_EQ(file, c.file) << c.name;
    // Taking the last part of the path gives the whole text back only if no separator is left in
    // it.
    EXPECT_EQ(std::filesystem::path(file).filename().string(), file) << "one part of a path: " << c.name;
  }
}

// The automatic backup's name carries the business id, and a long name is
// cut at a character's start so that the file can be made at all.
TEST_F(BackupServiceTest, AutomaticFileNamesCarryTheBusinessIdAndStayShortEnough) {
  // Each pass adds 26 bytes: eight letters and signs of three bytes and two spaces. Ten passes
  // give 260, so the loop ends after eleven with 286, more than the 255 bytes common file systems
  // allow a name.
  std::string hindi;
  while (hindi.size() < 270) hindi += "राम श्याम ";  // 102 characters and more, 3 bytes each
  const core::Moment may = at("2024-05-01T10:00:00+05:30");
  struct Case {
    const char* label;
    std::string id;
    std::string name;
    std::string expected;  // empty: only the checks below
  };
  // The first two names clean to the same text, so the id alone keeps their files apart.
  const std::vector<Case> cases = {
      {"like names", "biz-1", "Ram/Shyam Stores", "Ram Shyam Stores biz-1 2024-05-01.billingbackup"},
      {"like names, another id", "biz-2", "Ram Shyam Stores", "Ram Shyam Stores biz-2 2024-05-01.billingbackup"},
      {"an id cleaned too", "../x", "Shop", "Shop .. x 2024-05-01.billingbackup"},
      {"a long Hindi name", "0190a1b2-0000-7000-8000-000000000001", hindi, ""},
  };
  for (const Case& c : cases) {
    const std::string file = BackupService::automaticFileName(c.id, c.name, may);
    if (!c.expected.empty()) EXPECT_EQ(file, c.expected) << c.label;
    EXPECT_EQ(std::filesystem::path(file).filename().string(), file) << c.label;
    // The name has to leave room for the five bytes of .part as well, so it may itself take 250 at
    // most.
    EXPECT_LE((file + ".part").size(), 255u) << c.label;
    // A long name must lose its own end and never the id or the day, because pruning finds a
    // business's files by that ending. The id ../x is expected in its cleaned form, the others as
    // they stand.
    EXPECT_TRUE(file.ends_with(c.id.starts_with("..") ? std::string(" .. x 2024-05-01.billingbackup")
                                                      : " " + c.id + " 2024-05-01.billingbackup"))
        << c.label;
  }
  const std::string byHand = BackupService::fileName(hindi, may);
  EXPECT_LE((byHand + ".part").size(), 255u);
  EXPECT_TRUE(byHand.starts_with("राम श्याम")) << "cut at a character's start, never inside one";
  // Making a real file puts the shortened name to the file system of the machine running the test,
  // beyond the count of bytes above.
  sync::testing::TempFolder made;
  std::ofstream(made.file(BackupService::automaticFileName("biz-1", hindi, may))) << "x";
  EXPECT_TRUE(std::filesystem::exists(made.file(BackupService::automaticFileName("biz-1", hindi, may))));
}

TEST_F(BackupServiceTest, SettingsLiveUnderTheBusinessKeysAndThePasswordInTheCredentialStore) {
  // Loading also writes: the first load stores the moment it happened, from which the reminder
  // counts until there is a backup.
  BackupSettings first = sync::testing::finish(service.load());
  // The stored text is the local clock time without an offset, so it means the same moment only
  // when read back in the same zone.
  EXPECT_EQ(preferences.value("backup.biz-1.first_seen"), "2024-05-01T10:00:00.000");
  EXPECT_EQ(first.firstSeen, at("2024-05-01T10:00:00+05:30"));
  EXPECT_FALSE(first.password);

  sync::testing::finish(service.setPassword("s3cret"));
  service.setAutoFolder("/backups", "/backups");
  service.noteBackup("Shop 2024-05-01.billingbackup");
  // An hour passes before the second load, so a first_seen or last_at taken from the clock again
  // would show as 11:00 instead of 10:00.
  nowMillis += 3'600'000;
  const BackupSettings second = sync::testing::finish(service.load());
  EXPECT_EQ(second.firstSeen, first.firstSeen) << "written at the first load only";
  EXPECT_EQ(second.password, "s3cret");
  EXPECT_FALSE(preferences.value("backup.biz-1.password")) << "never in the preferences file";
  EXPECT_EQ(second.autoFolder, "/backups");
  EXPECT_EQ(second.lastWhere, "Shop 2024-05-01.billingbackup");
  EXPECT_EQ(second.lastAt, at("2024-05-01T10:00:00+05:30"));
  EXPECT_FALSE(second.lastAutoDay) << "a backup by hand records no day";

  service.setAutoFolder(std::nullopt, std::nullopt);
  // Written past the service, as a file changed from outside would be: loading has to survive it.
  preferences.setValue("backup.biz-1.last_at", "yesterday");
  const BackupSettings third = sync::testing::finish(service.load());
  EXPECT_FALSE(third.autoFolder);
  EXPECT_FALSE(third.autoLabel);
  EXPECT_FALSE(third.lastAt) << "a text that does not parse gives no moment";
}

TEST_F(BackupServiceTest, TheReminderIsDueAfterSevenWholeDays) {
  const core::Moment last = at("2024-05-01T10:00:00+05:30");
  struct Case {
    const char* label;
    BackupSettings settings;
    core::Moment now;
    bool due;
  };
  // Seven days are 168 hours, and the limit itself counts as due. In the last case 168 hours have
  // passed since the first load but 168 - 48 = 120 since the backup, so nothing is due. With
  // neither moment known the reminder is due at once.
  const std::vector<Case> cases = {
      {"nothing known", {}, last, true},
      {"6 days 23 hours after the last backup", {.lastAt = last}, last + 167h, false},
      {"7 days after the last backup", {.lastAt = last}, last + 168h, true},
      {"7 days after the first load", {.firstSeen = last}, last + 168h, true},
      {"the last backup goes before the first load", {.lastAt = last + 48h, .firstSeen = last}, last + 168h, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.settings.dueReminder(c.now), c.due) << c.label;
}

TEST_F(BackupServiceTest, TheAutomaticBackupIsMadeOnceALocalDayInsideTheFolder) {
  const auto first = runAutomatic();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, folderPath() / "A B Traders biz-1 2024-05-01.billingbackup");
  EXPECT_EQ(filesIn(folderPath()), std::set<std::string>{"A B Traders biz-1 2024-05-01.billingbackup"});
  EXPECT_EQ(preferences.value("backup.biz-1.last_auto_day"), "2024-05-01");
  // An automatic backup notes the folder as its place, where one made by hand notes the name of
  // its file.
  EXPECT_EQ(preferences.value("backup.biz-1.last_where"), folderPath().string());

  nowMillis = core::toMillis(at("2024-05-01T23:59:00+05:30"));
  EXPECT_FALSE(runAutomatic()) << "the same local day";
  EXPECT_EQ(made, 1);

  // Two minutes after the refused run a backup is made again: the calendar day decides, not 24
  // hours since the last one.
  nowMillis = core::toMillis(at("2024-05-02T00:01:00+05:30"));
  ASSERT_TRUE(runAutomatic());
  EXPECT_EQ(filesIn(folderPath()).size(), 2u);
}

// A by-hand backup has no id in its name: the automatic one never replaces
// or prunes it, as it cannot tell whose it is. A file of its own name (an
// earlier run of the day on another install) it replaces.
TEST_F(BackupServiceTest, AnAutomaticBackupReplacesOnlyAFileOfItsOwnName) {
  touch(folderPath() / "A B Traders 2024-05-01.billingbackup");
  touch(folderPath() / "A B Traders biz-1 2024-05-01.billingbackup");
  service.noteBackup("A B Traders 2024-05-01.billingbackup");
  ASSERT_TRUE(runAutomatic()) << "a backup by hand does not count as today's automatic one";
  // The file held x before the run, so reading the maker's bytes shows it was replaced and not
  // merely left in place.
  std::ifstream file(folderPath() / "A B Traders biz-1 2024-05-01.billingbackup");
  std::string content;
  std::getline(file, content);
  EXPECT_EQ(content, "backup bytes");
  EXPECT_EQ(filesIn(folderPath()), (std::set<std::string>{"A B Traders 2024-05-01.billingbackup",
                                                          "A B Traders biz-1 2024-05-01.billingbackup"}))
      << "no .part file is left";
}

// Two businesses of like names backing up into one pen drive: each keeps
// its own files, its own seven.
TEST_F(BackupServiceTest, BusinessesOfLikeNamesNeverShareOrPruneEachOthersFiles) {
  // Shares the preferences, the credentials and the clock with the first service. The id within
  // the keys is what keeps the last day of one from stopping the other.
  BackupService other{"biz-2", preferences, credentials, [this] { return core::fromMillis(nowMillis); }};
  for (int day = 1; day <= 9; ++day) {
    nowMillis = core::toMillis(at(("2024-05-0" + std::to_string(day) + "T10:00:00+05:30").c_str()));
    // Both names clean to Sharma Stores, so the two files of a day differ in their id alone.
    ASSERT_TRUE(sync::testing::finish(service.runAutomatic(folderPath(), "Sharma Stores", maker("one"))));
    ASSERT_TRUE(sync::testing::finish(other.runAutomatic(folderPath(), "Sharma/Stores", maker("two"))));
  }
  std::set<std::string> expected;
  // Nine days less the seven kept leaves the third to the ninth for each business. Counting both
  // together would leave fewer than seven of each.
  for (int day = 3; day <= 9; ++day) {
    expected.insert("Sharma Stores biz-1 2024-05-0" + std::to_string(day) + ".billingbackup");
    expected.insert("Sharma Stores biz-2 2024-05-0" + std::to_string(day) + ".billingbackup");
  }
  EXPECT_EQ(filesIn(folderPath()), expected);
  std::ifstream mine(folderPath() / "Sharma Stores biz-1 2024-05-09.billingbackup");
  std::string content;
  std::getline(mine, content);
  EXPECT_EQ(content, "one");
}

TEST_F(BackupServiceTest, AFailedBackupLeavesNoPartFileAndTheDayOpen) {
  // Writes before it throws, so that there is a half-made file to clear away. The co_return after
  // the throw is never reached, but it is what makes the lambda a coroutine, whose exception
  // travels through the task.
  const BackupMaker failing = [](std::filesystem::path into) -> QCoro::Task<void> {
    std::ofstream(into) << "half";
    throw std::runtime_error("disk full");
    co_return;
  };
  EXPECT_THROW(sync::testing::finish(service.runAutomatic(folderPath(), "Shop", failing)), std::runtime_error);
  EXPECT_THROW(sync::testing::finish(service.runAutomatic(folderPath() / "gone", "Shop", maker())),
               std::system_error);
  EXPECT_TRUE(filesIn(folderPath()).empty());
  // The day is recorded only once the backup has succeeded, so a later check on the same day tries
  // again.
  EXPECT_FALSE(preferences.value("backup.biz-1.last_auto_day"));
}

TEST_F(BackupServiceTest, TheNewestSevenBackupsOfTheBusinessAreKept) {
  const std::filesystem::path dir = folderPath();
  // Renamed on the fourth: the id, not the name, says whose a file is.
  for (int day = 1; day <= 9; ++day)
    touch(dir / ((day < 4 ? "Shop biz-1 2024-05-0" : "Shop & Sons biz-1 2024-05-0") + std::to_string(day) +
                 ".billingbackup"));
  // Each of these misses the pattern in one way: another id, a further ending, another extension,
  // a two-digit year, no id, an id that is the tail of a longer word, a folder. All the files are
  // dated before the nine, so a looser match would delete them first.
  const std::set<std::string> others = {"Shop biz-2 2024-04-01.billingbackup",
                                        "Shop biz-1 2024-04-01.billingbackup.part",
                                        "Shop biz-1 2024-04-01.txt",
                                        "Shop biz-1 24-04-01.billingbackup",
                                        "Shop 2024-04-01.billingbackup",
                                        "Shop xbiz-1 2024-04-01.billingbackup",
                                        "sub"};
  for (const std::string& name : others) {
    // Made below as a folder, so it must not exist as a file by then.
    if (name == "sub") continue;
    touch(dir / name);
  }
  std::filesystem::create_directory(dir / "sub");
  touch(dir / "sub" / "Shop biz-1 2024-04-01.billingbackup");

  // Of the nine, the first and second of May go. Age has to come from the day in the name: sorted
  // by whole names, Shop & Sons comes before Shop biz-1, and the fourth and fifth would be deleted
  // in place of the two oldest.
  BackupService::keepNewest(dir, "biz-1");
  std::set<std::string> expected = others;
  expected.insert("Shop biz-1 2024-05-03.billingbackup");
  for (int day = 4; day <= 9; ++day) expected.insert("Shop & Sons biz-1 2024-05-0" + std::to_string(day) + ".billingbackup");
  EXPECT_EQ(filesIn(dir), expected);
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "Shop biz-1 2024-04-01.billingbackup"));
}

TEST(FolderAccessTest, OnlyExistingFoldersOpen) {
  sync::testing::TempFolder folder;
  const std::string path = folder.file("");
  EXPECT_EQ(FolderAccess::open(FolderAccess::remember(path)), std::filesystem::path(path));
  EXPECT_FALSE(FolderAccess::open(folder.file("gone")));
  // The folder exists, yet the text with the bookmark prefix does not open: it is not taken as a
  // path with something in front.
  EXPECT_FALSE(FolderAccess::open("bookmark:" + path));
}

class AutoBackupTest : public BackupServiceTest {
protected:
  // Tests with a table of cases call this again to put the password and the folder back. It does
  // not reset the counters, the log or the recorded day, which those tests see to themselves.
  void SetUp() override {
    BackupServiceTest::SetUp();
    sync::testing::finish(service.setPassword("s3cret"));
    service.setAutoFolder(folderPath().string(), folderPath().string());
  }

  // The callbacks read the fixture when they are called, so a test can change the business name,
  // the gate or the failure after the AutoBackup is built. What they are given or asked is kept in
  // the fixture's lists and counters.
  AutoBackupSources sources() {
    return AutoBackupSources{
        [this] { return businessName; },
        [this](std::string password) {
          passwords.push_back(password);
          return heldMaker();
        },
        [this] { ++reloads; },
        [this](const std::string& line) { logged.push_back(line); },
    };
  }
  // Counts before it waits, so made tells of backups begun, not finished. The failure flag is read
  // after the gate opens. As the body can suspend here, the closure that holds its capture has to
  // live until the task ends.
  BackupMaker heldMaker() {
    return [this](std::filesystem::path into) -> QCoro::Task<void> {
      ++made;
      if (gate) co_await gate->wait();
      if (failMaking) throw std::runtime_error("disk full");
      std::ofstream(into, std::ios::binary) << "123";
    };
  }

  std::optional<std::string> businessName = "Shop";
  std::vector<std::string> passwords;
  std::vector<std::string> logged;
  int reloads = 0;
  bool failMaking = false;
  // Null lets a backup run straight through; a closed gate holds it halfway, until the test opens
  // it.
  std::shared_ptr<sync::testing::Gate> gate;
  std::shared_ptr<sync::testing::ManualTimers> timers = std::make_shared<sync::testing::ManualTimers>();
};

TEST_F(AutoBackupTest, ChecksRunFiveSecondsAfterStartThenHourly) {
  AutoBackup automatic(service, sources(), timers);
  automatic.start();
  timers->advance(4999ms);
  EXPECT_EQ(made, 0);
  timers->advance(1ms);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(passwords, std::vector<std::string>{"s3cret"});
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(filesIn(folderPath()), std::set<std::string>{"Shop biz-1 2024-05-01.billingbackup"});

  // The timers and the clock are separate: advancing the timers fires a check but does not change
  // the day, so both have to move for a second backup.
  nowMillis = core::toMillis(at("2024-05-02T09:00:00+05:30"));
  timers->advance(AutoBackup::interval);
  EXPECT_EQ(made, 2);
  automatic.dispose();
  // A new day would call for a backup, so the count staying at 2 comes from the dispose and not
  // from a day already done.
  nowMillis = core::toMillis(at("2024-05-03T09:00:00+05:30"));
  timers->advance(AutoBackup::interval);
  EXPECT_EQ(made, 2) << "no checks after dispose";
}

TEST_F(AutoBackupTest, NothingIsMadeWithoutAFolderAPasswordOrAnOpenBusiness) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"no folder", [&] { service.setAutoFolder(std::nullopt, std::nullopt); }},
      {"a bookmark", [&] { service.setAutoFolder("bookmark:" + folderPath().string(), std::nullopt); }},
      {"no password", [&] { sync::testing::finish(credentials.remove("backup.biz-1.password")); }},
      {"no business open", [&] { businessName.reset(); }},
  };
  for (const Case& c : cases) {
    // The fixture is shared by the cases, so what the previous one took away is put back before
    // this one takes away its own.
    SetUp();
    businessName = "Shop";
    c.arrange();
    AutoBackup automatic(service, sources(), timers);
    sync::testing::finish(automatic.run());
    // The counter is not reset between cases, so zero here covers the earlier ones too. A missing
    // setting is not a failure and leaves no line in the log.
    EXPECT_EQ(made, 0) << c.label;
    EXPECT_TRUE(logged.empty()) << c.label;
  }
}

TEST_F(AutoBackupTest, ChecksDoNotOverlapAndFailuresAreOnlyLogged) {
  AutoBackup automatic(service, sources(), timers);
  gate = std::make_shared<sync::testing::Gate>();
  failMaking = true;
  // Watched, not finished: the check stands at the closed gate, and waiting for it here would
  // never end.
  const auto first = sync::testing::watch(automatic.run());
  EXPECT_TRUE(automatic.busy());
  // With the gate still closed this can end only by giving way to the check under way.
  sync::testing::finish(automatic.run());
  EXPECT_EQ(made, 1) << "the second check returned at once";
  gate->open();
  ASSERT_TRUE(first->done);
  // The failure of the maker ends inside run as a line in the log, so the task itself completes
  // without an error.
  EXPECT_FALSE(first->error);
  EXPECT_FALSE(automatic.busy());
  EXPECT_EQ(logged, std::vector<std::string>{"Automatic backup not made: disk full"});
  EXPECT_FALSE(preferences.value("backup.biz-1.last_auto_day")) << "the next check tries again";

  // The gate stays open from before, so this run passes it without waiting.
  failMaking = false;
  sync::testing::finish(automatic.run());
  EXPECT_EQ(made, 2);
  EXPECT_EQ(preferences.value("backup.biz-1.last_auto_day"), "2024-05-01");
}

// The owner believes a backup is made every day: one not made (the pen drive
// not plugged in, the disk full) is kept in the settings for home to show,
// the settings read again, until a backup is made again.
TEST_F(AutoBackupTest, ABackupNotMadeIsRecordedUntilOneIsMade) {
  const std::string gone = folder.file("pen-drive");
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"the folder is gone", [&] { service.setAutoFolder(gone, gone); },
       "Automatic backup not made: the folder " + gone + " is not there"},
      {"the backup fails", [&] { failMaking = true; }, "Automatic backup not made: disk full"},
  };
  for (const Case& c : cases) {
    SetUp();
    failMaking = false;
    logged.clear();
    reloads = 0;
    c.arrange();
    AutoBackup automatic(service, sources(), timers);
    sync::testing::finish(automatic.run());
    EXPECT_EQ(logged, std::vector<std::string>{c.logged}) << c.label;
    const BackupSettings failed = sync::testing::finish(service.load());
    // What is kept is the label of the folder, the text the owner knows it by, not the reason for
    // the failure.
    EXPECT_EQ(failed.autoFailedInto, failed.autoLabel) << c.label;
    EXPECT_EQ(reloads, 1) << c.label;

    // Takes away the causes of both cases, so the same second run serves either one.
    failMaking = false;
    std::filesystem::create_directories(gone);
    sync::testing::finish(automatic.run());
    // Hides the fixture's counter of the same name until the end of the loop's body.
    const BackupSettings made = sync::testing::finish(service.load());
    EXPECT_FALSE(made.autoFailedInto) << c.label;
    EXPECT_EQ(made.lastAutoDay, "2024-05-01") << c.label;
    // With the day still recorded, the next case would count as already done and never reach its
    // failure.
    preferences.remove("backup.biz-1.last_auto_day");
    std::filesystem::remove_all(gone);
  }
}

TEST_F(AutoBackupTest, ACheckRunningWhenTheNotifierGoesTouchesNothingAfterwards) {
  // Held by pointer so that it can be destroyed while its check still waits at the gate.
  auto automatic = std::make_unique<AutoBackup>(service, sources(), timers);
  gate = std::make_shared<sync::testing::Gate>();
  const auto check = sync::testing::watch(automatic->run());
  automatic.reset();
  gate->open();
  ASSERT_TRUE(check->done);
  // The callbacks must stay silent once their owner is gone, even though the backup it began runs
  // on to its end in the service.
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(filesIn(folderPath()).size(), 1u) << "the backup under way finishes";
}

}  // namespace
}  // namespace tamvio::data::backup
