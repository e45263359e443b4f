#pragma once
// One open, unsaved document of the bill page (a tab) with its rows, payment
// rows and additional charges. Plain values, no Qt: the draft owns the text of
// every box of the page (the grid's cells, the name box, the payment amounts),
// and the screens show those texts and write back what the user types. Rows,
// payments and charges are held by pointer so that a screen may key its
// widgets by their address for as long as they stay in the draft.
//
// Money is paise, quantities thousandths of the row's unit, unit sizes
// thousandths of the item's stock unit, rates and percent discounts basis
// points.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/invoices_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/item_stock.h"
#include "domain/billing/line_discount.h"
#include "domain/billing/transport.h"
#include "domain/documents/document_kind.h"
#include "domain/medicines/prescription.h"

namespace tamvio::features::billpage {

using domain::documents::DocumentKind;

struct BillRow {
  BillRow() = default;
  explicit BillRow(std::optional<data::repositories::ItemStock> chosen) : item(std::move(chosen)) {}

  std::optional<data::repositories::ItemStock> item{};
  std::string typedName{};                 // the product cell's name without a quantity prefix
  std::optional<std::string> hsnSac{};     // none: the product's
  std::int64_t unitSizeMilli = 1000;
  std::optional<std::string> unitOverride{};
  std::optional<std::string> shownUnit{};  // an everyday unit the quantity is typed in
  std::optional<std::int64_t> shownPer{};  // how many shown units make one row unit
  std::int64_t qtyMilli = 1000;
  std::int64_t pricePaise = 0;             // on the draft's tax basis
  bool priceByHand = false;
  std::optional<domain::billing::LineDiscount> discount{};
  bool discountByHand = false;
  std::int64_t taxRateBp = 0;
  std::optional<core::JsonObject> details{};
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};
  std::optional<std::string> sourceLineId{};
  std::optional<std::string> lineId{};
  std::optional<std::int64_t> newSalePaise{};

  // The texts of the row's cells as shown and typed.
  std::string productText{};
  std::string qtyText = "1";
  std::string priceText{};
  std::string discountPctText{};
  std::string discountText{};
  std::string amountText{};

  // No item and a blank typed name.
  bool isEmpty() const;
  // unitOverride, else "pcs" without a product, else the product's unit of the row's size.
  std::string unitName() const;
  // The quantity in thousandths of the item's stock unit; UnitArgumentError
  // for a quantity too large for the unit.
  std::int64_t stockQtyMilli() const;
  // The same, or none where the conversion refuses the quantity.
  std::optional<std::int64_t> stockQtyIfAny() const;
  // None or "" removes the key; an emptied map becomes none.
  void setDetail(const std::string& key, const std::optional<core::JsonObject>& value);
  // The text of a detail cell: made with `initial` the first time a key is
  // asked for, the same text (whatever `initial` is) afterwards.
  std::string& cellText(const std::string& key, const std::string& initial);
  const std::map<std::string, std::string>& cellTexts() const { return cellTexts_; }
  // Forgets every detail cell's text: the next ask makes them afresh.
  void resetCells() { cellTexts_.clear(); }

private:
  std::map<std::string, std::string> cellTexts_;
};

struct BillPayment {
  std::string mode = "cash";  // "cash", "upi" or "bank"
  std::optional<std::string> accountId{};
  std::string amountText{};
};

struct DraftCharge {
  int slot = 0;  // position in the additional-charges set-up
  std::string name{};
  std::optional<std::string> sac{};
  bool percent = false;
  std::int64_t taxRateBp = 0;
  std::int64_t value = 0;  // basis points of a percent charge, else paise
  std::string valueText{};
};

// A payment row and the paise it takes of the money paid now.
using PaymentShare = std::pair<const BillPayment*, std::int64_t>;

// The amounts worked out over the filled rows: each row's net (gross less its
// own discount) and its share of the bill discount and points, in row order.
struct RowAmounts {
  std::vector<const BillRow*> rows;
  std::vector<std::int64_t> nets;
  std::vector<std::int64_t> shares;
  std::int64_t billDiscountPaise = 0;  // the bill discount with the points' value, capped at the nets' sum
};

class BillDraft {
public:
  BillDraft(bool cashSale, DocumentKind documentKind, int tabNumber);

  int tab;
  DocumentKind kind;
  bool cash;
  std::optional<std::string> partyId{};
  std::string nameText{};
  std::string phoneText{};
  std::string billingAddressText{};
  std::optional<std::string> filledBillingAddress{};
  std::string shippingAddressText{};
  std::optional<std::string> filledShippingAddress{};
  std::optional<std::string> placeOfSupply{};
  std::optional<std::string> date{};  // yyyy-MM-dd; none: today
  std::optional<int> paymentTermsDays{};
  bool termsChosen = false;
  std::optional<std::string> dueDate{};
  bool dueDateByHand = false;
  std::optional<bool> pricesIncludeTax{};
  std::vector<std::unique_ptr<BillRow>> rows;
  std::optional<domain::billing::LineDiscount> billDiscount{};
  // The texts of the bill discount boxes and the shipping box as typed, so
  // that a tab shows its own again when it comes back.
  std::string billDiscountPctText{};
  std::string billDiscountText{};
  std::int64_t shippingPaise = 0;
  std::string shippingText{};
  std::int64_t shippingTaxRateBp = 0;
  bool roundOff = true;
  std::optional<std::string> notes{};
  std::vector<std::unique_ptr<BillPayment>> payments;
  std::string paidText{};
  std::string supplierBillNumberText{};
  std::optional<std::string> supplierBillDate{};
  std::optional<std::string> validUntil{};
  std::optional<std::string> fromDocumentId{};
  std::optional<data::local::Invoice> editing{};
  std::optional<std::string> editingNumber{};
  std::vector<std::unique_ptr<DraftCharge>> charges;
  std::optional<std::string> salesmanId{};
  bool salesmanChosen = false;
  std::optional<std::string> referrerId{};
  std::optional<std::int64_t> typedCommission{};
  std::optional<std::string> godownId{};
  bool godownChosen = false;
  std::optional<std::string> firmId{};
  bool firmChosen = false;
  domain::billing::Transport transport{};
  domain::medicines::Prescription prescription{};
  std::int64_t pointsRedeemed = 0;
  std::int64_t pointsValuePaise = 0;
  std::optional<std::string> withholdRateId{};
  std::int64_t withholdMilliPct = 0;
  std::optional<std::int64_t> withholdPaise{};
  bool withholdChosen = false;
  std::map<std::string, std::string> fieldTexts{};  // custom bill fields by slot key "1".."6"

  const domain::documents::DocumentTraits& traits() const { return domain::documents::traitsOf(kind); }
  bool supplierSide() const { return domain::documents::isPurchaseSide(kind); }
  bool carriesMoney() const { return traits().carriesMoney; }
  bool showsMargin() const { return traits().showsMargin; }
  bool split() const { return payments.size() > 1; }
  // pricesIncludeTax, or while undecided: with tax on the customer side, without on the supplier side.
  bool includesTax() const { return pricesIncludeTax.value_or(!supplierSide()); }

  // Rows with an item or a typed name that is not blank, in order.
  std::vector<BillRow*> filled() const;
  // Some row is not empty, or a party is chosen.
  bool started() const;
  // Filled rows without an item, a source line or a saved line.
  std::vector<BillRow*> typed() const;
  // Each payment row's typed amount; 0 for a blank or unreadable text.
  std::vector<std::int64_t> typedPayments() const;
  // How the money paid now spreads over the payment rows; none when the
  // typed amounts do not fit it.
  std::optional<std::vector<PaymentShare>> paymentParts(std::int64_t amountPaise) const;
  // The trimmed, non-blank texts of the given custom field slots.
  std::map<std::string, std::string> fieldValues(const std::vector<std::string>& keys) const;
  // Appends an empty row unless the last row is empty.
  void keepEmptyRow();
  // Puts a new empty row in the place of `row` and hands the old one back
  // (the caller frees it once no widget uses it); null when it is not a row here.
  std::unique_ptr<BillRow> clearRow(const BillRow* row);
  // Takes a row out and hands it back; null when it is not a row here.
  std::unique_ptr<BillRow> removeRow(const BillRow* row);

  // The nets and discount shares of the filled rows. Throws InvalidTaxInput
  // ("amount_too_large", the row's position among the filled rows) for a row
  // that cannot be worked out (see rowTooLarge).
  RowAmounts amounts() const;
  // What createBill takes: the row lines, then shipping, then the charges.
  // `added` names the products made just before saving from typed rows.
  // Throws InvalidTaxInput as amounts() does.
  std::vector<data::repositories::BillLine> lines(
      const std::string& shippingName, const std::map<const BillRow*, std::string>& added = {}) const;
  // The goods value before tax of worked-out amounts, and of the draft now.
  std::int64_t goods(const RowAmounts& worked) const;
  std::int64_t goodsNow() const { return goods(amounts()); }

private:
  std::size_t positionOf(const BillRow* row) const;
};

// A row whose quantity and price cannot be worked out: a line amount above
// what a bill may hold, or a quantity too large for its unit. Such a row gets
// no preview and no line; the grid says so under its cells.
bool rowTooLarge(const BillRow& row);

}  // namespace tamvio::features::billpage
