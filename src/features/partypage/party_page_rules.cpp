/*
 * Turns a party, its statement rows and its last prices into ready texts, paths, day ranges and a
 * report, keeping no state between calls. A statement row's source type drives most of the ledger:
 * it picks the title, the page to open and whether the entry cancels another. The period functions
 * serve the sheet and the statement's range, and the price functions feed both the dialog's list
 * and its CSV. Amounts stay whole paise until core::Money formats them, and the statement rows
 * must come oldest first.
 */
#include "features/partypage/party_page_rules.h"

#include <chrono>

#include "core/date_text.h"
#include "core/money.h"
#include "display/document_kind_words.h"
#include "domain/documents/document_kind.h"
#include "l10n/areas/partypage.h"

namespace tamvio::features::partypage {
namespace {

namespace repo = data::repositories;
using namespace std::chrono;

// Any mode other than "upi" or "bank", an empty one included, reads as cash.
std::string modeName(const l10n::PartypageTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

bool endsWith(std::string_view text, std::string_view end) {
  // The size test must come first: for "tds" against "_cancel", 3 - 7 would wrap to a huge
  // position and substr would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// For a payment the reference holds the mode, not a number. A type matched by none of the tests
// gets the opening balance title, so a new source type needs its own line here.
std::string titleOf(const l10n::PartypageTexts& texts, const repo::StatementRow& row) {
  const std::string_view type = row.sourceType;
  if (type == "invoice") return texts.billRow(row.reference);
  if (type == "purchase") return texts.purchaseRow(row.reference);
  if (type == "payment") return texts.paymentRow(modeName(texts, row.reference));
  if (type == "payment_cancel") return texts.paymentCancelledRow();
  if (type == "tds") return texts.ttTdsRow(row.reference);
  if (type == "tcs") return texts.ttTcsRow(row.reference);
  if (type == "credit_note" || type == "debit_note") {
    const auto kind = type == "credit_note" ? domain::documents::DocumentKind::creditNote
                                            : domain::documents::DocumentKind::debitNote;
    return display::documentKindName(texts, kind) + " " + row.reference;
  }
  if (type == "commission") return texts.rCommission() + " " + row.reference;
  // Catches the remaining cancelling types by their ending. "payment_cancel" ends the same way, so
  // its own test has to stay above this one or it would be titled as a cancelled bill.
  if (endsWith(type, "_cancel")) return texts.billCancelledRow(row.reference);
  return texts.kindOpening();
}

// A cancelling entry leads to the document it cancels: "payment_cancel" with id "p7" gives
// "/payment/p7". Types other than payments and openings go to "/bill/", tax and commission rows
// among them.
std::optional<std::string> pathOf(const repo::StatementRow& row) {
  if (row.sourceId.empty() || row.sourceType == "opening") return std::nullopt;
  if (row.sourceType == "payment" || row.sourceType == "payment_cancel") return "/payment/" + row.sourceId;
  return "/bill/" + row.sourceId;
}

std::string dayText(year_month_day day) { return core::DateText::of(day); }

}  // namespace

std::vector<std::string> contactLines(const l10n::PartypageTexts& texts, const data::local::Party& party) {
  std::vector<std::string> lines;
  if (party.phone && !party.phone->empty()) lines.push_back(*party.phone);
  if (party.gstin && !party.gstin->empty()) lines.push_back(texts.gstin() + " " + *party.gstin);
  return lines;
}

// An unknown or empty type is treated as a customer and gets the money-in button only.
MoneyButtons moneyButtons(std::string_view partyType) {
  if (partyType == "both") return {true, true};
  if (partyType == "supplier") return {false, true};
  return {true, false};
}

bool supplierSide(std::string_view partyType) { return partyType == "supplier"; }

std::vector<LedgerLine> ledgerLines(const l10n::PartypageTexts& texts, const std::vector<repo::StatementRow>& rows,
                                    const std::function<bool(std::string_view path)>& offered) {
  std::vector<LedgerLine> lines;
  lines.reserve(rows.size());
  // Walks backwards to put the newest first. The running balance is read from each row and not
  // summed here, so the turned order leaves it right.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    LedgerLine line;
    // With the type in the key, a payment and its cancelling entry stay apart even when they share
    // an id: "payment-p7" and "payment_cancel-p7".
    line.key = row->sourceType + "-" + row->sourceId;
    line.title = titleOf(texts, *row);
    line.date = core::DateText::shown(row->date);
    // Signed as the printed statement signs it: "+" adds to what the party owes.
    line.amount = std::string(row->amountPaise > 0 ? "+ " : "- ") +
                  core::Money(row->amountPaise < 0 ? -row->amountPaise : row->amountPaise).format();
    line.balance =
        texts.balanceAfter(core::Money(row->balancePaise < 0 ? -row->balancePaise : row->balancePaise).format());
    line.owes = row->amountPaise > 0;
    line.cancelled = endsWith(row->sourceType, "_cancel");
    // The path is moved only after offered has looked at it; when it is refused, opens stays empty
    // and the row leads nowhere.
    if (auto path = pathOf(*row); path && offered(*path)) line.opens = std::move(path);
    lines.push_back(std::move(line));
  }
  return lines;
}

// These names are the same in every language, unlike periodLabel, because they become part of the
// buttons' object names.
std::string_view periodName(StatementPeriod period) {
  switch (period) {
    case StatementPeriod::thisMonth: return "this-month";
    case StatementPeriod::lastMonth: return "last-month";
    case StatementPeriod::thisFinancialYear: return "this-year";
    case StatementPeriod::allTime: return "all-time";
    case StatementPeriod::chosen: return "chosen";
  }
  return "chosen";
}

std::string periodLabel(const l10n::PartypageTexts& texts, StatementPeriod period) {
  switch (period) {
    case StatementPeriod::thisMonth: return texts.thisMonth();
    case StatementPeriod::lastMonth: return texts.lastMonth();
    case StatementPeriod::thisFinancialYear: return texts.thisFinancialYear();
    case StatementPeriod::allTime: return texts.allTime();
    case StatementPeriod::chosen: return texts.customRange();
  }
  return texts.customRange();
}

// Both ends are yyyy-MM-dd text. With today at 2026-04-12, this month gives 2026-04-01 to
// 2026-04-12 and last month gives 2026-03-01 to 2026-03-31.
documents::DayRange periodDays(StatementPeriod period, std::string_view today,
                               const std::vector<repo::StatementRow>& rows) {
  const year_month_day now = core::DateText::parse(today);
  const std::string end(today);
  switch (period) {
    case StatementPeriod::thisMonth: return {dayText(now.year() / now.month() / 1), end};
    case StatementPeriod::lastMonth: {
      // The step back is taken on year and month without a day, so 31 March can't land on a 31
      // February, and January 2026 goes to December 2025. The last day then comes from the
      // calendar, leap years included.
      const year_month before = now.year() / now.month() - months(1);
      return {dayText(before / 1), dayText(year_month_day_last(before.year(), month_day_last(before.month())))};
    }
    case StatementPeriod::thisFinancialYear: {
      // January to March belong to the year that began the April before: 2026-03-31 starts at
      // 2025-04-01, while 2026-04-01 starts that same day.
      const year start = now.month() >= April ? now.year() : now.year() - years(1);
      return {dayText(start / April / 1), end};
    }
    case StatementPeriod::allTime: {
      // Rows come by date: the first is the oldest.
      const std::string first = rows.empty() ? end : std::min(rows.front().date, end);
      // The first row's date is capped at today, so a ledger that begins with a later date doesn't
      // give a range that starts after its end. Comparing as text works because yyyy-MM-dd sorts
      // by day.
      return {first, end};
    }
    case StatementPeriod::chosen: break;
  }
  // Reached for a chosen range, which gets today alone; the user's own days have to come from the
  // caller.
  return {end, end};
}

std::string statementFileName(const data::local::Party& party) { return "statement-" + party.name + ".pdf"; }

std::vector<PriceLine> priceLines(const std::vector<repo::LastPrice>& prices) {
  std::vector<PriceLine> lines;
  lines.reserve(prices.size());
  for (const repo::LastPrice& price : prices) {
    std::string detail = price.unit;
    if (!price.billDate.empty()) {
      // The dot goes in only between two parts: unit and date give "kg · 12/04/2026", a date alone
      // stands without it.
      detail += (detail.empty() ? "" : " · ") + core::DateText::shown(price.billDate);
    }
    // The unit size keeps one item sold in two sizes apart: "i1" at 1000 and at 500 gives
    // "i1-1000" and "i1-500".
    lines.push_back({price.itemId + "-" + std::to_string(price.unitSizeMilli), price.itemName, std::move(detail),
                     core::Money(price.unitPricePaise).format()});
  }
  return lines;
}

domain::reports::ReportDoc lastPricesDoc(const l10n::PartypageTexts& english, const data::local::Party& party,
                                         const std::vector<repo::LastPrice>& prices, std::string_view today) {
  using namespace domain::reports;
  ReportSection section{.title = english.ppLastPricesHeading(),
                        .headers = {english.bpProduct(), english.ifUnit(), english.colLastPrice(), english.date()},
                        .rows = {}};
  for (const repo::LastPrice& price : prices) {
    // The cells follow the order of the headers above. The price goes in as paise in a MoneyCell,
    // not as formatted text, and a missing date becomes an empty text cell so that each row keeps
    // four columns.
    section.rows.push_back({TextCell{price.itemName}, TextCell{price.unit}, MoneyCell{price.unitPricePaise},
                            price.billDate.empty() ? Cell(TextCell{""}) : Cell(DateCell{price.billDate})});
  }
  return ReportDoc{.title = english.pricesTab() + ": " + party.name,
                   .subtitle = core::DateText::shown(today),
                   .sections = {std::move(section)}};
}

// The party's name goes in as stored, so showPrices passes the result through cleanFileName before
// using it.
std::string pricesCsvName(const data::local::Party& party) { return "prices-" + party.name + ".csv"; }

}  // namespace tamvio::features::partypage
