/*
 * Saves a draft as a bill through the repository, creating the party and products it needs on the
 * way. partyFor settles the party id, productsFor maps typed rows to product ids, and requestFor
 * gathers everything about the bill except its lines. makeBill runs them in that order, because
 * the lines need the product ids and the request needs the party. The draft is only read, and no
 * transaction is opened or closed here.
 */
#include "features/bill/rules/bill_making.h"

#include <algorithm>
#include <map>

#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"
#include "domain/billing/bill_fields.h"
#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_money.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/rules/save_rules.h"

namespace tamvio::features::billpage {

namespace {

using data::repositories::BillingRepository;
using data::repositories::BillRequest;

std::optional<std::string> partyFor(BillingRepository& repository, const BillDraft& draft, const BillMaking& making) {
  if (draft.partyId) return draft.partyId;
  // Without a party the bill is still made; requestFor then sends the typed name and phone as the
  // cash customer's.
  if (!partyFromName(draft, making.owedPaise)) return std::nullopt;
  const std::string name = core::trim(draft.nameText);
  const std::string key = nameKey(name);
  // The first party with the same key is used as it stands. The typed phone and address go only
  // into a new party.
  for (const auto& row : making.parties()) {
    if (nameKey(row.party.name) == key) return row.party.id;
  }
  data::repositories::PartyOptions options;
  const std::string address = core::trim(draft.billingAddressText);
  if (!address.empty()) options.address = address;
  options.type = draft.supplierSide() ? "supplier" : "customer";
  const std::string phone = core::trim(draft.phoneText);
  // A blank phone is passed as none, not as empty text.
  return repository.parties().addParty(name, phone.empty() ? std::nullopt : std::optional<std::string>(phone), options);
}

std::map<const BillRow*, std::string> productsFor(BillingRepository& repository, const BillDraft& draft,
                                                  const BillMaking& making) {
  // Keyed by the address of the draft's rows, so the rows must stay in place until draft.lines has
  // used the map.
  std::map<const BillRow*, std::string> made;
  const std::vector<BillRow*> typed = draft.typed();
  if (typed.empty() || !typedBecomesProduct(draft, making.editRights)) return made;
  std::map<std::string, std::string> byKey;
  // When two products share a key, try_emplace keeps the first one listed.
  for (const auto& item : making.items()) byKey.try_emplace(nameKey(item.item.name), item.item.id);
  const auto rates = making.taxRates();
  const bool includes = draft.includesTax();
  // The purchase price is recorded on a new product only when the user's rights include
  // "purchases".
  const bool costs = std::ranges::find(making.editRights, "purchases") != making.editRights.end();
  for (const BillRow* row : typed) {
    const std::string name = core::trim(row->typedName);
    const std::string key = nameKey(name);
    // A product already known by this key is linked without changing its price, unit or tax rate.
    if (const auto found = byKey.find(key); found != byKey.end()) {
      made[row] = found->second;
      continue;
    }
    data::repositories::NewItem item;
    item.name = name;
    item.unit = row->unitName();
    // On the supplier side the row's price is what was paid, so a typed new sale price takes
    // precedence over it.
    item.salePricePaise = draft.supplierSide() && row->newSalePaise ? *row->newSalePaise : row->pricePaise;
    for (const auto& rate : rates) {
      // Rows hold a rate, not an id, so the first active tax rate with the same basis points is
      // taken; with no match the product gets no tax rate id.
      if (rate.isActive && rate.rateBp == row->taxRateBp) {
        item.taxRateId = rate.id;
        break;
      }
    }
    item.trackStock = typedProductsTrackStock;
    // The draft's tax setting describes the purchase price on the supplier side, so it is stored
    // with that price below, while the sale price is marked as including tax.
    item.priceIncludesTax = draft.supplierSide() ? true : includes;
    if (draft.supplierSide() && costs) {
      item.extra["purchase_price_paise"] = row->pricePaise;
      item.extra["purchase_price_includes_tax"] = includes;
    }
    const std::string id = repository.items().addItem(item);
    // Lets later rows find the new product: two rows typed with one name make one product, with
    // the first row's unit, price and rate.
    byKey[key] = id;
    made[row] = id;
  }
  return made;
}

BillRequest requestFor(const BillDraft& draft, const BillMaking& making, const std::optional<std::string>& party) {
  const auto& business = making.business;
  BillRequest request;
  request.type = std::string(domain::documents::codeOf(draft.kind));
  request.partyId = party;
  // This is 0 while editing and for kinds that carry no money, so such a request records no new
  // payment.
  request.receivedNowPaise = paidNow(draft, making.owedPaise);
  // Needs at least one payment row on the draft; the first one gives the mode and account of the
  // whole payment.
  request.receivedMode = draft.payments.front()->mode;
  request.receivedAccountId = draft.payments.front()->accountId;
  if (draft.split()) {
    for (const auto& [payment, amount] :
         draft.paymentParts(request.receivedNowPaise).value_or(std::vector<PaymentShare>{})) {
      request.receivedParts.push_back({payment->mode, amount, payment->accountId});
    }
  }
  request.notes = draft.notes;
  request.date = draft.date;
  request.dueDate = dueDateFor(draft, business ? business->paymentTermsDays : std::nullopt, making.today);
  if (draft.kind == DocumentKind::quotation || draft.kind == DocumentKind::saleOrder)
    request.validUntil = draft.validUntil;
  request.sourceDocumentId = draft.fromDocumentId;
  const std::string billNumber = core::trim(draft.supplierBillNumberText);
  if (!billNumber.empty()) request.supplierBillNumber = billNumber;
  request.supplierBillDate = draft.supplierBillDate;
  if (!party) {
    request.cashCustomerName = draft.nameText;
    request.cashCustomerPhone = draft.phoneText;
  }
  // The address is left out only when there is a party and the box still holds, apart from outer
  // spaces, what was filled in from that party. A changed or emptied box is sent, and a bill
  // without a party always sends it.
  if (!(party && core::trim(draft.billingAddressText) == core::trim(draft.filledBillingAddress.value_or("")))) {
    request.billingAddress = draft.billingAddressText;
  }
  if (!draft.supplierSide()) request.shippingAddress = draft.shippingAddressText;
  request.roundOff = draft.roundOff;
  request.placeOfSupply = draft.placeOfSupply;
  if (business) {
    std::vector<std::string> keys;
    // Only the slots the business has set up for this kind of document are asked for, so text
    // carried over from another kind is not requested by mistake.
    const auto fields = domain::billing::BillFields::forKind(domain::billing::BillFields::parse(business->billFields),
                                                             domain::documents::codeOf(draft.kind));
    for (const auto& [slot, field] : fields) keys.push_back(slot);
    for (auto& [slot, value] : draft.fieldValues(keys)) request.customFields[slot] = value;
  }
  request.salesmanId = making.salesmanId;
  // A referrer and commission go on a sale only, even if the draft holds them for another kind.
  if (draft.kind == DocumentKind::sale) {
    request.referrerId = draft.referrerId;
    request.commissionPaise = commission(draft, making.subtotalPaise, referrersOf(making.parties()));
  }
  request.firmId = making.firmId;
  if (godownKind(draft.kind)) {
    request.godownId = making.godownId;
    request.transport = draft.transport;
  }
  if (draft.kind == DocumentKind::sale) request.prescription = draft.prescription;
  // Points belong to a party's balance, so a sale without a party sends none.
  if (draft.kind == DocumentKind::sale && party) request.pointsRedeemed = draft.pointsRedeemed;
  // With nothing withheld the whole choice is left out, even if the draft has a rate selected.
  if (making.withheldPaise >= 1) {
    request.tdsTcs =
        data::repositories::TdsTcsChoice{draft.withholdRateId, draft.withholdMilliPct, making.withheldPaise};
  }
  request.editing = draft.editing;
  return request;
}

}  // namespace

std::string makeBill(BillingRepository& repository, const BillDraft& draft, const BillMaking& making) {
  const std::optional<std::string> party = partyFor(repository, draft, making);
  const auto added = productsFor(repository, draft, making);
  // The map supplies the ids of typed rows, so the products must be made before the lines are
  // built.
  const std::vector<data::repositories::BillLine> lines = draft.lines(making.shippingName, added);
  return repository.documents().createBill(lines, requestFor(draft, making, party));
}

}  // namespace tamvio::features::billpage
