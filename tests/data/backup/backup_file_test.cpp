// Backup files: a round trip through make, open and restore keeps every row;
// every single changed byte, a cut file, a wrong password and a newer format
// or schema each give their own refusal; a file that unpacks far past its own
// size is refused while it unpacks; sealing and opening through files give
// the same files as in memory.
#include "data/backup/backup_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "backup_fixture.h"
#include "data/backup/backup_errors.h"
#include "data/backup/restore.h"
#include "data/backup/sqlite_image.h"
#include "data/local/sql/connection.h"

namespace tamvio::data::backup::testing {
namespace {

const core::Moment madeAt = core::fromMillis(1775025000123);

// The refusal a call gives, by name; "opened" when it gives none.
std::string outcome(const std::function<void()>& call) {
  try {
    call();
    return "opened";
  } catch (const NotABackup&) {
    return "NotABackup";
  } catch (const WrongBackupPassword&) {
    return "WrongBackupPassword";
  } catch (const DamagedBackup&) {
    return "DamagedBackup";
  } catch (const BackupFromNewerApp&) {
    return "BackupFromNewerApp";
  }
}

std::string openOutcome(const Bytes& file, const std::string& password = "secret") {
  return outcome([&] { BackupFile::open(file, password); });
}

class BackupFileTest : public BusinessTest {
protected:
  BackupHeader header() { return BackupFile::headerOf(database, "device-1", "install-1", "K", madeAt); }
  // One key-derivation round: fast enough to open thousands of files.
  Bytes quickFile(const BackupHeader& forHeader) {
    return BackupFile::seal(forHeader, BackupFile::snapshot(database), "secret", 1);
  }
};

TEST_F(BackupFileTest, RestoringABackupIntoTheEmptiedBusinessGivesBackEveryRow) {
  const std::string before = fullDump(database);
  const Bytes file = BackupFile::seal(header(), BackupFile::snapshot(database), "pässwörd ₹");
  ASSERT_EQ(std::string(file.begin(), file.begin() + 8), "BILLBK01");
  EXPECT_EQ(file[8], 1);
  EXPECT_EQ((file[9] << 24) | (file[10] << 16) | (file[11] << 8) | file[12], 200000);

  const OpenedBackup opened = BackupFile::open(file, "pässwörd ₹");
  EXPECT_EQ(opened.header.businessId, businessId);
  EXPECT_EQ(opened.header.businessName, "Shree Traders");
  EXPECT_EQ(opened.header.deviceId, "device-1");
  EXPECT_EQ(opened.header.installId, "install-1");
  EXPECT_EQ(opened.header.seriesCode, "K");
  EXPECT_EQ(opened.header.schemaVersion, local::AppDatabase::schemaVersion);
  EXPECT_EQ(opened.header.appVersion, "1.0.1");
  EXPECT_EQ(opened.header.createdAt, madeAt);
  EXPECT_GT(opened.header.unsent, 0);
  sql::Statement bills(database.connection(), "SELECT count(*) FROM invoices WHERE status <> 'draft'");
  bills.step();
  EXPECT_EQ(opened.header.bills, bills.integer(0));

  // The emptied business holds rows of its own, which the restore removes.
  local::AppDatabase emptied(":memory:");
  addBusinessRow(emptied);
  emptied.setState("pull_cursor", "99");
  sql::Statement stray(emptied.connection(),
                       "INSERT INTO sync_rejections (op_id, entity, entity_id, op_type, reason, at) "
                       "VALUES ('x', 'item', 'i', 'create', 'refused', '2026-04-01T06:30:00.000Z')");
  stray.run();
  restoreInto(emptied, opened.snapshot, businessId);

  EXPECT_EQ(emptied.stateValue("restored_from_backup"), "1");
  emptied.connection().exec("DELETE FROM local_state WHERE key = 'restored_from_backup'");
  const std::string after = fullDump(emptied);
  EXPECT_TRUE(after == before) << sync::testing::difference(before, after);
}

TEST_F(BackupFileTest, EveryChangedByteIsRefusedAndNoneOpens) {
  const Bytes file = quickFile(header());
  ASSERT_EQ(openOutcome(file), "opened");
  // The iteration count 1 is 00 00 00 01: turning byte 9 or 10 over gives a
  // count above the cap, byte 11 or 12 a count that derives another key, as
  // do the salt and the nonce (nothing checks them apart from the key); any
  // changed byte of the ciphertext or the tag is told as damage, the right
  // password being recognised by the stream's first bytes.
  const auto expected = [](std::size_t at) -> std::string {
    if (at < 8) return "NotABackup";
    if (at == 8) return "BackupFromNewerApp";
    if (at == 9 || at == 10) return "NotABackup";
    if (at < 41) return "WrongBackupPassword";
    return "DamagedBackup";
  };
  for (std::size_t at = 0; at < file.size(); ++at) {
    Bytes changed = file;
    changed[at] ^= 0xFF;
    ASSERT_EQ(openOutcome(changed), expected(at)) << "byte " << at << " of " << file.size();
  }
}

TEST_F(BackupFileTest, MalformedFilesGiveTheirRefusal) {
  const Bytes file = quickFile(header());
  const auto withByte = [&](std::size_t at, unsigned char value) {
    Bytes changed = file;
    changed[at] = value;
    return changed;
  };
  const auto withCount = [&](std::uint32_t count) {
    Bytes changed = file;
    for (int i = 0; i < 4; ++i) changed[9 + i] = static_cast<unsigned char>(count >> (24 - 8 * i));
    return changed;
  };
  const auto withHalfTwice = [&] {
    Bytes changed(file.begin(), file.begin() + file.size() / 2);
    changed.insert(changed.end(), file.begin() + 41, file.begin() + file.size() / 2);
    return changed;
  };
  Bytes shortest(file.begin(), file.begin() + 41);
  shortest.resize(57, 0);
  BackupHeader newer = header();
  newer.schemaVersion = local::AppDatabase::schemaVersion + 1;
  BackupHeader older = header();
  older.schemaVersion = 1;

  struct Case {
    const char* label;
    Bytes file;
    std::string password;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "secret", "NotABackup"},
      {"56 bytes", Bytes(file.begin(), file.begin() + 56), "secret", "NotABackup"},
      {"57 bytes: an empty ciphertext reaches the tag", shortest, "secret", "WrongBackupPassword"},
      {"wrong password", file, "Secret", "WrongBackupPassword"},
      {"cut by one byte", Bytes(file.begin(), file.end() - 1), "secret", "DamagedBackup"},
      {"cut in half", Bytes(file.begin(), file.begin() + file.size() / 2), "secret", "DamagedBackup"},
      {"cut in half, the wrong password", Bytes(file.begin(), file.begin() + file.size() / 2), "Secret",
       "WrongBackupPassword"},
      {"the first half twice", withHalfTwice(), "secret", "DamagedBackup"},
      {"version 0 reads as 1", withByte(8, 0), "secret", "opened"},
      {"version 2 before any password", withByte(8, 2), "wrong", "BackupFromNewerApp"},
      {"iteration count 0", withCount(0), "secret", "NotABackup"},
      {"iteration count above the cap", withCount(BackupFile::maxIterations + 1), "secret", "NotABackup"},
      {"a newer schema", quickFile(newer), "secret", "BackupFromNewerApp"},
      {"an older schema opens", quickFile(older), "secret", "opened"},
  };
  for (const Case& c : cases) EXPECT_EQ(openOutcome(c.file, c.password), c.expected) << c.label;
}

// The snapshot's own database header says how many bytes it holds: inflating
// stops there, so a small file cannot unpack into gigabytes of memory.
TEST_F(BackupFileTest, ASnapshotOfAnotherSizeThanItsDatabaseHeaderSaysIsNotABackup) {
  const Bytes snapshot = BackupFile::snapshot(database);
  ASSERT_GE(snapshot.size(), 100u);
  const auto sealed = [&](const Bytes& inside) { return BackupFile::seal(header(), inside, "secret", 1); };
  const auto withPageCount = [&](std::uint32_t pages) {
    Bytes changed = snapshot;
    for (int i = 0; i < 4; ++i) changed[28 + i] = static_cast<unsigned char>(pages >> (24 - 8 * i));
    changed[16] = 0;  // page size 65536
    changed[17] = 1;
    return changed;
  };
  Bytes padded = snapshot;
  padded.resize(snapshot.size() + (8u << 20), 0);  // compresses to a few kilobytes
  Bytes text(snapshot.size(), 'x');

  struct Case {
    const char* label;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"zeros after the last page", sealed(padded)},
      {"cut before the last page", sealed(Bytes(snapshot.begin(), snapshot.end() - 1))},
      {"more pages than any shop's database", sealed(withPageCount(0xFFFFFFFFu))},
      {"not a database", sealed(text)},
      {"no database header at all", sealed(Bytes(snapshot.begin(), snapshot.begin() + 50))},
  };
  for (const Case& c : cases) EXPECT_EQ(openOutcome(c.file), "NotABackup") << c.label;
  EXPECT_EQ(BackupFile::open(sealed(snapshot), "secret").snapshot, snapshot);
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes bytesOf(const std::filesystem::path& path) {
  const std::string text = readAll(path);
  return Bytes(text.begin(), text.end());
}

// A file that unpacks to far more than its own size stops unpacking at the
// limit, whatever its database header claims: a quarter of a gigabyte of
// zeros behind a true header packs into a few hundred kilobytes.
TEST_F(BackupFileTest, AFileThatUnpacksFarPastItsOwnSizeIsRefusedWhileUnpacking) {
  sync::testing::TempFolder folder;
  const Bytes real = BackupFile::snapshot(database);
  constexpr std::uint32_t pages = 4096;  // of 65536 bytes: 256 MiB
  Bytes head(real.begin(), real.begin() + 100);
  head[16] = 0;
  head[17] = 1;
  for (int i = 0; i < 4; ++i) head[28 + i] = static_cast<unsigned char>(pages >> (24 - 8 * i));
  const std::filesystem::path bomb = folder.file("bomb.sqlite");
  writeAll(bomb, head);
  std::filesystem::resize_file(bomb, std::uint64_t{pages} * 65536);  // sparse: zeros cost nothing here
  const std::filesystem::path sealed = folder.file("bomb.billingbackup");
  BackupFile::sealFile(header(), bomb, "secret", sealed, {}, 1);
  const std::uint64_t size = std::filesystem::file_size(sealed);
  ASSERT_LT(BackupFile::inflateLimit(size), std::uint64_t{pages} * 65536) << "the case needs a file past its limit";

  const std::filesystem::path out = folder.file("out.sqlite");
  EXPECT_EQ(outcome([&] { BackupFile::openFile(sealed, "secret", out); }), "NotABackup");
  EXPECT_FALSE(std::filesystem::exists(out)) << "nothing of it is left";
  EXPECT_EQ(openOutcome(bytesOf(sealed)), "NotABackup");
  EXPECT_EQ(BackupFile::inflateLimit(1 << 20), (std::uint64_t{64} << 20) + (std::uint64_t{32} << 20));
  EXPECT_EQ(BackupFile::inflateLimit(std::uint64_t{1} << 40), BackupFile::maxSnapshotSize + 4 + BackupFile::maxHeaderSize);
}

// Through files, a buffer at a time, the same format as in memory: each
// opens what the other sealed, and a refused file leaves no snapshot.
TEST_F(BackupFileTest, FilesSealedAndOpenedThroughTheDiskMatchThoseInMemory) {
  sync::testing::TempFolder folder;
  const Bytes snapshot = BackupFile::snapshot(database);
  const std::filesystem::path image = folder.file("snapshot.sqlite");
  writeAll(image, snapshot);
  const std::filesystem::path sealed = folder.file("disk.billingbackup");
  std::vector<double> told;
  BackupFile::sealFile(header(), image, "secret", sealed, [&](double done) { told.push_back(done); }, 1);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 1.0);
  const OpenedBackup inMemory = BackupFile::open(bytesOf(sealed), "secret");
  EXPECT_EQ(inMemory.snapshot, snapshot);
  EXPECT_EQ(inMemory.header, header());

  const std::filesystem::path memorySealed = folder.file("memory.billingbackup");
  writeAll(memorySealed, BackupFile::seal(header(), snapshot, "secret", 1));
  const std::filesystem::path out = folder.file("opened.sqlite");
  EXPECT_EQ(BackupFile::openFile(memorySealed, "secret", out), header());
  EXPECT_EQ(bytesOf(out), snapshot);

  Bytes damaged = bytesOf(memorySealed);
  damaged[damaged.size() / 2] ^= 1;
  writeAll(memorySealed, damaged);
  const std::filesystem::path refused = folder.file("refused.sqlite");
  EXPECT_EQ(outcome([&] { BackupFile::openFile(memorySealed, "secret", refused); }), "DamagedBackup");
  EXPECT_EQ(outcome([&] { BackupFile::openFile(memorySealed, "other", refused); }), "WrongBackupPassword");
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// The copy SQLite writes into a file holds every row, as the one in memory.
TEST(BackupSnapshot, ASnapshotIntoAFileThroughAReadingConnectionIsComplete) {
  sync::testing::TempFolder folder;
  local::AppDatabase database(folder.file("business.sqlite"));
  addBusinessRow(database);
  database.setState("pull_cursor", "7");
  const auto reading = database.readingConnection();
  ASSERT_NE(reading, nullptr);
  const std::filesystem::path copyPath = folder.file("snapshot.sqlite");
  BackupFile::snapshotInto(*reading, copyPath);
  sql::Connection copy(copyPath.string());
  sql::Statement select(copy, "SELECT value FROM local_state WHERE key = 'pull_cursor'");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "7");
  EXPECT_EQ(copy.userVersion(), local::AppDatabase::schemaVersion);
}

TEST_F(BackupFileTest, TheFileTakesItsIterationCountFromItselfAndDrawsNewSaltAndNonce) {
  const Bytes snapshot = BackupFile::snapshot(database);
  const Bytes first = BackupFile::seal(header(), snapshot, "secret", 1000);
  const Bytes second = BackupFile::seal(header(), snapshot, "secret", 1000);
  EXPECT_EQ(BackupFile::open(first, "secret").snapshot, snapshot);
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 13, second.begin()));
  EXPECT_FALSE(std::equal(first.begin() + 13, first.begin() + 29, second.begin() + 13)) << "salt";
  EXPECT_FALSE(std::equal(first.begin() + 29, first.begin() + 41, second.begin() + 29)) << "nonce";
}

TEST_F(BackupFileTest, TheHeaderNeedsExactlyOneBusinessRow) {
  addBusinessRow(database, "another", "Another");
  EXPECT_THROW(header(), std::runtime_error);
  database.connection().exec("DELETE FROM business");
  EXPECT_THROW(header(), std::runtime_error);
}

TEST(BackupSnapshot, ASnapshotOfAWalFileIsACompleteDatabase) {
  sync::testing::TempFolder folder;
  local::AppDatabase database(folder.file("business.sqlite"));
  database.connection().exec("PRAGMA journal_mode = WAL");
  addBusinessRow(database);
  database.setState("pull_cursor", "7");
  const Bytes snapshot = BackupFile::snapshot(database);

  sql::Connection copy(":memory:");
  deserializeDatabase(copy, snapshot);
  sql::Statement select(copy, "SELECT value FROM local_state WHERE key = 'pull_cursor'");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "7");
  EXPECT_EQ(copy.userVersion(), local::AppDatabase::schemaVersion);
}

}  // namespace
}  // namespace tamvio::data::backup::testing
