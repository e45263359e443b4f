/*
 * Puts a saved invoice and its lines on a BillDraft, either to edit that invoice or to start
 * another document from it. The invoice's own fields go through fillEditing or fillFrom. Its lines
 * go through fillRows, where isChargeLine decides whether a line becomes a row or is handed to
 * takeCharge for the charges and shipping. keepSavedPlace has to run after the party is chosen,
 * since that choice clears what it sets. Storage is not touched here: products arrive through the
 * ProductOf callback.
 */
#include "features/bill/rules/bill_fill.h"

#include <algorithm>
#include <set>

#include "core/int_math.h"
#include "core/json_object.h"
#include "core/quantity.h"
#include "domain/billing/bill_fields.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/row_rules.h"

namespace tamvio::features::billpage {

namespace {

using data::local::Invoice;
using data::local::InvoiceLine;

std::optional<core::JsonObject> detailsOf(const InvoiceLine& line) {
  if (!line.details) return std::nullopt;
  return core::jsonObjectText(*line.details);
}

std::vector<std::string> serialsOf(const InvoiceLine& line) {
  if (!line.serials || line.serials->empty()) return {};
  // Malformed text makes parse throw, which ends fillRows before the draft is touched. Valid JSON
  // of another shape gives no serials instead.
  const auto list = nlohmann::ordered_json::parse(*line.serials);
  std::vector<std::string> serials;
  if (!list.is_array()) return serials;
  for (const auto& serial : list) {
    if (serial.is_string()) serials.push_back(serial.get<std::string>());
  }
  return serials;
}

void copyFieldTexts(BillDraft& draft, const Invoice& invoice) {
  // Writes slot by slot, so a slot the invoice has no value for keeps the text the draft already
  // had.
  for (const auto& [slot, value] : domain::billing::BillFields::values(invoice.customFields)) {
    draft.fieldTexts[slot] = value;
  }
}

// A charge line's amount: its quantity (1 as saved) at its price.
std::int64_t amountOf(const InvoiceLine& line) {
  // Quantities are in thousandths, so the product is divided by 1000: 1000 at 25000 paise gives
  // 25000 paise.
  return core::IntMath::divHalfAway(core::IntMath::product(line.qtyMilli, line.unitPricePaise), 1000);
}

// A charge line back where it came from: the additional charge of the same
// name and kind when the draft offers it, else the shipping.
void takeCharge(BillDraft& draft, const InvoiceLine& line, const ActiveCharges& offered) {
  const core::JsonObject details = detailsOf(line).value_or(core::JsonObject::object());
  const auto pct = details.find("charge_pct");
  // Only an integer charge_pct makes this a percentage charge; then that number, not the line's
  // amount, is restored as its value.
  const bool percent = pct != details.end() && pct->is_number_integer();
  for (const auto& [slot, charge] : offered) {
    // Name and kind must both match, so a fixed charge never lands on a percentage charge of the
    // same name.
    if (charge.name != line.name || charge.percent != percent) continue;
    // A slot filled by an earlier line is passed over. Two saved lines of one name thus fill two
    // offered charges of that name in turn, and a third goes to shipping.
    const bool taken = std::any_of(draft.charges.begin(), draft.charges.end(),
                                   [at = static_cast<int>(slot)](const auto& held) { return held->slot == at; });
    if (taken) continue;
    auto entry = std::make_unique<DraftCharge>();
    entry->slot = static_cast<int>(slot);
    entry->name = charge.name;
    // The saved line's code wins over the set-up's, so a later change of the set-up does not alter
    // it here.
    entry->sac = line.hsnSac ? line.hsnSac : charge.sac;
    entry->percent = percent;
    entry->taxRateBp = line.taxRateBp;
    entry->value = percent ? pct->get<std::int64_t>() : amountOf(line);
    entry->valueText = RowRules::plain(entry->value);
    draft.charges.push_back(std::move(entry));
    return;
  }
  // Added rather than set, because several lines can end up here: 5000 and 2000 paise become 7000.
  // A percentage charge without a match also counts with its amount in paise.
  draft.shippingPaise = core::IntMath::add(draft.shippingPaise, amountOf(line));
  draft.shippingTaxRateBp = line.taxRateBp;
}

}  // namespace

bool isChargeLine(const InvoiceLine& line) {
  const auto details = detailsOf(line);
  if (!details) return false;
  const auto charge = details->find("charge");
  // Only a JSON true counts; a number or a string under "charge" leaves the line a goods line.
  return charge != details->end() && charge->is_boolean() && charge->get<bool>();
}

std::vector<std::string> itemIdsOf(const std::vector<InvoiceLine>& lines) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& line : lines) {
    // The insert stands last so that a charge line never marks an id as seen, which would drop a
    // later goods line with the same id.
    if (line.itemId && !isChargeLine(line) && seen.insert(*line.itemId).second) ids.push_back(*line.itemId);
  }
  return ids;
}

void fillEditing(BillDraft& draft, const Invoice& invoice, const std::string& number,
                 const std::vector<InvoiceLine>& lines) {
  draft.editing = invoice;
  draft.editingNumber = number;
  draft.date = invoice.invoiceDate;
  draft.dueDate = invoice.dueDate;
  // A saved due date is taken as set by hand; without one the flag stays off.
  draft.dueDateByHand = invoice.dueDate.has_value();
  draft.notes = invoice.notes;
  // The switch is inferred from the amounts. A total of 118000 paise with no round-off counts as
  // on, being whole rupees; 118050 with no round-off counts as off.
  draft.roundOff = invoice.roundOffPaise != 0 || invoice.totalPaise % 100 == 0;
  draft.salesmanId = invoice.salesmanId;
  // Marked as chosen even when the saved id is none, so "no salesman" is itself a choice. The
  // godown and firm below work the same way.
  draft.salesmanChosen = true;
  draft.referrerId = invoice.referrerId;
  // With a referrer even a saved commission of 0 is kept as typed; without one there is none.
  draft.typedCommission = invoice.referrerId ? std::optional(invoice.commissionPaise) : std::nullopt;
  draft.godownId = invoice.godownId;
  draft.godownChosen = true;
  draft.firmId = invoice.firmId;
  draft.firmChosen = true;
  draft.transport = domain::billing::Transport::parse(invoice.transport);
  draft.prescription = domain::medicines::Prescription::parse(invoice.prescription);
  // A purchase keeps its withheld tax in the tcs fields and any other kind in the tds fields, so
  // the rate, percentage and amount must all follow this one flag.
  const bool tcs = domain::documents::findDocumentKind(invoice.type) == DocumentKind::purchase;
  const std::int64_t withheld = tcs ? invoice.tcsPaise : invoice.tdsPaise;
  draft.withholdRateId = tcs ? invoice.tcsRateId : invoice.tdsRateId;
  draft.withholdMilliPct = tcs ? invoice.tcsMilliPct : invoice.tdsMilliPct;
  // A saved 0 becomes none, not a typed 0, so withholding() then works the amount out from the
  // percentage.
  draft.withholdPaise = withheld != 0 ? std::optional(withheld) : std::nullopt;
  draft.withholdChosen = true;
  draft.supplierBillDate = invoice.supplierBillDate;
  draft.validUntil = invoice.validUntil;
  // The draft has one tax setting for all its rows, taken from the first line; without lines it
  // stays unset.
  draft.pricesIncludeTax = lines.empty() ? std::nullopt : std::optional(lines.front().priceIncludesTax);
  draft.nameText = invoice.cashCustomerName.value_or("");
  draft.phoneText = invoice.cashCustomerPhone.value_or("");
  draft.billingAddressText = invoice.billingAddress.value_or("");
  draft.shippingAddressText = invoice.shippingAddress.value_or("");
  draft.supplierBillNumberText = invoice.supplierBillNumber.value_or("");
  copyFieldTexts(draft, invoice);
}

void keepSavedPlace(BillDraft& draft, const Invoice& invoice) {
  draft.placeOfSupply = invoice.placeOfSupply;
  draft.pointsRedeemed = invoice.pointsRedeemed;
}

void fillFrom(BillDraft& draft, const Invoice& source, const std::vector<InvoiceLine>& lines) {
  // Dates, withheld tax, referrer and the editing fields are not carried over, so the draft stays
  // a document of its own.
  draft.cash = !source.partyId.has_value();
  draft.pricesIncludeTax = lines.empty() ? std::nullopt : std::optional(lines.front().priceIncludesTax);
  draft.notes = source.notes;
  draft.salesmanId = source.salesmanId;
  draft.salesmanChosen = true;
  draft.transport = domain::billing::Transport::parse(source.transport);
  draft.firmId = source.firmId;
  draft.firmChosen = true;
  draft.godownId = source.godownId;
  draft.godownChosen = true;
  draft.billingAddressText = source.billingAddress.value_or("");
  draft.shippingAddressText = source.shippingAddress.value_or("");
  copyFieldTexts(draft, source);
  if (!source.partyId) {
    draft.partyId.reset();
    draft.nameText = source.cashCustomerName.value_or("");
    draft.phoneText = source.cashCustomerPhone.value_or("");
  }
}

void fillRows(BillDraft& draft, const std::vector<InvoiceLine>& lines, const ProductOf& productOf,
              const ActiveCharges& charges, const RowsFrom& from) {
  // Every line is read before the draft changes: a line that cannot be read
  // leaves the draft as it was, never with only the rows before it.
  BillDraft read(draft.cash, draft.kind, draft.tab);
  // Drops any row a new draft may start with, so that only rows made from the lines are moved over
  // at the end.
  read.rows.clear();
  const bool challan = !from.editing && from.sourceKind == DocumentKind::deliveryChallan;
  for (const auto& line : lines) {
    // Checked before the pending quantities, so charges carry over even when their line id has
    // nothing pending.
    if (isChargeLine(line)) {
      takeCharge(read, line, charges);
      continue;
    }
    std::int64_t qty = line.qtyMilli;
    // For a source with pending quantities the row takes what is left: a line of 10000 with 4000
    // pending gives 4000. A line that is absent from the map or has less than 1 left makes no row.
    if (!from.editing && from.pending) {
      const auto found = from.pending->find(line.id);
      qty = found == from.pending->end() ? 0 : found->second;
      if (qty < 1) continue;
    }
    auto row = std::make_unique<BillRow>(line.itemId ? productOf(*line.itemId) : std::nullopt);
    if (from.editing) row->lineId = line.id;
    row->typedName = line.name;
    row->hsnSac = line.hsnSac;
    row->unitSizeMilli = line.unitSizeMilli;
    row->qtyMilli = qty;
    row->pricePaise = line.unitPricePaise;
    row->taxRateBp = line.taxRateBp;
    // An edited line keeps its own link, batch and serials. A row made from a delivery challan
    // points at the challan's line and takes its serials but no batch; rows from other sources get
    // none of these.
    if (from.editing) {
      row->sourceLineId = line.sourceLineId;
      row->batchId = line.batchId;
      row->serials = serialsOf(line);
    } else if (challan) {
      row->sourceLineId = line.id;
      row->serials = serialsOf(line);
    }
    row->priceByHand = true;
    row->discountByHand = true;
    // The discount shrinks with the quantity: 1000 paise on 10000, with 4000 pending, gives 1000 *
    // 4000 / 10000 = 400. A saved quantity of 0 keeps the discount whole, which also avoids
    // dividing by zero.
    if (line.discountPaise != 0) {
      const std::int64_t discount =
          qty == line.qtyMilli || line.qtyMilli == 0
              ? line.discountPaise
              : core::IntMath::divHalfAway(core::IntMath::product(line.discountPaise, qty), line.qtyMilli);
      row->discount = domain::billing::LineDiscount{.percent = false, .value = discount};
    }
    row->details = detailsOf(line);
    row->productText = line.name;
    row->qtyText = core::Quantity::format(qty);
    row->priceText = RowRules::plain(line.unitPricePaise);
    RowRules::showDiscount(*row);
    read.rows.push_back(std::move(row));
  }
  // From here on nothing is parsed or looked up; the finished parts replace the draft's old ones
  // together.
  draft.rows = std::move(read.rows);
  draft.charges = std::move(read.charges);
  draft.shippingPaise = read.shippingPaise;
  draft.shippingTaxRateBp = read.shippingTaxRateBp;
}

}  // namespace tamvio::features::billpage
