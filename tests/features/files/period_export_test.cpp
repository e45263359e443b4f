// The period's ZIP file over a small business written straight into the
// tables, read back with libzip: entries, their order, modes and contents,
// the CSV forms, the names of hostile or repeated bill numbers, and what a
// cancelled export leaves behind (nothing).
#include <gtest/gtest.h>

#include <zip.h>

#include <QtCore/QTemporaryDir>
#include <QCoro/QCoroTask>

#include <filesystem>

#include "../../data/repositories/report_business.h"
#include "../../widget_test_application.h"
#include "data/repositories/bill_detail.h"
#include "features/files/period_export.h"

namespace tamvio::features::files {
namespace {

using data::repositories::testing::ReportBusiness;

// Checks the period export by writing bills into the tables with plain SQL, running the exporter
// over them and reading the finished archive back as Entry values. The fixture's doc() and line()
// insert rows with fixed amounts, and run() drives a PeriodExport through its whole life: next()
// until it returns false, then finish(), then readZip(). Counters in the fixture give rows their
// ids and numbers, so the order in which a test calls doc() decides the bill numbers it must
// expect. The cancel tests leave run() aside, since they need the exception and the state of the
// folder afterwards.
struct Entry {
  std::string name;
  std::string content;
  zip_uint32_t mode = 0;
  zip_int32_t method = 0;
};

// An archive that won't open is recorded as a failure and read as an empty list, so the calling
// test goes on to fail its own comparisons instead of crashing on a null handle.
std::vector<Entry> readZip(const std::filesystem::path& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(archive, nullptr) << path;
  std::vector<Entry> entries;
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    // The name is copied because libzip's pointer belongs to the open archive. The content is
    // sized to the uncompressed length first, so that zip_fread can fill it in place.
    Entry entry{stat.name, std::string(stat.size, '\0')};
    entry.method = stat.comp_method;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
    // For entries made on Unix the upper 16 bits hold the file mode. The shift binds tighter than
    // the mask, which drops the file type bits: 0100644 becomes 0644.
    entry.mode = attributes >> 16 & 07777;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, entry.content.data(), stat.size);
    zip_fclose(file);
    entries.push_back(std::move(entry));
  }
  zip_close(archive);
  return entries;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& entry : entries) names.push_back(entry.name);
  return names;
}

// The result refers into the given vector, which must outlive it. A missing name records a failure
// and yields a shared empty entry, so the caller can still read fields from it.
const Entry& entryOf(const std::vector<Entry>& entries, const std::string& name) {
  for (const Entry& entry : entries) {
    if (entry.name == name) return entry;
  }
  static const Entry none;
  ADD_FAILURE() << "no entry " << name;
  return none;
}

// How a task ended: its exception, or none. QCoro's own waitFor never
// returns from a task that throws (its nested loop is never told to quit),
// so the task is awaited inside one that cannot throw.
QCoro::Task<void> caught(QCoro::Task<void> task, std::exception_ptr& failure) {
  try {
    co_await task;
  } catch (...) {
    failure = std::current_exception();
  }
}

// Gives a null pointer when the task ends normally. The wait ends before this function returns, so
// the reference that caught() holds to the local stays valid throughout.
std::exception_ptr failureOf(QCoro::Task<void> task) {
  std::exception_ptr failure;
  QCoro::waitFor(caught(std::move(task), failure));
  return failure;
}

class PeriodExportTest : public ::testing::Test {
protected:
  ReportBusiness business;
  QTemporaryDir folder;
  std::filesystem::path target;
  // Numbers the bill lines across all invoices of a test, not per invoice; it feeds both the
  // line's id and its position.
  int number_ = 0;
  int docs_ = 0;
  // How many PDFs the exporter asked for, counted by the closure from pdf().
  int pdfs_ = 0;

  void SetUp() override {
    tamvio::testing::offscreenApplication();  // the export's steps wait on the event loop
    business.catalogue();
    target = std::filesystem::path(folder.path().toStdString()) / "Asha Stores 2026-05-01 to 2026-05-31.zip";
  }

  // Stands in for the real renderer with a short text holding the bill number, so a test can tell
  // which bill an entry was made from. The closure captures the fixture and must not outlive it.
  BillPdf pdf() {
    return [this](const data::repositories::BillDetail& detail) {
      ++pdfs_;
      return "%PDF-1.4 " + detail.summary.billNumber;
    };
  }

  // A number of 0 means "use the running count": the third document of a test gets number 3. Pass
  // a number to make two documents share one.
  std::string doc(const std::string& type, const std::string& status, const std::string& series,
                  const std::optional<std::string>& party = std::nullopt,
                  const std::optional<std::string>& walkIn = std::nullopt, std::int64_t number = 0) {
    const std::string id = "doc-" + std::to_string(++docs_);
    // The amounts add up in paise: 123450 + 1000 + 1000 - 50 = 125400. The note begins with an
    // equals sign and holds a comma and quotes, so each row exercises the CSV escaping.
    business.run("INSERT INTO invoices (id, type, series_id, number, status, party_id, cash_customer_name, "
                 "invoice_date, subtotal_paise, cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, "
                 "notes, finalized_at) VALUES (?, ?, ?, ?, ?, ?, ?, '2026-05-10', 123450, 1000, 1000, 0, -50, 125400, ?, "
                 "1775000000)",
                 {id, type, series, number ? number : std::int64_t{docs_}, status,
                  party ? data::sql::SqlValue(*party) : data::sql::SqlValue(),
                  walkIn ? data::sql::SqlValue(*walkIn) : data::sql::SqlValue(), std::string("=1+2, \"ok\"")});
    return id;
  }

  // Only quantity, discount and rate vary. Taxable, tax and total are constants not worked out
  // from them, so tests expect the same amounts whatever they pass.
  void line(const std::string& invoice, std::int64_t qtyMilli, std::int64_t discount, std::int64_t rateBp) {
    business.run("INSERT INTO invoice_lines (id, invoice_id, position, name, hsn_sac, unit, qty_milli, "
                 "unit_size_milli, unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, "
                 "cgst_paise, sgst_paise, igst_paise, total_paise) VALUES (?, ?, ?, 'Rice', NULL, 'kg', ?, 1000, "
                 "5000, ?, 0, ?, 10000, 600, 600, 0, 11200)",
                 {invoice + "-" + std::to_string(++number_), invoice, std::int64_t{number_}, qtyMilli, discount,
                  rateBp});
  }

  // When given, steps receives the done and total counts twice: before the first next() and after
  // the last.
  std::vector<Entry> run(bool everything, std::vector<std::pair<std::size_t, std::size_t>>* steps = nullptr) {
    PeriodExport exporting(business.database, {"2026-05-01", "2026-05-31", everything}, pdf(), target);
    if (steps) steps->emplace_back(exporting.done(), exporting.total());
    while (exporting.next()) {
    }
    if (steps) steps->emplace_back(exporting.done(), exporting.total());
    exporting.finish([] { return false; });
    // The export must not leave its ".part" file beside the finished archive.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    return readZip(target);
  }
};

TEST_F(PeriodExportTest, AnEmptyPeriodHoldsTheTwoListsWithTheirHeadersAlone) {
  std::vector<std::pair<std::size_t, std::size_t>> steps;
  const auto entries = run(false, &steps);
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"bills.csv", "bill-lines.csv"}));
  EXPECT_EQ(entryOf(entries, "bills.csv").content,
            "\xEF\xBB\xBFNumber,Type,Date,Status,Customer / supplier,Taxable,CGST,SGST / UTGST,IGST,Round off,Total,"
            "Due date,Notes\r\n");
  // Total stays 0 although two lists are written, so progress does not count the lists.
  EXPECT_EQ(steps, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {0, 0}}));
}

TEST_F(PeriodExportTest, EveryDocumentIsListedAndGetsItsPdf) {
  business.run("INSERT INTO parties (id, name, type) VALUES ('p-1', 'Meena', 'customer')");
  const auto bill = doc("sale", "final", "series-INV", "p-1");
  line(bill, 2000, 5050, 1250);
  line(bill, 333, 0, 1800);
  doc("quotation", "draft", "series-SO", std::nullopt, "Ravi");  // typed name, no party record
  doc("credit_note", "cancelled", "series-CN");
  const auto entries = run(false);
  // The PDFs are expected in order of bill number, not of insertion: the credit note was written
  // last and comes first.
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"bills.csv", "bill-lines.csv", "bills/CN-0003.pdf",
                                                        "bills/INV-0001.pdf", "bills/SO-0002.pdf"}));
  const std::string bills = entryOf(entries, "bills.csv").content;
  // Skips the byte order mark and header row. The note gains a leading apostrophe, which keeps a
  // spreadsheet from running it as a formula, while the round-off of -0.50 stays a bare number
  // despite its minus sign.
  EXPECT_EQ(bills.substr(bills.find("\r\n") + 2),
            "CN-0003,credit_note,2026-05-10,cancelled,Walk-in,1234.50,10.00,10.00,0.00,-0.50,1254.00,,"
            "\"'=1+2, \"\"ok\"\"\"\r\n"
            "INV-0001,sale,2026-05-10,final,Meena,1234.50,10.00,10.00,0.00,-0.50,1254.00,,\"'=1+2, \"\"ok\"\"\"\r\n"
            "SO-0002,quotation,2026-05-10,draft,Walk-in,1234.50,10.00,10.00,0.00,-0.50,1254.00,,"
            "\"'=1+2, \"\"ok\"\"\"\r\n");
  const std::string lines = entryOf(entries, "bill-lines.csv").content;
  // Thousandths, paise and basis points become decimals: 2000 gives 2, 5050 gives 50.50 and 1250
  // gives 12.50. The NULL HSN code leaves an empty cell.
  EXPECT_NE(lines.find("INV-0001,Rice,,2,kg,50.00,50.50,12.50,100.00,6.00,6.00,0.00,112.00\r\n"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("INV-0001,Rice,,0.333,kg,50.00,0.00,18.00,"), std::string::npos) << lines;
  for (const Entry& entry : entries) {
    EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;
    EXPECT_EQ(entry.mode, 0644u) << entry.name;
  }
  EXPECT_EQ(entryOf(entries, "bills/INV-0001.pdf").content, "%PDF-1.4 INV-0001");
}

TEST_F(PeriodExportTest, EntryNamesStayInsideTheirFolderAndDiffer) {
  const struct {
    const char* number;
    const char* entry;
  } cases[] = {
      {"INV-0001", "bills/INV-0001.pdf"},
      {"../../etc-0001", "bills/_._.__etc-0001.pdf"},
      {"..", "bills/__.pdf"},
      {"INV.-0005.", "bills/INV.-0005_.pdf"},
      {"/abs-0002", "bills/_abs-0002.pdf"},
      {"A\\B:C*-0003", "bills/A_B_C_-0003.pdf"},
      {".hidden-0004", "bills/_hidden-0004.pdf"},
      {"", "bills/_.pdf"},
      {"INV-0001", "bills/INV-0001 (2).pdf"},
      {"INV-0001", "bills/INV-0001 (3).pdf"},
  };
  // Shared by all the cases, so their order matters: the later two INV-0001 rows get (2) and (3)
  // because the first row already took the plain name.
  std::set<std::string> used;
  for (const auto& c : cases) {
    const std::string entry = billEntryName(c.number, used);
    EXPECT_EQ(entry, c.entry) << c.number;
    // The search starts at 6, just past "bills/", so any slash found would open a further folder.
    EXPECT_EQ(entry.find("/", 6), std::string::npos) << c.number;
    EXPECT_EQ(entry.find(".."), std::string::npos) << c.number;
  }
}

TEST_F(PeriodExportTest, TwoSeriesOfOnePrefixGiveTwoPdfs) {
  business.run("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES ('series-INV2', 'INV', 'device-2')");
  // Both documents read INV-0007 though their series differ. The test doesn't fix which of them
  // gets the suffix.
  doc("sale", "final", "series-INV", std::nullopt, std::nullopt, 7);
  doc("sale", "final", "series-INV2", std::nullopt, std::nullopt, 7);
  const auto names = namesOf(run(false));
  EXPECT_EQ(std::count(names.begin(), names.end(), "bills/INV-0007.pdf"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "bills/INV-0007 (2).pdf"), 1);
}

TEST_F(PeriodExportTest, EverythingAddsTheSevenListsInOrder) {
  business.run("INSERT INTO staff (id, name, pay_type, rate_paise, joined_on) VALUES ('s-1', 'Anil', 'monthly', "
               "1500000, '2026-01-01')");
  business.run("INSERT INTO attendance (id, staff_id, date, status) VALUES ('a-1', 's-1', '2026-05-04', 'present')");
  const auto entries = run(true);
  // With no documents in the period, no PDF entries stand among the lists.
  EXPECT_EQ(namesOf(entries),
            (std::vector<std::string>{"bills.csv", "bill-lines.csv", "products.csv", "customers-suppliers.csv",
                                      "payments.csv", "expenses.csv", "stock-movements.csv", "staff.csv",
                                      "attendance.csv"}));
  EXPECT_EQ(entryOf(entries, "staff.csv").content, "\xEF\xBB\xBFName,Pay,Rate,Joined,Left\r\nAnil,monthly,15000.00,2026-01-01,\r\n");
  // The literal is split after the byte order mark because a hex escape takes every hex digit that
  // follows: joined up, the "Da" of "Date" would become part of \xBF.
  EXPECT_EQ(entryOf(entries, "attendance.csv").content,
            "\xEF\xBB\xBF" "Date,Name,Mark,In,Out\r\n2026-05-04,Anil,present,,\r\n");
  const std::string products = entryOf(entries, "products.csv").content;
  // Pens: 30 pieces of opening stock.
  EXPECT_NE(products.find("\r\nPens,"), std::string::npos) << products;
  EXPECT_NE(products.find(",30\r\n"), std::string::npos) << products;
}

TEST_F(PeriodExportTest, ACancelLeavesNoFileBehind) {
  for (int i = 0; i < 4; ++i) doc("sale", "final", "series-INV");
  int asked = 0;
  const auto stop = [&asked] { return ++asked > 2; };  // yes before the second document
  std::vector<std::size_t> reported;
  QCoro::Task<void> exporting = buildExport(business.database, stop, {"2026-05-01", "2026-05-31", false},
                                            [&](std::size_t done, std::size_t) { reported.push_back(done); }, pdf(),
                                            target);
  const std::exception_ptr failure = failureOf(std::move(exporting));
  // Must stop the test here, since rethrowing a null exception pointer is undefined behaviour.
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), ExportCancelled);
  EXPECT_EQ(pdfs_, 1);  // honoured before the next document
  // One PDF was made, yet the sole progress report is the 0 from the start: the cancel came before
  // a count of 1 was reported.
  EXPECT_EQ(reported, (std::vector<std::size_t>{0}));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

TEST_F(PeriodExportTest, ACancelWhileWritingTheArchiveLeavesNoFileBehind) {
  doc("sale", "final", "series-INV");
  PeriodExport exporting(business.database, {"2026-05-01", "2026-05-31", true}, pdf(), target);
  // All steps are run first, so that the cancel can fall only within finish(), whose callback says
  // yes the first time it is asked.
  while (exporting.next()) {
  }
  EXPECT_THROW(exporting.finish([] { return true; }), ExportCancelled);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

}  // namespace
}  // namespace tamvio::features::files
