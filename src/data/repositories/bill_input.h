#pragma once
// What a screen hands to DocumentCommands::createBill: the lines as typed
// (BillLine), the money paid with the bill (PaymentPart), the TDS or TCS
// chosen on it (TdsTcsChoice) and the header fields (BillRequest, whose
// defaults are those of a new walk-in sale dated today). Plain values; the
// repository checks them, nothing here does.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/invoices_table.h"
#include "domain/billing/transport.h"
#include "domain/medicines/prescription.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories {

// One line of a document as typed. Money in paise; quantities in thousandths
// of the line's unit; the unit's size in thousandths of the item's stock unit.
struct BillLine {
  std::optional<std::string> itemId{};      // null: a line typed without an item
  std::optional<std::string> id{};          // null: a new line; an edited bill passes its lines' ids
  std::optional<std::string> sourceLineId{};  // the order or returned line it comes from
  std::string name{};
  std::string unit{};
  std::optional<std::string> hsnSac{};
  std::int64_t qtyMilli = 0;
  std::int64_t unitPricePaise = 0;
  std::int64_t discountPaise = 0;  // on the whole line
  std::int64_t taxRateBp = 0;      // 1800 = 18 %
  bool priceIncludesTax = false;
  std::int64_t unitSizeMilli = 1000;
  std::optional<core::JsonObject> details{};  // printed extras (MRP, batch, expiry, ...)
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};

  // A copy whose details hold the line's own entries, then the given ones (a
  // given key replaces the line's own value).
  BillLine withDetails(const core::JsonObject& entries) const;
  // The tax calculator's view of the line.
  domain::tax::LineInput input() const;

  friend bool operator==(const BillLine&, const BillLine&) = default;
};

// One part of the money paid with a bill.
struct PaymentPart {
  std::string mode{};  // "cash", "upi" or "bank"
  std::int64_t amountPaise = 0;
  std::optional<std::string> accountId{};  // the money account that took or paid it

  friend bool operator==(const PaymentPart&, const PaymentPart&) = default;
};

// The TDS deducted by the customer on a sale, or the TCS collected by the
// supplier on a supplier bill.
struct TdsTcsChoice {
  std::optional<std::string> rateId{};  // the tds_tcs_rates row
  std::int64_t rateMilliPct = 0;      // thousandths of a percent
  std::int64_t amountPaise = 0;

  friend bool operator==(const TdsTcsChoice&, const TdsTcsChoice&) = default;
};

// The header of the document to save. Dates are yyyy-MM-dd.
struct BillRequest {
  std::string type = "sale";                        // ignored when editing
  std::optional<local::Invoice> editing{};          // the saved document to replace
  std::optional<std::string> id{};                  // ignored when editing
  std::optional<std::string> partyId{};             // null: walk-in
  std::optional<std::string> date{};                // null: today's business date
  std::optional<std::string> dueDate{};
  std::optional<std::string> validUntil{};
  std::optional<std::string> sourceDocumentId{};    // the edited document's when editing
  std::optional<std::string> repeatBillId{};        // the edited document's when editing
  std::optional<std::string> supplierBillNumber{};
  std::optional<std::string> supplierBillDate{};
  std::optional<std::string> cashCustomerName{};
  std::optional<std::string> cashCustomerPhone{};
  std::optional<std::string> billingAddress{};
  std::optional<std::string> shippingAddress{};
  std::optional<std::string> placeOfSupply{};       // two-digit state code; null: worked out
  bool roundOff = true;
  std::map<std::string, std::string> customFields{};
  std::optional<std::string> notes{};
  std::optional<std::string> salesmanId{};
  std::optional<std::string> referrerId{};
  std::int64_t commissionPaise = 0;
  std::optional<std::string> godownId{};
  std::optional<std::string> firmId{};              // null: the repository's current firm
  domain::billing::Transport transport{};
  domain::medicines::Prescription prescription{};
  std::int64_t pointsRedeemed = 0;
  std::optional<TdsTcsChoice> tdsTcs{};
  std::int64_t receivedNowPaise = 0;
  std::string receivedMode = "cash";
  std::optional<std::string> receivedAccountId{};
  std::vector<PaymentPart> receivedParts{};
};

}  // namespace tamvio::data::repositories
