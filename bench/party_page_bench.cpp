// The party page of a customer with 2,000 bills and 200 payments, in a
// business file that also holds 200 other parties with 20,000 bills, timed
// where the user waits: from asking for the page to it drawn at a desktop
// size, with every view the page subscribes to (the party and its ledger)
// read and the whole ledger list laid out. Cold runs open the file afresh
// through a new provider graph before the clock starts, as the first page
// after opening the business; warm runs make the page again with the same
// graph (SQLite's pages kept, the page's own views made again, as each visit
// does). Beside each, the same two reads through the query layer without any
// widget: what the page adds to them. Goal: the page under 100 ms. Apart,
// the statement PDF of the whole ledger, which the user waits for next.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "data/documents/document_pdfs.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/partypage/party_screen.h"
#include "open_screens.h"
#include "raw_insert.h"

namespace {

using namespace tamvio;
using bench::idOf;

constexpr int kBills = 2000;
constexpr int kPayments = 200;
constexpr int kOtherParties = 200;
constexpr int kOtherBills = 20000;
const std::string businessId = data::repositories::testing::reportBusinessId;

// The shop in a file, written once per run through the application's schema:
// each bill with its two ledger lines (the party owes, sales earn) and each
// payment with its two, as the books post them.
struct PartyShop {
  bench::PrivateFolder folder{"tamvio-party-page"};
  std::string path = folder.file("business.sqlite").string();
  std::string shown = idOf("party", 0);

  PartyShop() {
    data::local::AppDatabase database(path);
    sqlite3* db = database.connection().handle();
    bench::exec(db, "BEGIN");
    bench::exec(db, ("INSERT INTO business (id, name, gst_mode) VALUES ('" + businessId + "', 'Shop', 'regular')").c_str());
    bench::exec(db, "INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES ('s', 'INV', 'd')");
    bench::Insert party(db, "INSERT INTO parties (id, name, phone, credit_limit_paise) VALUES (?, ?, '+919800000000', 5000000)");
    for (int n = 0; n <= kOtherParties; ++n) party.text(1, idOf("party", n)).text(2, "Party " + std::to_string(n)).run();
    bench::Insert bill(db,
                       "INSERT INTO invoices (id, type, series_id, number, status, party_id, invoice_date, subtotal_paise, "
                       "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
                       "VALUES (?, 'sale', 's', ?, 'final', ?, ?, 10000, 0, 0, 0, 0, 10000, ?)");
    bench::Insert payment(db,
                          "INSERT INTO payments (id, party_id, direction, mode, amount_paise, paid_on, status) "
                          "VALUES (?, ?, 'in', 'upi', 50000, ?, 'active')");
    bench::Insert entry(db,
                        "INSERT INTO ledger_entries (id, journal_id, source_type, source_id, account, party_id, "
                        "entry_date, debit_paise, credit_paise) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int entries = 0;
    // The party's side, then the other account's: `owed` above 0 is a debit of the party.
    const auto post = [&](const char* type, const std::string& source, const std::string& partyId,
                          const std::string& day, std::int64_t owed) {
      const std::int64_t amount = owed > 0 ? owed : -owed;
      for (int side = 0; side < 2; ++side) {
        const bool debit = (side == 0) == (owed > 0);
        entry.text(1, idOf("entry", ++entries)).text(2, source).text(3, type).text(4, source);
        entry.text(5, side == 0 ? "receivable" : (owed > 0 ? "sales" : "cash"));
        side == 0 ? entry.text(6, partyId) : entry.null(6);
        entry.text(7, day).integer(8, debit ? amount : 0).integer(9, debit ? 0 : amount).run();
      }
    };
    const auto dayOf = [](int n) {
      char day[16];
      std::snprintf(day, sizeof day, "20%02d-%02d-%02d", 20 + n % 6, 1 + n % 12, 1 + n % 28);
      return std::string(day);
    };
    for (int n = 0; n < kBills + kOtherBills; ++n) {
      const std::string id = idOf("bill", n);
      // The shown party's bills first, the others' spread over the other parties.
      const std::string partyId = n < kBills ? shown : idOf("party", 1 + n % kOtherParties);
      const std::string day = dayOf(n);
      bill.text(1, id).integer(2, n + 1).text(3, partyId).text(4, day).integer(5, 1600000000000 + n).run();
      post("invoice", id, partyId, day, 10000);
    }
    for (int n = 0; n < kPayments; ++n) {
      const std::string id = idOf("payment", n);
      const std::string day = dayOf(n * 7);
      payment.text(1, id).text(2, shown).text(3, day).run();
      post("payment", id, shown, day, -50000);
    }
    bench::exec(db, "COMMIT");
  }

  static PartyShop& once() {
    static PartyShop built;
    return built;
  }
};

struct OpenShop : bench::OpenScreens {
  OpenShop()
      : OpenScreens({"billing", "collection", "purchases", "reports", "parties", "owner"}, PartyShop::once().path,
                    1776234600000, "2026-04-15") {}
};

std::unique_ptr<features::partypage::PartyScreen> drawnPage(OpenShop& open) {
  auto screen = std::make_unique<features::partypage::PartyScreen>(open.context, PartyShop::once().shown);
  screen->resize(1100, 900);
  benchmark::DoNotOptimize(screen->grab());
  const auto* ledger = screen->findChild<QWidget*>("party-ledger");
  if (ledger == nullptr || !ledger->isVisibleTo(screen.get())) throw std::logic_error("the ledger is not shown");
  return screen;
}

// The page's two views read once each through the query layer, no widget.
void readValues(OpenShop& open) {
  auto& parties = open.graph.queries().parties();
  std::size_t rows = 0;
  bool party = false;
  const auto a = parties.party(PartyShop::once().shown).subscribe([&](const auto& value) { party = value.has_value(); });
  const auto b = parties.statement(PartyShop::once().shown).subscribe([&](const auto& value) { rows = value.size(); });
  if (!party || rows != kBills + kPayments) throw std::logic_error("a read gave no value");
}

template <typename Work>
void cold(benchmark::State& state, Work work) {
  PartyShop::once();
  bench::coldRuns<OpenShop>(state, std::move(work));
}

// The page's widgets go after the clock stops: leaving the page is not opening it.
void PageCold(benchmark::State& state) {
  std::unique_ptr<features::partypage::PartyScreen> screen;
  cold(state, [&](OpenShop& open) {
    screen = drawnPage(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  });
}

void PageWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  drawnPage(open);
  for (auto _ : state) {
    auto screen = drawnPage(open);
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}

void ValuesCold(benchmark::State& state) { cold(state, readValues); }

void ValuesWarm(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  readValues(open);
  for (auto _ : state) readValues(open);
}

// What the user then waits for after choosing "Everything" in the period
// sheet: the statement PDF of all 2,200 lines (some fifty pages), the fonts
// loaded before the clock starts as the page's first PDF would have them.
void StatementEverything(benchmark::State& state) {
  bench::screenApplication();
  OpenShop open;
  std::vector<data::repositories::StatementRow> rows;
  const auto kept = open.graph.queries().parties().statement(PartyShop::once().shown).subscribe(
      [&](const auto& value) { rows = value; });
  const auto party = app::runOnce(open.graph.queries().parties().party(PartyShop::once().shown));
  const auto& business = open.graph.views().business()->value().require();
  if (!party || !business || rows.empty()) throw std::logic_error("the shop is not there");
  const auto& fonts = open.graph.printFonts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = data::documents::DocumentPdfs::statement(fonts, *business, rows.front().date, *party, rows,
                                                     rows.back().date)
                .size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
}

}  // namespace

BENCHMARK(StatementEverything)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PageCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PageWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ValuesCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ValuesWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
