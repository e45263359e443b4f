// The sales and the purchase workbooks: one row per final document of the
// period and filter, optional columns, a totals row with returns taken off,
// and an optional second sheet of every product line. One routine builds
// both; the purchases flag is the export's.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "core/money.h"
#include "features/reports/workbook_cells_internal.h"
#include "features/reports/workbook_exports.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports {

namespace workbook {
namespace {
using data::repositories::SaleTransaction;
using domain::billing::BillField;
using domain::billing::BillFields;
using domain::billing::BillFieldType;

// Builds the sales and purchase workbooks from the documents that match the period and filter.
// buildRegister first reads the documents and works out which payment modes and bill fields they
// call for, then makes a list of these columns, each with a heading, a function for its cell and a
// ready total. Headings, rows and totals are all written from that list, which keeps them aligned.
// The column functions refer to locals of buildRegister, so the list must not outlive the call.
// The two exports at the end differ just in their purchases flag.
struct Column {
  std::string heading;
  std::function<Cell(const SaleTransaction&)> cell;
  Cell total = std::nullopt;
};

// Reads the whole text as one number: "12.5 " gives 12.5, while "12 kg" is refused. On refusal
// `value` may already have been overwritten, here with 12, so callers must look at the result
// first.
bool numberText(std::string_view text, double& value) {
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  // Blank text has to be refused here. strtod would convert nothing and leave `end` at the start,
  // the loop would step over the blanks, and the text would pass as 0.
  if (copy.empty() || copy.find_first_not_of(" \t") == std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  return end != nullptr && *end == '\0';
}

// A field without a value gives an empty cell. A number or amount that cannot be parsed falls
// through to its display text, so what the user typed still shows in the sheet, though not as a
// number.
Cell fieldCell(const BillField& field, const std::optional<std::string>& value) {
  if (!value) return text("");
  double parsed = 0;
  if (field.type == BillFieldType::number && numberText(*value, parsed)) return number(parsed);
  if (field.type == BillFieldType::amount) {
    if (const auto paise = core::Money::parsePaise(*value)) return money(*paise);
  }
  return text(BillFields::display(&field, *value));
}

// Any key other than "upi" and "bank" reads as "Cash".
std::string modeWord(const std::string& mode) {
  if (mode == "upi") return "UPI";
  if (mode == "bank") return "Bank";
  return "Cash";
}

// Both sheets open with these rows. The filter row is there only when a filter is set, so the
// column headings land on row 4 without a filter and on row 5 with one.
std::vector<Row> titleRows(const ReportParams& params, const std::string& shop, bool purchases) {
  std::vector<Row> rows;
  rows.push_back({bold(shop + " · " + (purchases ? "Purchase" : "Sales") + " report · " +
                       periodText(params.range, " to "))});
  if (!params.filterLabel.empty()) rows.push_back({text("Only: " + params.filterLabel)});
  rows.push_back({text(madeOnText(params.madeAt))});
  rows.push_back({});
  return rows;
}

// Steps: 1. the documents; 2. the modes used, cash, UPI and bank in that
// order; 3. the bill fields of the side's kinds; 4. the columns; 5. title,
// headings, one row a document, an empty row, the totals (returns taken
// off); 6. widths. With "items", a second sheet of the lines.
std::vector<XlsxSheet> buildRegister(ReportQueries& queries, const ReportParams& params,
                                     const std::set<std::string>& chosen, const std::string& shop, bool purchases) {
  // The order of this list is the order of the rows in both sheets.
  const std::vector<SaleTransaction> docs = queries.saleTransactions(params.range, params.saleFilter, purchases);
  const std::string partyHeading = purchases ? "Supplier" : "Customer";
  const auto on = [&](const char* key) { return chosen.contains(key); };

  std::vector<std::string> modes;
  // The outer loop goes over the modes, which fixes their order whatever the documents hold:
  // payments by bank and then by cash still give cash, bank. A mode that no document used is left
  // out and gets no column.
  for (const char* mode : {"cash", "upi", "bank"}) {
    for (const SaleTransaction& doc : docs) {
      if (doc.paidByMode.contains(mode)) {
        modes.emplace_back(mode);
        break;
      }
    }
  }
  std::vector<std::pair<std::string, BillField>> fields;
  for (const auto& [slot, field] : params.billFields) {
    const auto has = [&](const char* kind) {
      return std::find(field.kinds.begin(), field.kinds.end(), kind) != field.kinds.end();
    };
    // A return belongs to the side it reverses: debit notes go with purchases and credit notes
    // with sales. A field is kept for its kinds alone, so its column appears even when no document
    // has a value for it.
    if (purchases ? (has("purchase") || has("debit_note")) : (has("sale") || has("credit_note"))) {
      fields.emplace_back(slot, field);
    }
  }
  // The custom fields are parsed once for each document rather than once for each cell. `values`
  // runs parallel to `docs`, and `position` leads from a document's id to its index, because a
  // column function receives only the document.
  std::vector<domain::billing::BillFieldValues> values;
  values.reserve(docs.size());
  for (const SaleTransaction& doc : docs) values.push_back(BillFields::values(doc.customFields));
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < docs.size(); ++i) position[docs[i].id] = i;

  // Adds up in whole paise, so nothing is rounded. sign() is applied here and not in the row
  // cells: where a return has the sign -1, a bill of 1,000.00 and a return of 200.00 both show as
  // positive rows, and the total is 800.00.
  const auto sum = [&](auto of) {
    std::int64_t total = 0;
    for (const SaleTransaction& doc : docs) total += doc.sign() * of(doc);
    return money(total, true);
  };
  const auto optional = [](const std::optional<std::string>& value) { return text(value.value_or("")); };

  // The order of the pushes is the order of the columns from left to right. Columns without an
  // on() check are always in the file, matching the options marked so in registerOptions.
  std::vector<Column> columns;
  columns.push_back({"Date", [](const SaleTransaction& d) { return text(dayText(d.date)); }});
  if (on("made_from")) columns.push_back({"Made from", [](const SaleTransaction& d) { return text(madeFromText(d)); }});
  columns.push_back({"Bill no.", [](const SaleTransaction& d) { return text(d.number); }});
  // The column appears only when at least one purchase has a supplier's number that differs from
  // its own. Once it is there, it shows the number for every purchase that has one, equal or not.
  if (purchases && std::any_of(docs.begin(), docs.end(), [](const SaleTransaction& d) {
        return d.supplierBillNumber && !d.supplierBillNumber->empty() && *d.supplierBillNumber != d.number;
      })) {
    columns.push_back(
        {"Supplier's bill no.", [](const SaleTransaction& d) { return text(d.supplierBillNumber.value_or("")); }});
  }
  columns.push_back({partyHeading, [](const SaleTransaction& d) { return text(partyText(d)); }});
  if (on("gstin")) columns.push_back({"GSTIN", [&](const SaleTransaction& d) { return optional(d.gstin); }});
  if (on("phone")) columns.push_back({"Phone", [&](const SaleTransaction& d) { return optional(d.phone); }});
  if (on("billing_address")) {
    columns.push_back({"Billing address", [&](const SaleTransaction& d) { return optional(d.billingAddress); }});
  }
  if (on("shipping_address")) {
    columns.push_back({"Shipping address", [&](const SaleTransaction& d) { return optional(d.shippingAddress); }});
  }
  if (on("gst_address")) {
    columns.push_back({"GST address", [&](const SaleTransaction& d) { return optional(d.gstAddress); }});
  }
  // The word "Total" sits in this column's total cell because the first summed column comes right
  // after it. A column put between them would part the label from its figures.
  columns.push_back({"Type", [](const SaleTransaction& d) { return text(typeText(d.type)); }, bold("Total")});
  columns.push_back({"Total", [](const SaleTransaction& d) { return money(d.totalPaise); },
                     sum([](const SaleTransaction& d) { return d.totalPaise; })});
  columns.push_back({"Paid by",
                     [](const SaleTransaction& d) {
                       // Joins the modes as in "Cash, UPI", in the order in which paidByMode holds
                       // them. A document with no payment gives an empty text.
                       std::string paidBy;
                       for (const auto& [mode, paise] : d.paidByMode) {
                         if (!paidBy.empty()) paidBy += ", ";
                         paidBy += modeWord(mode);
                       }
                       return text(paidBy);
                     }});
  columns.push_back({purchases ? "Paid / got back" : "Received / paid back",
                     [](const SaleTransaction& d) { return money(d.paidPaise); },
                     sum([](const SaleTransaction& d) { return d.paidPaise; })});
  // Starts from owedPaise, not totalPaise, so this need not equal the Total column less the paid
  // column. With 1,000.00 owed and 400.00 paid it shows 600.00, and it goes below zero when more
  // was paid than owed. The total uses the same formula.
  columns.push_back({"Balance due", [](const SaleTransaction& d) { return money(d.owedPaise - d.paidPaise); },
                     sum([](const SaleTransaction& d) { return d.owedPaise - d.paidPaise; })});
  if (on("status")) columns.push_back({"Payment status", [](const SaleTransaction& d) { return text(paymentStatus(d)); }});
  if (on("notes")) columns.push_back({"Notes", [&](const SaleTransaction& d) { return optional(d.notes); }});
  for (const auto& [slot, field] : fields) {
    // The closure keeps its own copies of the slot and field, while `values` and `position` are
    // used by reference. at() finds every document because the rows are written from the same
    // `docs` that filled the map.
    columns.push_back({field.name, [&, slot = slot, field = field](const SaleTransaction& d) {
                         const auto& held = values[position.at(d.id)];
                         const auto value = held.find(slot);
                         return fieldCell(field, value == held.end() ? std::nullopt
                                                                     : std::optional<std::string>(value->second));
                       }});
  }
  if (on("by_mode")) {
    for (const std::string& mode : modes) {
      // One function serves both the cells and the total, so the two cannot differ. A document
      // without this mode counts as 0 and shows a zero amount, not an empty cell.
      const auto paidIn = [mode](const SaleTransaction& d) {
        const auto found = d.paidByMode.find(mode);
        return found == d.paidByMode.end() ? std::int64_t{0} : found->second;
      };
      columns.push_back({modeWord(mode), [paidIn](const SaleTransaction& d) { return money(paidIn(d)); }, sum(paidIn)});
    }
  }

  XlsxSheet main{purchases ? "Purchases" : "Sales", titleRows(params, shop, purchases), {}};
  Row headings, totals;
  // One index fills the heading, the total and the width, which keeps the three in step. A column
  // without a total adds an empty cell, so the later totals stay under their own columns.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    headings.push_back(bold(columns[c].heading));
    totals.push_back(columns[c].total);
    // Goes by the heading text, so a bill field with the same name as one of these two is also
    // made wide.
    const bool wide = columns[c].heading == partyHeading || columns[c].heading == "Notes";
    main.widths[static_cast<int>(c)] = wide ? 28 : 16;
  }
  main.rows.push_back(std::move(headings));
  for (const SaleTransaction& doc : docs) {
    Row row;
    row.reserve(columns.size());
    for (const Column& column : columns) row.push_back(column.cell(doc));
    main.rows.push_back(std::move(row));
  }
  main.rows.push_back({});
  main.rows.push_back(std::move(totals));

  std::vector<XlsxSheet> sheets{std::move(main)};
  // Returns before the product lines are queried, so a file without the second sheet does not pay
  // for reading them.
  if (!on("items")) return sheets;

  // Takes the same range, filter and side as the first query, so that the lines belong to the
  // documents already read.
  const auto lines = queries.saleTransactionLines(params.range, params.saleFilter, purchases);
  // Column numbers start at 0, so the wide ones are the party and the product.
  XlsxSheet products{"Products", titleRows(params, shop, purchases), {{2, 28}, {3, 28}}};
  // These 18 headings and the 18 cells pushed for each line below are matched by position alone; a
  // change to one list needs the same change in the other.
  products.rows.push_back(headingRow({"Date", "Bill no.", partyHeading, "Product", "Code", "HSN/SAC", "Category",
                                      "Made from", "Quantity", "Unit", "Price", "Discount %", "Discount",
                                      "Taxable value", "GST %", "GST", "Type", "Amount"}));
  // Goes over the documents rather than the map of lines, so the products follow the order of the
  // first sheet. A document without lines is skipped.
  for (const SaleTransaction& doc : docs) {
    const auto found = lines.find(doc.id);
    if (found == lines.end()) continue;
    // These texts are the same for all lines of a document, so they are made once and repeated on
    // each row. That lets the sheet be sorted or filtered without losing the bill a line belongs
    // to.
    const std::string day = dayText(doc.date), party = partyText(doc), from = madeFromText(doc),
                      type = typeText(doc.type);
    for (const auto& line : found->second) {
      // Amounts stand without the document's sign and the sheet has no totals row, so it is the
      // Type column that tells a returned line from a sold one.
      products.rows.push_back({text(day), text(doc.number), text(party), text(line.name),
                               text(line.barcode.value_or("")), text(line.hsnSac.value_or("")),
                               text(line.category.value_or("")), text(from), quantity(line.qtyMilli), text(line.unit),
                               money(line.unitPricePaise),
                               number(discountPercent(line.qtyMilli, line.unitPricePaise, line.discountPaise)),
                               money(line.discountPaise), money(line.taxablePaise), rate(line.taxRateBp),
                               money(line.taxPaise), text(type), money(line.totalPaise)});
    }
  }
  sheets.push_back(std::move(products));
  return sheets;
}

#define TEXT(member) [](const ReportsTexts& t) { return t.member(); }

// The keys of the optional entries are the ones buildRegister tests with on(); a key spelled
// differently here would offer a choice that changes nothing. The first seven are marked as always
// in the file, and buildRegister writes their columns without looking at `chosen`. The TextOf
// casts turn the two lambdas of a choice into one function pointer type.
std::vector<ExcelOption> registerOptions(bool purchases) {
  return {{"date", TEXT(date), true},
          {"number", TEXT(colNumber), true},
          {"party", TEXT(colParty), true},
          {"total", TEXT(totalMoney), true},
          {"mode", TEXT(colPaidBy), true},
          {"received", purchases ? TextOf(TEXT(paid)) : TextOf(TEXT(received)), true},
          {"balance", TEXT(colBalanceDue), true},
          {"items", TEXT(xItems)},
          {"notes", TEXT(xNotes)},
          {"status", TEXT(xStatus)},
          {"made_from", TEXT(xMadeFrom)},
          {"phone", purchases ? TextOf(TEXT(xSupplierPhone)) : TextOf(TEXT(xPhone))},
          {"by_mode", TEXT(xByMode)},
          {"gstin", purchases ? TextOf(TEXT(xSupplierGstin)) : TextOf(TEXT(xGstin))},
          {"billing_address", TEXT(billingAddress)},
          {"shipping_address", TEXT(partyShippingAddress)},
          {"gst_address", TEXT(gstAddress)}};
}

#undef TEXT

}  // namespace
}  // namespace workbook

// Built on the first call and kept while the program runs, which the report table relies on when
// it stores the address.
const ExcelExport& salesExcel() {
  static const ExcelExport value{workbook::registerOptions(false),
                                 [](ReportQueries& q, const ReportParams& p, const std::set<std::string>& chosen,
                                    const std::string& shop) { return workbook::buildRegister(q, p, chosen, shop, false); }};
  return value;
}

// The flag is given twice, once for the option labels and once for the build, and the two must
// agree. With true, the labels speak of the supplier and the workbook gets the "Purchases" sheet.
const ExcelExport& purchasesExcel() {
  static const ExcelExport value{workbook::registerOptions(true),
                                 [](ReportQueries& q, const ReportParams& p, const std::set<std::string>& chosen,
                                    const std::string& shop) { return workbook::buildRegister(q, p, chosen, shop, true); }};
  return value;
}

}  // namespace tamvio::features::reports
