#pragma once
// The commands of documents: bills (new and edited), returns, cancelling,
// the recycle bin and restoring, renumbering refused documents, repeat
// bills, bills made from orders, number prefixes and the next numbers, and
// the tax preview of a bill's lines. Owned by the BillingRepository and
// reached through documents(); every record passes the repository's gate.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/repeat_owed_date.h"
#include "domain/billing/transaction_settings.h"

namespace tamvio::domain::tax {
struct InvoiceResult;
}  // namespace tamvio::domain::tax
namespace tamvio::domain::repeat {
struct RepeatSchedule;
}
namespace tamvio::data::local {
struct Item;
}

namespace tamvio::data::repositories {

class RepositoryGate;
class ItemCommands;
class SettingsCommands;

// A refused document given a new number: the old and new numbers as shown,
// and the refused records to send again (the renumbered one first).
struct Renumbered {
  std::string from;
  std::vector<std::string> resend;
  std::string to;

  friend bool operator==(const Renumbered&, const Renumbered&) = default;
};

class DocumentCommands {
public:
  // A typed price goes on to the item through `items`; prefixes are kept with
  // the transaction settings through `settings`.
  DocumentCommands(RepositoryGate& gate, ItemCommands& items, SettingsCommands& settings);
  DocumentCommands(const DocumentCommands&) = delete;
  DocumentCommands& operator=(const DocumentCommands&) = delete;

  // Saves a new document, or a new version of a saved one (request.editing),
  // with the payments made with it; returns the document's id. Steps:
  //  1. a database restored from a backup and not yet synced: WaitingForRestoreSync;
  //  2. an edit: the owner, or a grid with a permission map that allows "edit"
  //     in the document's firm (else NotAllowed ["owner"]); only a final bill
  //     other than a credit or debit note; BillNotEditable when the stored
  //     bill is no longer the version the edit was made from ("changed"), has
  //     final returns ("returned") or a bill or order made from it
  //     ("billed"); PeriodClosed for a saved date on or before the
  //     closed-until date;
  //  3. rights by kind (ReadOnlyDevice first), the grid's "create" for a new
  //     document, the party rules, the firm restriction (NotAllowed ["billing"]);
  //  4. tax context, batch and supply-kind details, tax (InvalidTaxInput);
  //  5. the due date, the closed books for the document date, the money paid
  //     now and its parts; all of these before a number is taken, so that a
  //     refused document never uses up a shared number;
  //  6. the number (NeedsInternetToNumber), then the records: the new series
  //     (if any), the document, one payment per part, recorded together.
  std::string createBill(const std::vector<BillLine>& lines, const BillRequest& request = {});
  // The printed number the next document of the kind would get; reserves and
  // records nothing. A null firm means the current firm.
  std::string nextNumber(std::string_view kind, const std::optional<std::string>& firmId = std::nullopt);
  // The tax result of the lines for a party, as a sale of the current firm;
  // the lines are taken as they are, and nothing is checked or recorded.
  domain::tax::InvoiceResult preview(const std::optional<std::string>& partyId, const std::vector<BillLine>& lines);
  // The number prefixes and first numbers of the document and receipt kinds;
  // both maps replace the stored ones whole. Needs "settings". Refused, with
  // nothing recorded: a kind not numbered or a first number outside 1 to
  // 999999 ("Not a starting number for <kind>: <n>"), checked before any
  // prefix; an invalid prefix ("Not a prefix for <kind>: <prefix>"); a prefix
  // that overlaps another kind's (PrefixInUse with that kind), or whose
  // series on this device already numbers documents of another kind
  // (PrefixInUse with that kind).
  void saveTransactionPrefixes(const domain::billing::PrefixMap& prefixes,
                               const domain::billing::StartNumbers& startNumbers);
  // The kinds that already number documents or receipts under their own
  // series prefix on this device, with the given prefixes (none: the stored ones).
  std::set<std::string> startedKinds(const std::optional<domain::billing::PrefixMap>& prefixes = std::nullopt);
  // Per line of a bill: (sold, returned), in thousandths of the line's unit;
  // returned counts the final credit and debit notes made from the bill.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> returnable(const std::string& billId);
  // The serial numbers stored on a line.
  static std::vector<std::string> serialsOfLine(const local::InvoiceLine& line);
  // The totals createReturn would save for these quantities, taxed by the
  // same rule; none when no quantity is at least 1 thousandth. Checks
  // nothing else: the save refuses what it must.
  std::optional<domain::tax::InvoiceResult> previewReturn(const std::string& billId,
                                                          const std::map<std::string, std::int64_t>& quantities);
  // A credit note against a final sale, or a debit note against a final
  // supplier bill, for the chosen quantity of each bill line (bill line id to
  // thousandths of its unit) and the chosen serials; with a refund payment
  // of its total when a refund mode is given (always in cash for a walk-in
  // bill). Returns the note's id. Each serial counts once; a serial must be
  // on the bill line and not already returned from it.
  std::string createReturn(const std::string& billId, const std::map<std::string, std::int64_t>& quantities,
                           const std::string& notes, const std::optional<std::string>& refundAccountId,
                           const std::optional<std::string>& refundMode,
                           const std::map<std::string, std::vector<std::string>>& serials = {});
  // Cancels a final document (it stays listed, marked cancelled); refused
  // for a bill with final returns (BillHasReturns false). Needs the rights
  // of its kind and the grid's "cancel" in its firm.
  void cancelBill(const std::string& billId, const std::string& reason);
  // To the recycle bin and back, with the payments taken with the bill. Needs
  // the rights of its kind and "owner" or the grid's "delete" in its firm;
  // PeriodClosed for a bill dated on or before the closed-until date.
  void deleteBill(const std::string& billId);
  void restoreBill(const std::string& billId);
  // A binned party, item or staff member back from the recycle bin; an item
  // brings back the variants that went to the bin with it.
  void restore(std::string_view kind, const std::string& id);
  // Whether the server refused the record for its number (a bill's finalize
  // or a payment's create) and the server numbers the documents.
  bool canRenumber(const local::SyncRejection& rejection) const;
  // Gives a refused document a fresh shared number: the document row and
  // the refused record take it, the old number is kept for display. Needs a
  // writing device and the rights of the document, as any change does.
  Renumbered renumberRefused(const std::string& opId);
  // The number a document had before it was renumbered, if it was.
  std::optional<std::string> renumberedFrom(const std::string& documentId);
  // Saves a repeat bill (a template for a sale that recurs for one party):
  // a new one, active and made by this device, when no id is given. Needs
  // "billing" and at least one line. Returns the template's id.
  std::string saveRepeatBill(const std::optional<std::string>& templateId, const std::vector<BillLine>& lines,
                             const std::optional<std::string>& notes, const std::string& partyId,
                             const domain::repeat::RepeatSchedule& schedule);
  // A template line as stored: no serials, line id or source line.
  static core::JsonObject templateLineJson(const BillLine& line);
  // The lines of a template's stored JSON, in order (core::FormatError for a
  // value of the wrong kind).
  static std::vector<BillLine> templateLines(std::string_view linesJson);
  // Called with the template id, the due date and the refusal of a bill not made.
  using RepeatRefused = std::function<void(const std::string&, const std::string&, const std::exception&)>;
  // Makes the due bills of the active templates this device makes, oldest
  // date first, and returns their ids. A bill's id and its lines' ids come
  // from the template and the date, so a second try on any device finds the
  // same bill. A refused date (closed books included) is passed to
  // onRefused, stays due on later runs until made or dismissed, and the run
  // goes on with the other dates and templates.
  // Makes nothing, quietly, before the first pull after a restore, on a
  // view-only device or without "billing".
  std::vector<std::string> makeDueRepeatBills(const RepeatRefused& onRefused = {});
  void moveRepeatBill(const std::string& templateId, const std::string& makerDeviceId);
  void setRepeatBillActive(const std::string& templateId, bool active);
  void deleteRepeatBill(const std::string& templateId);
  // The dates refused on this device and still due, by template in the
  // order they were made, oldest date first.
  std::vector<RepeatOwedDate> owedRepeatDates();
  // Gives up a refused date of a template: it is not made. Needs "billing".
  void dismissRepeatDate(const std::string& templateId, const std::string& date);
  // A sale bill for what is still to be billed on each final sale order of
  // the list, in the list's order; returns the ids of the bills made. Other
  // documents, and orders with nothing pending, make nothing. A refusal of a
  // bill ends the call; the bills made before it stay.
  std::vector<std::string> billsFromOrders(const std::vector<std::string>& orderIds);
  // A party's final bills of the type ("sale" or "purchase") with money
  // still due, oldest first: (bill id, due paise).
  std::vector<std::pair<std::string, std::int64_t>> openBills(const std::string& partyId, const std::string& type);
  // The item columns a price typed on a bill line changes, with the price
  // scaled from the line's unit to the item's price unit: the purchase or
  // the sale price and its tax flag where they differ, and a sale price's
  // MRP discount cleared. Empty when nothing differs.
  static core::JsonObject priceChangesFromLine(const local::Item& item, bool priceIncludesTax,
                                               std::int64_t unitPricePaise, bool purchaseSide,
                                               std::int64_t unitSizeMilli);
  // Keeps a price typed on a bill line on the item, through updateItem (its
  // rights and checks); the bill itself is already saved and stays.
  void setPriceFromLine(const std::string& itemId, bool priceIncludesTax, std::int64_t unitPricePaise,
                        bool purchaseSide, std::int64_t unitSizeMilli);

private:
  void bin(const std::string& billId, bool deleting);
  // The refused record's new payload and the old number, kept together with the document's update.
  void keepRenumbered(const local::SyncRejection& rejection, const core::JsonObject& payload,
                      const std::string& oldNumber);

  RepositoryGate& gate_;
  ItemCommands& items_;
  SettingsCommands& settings_;
};

}  // namespace tamvio::data::repositories
