// Backing up and restoring a business of 10^5 two-line sales with their
// postings. Our path's steps (snapshot, seal, open) beside the raw work of
// the seal in the same run: gzip at level 6 of the snapshot, the key
// (PBKDF2-HMAC-SHA256, 200000 rounds) and AES-256-GCM over the compressed
// bytes.
//
// The restore is what the owner waits for after choosing a file: the checks
// ("check_ms": the copy loaded, checked and upgraded) and the books put in
// place (their pages copied into the file in one transaction, the log moved
// into the file). The first one of the process goes into a new file
// ("cold_restore_ms"); the later ones over books that already hold every
// row, as a shop restores over its own ("restore_ms", median, checks
// included; goal: under 10 s). Its baseline ("raw_*") puts the same image in
// place with plain SQLite on a file of the same settings: loaded into
// memory, given the same quick check, copied by the online backup in one
// step and checkpointed as ours is; no upgrade, no progress. "rows_restore_ms" is one warm run of the
// way restores used to go, for reference: every table emptied and filled
// again row by row from the attached image, in one transaction.
//
// Counters in milliseconds (wall time; "_cpu_" ones the process's CPU),
// sizes in MB, "peak_rss_mb" the process's peak resident memory,
// "restore_mb" the most that the first check and restore (from the opened
// snapshot, given over as the backup page gives it) held above what the
// process held before.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <zlib.h>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"

#include "core/uuid.h"
#include "data/backup/backup_file.h"
#include "data/backup/restore.h"
#include "data/local/app_database.h"
#include "data/backup/sqlite_image.h"
#include "data/local/sql/connection.h"
#include "private_folder.h"

namespace {

using namespace tamvio;
using namespace tamvio::data;
using sql::SqlValue;

constexpr int bills = 100'000;
constexpr const char* businessId = "0190a1b2-0000-7000-8000-000000000001";

using bench::median;
using bench::millisSince;

void run(sql::Statement& statement, const std::vector<SqlValue>& values) {
  statement.reset();
  statement.bindAll(values);
  statement.run();
}

void addBusiness(local::AppDatabase& database) {
  sql::Statement business(database.connection(), "INSERT INTO business (id, name) VALUES (?, 'Asha Stores')");
  run(business, {std::string(businessId)});
}

void fill(local::AppDatabase& database) {
  sql::Connection& db = database.connection();
  sql::inTransaction(db, [&] {
    addBusiness(database);
    sql::Statement invoice(db, "INSERT INTO invoices (id, series_id, number, party_id, invoice_date, subtotal_paise, "
                               "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
                               "VALUES (?, 'series-a', ?, 'party-1', ?, 30000, 2700, 2700, 0, 0, 35400, 1772323200)");
    sql::Statement line(db, "INSERT INTO invoice_lines (id, invoice_id, item_id, position, name, unit, qty_milli, "
                            "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, "
                            "cgst_paise, sgst_paise, igst_paise, total_paise) "
                            "VALUES (?, ?, 'item-1', ?, 'Item', 'pcs', 1000, 15000, 0, 0, 1800, 15000, 1350, 1350, "
                            "0, 17700)");
    sql::Statement entry(db, "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, "
                             "entry_date, debit_paise, credit_paise) VALUES (?, ?, 'invoice', ?, ?, ?, ?, ?)");
    for (int bill = 0; bill < bills; ++bill) {
      const std::string id = core::uuidV7();
      const std::string date = bill % 2 ? "2025-11-14" : "2026-02-03";
      run(invoice, {id, std::int64_t(bill + 1), date});
      for (int position = 1; position <= 2; ++position) run(line, {core::uuidV7(), id, std::int64_t(position)});
      const std::string journal = core::uuidV7();
      run(entry, {core::uuidV7(), journal, id, std::string("receivables"), date, std::int64_t(35400), std::int64_t(0)});
      run(entry, {core::uuidV7(), journal, id, std::string("sales"), date, std::int64_t(0), std::int64_t(35400)});
    }
  });
}

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Milliseconds of CPU the process has used, the kernel's work for it included.
double cpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// Starts the peak resident memory again from what is resident now.
void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The same image put in place with plain SQLite: loaded into memory, given
// the same integrity check as ours, copied into the file by the online
// backup in one step, the log checkpointed.
void rawRestore(local::AppDatabase& database, const backup::Bytes& image) {
  sql::Connection copy(":memory:");
  backup::deserializeDatabase(copy, image);
  sql::Statement check(copy, "PRAGMA quick_check");
  if (!check.step() || check.text(0) != "ok") throw std::runtime_error("the image failed its check");
  sqlite3* live = database.connection().handle();
  sqlite3_backup* backup = sqlite3_backup_init(live, "main", copy.handle(), "main");
  sqlite3_backup_step(backup, -1);
  if (sqlite3_backup_finish(backup) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(live));
  sqlite3_wal_checkpoint_v2(live, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// The rows of the image put in place as restores used to: attached, every
// table emptied and filled in one transaction.
void rowsRestore(local::AppDatabase& database, const backup::Bytes& image) {
  sql::Connection& connection = database.connection();
  connection.exec("ATTACH DATABASE ':memory:' AS restored");
  backup::deserializeDatabase(connection, image, "restored");
  sql::inTransaction(connection, [&] {
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      const std::string name = "\"" + std::string(table.name) + "\"";
      std::string columns;
      for (const sql::ColumnInfo& column : table.columns) {
        if (!columns.empty()) columns += ", ";
        columns += "\"" + std::string(column.sql) + "\"";
      }
      connection.exec("DELETE FROM " + name);
      connection.exec("INSERT INTO " + name + " (" + columns + ") SELECT " + columns + " FROM restored." + name);
    }
  });
  connection.exec("DETACH DATABASE restored");
}

// Restores into a new file first, then, alternating with the baseline so
// that both see the same load, over books that hold every row.
void restore(benchmark::State& state, const backup::Bytes& snapshot) {
  const tamvio::bench::PrivateFolder privateFolder("tamvio-restore-bench");
  local::AppDatabase ours(privateFolder.file("ours.sqlite").string());
  local::AppDatabase raw(privateFolder.file("raw.sqlite").string());
  addBusiness(ours);
  addBusiness(raw);
  constexpr int runs = 3;
  // Each figure in wall and CPU milliseconds: the wall time of a loaded
  // computer says little alone.
  std::vector<double> checks, restores, rawRestores, checksCpu, restoresCpu, rawRestoresCpu;
  for (int run = 0; run <= runs; ++run) {
    backup::Bytes given = snapshot;  // the opened backup's snapshot, handed over
    const double residentBefore = statusMb("VmRSS");
    resetPeakRss();
    auto start = std::chrono::steady_clock::now();
    double cpu = cpuMillis();
    const backup::CheckedSnapshot checked = backup::checkSnapshot(std::move(given), businessId);
    const double check = millisSince(start), checkCpu = cpuMillis() - cpu;
    int told = 0;
    backup::restoreChecked(ours, checked, [&](double) { ++told; });
    const double restored = millisSince(start), restoredCpu = cpuMillis() - cpu;
    const double held = statusMb("VmHWM") - residentBefore;
    start = std::chrono::steady_clock::now();
    cpu = cpuMillis();
    rawRestore(raw, snapshot);
    const double rawRestored = millisSince(start), rawRestoredCpu = cpuMillis() - cpu;
    if (told == 0) state.SkipWithError("the restore told no progress");
    if (run == 0) {
      state.counters["cold_check_ms"] = check;
      state.counters["cold_restore_ms"] = restored;
      state.counters["raw_cold_restore_ms"] = rawRestored;
      state.counters["cold_check_cpu_ms"] = checkCpu;
      state.counters["cold_restore_cpu_ms"] = restoredCpu;
      state.counters["raw_cold_restore_cpu_ms"] = rawRestoredCpu;
      state.counters["restore_mb"] = held;
      continue;
    }
    checks.push_back(check);
    restores.push_back(restored);
    rawRestores.push_back(rawRestored);
    checksCpu.push_back(checkCpu);
    restoresCpu.push_back(restoredCpu);
    rawRestoresCpu.push_back(rawRestoredCpu);
  }
  state.counters["check_ms"] = median(checks);
  state.counters["restore_ms"] = median(restores);
  state.counters["raw_restore_ms"] = median(rawRestores);
  state.counters["check_cpu_ms"] = median(checksCpu);
  state.counters["restore_cpu_ms"] = median(restoresCpu);
  state.counters["raw_restore_cpu_ms"] = median(rawRestoresCpu);
  state.counters["restore_runs"] = runs;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = cpuMillis();
  rowsRestore(raw, snapshot);
  state.counters["rows_restore_ms"] = millisSince(start);
  state.counters["rows_restore_cpu_ms"] = cpuMillis() - cpu;
  sql::Statement count(ours.connection(), "SELECT count(*) FROM invoices");
  if (!count.step() || count.integer(0) != bills) state.SkipWithError("the restored books lack bills");
  ours.close();
  raw.close();
}

void BM_BackupAndRestore(benchmark::State& state) {
  const tamvio::bench::PrivateFolder privateFolder("tamvio-backup-bench");
  const std::filesystem::path& folder = privateFolder.path();
  local::AppDatabase source((folder / "source.sqlite").string());
  fill(source);

  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const backup::Bytes snapshot = backup::BackupFile::snapshot(source);
    state.counters["snapshot_ms"] = millisSince(start);
    const backup::BackupHeader header =
        backup::BackupFile::headerOf(source, "device-1", "install-1", "A", std::chrono::system_clock::now());

    start = std::chrono::steady_clock::now();
    const backup::Bytes file = backup::BackupFile::seal(header, snapshot, "password");
    state.counters["seal_ms"] = millisSince(start);

    // The raw steps of the seal.
    start = std::chrono::steady_clock::now();
    uLongf packedSize = compressBound(snapshot.size());
    backup::Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, snapshot.data(), snapshot.size(), 6);
    packed.resize(packedSize);
    state.counters["raw_gzip_ms"] = millisSince(start);

    start = std::chrono::steady_clock::now();
    unsigned char key[32];
    const unsigned char salt[16] = {};
    PKCS5_PBKDF2_HMAC("password", 8, salt, 16, 200000, EVP_sha256(), 32, key);
    state.counters["raw_key_ms"] = millisSince(start);

    start = std::chrono::steady_clock::now();
    const unsigned char nonce[12] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
    backup::Bytes cipher(packed.size() + 16);
    int produced = 0;
    EVP_EncryptUpdate(context, cipher.data(), &produced, packed.data(), static_cast<int>(packed.size()));
    EVP_EncryptFinal_ex(context, cipher.data() + produced, &produced);
    EVP_CIPHER_CTX_free(context);
    state.counters["raw_encrypt_ms"] = millisSince(start);

    start = std::chrono::steady_clock::now();
    const backup::OpenedBackup opened = backup::BackupFile::open(file, "password");
    state.counters["open_ms"] = millisSince(start);

    restore(state, opened.snapshot);
    state.counters["snapshot_mb"] = static_cast<double>(snapshot.size()) / 1e6;
    state.counters["file_mb"] = static_cast<double>(file.size()) / 1e6;
  }
  state.counters["peak_rss_mb"] = peakRssMb();
  source.close();
}
BENCHMARK(BM_BackupAndRestore)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
