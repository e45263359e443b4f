#pragma once
// What the workbook exports share: the four kinds of cell (text, bold text,
// money, plain number), the day and period texts of their title rows, and
// the small rules of the register sheets that have their own table tests.
// For the workbook builders and their tests only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/export/xlsx_writer.h"
#include "data/repositories/date_range.h"
#include "data/repositories/sale_documents.h"

namespace tamvio::features::reports::workbook {

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxSheet;
using data::exporting::XlsxText;
using Cell = std::optional<XlsxCell>;
using Row = std::vector<Cell>;

inline Cell text(std::string value) { return XlsxCell{XlsxText{std::move(value), false}}; }
inline Cell bold(std::string value) { return XlsxCell{XlsxText{std::move(value), true}}; }
// Paise written as rupees in the money format.
inline Cell money(std::int64_t paise, bool isBold = false) { return XlsxCell{XlsxNumber::paise(paise, isBold)}; }
inline Cell number(double value) { return XlsxCell{XlsxNumber{value, false, false}}; }
inline Cell whole(std::int64_t value) { return XlsxCell{XlsxNumber{value, false, false}}; }
// Basis points as a percentage (1800 gives 18); thousandths as units.
inline Cell rate(std::int64_t bp) { return number(static_cast<double>(bp) / 100.0); }
inline Cell quantity(std::int64_t milli) { return number(static_cast<double>(milli) / 1000.0); }

// A stored "yyyy-MM-dd" as "dd/mm/yyyy" (its parts reversed, joined by "/"); "" for none.
std::string dayText(const std::optional<std::string>& date);
// The first day alone for a one-day period, else both joined by `joiner`.
std::string periodText(const data::repositories::DateRange& range, std::string_view joiner);
// "Made on dd/mm/yyyy at h:mm am" of a local "yyyy-MM-dd HH:mm" (12-hour
// clock: hours 0 and 12 are written 12).
std::string madeOnText(std::string_view madeAt);
// A heading row: every cell bold text.
Row headingRow(const std::vector<std::string>& headings);

// The payment status of a register row. Paid is compared with what the
// party owes (the total less TDS plus TCS), so a bill settled in full after
// TDS reads as paid.
std::string paymentStatus(const data::repositories::SaleTransaction& doc);
// "Walk-in customer", "name (walk-in)" or the name, by the document's side.
std::string partyText(const data::repositories::SaleTransaction& doc);
// "Customer return", "Supplier bill", "Return to supplier" or "Sale".
std::string typeText(const std::string& type);
// The source kind's word and the source's number, trimmed; "" when not made from another.
std::string madeFromText(const data::repositories::SaleTransaction& doc);
// The discount as a percentage of quantity × price: hundredths rounded half
// away from zero, then / 100; 0 when the gross is 0.
double discountPercent(std::int64_t qtyMilli, std::int64_t unitPricePaise, std::int64_t discountPaise);

}  // namespace tamvio::features::reports::workbook
