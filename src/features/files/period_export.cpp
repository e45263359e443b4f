/*
 * Builds the ZIP in steps: construction reads the period's documents and stages their two sheets,
 * each further step adds one PDF, and the last closes the archive and renames it. The steps share
 * one State, whose document ids come from the same query as bills.csv, so the PDFs follow that
 * sheet's order. Sheets and PDFs alike go through one add function into numbered files; libzip
 * reads these only on closing, so the staging folder must stay until then. One clean-up serves
 * failure, cancelling and early destruction, and may run twice.
 */
#include "features/files/period_export.h"

#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include <QCoro/QCoroTimer>

#include "data/local/app_database.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/common/sheet_writer.h"

namespace tamvio::features::files {

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Paise as rupees with two decimals and a plain "-" (123450 gives 1234.50).
std::string moneyText(std::int64_t paise) {
  const bool negative = paise < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart. -5 gives
  // magnitude 5, cents "05" and the text -0.05.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

// Thousandths as the shortest decimal (1500 gives 1.5, 2000 gives 2).
std::string quantityText(std::int64_t milli) {
  const bool negative = milli < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(milli) : static_cast<std::uint64_t>(milli);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000);
  if (const std::uint64_t part = magnitude % 1000; part != 0) {
    std::string digits = std::to_string(part);
    // The remainder lost its leading zeros: 1050 leaves 50, padded to "050" and then stripped at
    // the end to give 1.05. The loop stops because a non-zero part has a non-zero digit.
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

// A column read as text, money or quantity; an empty cell when null.
struct Reader {
  // The running statement, so a Reader is good only for the row its `make` call was given.
  data::sql::Statement& row;
  std::string text(int column) const { return row.isNull(column) ? std::string() : row.text(column); }
  std::string money(int column) const { return row.isNull(column) ? std::string() : moneyText(row.integer(column)); }
  std::string qty(int column) const { return row.isNull(column) ? std::string() : quantityText(row.integer(column)); }
};

// Every row of the query, each made by `make`.
template <typename Make>
void readRows(data::local::AppDatabase& database, const char* sql, const std::vector<data::sql::SqlValue>& values,
              Make make) {
  data::sql::Statement statement(database.connection(), sql);
  statement.bindAll(values);
  while (statement.step()) make(Reader{statement});
}

// A query that uses this must name invoice_series `s` and invoices `i`. The number gets at least
// four digits: prefix INV and number 7 give INV-0007.
constexpr const char* kBillNumber = "s.prefix || '-' || printf('%04d', i.number)";

// Takes an unsigned char so that the bytes of UTF-8 letters, 0x80 and up, do not turn negative and
// fall below 0x20; they are kept.
bool unsafeInName(unsigned char c) {
  return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
         c == '<' || c == '>' || c == '|';
}

}  // namespace

std::string billEntryName(std::string_view billNumber, std::set<std::string>& used) {
  std::string name;
  for (const char c : billNumber) {
    const bool unsafe = unsafeInName(static_cast<unsigned char>(c));
    // No dot first or last (no hidden name, none of dots alone) and no two together ("..").
    const bool badDot = c == '.' && (name.empty() || name.back() == '.');
    // The dot test looks at the name built so far, so "a..b" becomes "a._b" and "..a" becomes
    // "_.a".
    name += unsafe || badDot ? '_' : c;
  }
  // The loop cannot tell which dot is the last: "A." becomes "A_" here.
  if (!name.empty() && name.back() == '.') name.back() = '_';
  // Holds for an empty name as well as for spaces alone, so "" gives bills/_.pdf.
  if (name.find_first_not_of(' ') == std::string::npos) name = "_" + name;
  std::string entry = "bills/" + name + ".pdf";
  // Different numbers can end up alike: A/1 and A:1 both give A_1, and the second becomes "A_1
  // (2)". Each candidate is looked up whole, so if that name is taken too, the copy gets (3).
  for (int copy = 2; used.contains(entry); ++copy) entry = "bills/" + name + " (" + std::to_string(copy) + ").pdf";
  used.insert(entry);
  return entry;
}

struct PeriodExport::State {
  // Not owned; it must outlive the export.
  data::local::AppDatabase& database;
  ExportRequest request;
  BillPdf pdf;
  fs::path target;
  fs::path part;
  // Empty until the folder exists.
  fs::path staging;
  // Null before opening and after closing or discarding; the clean-up relies on this.
  zip_t* archive = nullptr;
  std::vector<std::string> ids;  // the documents, in the list's order
  // Documents passed, with or without a PDF.
  std::size_t done = 0;
  std::size_t staged = 0;
  std::set<std::string> entries;
  // Set at the very end of finish(); from then on the destructor leaves the files alone.
  bool finished = false;

  State(data::local::AppDatabase& d, ExportRequest r, BillPdf p, fs::path t)
      : database(d), request(std::move(r)), pdf(std::move(p)), target(std::move(t)) {}

  // Bound to BETWEEN ? AND ?, which compares yyyy-mm-dd as text; that order is also the order of
  // the dates.
  std::vector<data::sql::SqlValue> period() const { return {request.from, request.to}; }

  // The bytes go to a staged file that the archive reads when it is written.
  void add(const std::string& entry, const std::string& bytes) {
    // A counter names the file, so an entry's folder and characters play no part on disk.
    const fs::path file = staging / std::to_string(++staged);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Buffered bytes may fail only when flushed, on a full disk for one, so the stream is tested
      // after that.
      if (!out.flush()) throw std::runtime_error("Could not write " + file.string());
    }
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (source == nullptr) throw std::runtime_error(std::string("Could not add to the ZIP file: ") + zip_strerror(archive));
    const zip_int64_t index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source only when the add succeeds; after a failure it is still
      // ours to free.
      zip_source_free(source);
      throw std::runtime_error(std::string("Could not add to the ZIP file: ") + zip_strerror(archive));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    // Level 0 is libzip's default level, not "no compression".
    zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 0);
    // The Unix mode sits in the upper 16 bits: a regular file, writable by its owner and readable
    // by others.
    zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(0100644) << 16);
  }

  void addCsv(const std::string& entry, const Rows& rows) { add(entry, reports::SheetWriter::csv(rows)); }

  // Runs in catch blocks and in the destructor, so it must not throw: the removals report into an
  // error code that is dropped. The archive goes first, as its sources point to the staged files,
  // and its pointer is nulled so that a second call does not discard it again.
  void cleanUp() noexcept {
    if (archive != nullptr) {
      zip_discard(archive);
      archive = nullptr;
    }
    std::error_code ignored;
    fs::remove(part, ignored);
    if (!staging.empty()) fs::remove_all(staging, ignored);
  }

  void documents() {
    Rows bills{{"Number", "Type", "Date", "Status", "Customer / supplier", "Taxable", "CGST", "SGST / UTGST", "IGST",
                "Round off", "Total", "Due date", "Notes"}};
    // Column 0 stays out of the sheet and goes to `ids`; column 6 is read only to see whether it
    // is null. The left join keeps documents that have no party.
    const std::string sql = std::string("SELECT i.id, ") + kBillNumber +
                            " AS bill_number, i.type, i.invoice_date, i.status, p.name, i.party_id, i.subtotal_paise, "
                            "i.cgst_paise, i.sgst_paise, i.igst_paise, i.round_off_paise, i.total_paise, i.due_date, "
                            "i.notes FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties p "
                            "ON p.id = i.party_id WHERE i.invoice_date BETWEEN ? AND ? ORDER BY i.invoice_date, "
                            "bill_number";
    readRows(database, sql.c_str(), period(), [&](const Reader& r) {
      ids.push_back(r.text(0));
      // Without a party record the document is a walk-in's, whatever name was typed.
      bills.push_back({r.text(1), r.text(2), r.text(3), r.text(4), r.row.isNull(6) ? "Walk-in" : r.text(5),
                       r.money(7), r.money(8), r.money(9), r.money(10), r.money(11), r.money(12), r.text(13),
                       r.text(14)});
    });
    addCsv("bills.csv", bills);

    Rows lines{{"Bill", "Product", "HSN / SAC", "Qty", "Unit", "Price", "Discount", "GST %", "Taxable", "CGST",
                "SGST / UTGST", "IGST", "Total"}};
    // The same period and order as bills.csv, then by position inside the bill.
    const std::string lineSql = std::string("SELECT ") + kBillNumber +
                                " AS bill_number, l.name, l.hsn_sac, l.qty_milli, l.unit, l.unit_price_paise, "
                                "l.discount_paise, l.tax_rate_bp, l.taxable_paise, l.cgst_paise, l.sgst_paise, "
                                "l.igst_paise, l.total_paise FROM invoice_lines l JOIN invoices i ON i.id = "
                                "l.invoice_id JOIN invoice_series s ON s.id = i.series_id WHERE i.invoice_date "
                                "BETWEEN ? AND ? ORDER BY i.invoice_date, bill_number, l.position";
    readRows(database, lineSql.c_str(), period(), [&](const Reader& r) {
      // The rate in basis points in the money form: 1800 gives 18.00.
      lines.push_back({r.text(0), r.text(1), r.text(2), r.qty(3), r.text(4), r.money(5), r.money(6), r.money(7),
                       r.money(8), r.money(9), r.money(10), r.money(11), r.money(12)});
    });
    addCsv("bill-lines.csv", lines);
  }

  // Products, parties and staff are listed whatever the period; payments, expenses, stock
  // movements and attendance are limited to it.
  void masterLists() {
    Rows products{{"Name", "Unit", "Sale price", "Price with tax", "MRP", "Purchase price", "HSN / SAC", "Barcode",
                   "Category", "Stock"}};
    // Stock sums all movements of the item, not just the period's; COALESCE gives 0 for an item
    // that never moved.
    readRows(database,
             "SELECT it.name, it.unit, it.sale_price_paise, it.price_includes_tax, it.mrp_paise, "
             "it.purchase_price_paise, it.hsn_sac, it.barcode, it.category, (SELECT COALESCE(SUM(m.qty_delta_milli), "
             "0) FROM stock_movements m WHERE m.item_id = it.id) FROM items it WHERE it.deleted_at IS NULL ORDER BY "
             "lower(it.name), it.id",
             {}, [&](const Reader& r) {
               products.push_back({r.text(0), r.text(1), r.money(2), r.row.integer(3) != 0 ? "Yes" : "No", r.money(4),
                                   r.money(5), r.text(6), r.text(7), r.text(8), r.qty(9)});
             });
    addCsv("products.csv", products);

    Rows parties{{"Name", "Type", "Mobile", "GSTIN", "State code", "Billing address", "Shipping address",
                  "GST address", "PIN code", "Category", "You'll get (+) / give (-)"}};
    {
      // Rows come only through the callback, and the sheet is written right after this block, so
      // it holds what was delivered inside it.
      const data::repositories::Queries queries(database);
      const auto subscription = queries.parties().parties().subscribe([&](const auto& balances) {
        for (const auto& balance : balances) {
          const auto& p = balance.party;
          parties.push_back({p.name, p.type, p.phone.value_or(""), p.gstin.value_or(""), p.stateCode.value_or(""),
                             p.address.value_or(""), p.shippingAddress.value_or(""), p.gstAddress.value_or(""),
                             p.pincode.value_or(""), p.category.value_or(""), moneyText(balance.balancePaise)});
        }
      });
    }
    addCsv("customers-suppliers.csv", parties);

    Rows payments{{"Date", "In / out", "Customer / supplier", "Mode", "Amount", "Discount", "Reference", "Note",
                   "Status"}};
    // Deleted payments are left out, but cancelled ones stay and are marked, so a sum over this
    // sheet has to look at Status.
    readRows(database,
             "SELECT pm.paid_on, pm.direction, p.name, pm.mode, pm.amount_paise, pm.discount_paise, pm.reference, "
             "pm.note, pm.cancelled_at FROM payments pm LEFT JOIN parties p ON p.id = pm.party_id WHERE pm.paid_on "
             "BETWEEN ? AND ? AND pm.status <> 'deleted' ORDER BY pm.paid_on, pm.id",
             period(), [&](const Reader& r) {
               payments.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.money(4), r.money(5), r.text(6),
                                   r.text(7), r.row.isNull(8) ? "" : "cancelled"});
             });
    addCsv("payments.csv", payments);

    Rows expenses{{"Date", "Category", "Mode", "Amount", "Note", "Status"}};
    readRows(database,
             "SELECT paid_on, category, mode, amount_paise, note, cancelled_at FROM expenses WHERE paid_on BETWEEN ? "
             "AND ? ORDER BY paid_on, id",
             period(), [&](const Reader& r) {
               expenses.push_back(
                   {r.text(0), r.text(1), r.text(2), r.money(3), r.text(4), r.row.isNull(5) ? "" : "cancelled"});
             });
    addCsv("expenses.csv", expenses);

    Rows moves{{"Date", "Product", "Change", "Kind", "Note"}};
    // The left join keeps a movement whose item has no record, with an empty product. A change of
    // -2500 reads -2.5.
    readRows(database,
             "SELECT m.occurred_on, it.name, m.qty_delta_milli, m.kind, m.note FROM stock_movements m LEFT JOIN "
             "items it ON it.id = m.item_id WHERE m.occurred_on BETWEEN ? AND ? ORDER BY m.occurred_on, m.id",
             period(), [&](const Reader& r) {
               moves.push_back({r.text(0), r.text(1), r.qty(2), r.text(3), r.text(4)});
             });
    addCsv("stock-movements.csv", moves);

    Rows staff{{"Name", "Pay", "Rate", "Joined", "Left"}};
    readRows(database,
             "SELECT name, pay_type, rate_paise, joined_on, left_on FROM staff WHERE deleted_at IS NULL ORDER BY "
             "lower(name), id",
             {}, [&](const Reader& r) {
               staff.push_back({r.text(0), r.text(1), r.money(2), r.text(3), r.text(4)});
             });
    addCsv("staff.csv", staff);

    Rows attendance{{"Date", "Name", "Mark", "In", "Out"}};
    // Deleted staff are not filtered out here, so a mark can name someone whom staff.csv omits.
    readRows(database,
             "SELECT a.date, st.name, a.status, a.in_time, a.out_time FROM attendance a JOIN staff st ON st.id = "
             "a.staff_id WHERE a.date BETWEEN ? AND ? ORDER BY a.date, lower(st.name), a.id",
             period(), [&](const Reader& r) {
               attendance.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)});
             });
    addCsv("attendance.csv", attendance);
  }
};

PeriodExport::PeriodExport(data::local::AppDatabase& database, ExportRequest request, BillPdf pdf, fs::path target)
    : s_(std::make_unique<State>(database, std::move(request), std::move(pdf), std::move(target))) {
  State& s = *s_;
  s.part = s.target;
  // Appends to the name itself: out.zip becomes out.zip.part in the same folder, which keeps the
  // final rename inside one folder.
  s.part += ".part";
  try {
    std::string pattern = (fs::temp_directory_path() / "tamvio-export-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs a string it can change.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Could not make a folder for the export.");
    s.staging = pattern;
    int error = 0;
    // With ZIP_TRUNCATE a part file left from before counts as empty.
    s.archive = zip_open(s.part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (s.archive == nullptr) {
      zip_error_t why;
      zip_error_init_with_code(&why, error);
      // Copied before the error is released, as the text belongs to it.
      const std::string message = "Could not make " + s.part.string() + ": " + zip_error_strerror(&why);
      zip_error_fini(&why);
      throw std::runtime_error(message);
    }
    s.documents();
  } catch (...) {
    // An object whose constructor throws gets no destructor call, so the clean-up has to happen
    // here.
    s.cleanUp();
    throw;
  }
}

PeriodExport::~PeriodExport() {
  if (!s_->finished) s_->cleanUp();
}

std::size_t PeriodExport::total() const { return s_->ids.size(); }
std::size_t PeriodExport::done() const { return s_->done; }

// Answers whether more remain after this step: with two documents the first call gives true, and
// the second, which still handles a document, gives false.
bool PeriodExport::next() {
  State& s = *s_;
  if (s.done >= s.ids.size()) return false;
  const data::repositories::Queries queries(s.database);
  // A document whose detail cannot be read stays in both lists, without a PDF.
  if (const auto detail = queries.documents().billNow(s.ids[s.done])) {
    s.add(billEntryName(detail->summary.billNumber, s.entries), s.pdf(*detail));
  }
  // Counted even without a PDF, so that one unreadable document does not hold up the rest.
  ++s.done;
  return s.done < s.ids.size();
}

// Call it once, after the last next(): documents not yet stepped through would have no PDF in the
// archive.
void PeriodExport::finish(const ExportStop& stop) {
  State& s = *s_;
  if (s.request.everything) s.masterLists();
  // Asked while the archive is compressed and written.
  zip_register_cancel_callback_with_state(
      s.archive, [](zip_t*, void* state) { return (*static_cast<const ExportStop*>(state))() ? 1 : 0; }, nullptr,
      const_cast<ExportStop*>(&stop));
  if (zip_close(s.archive) != 0) {
    // Asked again to tell a cancelled write from a failed one, so `stop` must keep answering yes
    // after its first yes. The error text is read before the clean-up discards the archive, which
    // stays open when closing fails.
    const bool cancelled = stop();
    const std::string message = std::string("Could not write the ZIP file: ") + zip_strerror(s.archive);
    s.cleanUp();
    if (cancelled) throw ExportCancelled();
    throw std::runtime_error(message);
  }
  // A successful close has freed the archive; without this a later clean-up would discard it a
  // second time.
  s.archive = nullptr;
  std::error_code failed;
  fs::rename(s.part, s.target, failed);
  if (failed) {
    s.cleanUp();
    throw std::runtime_error("Could not name the ZIP file " + s.target.string() + ": " + failed.message());
  }
  // The ZIP is complete by now, so a staging folder that cannot be removed does not fail the
  // export.
  std::error_code ignored;
  fs::remove_all(s.staging, ignored);
  s.finished = true;
}

// The request and the callbacks are taken by value because they must live across the suspensions;
// the database is a reference and has to outlive the task. An exception unwinds `exporting`, whose
// destructor removes the files.
QCoro::Task<void> buildExport(data::local::AppDatabase& database, ExportStop stop, ExportRequest request,
                              ExportProgress progress, BillPdf pdf, fs::path target) {
  PeriodExport exporting(database, std::move(request), std::move(pdf), std::move(target));
  const std::size_t total = exporting.total();
  for (std::size_t i = 0; i < total; ++i) {
    if (stop()) throw ExportCancelled();
    progress(i, total);
    // The page redraws its progress and takes a press of cancel here.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Asked again, since the press may have come during the wait.
    if (stop()) throw ExportCancelled();
    exporting.next();
  }
  // Without documents the loop is skipped and this reports (0, 0); the sheets are still written.
  progress(total, total);
  exporting.finish(stop);
}

}  // namespace tamvio::features::files
