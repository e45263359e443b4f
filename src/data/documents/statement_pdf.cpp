// A party's statement of account for a period.
#include "core/int_math.h"
#include "data/documents/document_pdfs.h"
#include "data/documents/document_texts_internal.h"

namespace tamvio::data::documents {

using namespace print;
using core::IntMath;
using internal::gap;

namespace {

inline constexpr Colour headingFill{0xEE, 0xEE, 0xEE};

TableRow tableRow(std::string date, std::string details, std::string amount, std::string balance, bool heading) {
  const TextStyle style{.bold = heading};
  const TextOptions right{.align = Align::end};
  return {.cells = {text(date, style), text(details, style), text(amount, style, right), text(balance, style, right)},
          .fill = heading ? std::optional(headingFill) : std::nullopt};
}

std::string closingLine(std::int64_t closing) {
  if (closing > 0) return "Amount due: " + DocumentPdfs::rs(closing);
  if (closing < 0) return "Balance in your favour: " + internal::rsWithoutSign(closing);
  return "No amount due";
}

}  // namespace

// 1. The opening balance sums the rows dated before `from` (business dates
//    compare as texts). 2. The rows from `from` to `to` are shown in their
//    given order, each with the running balance; later rows take no part.
// 3. The closing balance is the running balance after the last shown row.
// Throws core::IntegerOverflow for sums outside the safe range.
std::string DocumentPdfs::statement(const print::Fonts& fonts, const local::BusinessData& business, std::string_view from,
                                    const local::Party& party, const std::vector<repositories::StatementRow>& rows,
                                    std::string_view to) {
  std::int64_t balance = 0;
  for (const repositories::StatementRow& r : rows) {
    if (r.date < from) balance = IntMath::add(balance, r.amountPaise);
  }

  const Stroke line{.width = 1};
  Table table{.columns = std::vector<Width>(4, Width::content()),
              .heading = {tableRow("Date", "Details", "Amount", "Balance", true)},
              .cellPadding = Insets::all(5),
              .outline = Border::all(line),
              .betweenRows = line,
              .betweenColumns = line};
  table.rows.push_back(tableRow(date(from), "Balance at start", "", internal::balanceText(balance), false));
  for (const repositories::StatementRow& r : rows) {
    if (r.date < from || r.date > to) continue;
    balance = IntMath::add(balance, r.amountPaise);
    table.rows.push_back(tableRow(date(r.date), internal::detailsLabel(r), internal::amountText(r.amountPaise),
                                  internal::balanceText(balance), false));
  }

  std::vector<Block> content{header(business, "STATEMENT OF ACCOUNT", {date(from) + " to " + date(to)}), gap(16),
                             text(party.name, {.size = 16, .bold = true})};
  if (internal::present(party.phone)) content.push_back(text(*party.phone));
  if (internal::present(party.gstin)) content.push_back(text("GSTIN: " + *party.gstin));
  content.push_back(gap(12));
  content.push_back(print::table(std::move(table)));
  content.push_back(gap(12));
  content.push_back(text(closingLine(balance), {.size = 14, .bold = true}, {.align = Align::end}));

  Document document(info("Statement " + party.name));
  document.add({.format = internal::a4Page(), .content = std::move(content), .flow = Flow::pages});
  return document.render(fonts);
}

}  // namespace tamvio::data::documents
