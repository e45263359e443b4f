#pragma once
// The reads that screens and providers need, over one open business database.
// Writes nothing and holds nothing but the database: two instances over one
// database behave identically. Most reads are live views (`LiveQuery`), the
// rest return their result once.
//
// Place keys name where stock or documents count: "" = the main place (rows
// without a godown), "firm:" + id = that firm, "firm1:" + id = the business's
// first firm, which also owns rows without a firm, any other text = a godown.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/dashboard.h"
#include "data/repositories/live_query.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/payment_detail.h"
#include "domain/loyalty/loyalty_settings.h"

namespace tamvio::data::repositories {

// A place given where only a firm key with a well-formed firm id will do.
class NotAFirm : public std::invalid_argument {
public:
  explicit NotAFirm(const std::string& place) : std::invalid_argument("Not a firm: " + place) {}
};

// A row filter for one place: SQL of our own with at most one "?", and the
// value to bind to it (none for the main place).
struct PlaceCondition {
  std::string condition;
  std::optional<std::string> id{};

  friend bool operator==(const PlaceCondition&, const PlaceCondition&) = default;
};

// The firms a user may see: a document without a firm counts as the first firm's.
struct VisibleFirms {
  std::string firstFirmId;
  std::vector<std::string> firmIds{};
};

// What a document list shows; every filter left empty is not applied.
struct BillFilter {
  std::string type = "sale";
  std::optional<std::string> partyId{};
  // None: everything but the recycle bin.
  std::optional<std::string> status{};
  std::optional<std::string> from{};  // yyyy-MM-dd, inclusive
  std::optional<std::string> to{};    // yyyy-MM-dd, inclusive
  // Matched, as typed, against numbers, names, phones, supplier bill numbers,
  // filled bill fields and the total in whole rupees.
  std::optional<std::string> search{};
  std::int64_t limit = 200;
  std::optional<std::string> createdBy{};
  std::optional<VisibleFirms> firms{};
};

class Queries {
public:
  explicit Queries(local::AppDatabase& database) : database_(&database) {}

  local::AppDatabase& database() const { return *database_; }

  // The filter of a place key; with an alias every column is prefixed by it.
  static PlaceCondition placeSql(std::string_view place, std::string_view alias = {});
  // The SQL with every FROM or JOIN of invoices, ledger_entries,
  // stock_movements, payments and expenses narrowed to the firm of the key;
  // unchanged without a key. NotAFirm unless the key is a firm key whose id
  // is a canonical lower-case UUID.
  static std::string scopedTo(std::string_view sql, const std::optional<std::string>& place);

  // ---- Document lists and payment detail

  // Newest saved first, higher number first among equals.
  LiveQuery<std::vector<BillSummary>> bills(BillFilter filter = {}) const;
  // The recycle bin, last binned first.
  LiveQuery<std::vector<BillSummary>> deletedBills() const;
  // None while no payment has the id. Runs again only when payments change.
  LiveQuery<std::optional<PaymentDetail>> payment(std::string paymentId) const;
  // Active firms (all with `all`), by name without regard to case.
  LiveQuery<std::vector<local::Firm>> firms(bool all = false) const;
  LiveQuery<std::optional<local::BusinessData>> business() const;

  // ---- Bill preview

  // One document read once, inside whatever transaction is open (the bill
  // preview reads what it has just written); none when the document or its
  // series row is missing.
  std::optional<BillDetail> billNow(const std::string& id) const;
  // Whether some item has a balance other than 0 in some godown.
  bool godownsHoldStock() const;

  // ---- Orders, reservations, containers and loyalty

  // Each line of the order in position order with what is still to be billed
  // on it: the goods of final sales made from the order, per item, are used
  // up by its lines of that item in turn. None of these reads is narrowed to
  // a firm.
  std::vector<OrderPending> orderPending(const std::string& orderId) const;
  // Every final sale order with a line still to be billed, oldest saved first.
  std::vector<BillSummary> openOrders() const;
  // The stock held back on `today` (yyyy-MM-dd) by final sale orders (what is
  // still to be billed), and by proformas, quotations still valid and
  // stock-reserving delivery challans from which no final sale or sale order
  // was made; by date, then number. Only one item's lines with `itemId`;
  // the document `except` is left out.
  std::vector<Reservation> reservations(const std::string& today, const std::optional<std::string>& itemId = std::nullopt,
                                        const std::optional<std::string>& except = std::nullopt) const;
  // The reserved quantity per item id, in thousandths of the stock unit.
  std::map<std::string, std::int64_t> reservedByItem(const std::string& today) const;
  // Returnable goods parties still hold (one party's with `partyId`), by
  // party name, then item name.
  LiveQuery<std::vector<ContainerHeld>> containersHeld(std::optional<std::string> partyId = std::nullopt) const;
  // Spend and points per party id since the scheme's start date (one
  // party's with `partyId`); a party without a final sale or credit note in
  // that time has no entry.
  std::map<std::string, domain::loyalty::LoyaltyBalance> loyaltyTotals(
      const domain::loyalty::LoyaltySettings& settings, const std::optional<std::string>& partyId = std::nullopt) const;

  // ---- Home dashboard

  // The home figures for the day (yyyy-MM-dd), for the whole business or for
  // a firm place key. The day stays fixed for the life of the view.
  LiveQuery<Dashboard> dashboard(std::string day, std::optional<std::string> place = std::nullopt) const;
  // The Monday of the day's week (the day itself on a Monday); FormatError
  // for a text that is no real yyyy-MM-dd date.
  static std::string mondayOf(std::string_view day);

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
