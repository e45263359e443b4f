// Saving a 10-line sale with a part payment through DocumentCommands::createBill
// against writing the same rows (invoice, lines, ledger entries, stock
// movements, payment, allocation, outbox records, the two records' history
// entries and the upsert of the highest stamp; one transaction per bill)
// through hand-written prepared statements, on one database file that
// already holds 10^5 earlier bills, in one run. Both paths write rows under
// ids of the same kinds (time-ordered ids for documents and lines, name-based
// ones for journals, ledger entries and stock movements, which land anywhere
// in their index), as the earlier bills do. Counters: bills per second of
// each path and "ratio" = createBill time over raw time, for rounds of 100
// bills; the same one bill at a time, the two paths taking turns
// ("one_*_ms": the median bill, "one_ratio"); then the time to list the
// newest 200 bills from that file ("list_200_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/deterministic_id.h"
#include "core/uuid.h"
#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "private_folder.h"

namespace {

using namespace tamvio;
using namespace tamvio::data;
using sql::SqlValue;

// Saves the same ten-line bill by two paths, DocumentCommands::createBill and RawBill's prepared
// inserts, and reports how their times compare. fixture builds the database file on its first
// call, and measure opens it, saves one bill through the repository and copies the resulting
// outbox and history texts, so that RawBill writes rows of the same size. The two paths then work
// on the same connection and file, which grows with each bill saved. The amounts written as
// literals in RawBill's SQL are the totals of the bill that tenLines describes, so a change to
// either needs the same change in the other.
constexpr int earlierBills = 100'000;
// Used twice: as the size of a timed round and as the number of single bills the median is taken
// from.
constexpr int billsPerRound = 100;
constexpr const char* businessId = "0190a1b2-0000-7000-8000-000000000001";
constexpr const char* partyId = "0190a1b2-0000-7000-8000-0000000000c1";
constexpr const char* seriesId = "0190a1b2-0000-7000-8000-0000000005e1";

// The fixed part ends in ten digits of the last group, which has twelve, so 10 + n must have
// exactly two: n = 1 gives ...000000000111 and n = 10 gives ...000000000120. From n = 90 on the
// text would be one digit too long for a UUID.
std::string itemId(int n) { return "0190a1b2-0000-7000-8000-0000000001" + std::to_string(10 + n); }

// Uses the steady clock because a correction of the wall clock during a round would otherwise end
// up in the measured time.
double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The reset comes first because SQLite refuses new bindings on a statement that has been stepped
// and not reset. The values must stand in the order of the statement's placeholders.
void run(sql::Statement& statement, const std::vector<SqlValue>& values) {
  statement.reset();
  statement.bindAll(values);
  statement.run();
}

// The catalogue and 10^5 earlier two-line sales with their postings, written
// once per process with raw prepared inserts in one transaction.
const std::filesystem::path& fixture() {
  // A function-local static, so the lambda runs once, on the first call, and later calls get the
  // same path. The folder is static as well because it has to outlast the lambda: the file in it
  // is opened again by measure. The database object is local and is gone before that.
  static const std::filesystem::path path = [] {
    static const tamvio::bench::PrivateFolder folder("tamvio-create-bill-bench");
    const auto file = folder.file("business.sqlite");
    local::AppDatabase database(file.string());
    sql::Connection& db = database.connection();
    // Each earlier bill takes nine rows (one invoice, two lines, two movements, four ledger
    // entries), some 900,000 in all. Outside a transaction SQLite would commit after every one of
    // them.
    sql::inTransaction(db, [&] {
      db.exec("INSERT INTO business (id, name, state_code, gstin, gst_mode) VALUES ('" + std::string(businessId) +
              "', 'Asha Stores', '27', '27AAPFU0939F1ZV', 'regular')");
      db.exec("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES ('gst18', 'GST 18%', 1800, 1)");
      db.exec("INSERT INTO parties (id, name, type, state_code) VALUES ('" + std::string(partyId) +
              "', 'Ravi Traders', 'customer', '27')");
      db.exec("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES ('" + std::string(seriesId) +
              "', 'INV-A', 'device-1')");
      sql::Statement item(db, "INSERT INTO items (id, name, unit, tax_rate_id, sale_price_paise, track_stock) "
                              "VALUES (?, ?, 'pcs', 'gst18', ?, 1)");
      for (int n = 1; n <= 10; ++n) run(item, {itemId(n), "Item " + std::to_string(n), std::int64_t(10000 * n)});

      // The literals are the sum of two of the lines below: 2 x 15000 taxable, 2 x 1350 for each
      // half of the tax, 2 x 17700 = 35400 in total. The finalizing time is the same for all
      // earlier bills, so only the number tells them apart in an order by time.
      sql::Statement invoice(db, "INSERT INTO invoices (id, series_id, number, party_id, invoice_date, "
                                 "place_of_supply, subtotal_paise, cgst_paise, sgst_paise, igst_paise, "
                                 "round_off_paise, total_paise, finalized_at) "
                                 "VALUES (?, ?, ?, ?, ?, '27', 30000, 2700, 2700, 0, 0, 35400, 1772323200)");
      // One piece at 15000 paise, tax not included: 18% is 2700, split into 1350 and 1350 because
      // shop, party and place of supply share state 27. That leaves the IGST column at 0.
      sql::Statement line(db, "INSERT INTO invoice_lines (id, invoice_id, item_id, position, name, unit, qty_milli, "
                              "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, "
                              "cgst_paise, sgst_paise, igst_paise, total_paise) "
                              "VALUES (?, ?, ?, ?, 'Item', 'pcs', 1000, 15000, 0, 0, 1800, 15000, 1350, 1350, 0, "
                              "17700)");
      sql::Statement entry(db, "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, "
                               "party_id, entry_date, debit_paise, credit_paise) VALUES (?, ?, 'invoice', ?, ?, ?, "
                               "?, ?, ?)");
      sql::Statement movement(db, "INSERT INTO stock_movements (id, item_id, qty_delta_milli, kind, source_id, "
                                  "occurred_on) VALUES (?, ?, -1000, 'invoice', ?, ?)");
      for (int bill = 0; bill < earlierBills; ++bill) {
        const std::string id = core::uuidV7();
        const std::string date = bill % 2 ? "2025-11-14" : "2026-02-03";
        run(invoice, {id, std::string(seriesId), std::int64_t(bill + 1), std::string(partyId), date});
        for (int position = 1; position <= 2; ++position) {
          const std::string lineId = core::uuidV7();
          run(line, {lineId, id, itemId(position), std::int64_t(position)});
          // The movement's id is derived from the line's id, so the line id has to exist first.
          // The same line id is also stored as the movement's source.
          run(movement, {core::DeterministicId::stockMovement("invoice", lineId), itemId(position), lineId, date});
        }
        const std::string journal = core::DeterministicId::journal("invoice", id);
        // Debit first, then credit. The journal balances: 35400 = 30000 + 2700 + 2700.
        const std::pair<const char*, std::pair<std::int64_t, std::int64_t>> entries[] = {
            {"receivables", {35400, 0}}, {"sales", {0, 30000}}, {"gst_out_cgst", {0, 2700}}, {"gst_out_sgst", {0, 2700}}};
        for (const auto& [account, amounts] : entries) {
          // The account is a const char*, so it is compared with a std::string to compare the text
          // and not the pointers. Only the receivables entry carries the party.
          run(entry, {core::DeterministicId::entry(journal, account, std::nullopt), journal, id, std::string(account),
                      account == std::string("receivables") ? SqlValue(std::string(partyId)) : SqlValue(), date,
                      amounts.first, amounts.second});
        }
      }
    });
    return file;
  }();
  return path;
}

// Line n is two pieces at 10000 x n paise, so 20000 x n before tax. Over n = 1 to 10 (sum 55) that
// makes 1,100,000 taxable, 198,000 tax at 18% and 1,298,000 in total, the figures RawBill holds as
// literals.
std::vector<repositories::BillLine> tenLines() {
  std::vector<repositories::BillLine> lines;
  for (int n = 1; n <= 10; ++n) {
    repositories::BillLine line;
    line.itemId = itemId(n);
    line.name = "Item " + std::to_string(n);
    line.unit = "pcs";
    line.hsnSac = "8471";
    line.qtyMilli = 2000;
    line.unitPricePaise = 10000 * n;
    line.taxRateBp = 1800;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The rows createBill writes for one such bill, through cached prepared statements.
class RawBill {
public:
  // Preparing here, once, keeps the parsing of SQL out of the timed writes. The stamp's upsert
  // keeps the greater of two texts, which works for stamps padded with zeros to one width, so
  // writing an older stamp leaves a newer one in place.
  explicit RawBill(sql::Connection& db)
      : db_(db),
        invoice_(db, "INSERT INTO invoices (id, series_id, number, party_id, invoice_date, place_of_supply, "
                     "subtotal_paise, cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, notes, "
                     "finalized_at, created_by, created_by_name) VALUES (?, ?, ?, ?, ?, '27', 1100000, 99000, 99000, "
                     "0, 0, 1298000, NULL, ?, 'user-1', 'Asha')"),
        line_(db, "INSERT INTO invoice_lines (id, invoice_id, item_id, position, name, hsn_sac, unit, qty_milli, "
                  "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, cgst_paise, "
                  "sgst_paise, igst_paise, total_paise) VALUES (?, ?, ?, ?, ?, '8471', 'pcs', 2000, ?, 0, 0, 1800, "
                  "?, ?, ?, 0, ?)"),
        entry_(db, "INSERT OR IGNORE INTO ledger_entries (id, journal_id, source_type, source_id, account, party_id, "
                   "entry_date, debit_paise, credit_paise) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        movement_(db, "INSERT OR IGNORE INTO stock_movements (id, item_id, qty_delta_milli, kind, source_id, "
                      "occurred_on) VALUES (?, ?, -2000, 'invoice', ?, ?)"),
        payment_(db, "INSERT INTO payments (id, party_id, direction, mode, amount_paise, paid_on, with_bill, "
                     "created_by, created_by_name) VALUES (?, ?, 'in', 'upi', 50000, ?, 1, 'user-1', 'Asha')"),
        allocation_(db, "INSERT INTO payment_allocations (id, payment_id, invoice_id, amount_paise) "
                        "VALUES (?, ?, ?, 50000)"),
        outbox_(db, "INSERT INTO outbox (op_id, entity, entity_id, op_type, payload, hlc, user_id) "
                    "VALUES (?, ?, ?, ?, ?, ?, 'user-1')"),
        history_(db, "INSERT INTO local_state (key, value) VALUES (?, ?)"),
        stamp_(db, "INSERT INTO local_state (key, value) VALUES ('highest_stamp', ?) "
                   "ON CONFLICT (key) DO UPDATE SET value = max(value, excluded.value)") {}

  // The history entries' texts, of the size createBill keeps.
  std::string invoiceHistory, paymentHistory;

  // The caller gives each bill a new number. The two payloads are stored as they come, so they
  // still name the bill they were copied from; only their size matters here.
  void write(std::int64_t number, const std::string& invoicePayload, const std::string& paymentPayload) {
    const std::string date = "2026-04-01";
    const std::string id = core::uuidV7();
    sql::inTransaction(db_, [&] {
      // The series differs from the fixture's, where the numbers 1 to 100,000 are taken, so the
      // raw numbers can start at 1 without repeating a pair of series and number.
      run(invoice_, {id, std::string("raw-series"), number, std::string(partyId), date, std::int64_t(1775025000)});
      for (int n = 1; n <= 10; ++n) {
        const std::string lineId = core::uuidV7();
        // Each half is 9% of the taxable amount. For n = 3: 60000 taxable, 5400 twice, 70800 in
        // total.
        const std::int64_t taxable = 20000 * n, half = 1800 * n;
        run(line_, {lineId, id, itemId(n), std::int64_t(n), "Item " + std::to_string(n), std::int64_t(10000 * n),
                    taxable, half, half, taxable + 2 * half});
        run(movement_, {core::DeterministicId::stockMovement("invoice", lineId), itemId(n), lineId, date});
      }
      const std::string journal = core::DeterministicId::journal("invoice", id);
      const auto entryId = [](const std::string& of, const char* account) {
        return core::DeterministicId::entry(of, account, std::nullopt);
      };
      const SqlValue party = std::string(partyId);
      // The bill's journal balances over these four entries: 1,298,000 debited to receivables
      // against 1,100,000 + 99,000 + 99,000 credited.
      run(entry_, {entryId(journal, "receivables"), journal, std::string("invoice"), id, std::string("receivables"),
                   party, date, std::int64_t(1298000), std::int64_t(0)});
      run(entry_, {entryId(journal, "sales"), journal, std::string("invoice"), id, std::string("sales"), SqlValue(),
                   date, std::int64_t(0), std::int64_t(1100000)});
      run(entry_, {entryId(journal, "gst_out_cgst"), journal, std::string("invoice"), id, std::string("gst_out_cgst"),
                   SqlValue(), date, std::int64_t(0), std::int64_t(99000)});
      run(entry_, {entryId(journal, "gst_out_sgst"), journal, std::string("invoice"), id, std::string("gst_out_sgst"),
                   SqlValue(), date, std::int64_t(0), std::int64_t(99000)});
      const std::string paymentId = core::uuidV7();
      run(payment_, {paymentId, party, date});
      run(allocation_, {core::uuidV7(), paymentId, id});
      const std::string paymentJournal = core::DeterministicId::journal("payment", paymentId);
      // The payment has its own journal, named from the payment's id: 50,000 into the bank and the
      // same off the party's receivables, which leaves 1,248,000 of this bill due.
      run(entry_, {entryId(paymentJournal, "bank"), paymentJournal, std::string("payment"), paymentId,
                   std::string("bank"), SqlValue(), date, std::int64_t(50000), std::int64_t(0)});
      run(entry_, {entryId(paymentJournal, "receivables"), paymentJournal, std::string("payment"), paymentId,
                   std::string("receivables"), party, date, std::int64_t(0), std::int64_t(50000)});
      // Made ahead of the inserts because each operation id is used twice, as the outbox record's
      // id and as the end of the history key. A fresh id per bill also keeps those keys distinct,
      // which a plain INSERT into local_state needs.
      const std::string invoiceOp = core::uuidV7(), paymentOp = core::uuidV7();
      run(outbox_, {invoiceOp, std::string("invoice"), id, std::string("finalize"), invoicePayload,
                    std::string("0001775025000000-0000-a")});
      run(outbox_, {paymentOp, std::string("payment"), paymentId, std::string("create"), paymentPayload,
                    std::string("0001775025000000-0001-a")});
      run(history_, {"history:invoice:" + id + ":" + invoiceOp, invoiceHistory});
      run(history_, {"history:payment:" + paymentId + ":" + paymentOp, paymentHistory});
      // The payment's stamp is the later of the two given to the outbox, so it alone is offered as
      // the highest.
      run(stamp_, {std::string("0001775025000000-0001-a")});
    });
  }

private:
  // Borrowed, not owned: the connection must outlive this object and its statements. In measure
  // the database is declared first and so destroyed last.
  sql::Connection& db_;
  sql::Statement invoice_, line_, entry_, movement_, payment_, allocation_, outbox_, history_, stamp_;
};

void measure(benchmark::State& state) {
  // The first call to fixture writes the 100,000 bills here, before any clock is started.
  local::AppDatabase database(fixture().string());
  repositories::BillingRepository repository(businessId, true, database, "device-1", "A", "Asha", {"billing"},
                                             domain::rights::UserGrid{}, core::systemClock(), {.userId = "user-1"});
  const std::vector<repositories::BillLine> lines = tenLines();
  // The amount and mode match the literals of RawBill's payment and allocation statements.
  const repositories::BillRequest request{.partyId = partyId, .receivedNowPaise = 50000, .receivedMode = "upi"};
  // Outbox texts of the size createBill queues, for the raw path.
  repository.documents().createBill(lines, request);
  std::string invoicePayload, paymentPayload;
  {
    // Whatever is not an invoice record counts as the payment's, and a later row replaces an
    // earlier one of its kind.
    sql::Statement select(database.connection(), "SELECT entity, payload FROM outbox ORDER BY seq");
    while (select.step()) (select.text(0) == "invoice" ? invoicePayload : paymentPayload) = select.text(1);
  }
  RawBill raw(database.connection());
  {
    sql::Statement select(database.connection(), "SELECT key, value FROM local_state WHERE key LIKE 'history:%'");
    while (select.step()) {
      (select.text(0).starts_with("history:invoice:") ? raw.invoiceHistory : raw.paymentHistory) = select.text(1);
    }
  }
  // With empty history texts the raw path would write smaller rows than createBill, and the ratio
  // would no longer compare like with like.
  if (raw.invoiceHistory.empty() || raw.paymentHistory.empty()) state.SkipWithError("createBill kept no history");

  // Timed by hand because one iteration holds a round of both paths, so the library's own time per
  // iteration is their sum.
  double viaRepository = 0, viaRaw = 0;
  // Runs on through the rounds and the single bills: 1 to 500 in five rounds, then 501 to 600.
  std::int64_t rawNumber = 1;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < billsPerRound; ++i) benchmark::DoNotOptimize(repository.documents().createBill(lines, request));
    viaRepository += seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < billsPerRound; ++i) raw.write(rawNumber++, invoicePayload, paymentPayload);
    viaRaw += seconds(start);
  }
  const double bills = static_cast<double>(state.iterations()) * billsPerRound;
  state.counters["create_bill_per_s"] = bills / viaRepository;
  state.counters["raw_bill_per_s"] = bills / viaRaw;
  // Both paths save the same number of bills, so the plain quotient of the times will do; above 1
  // means createBill is the slower.
  state.counters["ratio"] = viaRepository / viaRaw;

  // One bill at a time, as the counter saves them: the paths take turns.
  std::vector<double> oneRepository, oneRaw;
  // Taking turns lets the growth of the file and the state of the caches weigh on both paths about
  // equally.
  for (int i = 0; i < billsPerRound; ++i) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(repository.documents().createBill(lines, request));
    oneRepository.push_back(seconds(start) * 1e3);
    start = std::chrono::steady_clock::now();
    raw.write(rawNumber++, invoicePayload, paymentPayload);
    oneRaw.push_back(seconds(start) * 1e3);
  }
  // Takes a copy, so sorting leaves the caller's samples in order. For 100 samples it picks index
  // 50, the upper of the two middle values; the vector must not be empty. A few slow commits
  // hardly move it, as they would a mean.
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["one_create_bill_ms"] = median(oneRepository);
  state.counters["one_raw_bill_ms"] = median(oneRaw);
  state.counters["one_ratio"] = median(oneRepository) / median(oneRaw);

  // The bill list a screen opens on: the newest 200 sale bills with their
  // paid, returned and due amounts, read once from the same file.
  repositories::Queries queries(database);
  // The clock stops when subscribe has returned, so the time covers the list only if the callback
  // runs within that call. The "listed" counter shows how many bills had arrived by then, 200 when
  // the page is full.
  const auto start = std::chrono::steady_clock::now();
  std::size_t listed = 0;
  auto subscription =
      queries.documents().bills({.limit = 200}).subscribe([&](const auto& bills) { listed = bills.size(); });
  state.counters["list_200_ms"] = seconds(start) * 1e3;
  state.counters["listed"] = static_cast<double>(listed);
}

void createBillVersusRawInserts(benchmark::State& state) {
  measure(state);
}
// The count is fixed because each iteration adds 200 bills to the file; left to the library, it
// would depend on the machine's speed, and so would the size of the file being measured.
BENCHMARK(createBillVersusRawInserts)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
