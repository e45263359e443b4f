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
#include "data/repositories/live_query.h"
#include "data/repositories/payment_detail.h"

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

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
