#pragma once
// What the party page shows, worked out without Qt from the party, its
// ledger lines and its last prices: the head (contact lines, which money
// button applies), the list of bills and payments newest first with the
// page each opens, the statement's period choices, and the prices table as a
// CSV document.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/parties_table.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/price_rows.h"
#include "domain/reports/report_doc.h"
#include "features/common/documents_rules.h"

namespace tamvio::l10n {
class PartypageTexts;
}

namespace tamvio::features::partypage {

// The lines under the name: the phone, then "GSTIN" and the number, each
// only when the party has one.
std::vector<std::string> contactLines(const l10n::PartypageTexts& texts, const data::local::Party& party);

// A customer takes money in, a supplier is paid; a party that is both gets both.
struct MoneyButtons {
  bool moneyIn = false;
  bool moneyOut = false;

  friend bool operator==(const MoneyButtons&, const MoneyButtons&) = default;
};
MoneyButtons moneyButtons(std::string_view partyType);
// Supplier bills and prices are read for a plain supplier only.
bool supplierSide(std::string_view partyType);

// One bill, payment or other entry of the party's ledger as its row shows it.
struct LedgerLine {
  int kind = 0;             // one look draws every row
  std::string key;          // source type and id: unique per ledger line
  std::string title;        // "Bill A-12", "Payment (UPI)", "Opening balance"
  std::string date;         // 01/04/2026
  std::string amount;       // "+ ₹500.00" adds to what the party owes, "- ₹500.00" takes off
  std::string balance;      // "Balance ₹1,200.00": the running balance after it, without its sign
  bool owes = false;        // the entry adds to what the party owes (a bill), else it takes off
  bool cancelled = false;   // a cancelling entry
  std::optional<std::string> opens;  // the page the row leads to, when that page is offered

  friend bool operator==(const LedgerLine&, const LedgerLine&) = default;
};

// The statement (oldest first, as read) newest first. A row of a document
// opens "/bill/" and its id, a payment's "/payment/" and its id, each only
// when `offered` says the path leads anywhere; an opening balance opens
// nothing.
std::vector<LedgerLine> ledgerLines(const l10n::PartypageTexts& texts,
                                    const std::vector<data::repositories::StatementRow>& rows,
                                    const std::function<bool(std::string_view path)>& offered);

// The periods the statement can be shared for, in the sheet's order.
enum class StatementPeriod { thisMonth, lastMonth, thisFinancialYear, allTime, chosen };
// The end of its object name in the sheet ("this-month").
std::string_view periodName(StatementPeriod period);
std::string periodLabel(const l10n::PartypageTexts& texts, StatementPeriod period);

// The days of the period on `today` (yyyy-MM-dd). This month and this
// financial year (from 1 April) run to today; last month is the whole month
// before; all time runs from the first ledger line (today when there is none)
// to today. A chosen range is the user's and is not worked out here.
documents::DayRange periodDays(StatementPeriod period, std::string_view today,
                               const std::vector<data::repositories::StatementRow>& rows);

// "statement-" and the party name and ".pdf"; the caller cleans it before it names a file.
std::string statementFileName(const data::local::Party& party);

// One last price as the prices dialog lists it.
struct PriceLine {
  std::string key;       // item and unit size
  std::string item;      // the item's name
  std::string detail;    // unit and the date of the bill: "kg · 12/04/2026"
  std::string price;     // "₹45.00"

  friend bool operator==(const PriceLine&, const PriceLine&) = default;
};
std::vector<PriceLine> priceLines(const std::vector<data::repositories::LastPrice>& prices);

// The last prices as a table for a spreadsheet, every heading and title
// from the English texts so that a file reads the same whoever shares it.
domain::reports::ReportDoc lastPricesDoc(const l10n::PartypageTexts& english, const data::local::Party& party,
                                         const std::vector<data::repositories::LastPrice>& prices,
                                         std::string_view today);
std::string pricesCsvName(const data::local::Party& party);

}  // namespace tamvio::features::partypage
