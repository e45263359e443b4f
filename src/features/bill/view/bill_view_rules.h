#pragma once
// What the view of one saved document shows and offers, worked out from the
// live bill detail and who is looking: the flags, the title, the header
// lines, the totals, the profit line, the product table, the action buttons
// with the routes they open, and the earlier versions. No Qt and no storage:
// the screen reads the providers and shows what these give, so every rule
// here is tested as a table.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/moment.h"
#include "data/local/tables/invoice_versions_table.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/profit_rows.h"
#include "domain/printing/table_column.h"
#include "domain/rights/user_grid.h"

namespace tamvio::l10n {
class BillViewTexts;
}
namespace tamvio::data::print {
class BillFacts;
}

namespace tamvio::features::billview {

using data::repositories::BillDetail;
using data::repositories::BillSummary;
using domain::rights::UserGrid;

// Who looks at the document, and from which device.
struct Viewer {
  std::vector<std::string> rights;  // view-only rights included
  bool canWrite = false;            // this device may write to the business
  UserGrid grid{};                  // the user's grid, not yet narrowed to a firm
  bool seesCost = false;            // see margins::seesCost
};

// Whether the rights let the user look at a document of the kind (the
// owner sees every kind).
bool maySee(std::string_view kind, const std::vector<std::string>& rights);

struct BillFlags {
  // A sale while the detail loads; none for a stored code of no kind.
  std::optional<domain::documents::DocumentKind> kind = domain::documents::DocumentKind::sale;
  bool inBin = false;
  bool closedDoc = false;     // cancelled or binned
  bool mayChange = false;     // device writes and the kind's right is held
  bool mayConvert = false;
  bool mayTakeMoney = false;
  bool mayBin = false;        // owner, or a grid with a map that allows "delete"
  bool mayEdit = false;       // owner, or a grid with a map that allows "edit"
  bool mayShare = false;      // the one share gate: not binned, the grid allows "share"
  bool mayCancel = false;     // the grid allows "cancel" (everything without a map)
};

// None: the detail is still loading (the kind counts as a sale).
BillFlags billFlags(const BillSummary* summary, const Viewer& viewer);

// A moment as the interface language writes a date, then hour and minute.
using MomentText = std::function<std::string(core::Moment)>;

// What the header needs besides the detail.
struct HeaderFacts {
  std::optional<std::string> transactionSettings;  // the business's
  std::optional<std::string> referrerName;         // of `referrer_id`, when found
  std::optional<std::string> renumberedFrom;       // the refused old number
  bool seesCost = false;
};

// The party's name, the cash customer's trimmed name, or "Walk-in customer".
std::string headerTitle(const BillDetail& detail, const l10n::BillViewTexts& texts);
// The lines under the title, each only when it applies, in their fixed order.
std::vector<std::string> headerLines(const BillDetail& detail, const HeaderFacts& facts,
                                     const l10n::BillViewTexts& texts, const MomentText& when);

// The status card: binned or cancelled, with its subtitle; none for a final document.
struct StatusCard {
  bool binned = false;
  std::string title;
  std::optional<std::string> subtitle;

  friend bool operator==(const StatusCard&, const StatusCard&) = default;
};
std::optional<StatusCard> statusCard(const BillSummary& summary, const l10n::BillViewTexts& texts,
                                     const MomentText& when);

struct TotalRow {
  std::string label;
  std::int64_t paise = 0;
  bool big = false;

  friend bool operator==(const TotalRow&, const TotalRow&) = default;
};
std::vector<TotalRow> totalRows(const data::print::BillFacts& facts, const BillFlags& flags,
                                const l10n::BillViewTexts& texts);

struct ProfitLine {
  std::string text;
  bool negative = false;

  friend bool operator==(const ProfitLine&, const ProfitLine&) = default;
};
// Only for a sale still in force, to a user who sees costs and holds
// "reports", once a profit with a cost is known.
std::optional<ProfitLine> profitLine(const BillFlags& flags, const Viewer& viewer,
                                     const std::optional<data::repositories::BillProfit>& profit,
                                     const l10n::BillViewTexts& texts);

// One hundredths-of-a-percent figure with one decimal and "%", the minus
// sign U+2212 when negative; halves away from zero.
std::string percentText(std::int64_t hundredths);

// The product table: the printed bill's columns, "description" and
// "serials" folded in under the name, paired columns side by side.
struct TableGroup {
  std::vector<std::string> keys;   // one, or the two of a pair
  std::string heading;             // a single column's heading, a pair's title
  std::vector<std::string> subs;   // a pair's two sub-headings
  bool name = false;               // the "name" column: takes the spare width
  std::vector<bool> rightAligned;  // per key

  friend bool operator==(const TableGroup&, const TableGroup&) = default;
};
struct TableRow {
  std::vector<std::vector<std::string>> cells;  // per group, one text per key
  std::vector<std::string> extras;              // under the name

  friend bool operator==(const TableRow&, const TableRow&) = default;
};
struct ProductTable {
  std::vector<TableGroup> groups;
  std::vector<TableRow> rows;
};
ProductTable productTable(const data::print::BillFacts& facts, const l10n::BillViewTexts& texts);
// A column's own label, else its heading in the catalogue, else a custom
// field's name or "Your product field N".
std::string columnHeading(const l10n::BillViewTexts& texts, const domain::printing::TableColumn& column,
                          const std::vector<std::optional<std::string>>& fieldNames);

// The action buttons under the document, in their order.
enum class BillAction {
  share,
  print,
  preview,
  edit,
  versions,
  orderBill,      // a sale order's make-bill button or its "All delivered" chip
  makeBill,
  makeSaleOrder,
  customerReturn,
  sourceBill,
  payment,  // Money In on a sale, Money Out on a purchase
  cancel,
  remove,
};
// `earlierVersions`: the copies kept of the document before its edits.
std::vector<BillAction> billActions(const BillSummary& summary, const BillFlags& flags, std::int64_t earlierVersions);
// The recycle bin card's Restore.
bool offersRestore(const BillFlags& flags);
// The page a button opens; empty for the actions that open none.
std::string actionRoute(BillAction action, const BillSummary& summary);
// The label of a button whose text depends on the document.
std::string actionLabel(BillAction action, const BillSummary& summary, const l10n::BillViewTexts& texts,
                        std::int64_t earlierVersions = 0);

// A sale order's button: "Make bill · N items pending", or none when every
// line is delivered.
std::optional<std::string> orderBillLabel(std::int64_t pendingLines, const l10n::BillViewTexts& texts);

// One action under the document as it shows: a button, or the delivered
// chip in place of a sale order's make-bill button.
struct ShownAction {
  BillAction action = BillAction::share;
  std::string label;
  bool chip = false;

  friend bool operator==(const ShownAction&, const ShownAction&) = default;
};

// What the page of a loaded document needs besides the detail.
struct PageFacts {
  Viewer viewer;
  HeaderFacts header;
  std::optional<data::repositories::BillProfit> profit;
  std::int64_t earlierVersions = 0;
  // The sale order's lines still to bill; asked only when the order's button shows.
  std::function<std::int64_t()> pendingLines;
};

// Everything the page of a loaded document shows, in its order.
struct BillPage {
  std::optional<StatusCard> status;
  bool offersRestore = false;  // on the recycle bin card
  std::string title;
  // Where a tap on the title leads: the party's page, when the bill has a party.
  std::optional<std::string> partyPath;
  std::vector<std::string> header;
  ProductTable products;
  std::vector<TotalRow> totals;
  std::optional<ProfitLine> profit;
  std::vector<ShownAction> actions;
};
BillPage billPage(const BillDetail& detail, const PageFacts& facts, const l10n::BillViewTexts& texts,
                  const MomentText& when);

// One earlier version as the versions dialog lists it.
struct VersionLine {
  std::string name;
  std::string detail;  // quantity, unit, " × ", unit price
  std::string amount;
};
struct VersionEntry {
  std::int64_t version = 0;
  std::string title;
  std::string subtitle;
  std::vector<VersionLine> lines;
};
// Highest version first, as given. A snapshot that is no JSON object shows
// its version with no lines; numbers are read under their camelCase key, then
// their snake_case key, else 0.
std::vector<VersionEntry> versionEntries(const std::vector<data::local::InvoiceVersion>& rows,
                                         const l10n::BillViewTexts& texts, const MomentText& when);

}  // namespace tamvio::features::billview
