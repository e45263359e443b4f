#pragma once
// One backup file: a complete copy of one business's database behind a
// password. Layout (integers big-endian): "BILLBK01", the format version 1,
// the PBKDF2 iteration count (4 bytes), a 16-byte salt, a 12-byte nonce, the
// AES-256-GCM ciphertext and its 16-byte tag. The plaintext is the gzip
// stream of [header length, 4 bytes][header JSON][SQLite database file].
//
// Sealing and opening stream through a fixed buffer: a file of any size is
// sealed, or opened into a snapshot file, in a few megabytes of memory. The
// plaintext copy of the books lies on the disk only in a ScratchFolder (this
// user's alone) while it is sealed or checked. The forms in memory serve small
// files and tests; they run through the same stream.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/moment.h"
#include "data/local/app_database.h"

namespace tamvio::data::sql {
class Connection;
}

namespace tamvio::data::backup {

// Told the share of the work done so far, 0 to 1, from the thread doing it.
using BackupProgress = std::function<void(double done)>;

using Bytes = std::vector<unsigned char>;

struct BackupHeader {
  std::string businessId;
  std::string businessName;
  std::string deviceId;
  std::string seriesCode;
  std::string installId;
  std::int64_t schemaVersion = 0;
  std::string appVersion;
  core::Moment createdAt;
  std::int64_t bills = 0;   // invoices that are not drafts
  std::int64_t unsent = 0;  // outbox rows

  friend bool operator==(const BackupHeader&, const BackupHeader&) = default;
};

struct OpenedBackup {
  BackupHeader header;
  Bytes snapshot;
};

class BackupFile {
public:
  static constexpr int writtenIterations = 200000;
  // Counts above this are refused as not a backup: a crafted file must not
  // hold the program in key derivation for hours.
  static constexpr std::uint32_t maxIterations = 10'000'000;
  static constexpr std::size_t minimumSize = 57;
  // Opening stops inflating at the size the snapshot's database header
  // declares, and refuses as not a backup a header text or a declared
  // database above these, so that a small crafted file cannot fill memory.
  static constexpr std::size_t maxHeaderSize = 1 << 20;
  static constexpr std::uint64_t maxSnapshotSize = std::uint64_t{2} << 30;
  // Nor does a file unpack to more than this many times its own size, plus a
  // floor for a new business, whose nearly empty pages pack a hundredfold.
  // A shop's books pack four- to tenfold; checked as the bytes arrive, never
  // taken from what the file claims.
  static constexpr std::uint64_t maxInflateRatio = 64;
  static constexpr std::uint64_t inflateFloor = std::uint64_t{32} << 20;
  // The most that a file of `fileSize` bytes may unpack to.
  static std::uint64_t inflateLimit(std::uint64_t fileSize);

  // A consistent, compacted copy of the open database file, in memory.
  static Bytes snapshot(local::AppDatabase& database);
  // The same copy written by SQLite into `file`, a new file (VACUUM INTO):
  // through a reading connection of its own it runs on any thread while the
  // window's connection goes on.
  static void snapshotInto(sql::Connection& connection, const std::filesystem::path& file);
  // The header for the database, stamped `now`. Throws std::runtime_error
  // when the business table does not hold exactly one row.
  static BackupHeader headerOf(local::AppDatabase& database, const std::string& deviceId,
                               const std::string& installId, const std::string& seriesCode, core::Moment now);
  static BackupHeader headerOf(sql::Connection& connection, const std::string& deviceId,
                               const std::string& installId, const std::string& seriesCode, core::Moment now);
  // The complete file. `iterations` is for tests that open many files.
  static Bytes seal(const BackupHeader& header, const Bytes& snapshot, const std::string& password,
                    std::uint32_t iterations = writtenIterations);
  // Checks in order: size and magic (NotABackup), version (BackupFromNewerApp),
  // iteration count (NotABackup), tag (WrongBackupPassword), contents
  // (NotABackup: a broken stream, a snapshot that is no database or not of
  // the size it declares), schema version (BackupFromNewerApp).
  // Checks as open, and DamagedBackup where the password fits but the tag
  // does not verify. A file that unpacks past inflateLimit is NotABackup as
  // soon as it does.
  static OpenedBackup open(const Bytes& file, const std::string& password);

  // seal from the snapshot file into `out` (made or replaced, on the disk
  // when this returns), through a fixed buffer.
  static void sealFile(const BackupHeader& header, const std::filesystem::path& snapshot, const std::string& password,
                       const std::filesystem::path& out, const BackupProgress& progress = {},
                       std::uint32_t iterations = writtenIterations);
  // open from the file, with its checks and refusals, writing the snapshot
  // into `snapshot` (a new file, removed again on any failure).
  static BackupHeader openFile(const std::filesystem::path& file, const std::string& password,
                               const std::filesystem::path& snapshot, const BackupProgress& progress = {});
};

}  // namespace tamvio::data::backup
