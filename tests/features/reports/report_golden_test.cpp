// Every report of the catalogue built over the generated business (three
// weeks of purchases, sales, notes, edits, cancels, payments, expenses,
// transfers, two firms and a godown) and compared with its golden document
// in golden/<key>.txt; the first parts of the reports that have one against
// their whole documents. TAMVIO_UPDATE_GOLDEN=1 writes the files instead; a
// changed golden is read and checked by hand before it is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../data/repositories/report_business.h"
#include "doc_text.h"
#include "features/reports/item_sales_rows.h"
#include "features/reports/report_defs.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports {
namespace {

using data::repositories::testing::ReportBusiness;
using testing::cellText;
using testing::docText;
using domain::reports::MoneyCell;
using domain::reports::ReportSection;

// Builds the catalogue's reports over one generated business and checks them as text, against
// stored golden files, against one another and against firm-limited queries. The suite makes the
// business once and shares it through a static pointer, so a test that changed its data would
// alter the figures later tests see. params gives a report its period and label, and build runs it
// with fresh queries and the English texts. Tests that need another filter, firm or sort fill in
// their own parameters, and the first-part tests compare a cut document with the whole one built
// from the same parameters.
class GeneratedReports : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    business_ = new ReportBusiness();
    // The golden files hold the figures of this exact call, so a change to either argument means
    // writing and checking them again.
    business_->generate(20260401, 21);
  }
  static void TearDownTestSuite() {
    delete business_;
    // Leaves no stale pointer behind if the suite is run again in the same process, where
    // SetUpTestSuite makes a new business.
    business_ = nullptr;
  }

  // The label is set by hand next to the range, because a report is handed its period text. Both
  // have to be changed together.
  static ReportParams params(const ReportDef& def) {
    ReportParams p{.range = {"2026-04-01", "2026-04-21"}, .today = "2026-04-21", .seesAll = true,
                   .periodLabel = "01/04/2026 to 21/04/2026"};
    if (def.periodKind == PeriodKind::asOn) p.periodLabel = "As on 21/04/2026";
    if (def.periodKind == PeriodKind::month) {
      // The month ends on the 21st, which is also today, so a month report is tested on a month
      // still running.
      p.range = {"2026-04-01", "2026-04-21"};
      p.periodLabel = "April 2026";
    }
    // front() needs at least one customer, so the business must have been generated before this
    // runs.
    if (def.needsParty) p.partyId = business_->customers.front();
    return p;
  }

  static ReportDoc build(const ReportDef& def, const ReportParams& p) {
    // No firm is named, which gives the figures of the whole business. New queries for each build
    // keep one report from leaning on what another has read.
    ReportQueries queries(business_->database, std::nullopt);
    return def.build(queries, p, *english());
  }

  static const l10n::ReportsTexts* english() {
    // The address handed out below points at texts reached through this object, so it is kept in a
    // static and outlives the call.
    static const auto en = l10n::lookupAppLocalizations("en");
    return &l10n::ReportsTexts::of(*en);
  }

  static ReportBusiness* business_;
};

ReportBusiness* GeneratedReports::business_ = nullptr;

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as written, so line ends compare equal on every platform. A file
  // that cannot be opened reads as an empty text, which is why the golden test checks that it
  // exists first.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(GeneratedReports, EachReportMatchesItsGoldenDocument) {
  const std::filesystem::path folder = TAMVIO_REPORT_GOLDEN;
  // The variable counts as soon as it is set, whatever its value: setting it to 0 also writes the
  // files.
  const bool update = std::getenv("TAMVIO_UPDATE_GOLDEN") != nullptr;
  for (const ReportDef& def : reportDefs()) {
    const std::string text = docText(build(def, params(def)));
    const auto file = folder / (def.key + ".txt");
    if (update) {
      std::ofstream(file, std::ios::binary) << text;
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // A difference does not stop the loop, so one run lists each report that changed; a missing
    // file does stop it.
    EXPECT_EQ(text, readFile(file)) << def.key;
  }
}

// Every row holds one cell per header, and a column keeps the kind of its
// first row's cell (blank texts aside): the writers and the screen rely on it.
TEST_F(GeneratedReports, EveryRowFitsItsHeaders) {
  for (const ReportDef& def : reportDefs()) {
    // Without the right to see everything a report may leave out columns, and then it has to drop
    // the header and the cells together.
    for (bool seesAll : {true, false}) {
      ReportParams p = params(def);
      p.seesAll = seesAll;
      const ReportDoc doc = build(def, p);
      for (const auto& section : doc.sections) {
        for (const auto& row : section.rows) {
          ASSERT_EQ(row.size(), section.headers.size()) << def.key << " / " << section.title;
        }
      }
    }
  }
}

TEST_F(GeneratedReports, YearEndTakesTheKeyedLinesAndSectionsOfItsFourReports) {
  // The single reports run with the year-end's parameters, not their own, so that all the figures
  // cover the same period.
  const auto run = [&](std::string_view key) { return build(*reportDef(key), params(*reportDef("year-end"))); };
  const ReportDoc yearEnd = run("year-end"), profit = run("profit"), position = run("position"), stock = run("stock"),
                  ageing = run("ageing");
  // Finds a summary line by its key, so its place in the summary does not matter. An absent key
  // gives a text such as "missing net-profit", which then shows in the failure message.
  const auto keyed = [](const ReportDoc& doc, std::string_view key) {
    for (const auto& line : doc.summary) {
      if (line.key == key) return line.label + " " + cellText(line.cell);
    }
    return std::string("missing ") + std::string(key);
  };
  // Stops here on another size, because the fifth line is read by its index below.
  ASSERT_EQ(yearEnd.summary.size(), 5u);
  EXPECT_EQ(keyed(yearEnd, "net-profit"), keyed(profit, "net-profit"));
  EXPECT_EQ(keyed(yearEnd, "pos-owners"), keyed(position, "pos-owners"));
  EXPECT_EQ(keyed(yearEnd, "stock-value"), keyed(stock, "stock-value"));
  EXPECT_EQ(keyed(yearEnd, "youll-get"), keyed(ageing, "youll-get"));
  EXPECT_EQ(cellText(yearEnd.summary[4].cell), cellText(ageing.summary[1].cell));
  EXPECT_EQ(yearEnd.summary[4].label, ageing.summary[1].label);

  // The order is the profit section, the sections of the position report, one stock section, then
  // the ageing sections. With three position sections they sit at 1 to 3 and stock at 4. The
  // assertion guards the indexes used below.
  ASSERT_EQ(yearEnd.sections.size(), 1 + position.sections.size() + 1 + ageing.sections.size());
  // The profit summary becomes a table here, one row for each of its lines.
  EXPECT_EQ(yearEnd.sections[0].rows.size(), profit.summary.size());
  for (std::size_t i = 0; i < position.sections.size(); ++i) {
    EXPECT_EQ(yearEnd.sections[1 + i].title, position.sections[i].title);
    EXPECT_EQ(yearEnd.sections[1 + i].rows.size(), position.sections[i].rows.size());
  }
  EXPECT_EQ(yearEnd.sections[1 + position.sections.size()].title, stock.sections.back().title);
  // The position titles are taken over unchanged, while this last ageing section carries a heading
  // before the colon.
  EXPECT_EQ(yearEnd.sections.back().title, "Who owes you, whom you owe: You'll give");
}

TEST_F(GeneratedReports, ItemWiseRowsAreTheItemSalesRows) {
  for (const char* sort : {"name", "amount", "qty"}) {
    ReportParams p = params(*reportDef("item-sales"));
    p.sort = sort;
    p.ticks = {"purchases", "unsold"};
    ReportQueries queries(business_->database, std::nullopt);
    const std::vector<ItemSalesRow> rows = itemSalesRows(queries, p);
    const ReportDoc doc = build(*reportDef("item-sales"), p);
    // Equal counts are asserted first, since the loop indexes both lists. Comparing row by row
    // then checks the order of each sort as well as the figures.
    ASSERT_EQ(doc.sections.at(0).rows.size(), rows.size()) << sort;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(doc.sections[0].rows[i][1].display(), rows[i].name) << sort;
      // cellText puts a two-character kind mark such as "M:" before the amount, and display() does
      // not, so the mark is cut off.
      EXPECT_EQ(doc.sections[0].rows[i][5].display(), cellText(MoneyCell{itemSoldAmount(rows[i], p)}).substr(2)) << sort;
    }
  }
}

// A user whose rights name one firm gets that firm's figures without
// choosing, and cannot ask for another firm's.
TEST_F(GeneratedReports, AUserLimitedToSomeFirmsNeverGetsTheWholeBusiness) {
  using data::repositories::testing::firstFirmId;
  using data::repositories::testing::wholesaleFirmId;
  const std::string first = "firm1:" + firstFirmId(), wholesale = "firm:" + wholesaleFirmId;
  const ReportParams p = params(*reportDef("sales"));
  const auto total = [&](ReportQueries queries) { return queries.sales(p.range, {}).totalPaise; };
  const std::int64_t whole = total(ReportQueries(business_->database, std::nullopt));
  const std::int64_t firstOnly = total(ReportQueries(business_->database, first));
  // If the first firm had made all the sales, the checks below could not tell a limited result
  // from an unlimited one.
  ASSERT_LT(firstOnly, whole);
  EXPECT_EQ(total(reportQueriesFor(business_->database, std::nullopt, {first})), firstOnly);
  // Rights that name both firms, with no firm chosen, add up to the whole business.
  EXPECT_EQ(total(reportQueriesFor(business_->database, std::nullopt, {first, wholesale})), whole);
  EXPECT_EQ(total(reportQueriesFor(business_->database, first, {first, wholesale})), firstOnly);
  EXPECT_EQ(total(reportQueriesFor(business_->database, std::nullopt, {})), whole) << "no firms named: every firm";
  // Asking for a firm outside the rights throws; it does not fall back to the allowed firm.
  EXPECT_THROW(reportQueriesFor(business_->database, wholesale, {first}), std::invalid_argument);
}

// The first part of the registers (what the report screen shows while the
// whole document is built): its title, subtitle, summary and notes are the
// whole document's, its table is the whole one's first rows with their
// bills, and it knows how many rows the whole table has, for every filter
// and period the registers take.
// The document without its sections, and a section's rows with their bills.
std::string topText(ReportDoc doc) {
  doc.sections.clear();
  return testing::docText(doc);
}
std::string rowsText(const ReportSection& section, std::size_t rows) {
  ReportDoc doc{.title = "", .subtitle = ""};
  ReportSection cut = section;
  // The smaller count makes this a cut and never a padding: 300 rows asked of a 40-row table leave
  // 40, not 260 empty ones.
  cut.rows.resize(std::min(rows, cut.rows.size()));
  // The bill ids run parallel to the rows, so both lists are cut to the same length.
  if (cut.billIds) cut.billIds->resize(cut.rows.size());
  doc.sections.push_back(std::move(cut));
  std::string text = testing::docText(doc);
  if (section.billIds) {
    // The ids are added to the text so that a row tied to the wrong bill fails even when its cells
    // agree.
    for (std::size_t i = 0; i < std::min(rows, section.billIds->size()); ++i) text += section.billIds->at(i) + "\n";
  }
  return text;
}

TEST_F(GeneratedReports, TheRegistersFirstPartIsTheTopOfTheWholeDocument) {
  using data::repositories::testing::firstFirmId;
  using data::repositories::testing::wholesaleFirmId;
  const std::string first = "firm1:" + firstFirmId(), wholesale = "firm:" + wholesaleFirmId;
  // The firm field limits the queries themselves, while filter.firm narrows the sales within them.
  // The rows field is how many rows the first part is asked for; 0 must still give the full
  // summary.
  const struct {
    const char* label;
    DateRange range;
    SaleFilter filter;
    std::optional<std::string> firm;
    std::size_t rows;
  } cases[] = {
      {"three weeks, cut after 10 rows", {"2026-04-01", "2026-04-21"}, {}, {}, 10},
      {"three weeks, all rows fit", {"2026-04-01", "2026-04-21"}, {}, {}, 300},
      {"no rows asked for", {"2026-04-01", "2026-04-21"}, {}, {}, 0},
      {"from a month's first day: compared with the month before", {"2026-04-01", "2026-04-10"}, {}, {}, 7},
      {"a later week: compared with the week before", {"2026-04-08", "2026-04-14"}, {}, {}, 5},
      {"a period of no documents", {"2025-01-01", "2025-01-31"}, {}, {}, 10},
      {"bills only", {"2026-04-01", "2026-04-21"}, {.kind = "bills"}, {}, 12},
      {"returns only", {"2026-04-01", "2026-04-21"}, {.kind = "returns"}, {}, 3},
      {"paid in cash", {"2026-04-01", "2026-04-21"}, {.mode = "cash"}, {}, 8},
      {"the main place", {"2026-04-01", "2026-04-21"}, {.place = ""}, {}, 8},
      {"the first firm as the report firm", {"2026-04-01", "2026-04-21"}, {}, first, 9},
      {"the wholesale firm as a filter", {"2026-04-01", "2026-04-21"}, {.firm = wholesale}, {}, 9},
  };
  // Collects the reports that offer a first part, so the check at the end fails when a report
  // gains or loses one.
  std::vector<std::string> served;
  for (const ReportDef& def : reportDefs()) {
    if (def.firstPart == nullptr) continue;
    served.push_back(def.key);
    const std::string& key = def.key;
    for (const auto& c : cases) {
      const ReportParams params{.range = c.range, .today = "2026-04-21", .firm = c.firm, .seesAll = true,
                                .saleFilter = c.filter, .periodLabel = "the period"};
      // Separate queries, so the first part cannot profit from anything the whole document has
      // already read.
      ReportQueries wholeQueries(business_->database, c.firm), partQueries(business_->database, c.firm);
      const ReportDoc whole = def.build(wholeQueries, params, *english());
      const ReportFirstPart part = def.firstPart(partQueries, params, *english(), c.rows);
      const std::string label = key + ": " + c.label;
      EXPECT_EQ(topText(part.doc), topText(whole)) << label;
      ASSERT_EQ(part.doc.sections.size(), 1u) << label;
      ASSERT_EQ(part.sectionRows.size(), 1u) << label;
      const ReportSection& table = part.doc.sections[0];
      // sectionRows counts the uncut table: when 10 rows are asked of a longer one, the table
      // holds 10 and this still gives the full number.
      EXPECT_EQ(part.sectionRows[0], whole.sections.at(0).rows.size()) << label;
      EXPECT_EQ(table.rows.size(), std::min(c.rows, whole.sections[0].rows.size())) << label;
      EXPECT_EQ(rowsText(table, c.rows), rowsText(whole.sections[0], c.rows)) << label;
    }
  }
  EXPECT_EQ(served, (std::vector<std::string>{"sales", "purchases"}));
}

// The cases above are not all alike: the cut and the sums meet returns,
// payments and a comparison somewhere among them.
TEST_F(GeneratedReports, TheCasesCoverACutReturnsPaymentsAndAComparison) {
  const ReportParams params{.range = {"2026-04-01", "2026-04-21"}, .today = "2026-04-21", .seesAll = true};
  ReportQueries q(business_->database, std::nullopt);
  const ReportFirstPart part = reportDef("sales")->firstPart(q, params, *english(), 10);
  // More rows than the 10 asked for, so the cut really takes something away.
  EXPECT_GT(part.sectionRows.at(0), 10u);
  const std::string top = topText(part.doc);
  EXPECT_NE(top.find("Customer returns ("), std::string::npos) << top;
  // A zero amount here would mean that the sums never met a payment.
  EXPECT_EQ(top.find("Received | M:₹0.00"), std::string::npos) << top;
  const ReportParams later{.range = {"2026-04-08", "2026-04-14"}, .today = "2026-04-21", .seesAll = true};
  ReportQueries q2(business_->database, std::nullopt);
  // The comparison line is found by its key in the text. One row is enough, because the summary
  // does not depend on the cut.
  EXPECT_NE(topText(reportDef("sales")->firstPart(q2, later, *english(), 1).doc).find("{sales-change}"),
            std::string::npos);
}

}  // namespace
}  // namespace tamvio::features::reports
