#pragma once
// One backup file: a complete copy of one business's database behind a
// password. Layout (integers big-endian): "BILLBK01", the format version 1,
// the PBKDF2 iteration count (4 bytes), a 16-byte salt, a 12-byte nonce, the
// AES-256-GCM ciphertext and its 16-byte tag. The plaintext is the gzip
// stream of [header length, 4 bytes][header JSON][SQLite database file].
//
// The plaintext copy of the database never touches the disk: the snapshot is
// taken into memory and the whole file is built and read in memory.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/moment.h"
#include "data/local/app_database.h"

namespace tamvio::data::backup {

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

  // A consistent, compacted copy of the open database file, in memory.
  static Bytes snapshot(local::AppDatabase& database);
  // The header for the database, stamped `now`. Throws std::runtime_error
  // when the business table does not hold exactly one row.
  static BackupHeader headerOf(local::AppDatabase& database, const std::string& deviceId,
                               const std::string& installId, const std::string& seriesCode, core::Moment now);
  // The complete file. `iterations` is for tests that open many files.
  static Bytes seal(const BackupHeader& header, const Bytes& snapshot, const std::string& password,
                    std::uint32_t iterations = writtenIterations);
  // Checks in order: size and magic (NotABackup), version (BackupFromNewerApp),
  // iteration count (NotABackup), tag (WrongBackupPassword), contents
  // (NotABackup: a broken stream, a snapshot that is no database or not of
  // the size it declares), schema version (BackupFromNewerApp).
  static OpenedBackup open(const Bytes& file, const std::string& password);
};

}  // namespace tamvio::data::backup
