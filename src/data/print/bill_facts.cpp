/*
 * Turns one stored bill with its shop, party and lines into the headings, labelled rows and yes/no
 * answers that a print layout needs. The constructor fixes the firm and GST flags once, and the
 * text methods then read the bill, the shop settings and those flags. Most optional text passes
 * two gates, a show key that is on and a value that is present and not empty. Parsed settings,
 * columns, goods lines and show answers are worked out on first use and kept in a cache that const
 * methods fill, so an answer does not change after it has first been asked for.
 */
#include "data/print/bill_facts.h"

#include <algorithm>
#include <array>

#include "domain/places/places.h"
#include "core/text.h"
#include "data/print/bill_facts_cache.h"
#include "domain/billing/bill_fields.h"
#include "domain/billing/document_names.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/billing/transport.h"
#include "domain/medicines/prescription.h"
#include "domain/printing/more_details.h"
#include "domain/printing/print_show.h"
#include "domain/printing/table_columns.h"
#include "domain/service/warranty.h"

namespace tamvio::data::print {

namespace printing = domain::printing;

namespace {

// An optional text that is there and not empty.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// The show keys answered from the table's columns rather than the switches.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& columnGroups() {
  // Each show key on the left is on when at least one of the column keys on its right is shown:
  // "discount" is on with only "discount_pct" in the table, and "custom_fields" with any one of
  // the six fields. A key not listed here is answered from the print switches instead.
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> groups{
      {"sno", {"sno"}},
      {"hsn", {"hsn"}},
      {"unit", {"unit"}},
      {"mrp", {"mrp"}},
      {"discount", {"discount", "discount_pct"}},
      {"gst", {"gst_pct", "gst_amt"}},
      {"description", {"description"}},
      {"batch", {"batch"}},
      {"expiry", {"expiry"}},
      {"model_no", {"model_no"}},
      {"serials", {"serials"}},
      {"custom_fields", {"field_1", "field_2", "field_3", "field_4", "field_5", "field_6"}},
  };
  return groups;
}

const char* const separatorDot = "  \xC2\xB7  ";  // two spaces, a middle dot, two spaces

}  // namespace

// The bill is moved into `input_` first, so the shop's saved print settings must be read through
// `input_` and not from `detail`, which is already moved from. They are parsed only when the
// caller passes no setup of its own.
BillFacts::BillFacts(repositories::BillDetail detail, bool thermal, std::optional<printing::PrintSetup> setup)
    : input_(std::make_shared<const repositories::BillDetail>(std::move(detail))),
      thermal_(thermal),
      setup_(setup ? std::move(*setup) : printing::PrintSetup::parse(input_->shop.printSettings)),
      cache_(std::make_shared<Cache>()) {
  // The order of these assignments matters: `gstShop_` needs `firmCharged_`, and the show() calls
  // for `money_` read `gstShop_` and cache their answers. Asking show() any earlier would store an
  // answer made from an unset flag.
  firmCharged_ = firmBill() && !supplierSide() && invoiceTax() > 0;
  // A firm's own bill that carries tax prints as a GST bill even when the shop's mode is not
  // "regular". Supplier-side documents do not cause this, whatever tax they hold.
  gstShop_ = input_->shop.gstMode == "regular" || firmCharged_;
  firmName_ = firmBill() && setup_.billName == printing::BillName::firm;
  bothNames_ = firmBill() && setup_.billName == printing::BillName::both;
  money_ = printing::PrintMoney{show("decimals"), show("grouping"), "\xE2\x82\xB9"};
}

// Tests only that a firm id is there; an empty id text would still count as a firm bill.
bool BillFacts::firmBill() const { return inv().firmId.has_value(); }

// Total tax in paise over the three stored amounts: CGST 900 and SGST 900 with no IGST give 1800.
std::int64_t BillFacts::invoiceTax() const { return inv().cgstPaise + inv().sgstPaise + inv().igstPaise; }

bool BillFacts::cancelled() const { return inv().status == "cancelled"; }

// A bill whose kind is not known counts as not supplier-side, so its party is headed "Bill to".
bool BillFacts::supplierSide() const { return kind() && domain::documents::isPurchaseSide(*kind()); }

bool BillFacts::carriesMoney() const { return kind() && domain::documents::traitsOf(*kind()).carriesMoney; }

const domain::products::ProductSettings& BillFacts::product() const {
  if (!cache_->product)
    cache_->product =
        domain::products::ProductSettings::fromJson(input_->shop.itemCustomFields, input_->shop.itemSettings);
  return *cache_->product;
}

// The columns depend on the product settings as well as the print setup, so the first call here
// also fills the product cache.
const std::vector<printing::TableColumn>& BillFacts::columns() const {
  if (!cache_->columns) cache_->columns = setup_.tableColumns(product());
  return *cache_->columns;
}

const std::vector<std::optional<std::string>>& BillFacts::fieldNames() const {
  if (!cache_->fieldNames) cache_->fieldNames = printing::TableColumns::fieldNamesOf(input_->shop.itemCustomFields);
  return *cache_->fieldNames;
}

// The bill's lines without its charges, in their original order. The lines are copied once into
// the cache, and later calls return that same list.
const std::vector<BillFacts::Line>& BillFacts::goods() const {
  if (!cache_->goods) {
    std::vector<Line> lines;
    for (const Line& line : input_->lines) {
      if (!isCharge(detailsOf(line))) lines.push_back(line);
    }
    cache_->goods = std::move(lines);
  }
  return *cache_->goods;
}

// A column that is switched off still counts as shown when it is locked for this bill's GST state.
bool BillFacts::shownColumn(const printing::TableColumn& column) const {
  return column.on || printing::TableColumns::locked(column.key, gstShop_);
}

// Answers from the cache, then from the column groups, then from the thermal or regular switches.
// A group with no matching column in the table stays false.
bool BillFacts::show(std::string_view key) const {
  if (const auto found = cache_->show.find(key); found != cache_->show.end()) return found->second;
  bool answer = false;
  const auto& groups = columnGroups();
  const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == key; });
  if (group != groups.end()) {
    // Column groups follow the table, so a layout never prints a heading
    // for columns that are switched off.
    for (const auto& column : columns()) {
      const auto& keys = group->second;
      if (std::find(keys.begin(), keys.end(), column.key) != keys.end() && shownColumn(column)) answer = true;
    }
  } else {
    const auto& switches = thermal_ ? setup_.thermal.show : setup_.regular.show;
    answer = printing::PrintShow::on(key, switches, setup_.regular.design, gstShop_, setup_.thermal.design, thermal_);
  }
  // The key is copied into an owned string because the caller's view may not live as long as the
  // cache.
  cache_->show.emplace(std::string(key), answer);
  return answer;
}

std::string BillFacts::standardTitle() const {
  static const std::array<std::pair<std::string_view, std::string_view>, 8> titles{{
      {"purchase", "PURCHASE BILL"},
      {"quotation", "QUOTATION"},
      {"purchase_order", "PURCHASE ORDER"},
      {"proforma", "PROFORMA INVOICE"},
      {"sale_order", "SALE ORDER"},
      {"credit_note", "CREDIT NOTE"},
      {"debit_note", "DEBIT NOTE"},
      {"delivery_challan", "DELIVERY CHALLAN"},
  }};
  // The types listed above have a fixed title whatever the GST mode; the code below is reached by
  // the others, such as a sale.
  for (const auto& [kind, text] : titles)
    if (inv().type == kind) return std::string(text);
  // A taxed firm bill in a composition shop has `gstShop_` set, so it is titled "TAX INVOICE" and
  // not "BILL OF SUPPLY".
  const std::string mode = gstShop_ ? "regular" : input_->shop.gstMode;
  if (mode == "regular") return "TAX INVOICE";
  if (mode == "composition") return "BILL OF SUPPLY";
  return thermal_ ? "BILL" : "BILL OF SUPPLY";
}

std::string BillFacts::title() const {
  const auto& settings = input_->shop.transactionSettings;
  // This setting wins over the titles looked up below, but only for a sale with a tax total of
  // exactly 0.
  if (kind() == domain::documents::DocumentKind::sale && invoiceTax() == 0 &&
      domain::billing::DocumentNames::billOfSupplyNoTax(settings))
    return "BILL OF SUPPLY";
  return domain::billing::DocumentNames::title(settings, inv().type, standardTitle());
}

std::vector<std::string> BillFacts::pageHeading() const {
  return {shopName(), title() + "  No. " + input_->summary.billNumber, "Date: " + date(inv().invoiceDate)};
}

std::string BillFacts::shopName() const {
  const auto& shop = input_->shop;
  // With only the firm's name wanted, the legal name is passed over; otherwise it comes first and
  // the plain name is the fallback.
  if (firmName_) return shop.name;
  return present(shop.legalName) ? *shop.legalName : shop.name;
}

// When both names are printed the heading carries the legal name, but the signature still takes
// `shop.name`.
std::string BillFacts::signatoryName() const { return bothNames_ ? input_->shop.name : shopName(); }

std::vector<std::string> BillFacts::shopLines() const {
  const auto& shop = input_->shop;
  std::vector<std::string> lines;
  // Without a legal name the heading already shows `shop.name`, so the comparison keeps it from
  // printing twice.
  if (bothNames_ && shop.name != shopName()) lines.push_back(shop.name);
  if (show("tagline") && present(shop.tagline)) lines.push_back(*shop.tagline);
  if (show("address")) {
    if (auto line = domain::places::addressLine(shop.address, shop.pincode)) lines.push_back(std::move(*line));
  }
  std::vector<std::string> contacts;
  if (show("phone") && present(shop.phone)) contacts.push_back("Phone: " + *shop.phone);
  if (show("email") && present(shop.email)) contacts.push_back("Email: " + *shop.email);
  lines.push_back(core::join(contacts, separatorDot));
  if (show("gstin") && present(shop.gstin)) {
    std::string line = "GSTIN: " + *shop.gstin;
    if (gstShop_ && present(shop.stateCode))
      line += std::string(separatorDot) + "State: " + domain::places::stateName(shop.stateCode) + " (" +
              *shop.stateCode + ")";
    lines.push_back(std::move(line));
  }
  if (show("more_details"))
    lines.push_back(core::join(printing::MoreDetails::printed(shop.moreDetails), separatorDot));
  // The contact and more-details joins give an empty text when they have no parts; dropping those
  // here avoids blank lines in the heading.
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

std::string BillFacts::partyName() const {
  if (input_->party) return input_->party->name;
  if (present(inv().cashCustomerName)) return *inv().cashCustomerName;
  return "Walk-in customer";
}

std::string BillFacts::partyHeading() const { return supplierSide() ? "Supplier" : "Bill to"; }

std::vector<std::string> BillFacts::partyLines() const {
  const auto& party = input_->party;
  std::vector<std::string> lines;
  if (show("party_address")) {
    // An address stored on the bill wins over the party's own, while for the phone below the
    // party's record comes first.
    if (present(inv().billingAddress)) {
      lines.push_back(*inv().billingAddress);
    } else if (party) {
      if (auto line = domain::places::addressLine(party->address, party->pincode)) lines.push_back(std::move(*line));
    }
  }
  if (show("party_phone")) {
    if (party && present(party->phone)) {
      lines.push_back("Phone: " + *party->phone);
    } else if (present(inv().cashCustomerPhone)) {
      lines.push_back("Phone: " + *inv().cashCustomerPhone);
    }
  }
  if (show("party_gstin") && party && present(party->gstin)) lines.push_back("GSTIN: " + *party->gstin);
  // The shipping address and the supplier's bill number have no show key: they print whenever they
  // are filled.
  if (present(inv().shippingAddress)) {
    const auto label = domain::billing::TransactionPrefixes::shippingLabel(input_->shop.transactionSettings);
    lines.push_back((label ? *label : std::string("Ship to")) + ": " + *inv().shippingAddress);
  }
  if (present(inv().supplierBillNumber)) {
    std::string line = "Supplier bill: " + *inv().supplierBillNumber;
    if (present(inv().supplierBillDate)) line += " dated " + date(*inv().supplierBillDate);
    lines.push_back(std::move(line));
  }
  return lines;
}

LabelledValues BillFacts::details() const {
  const auto& summary = input_->summary;
  LabelledValues rows{{"Bill No.", summary.billNumber}, {"Date", date(inv().invoiceDate)}};
  if (present(inv().validUntil)) rows.emplace_back("Valid until", date(*inv().validUntil));
  if (show("due_date") && present(inv().dueDate)) rows.emplace_back("Due date", date(*inv().dueDate));
  if (show("place_of_supply") && gstShop_ && present(inv().placeOfSupply))
    rows.emplace_back("Place of supply",
                      domain::places::stateName(inv().placeOfSupply) + " (" + *inv().placeOfSupply + ")");
  // Only return notes name the bill they are made against, and its date is added only when known.
  if (kind() && domain::documents::traitsOf(*kind()).returnNote && present(summary.sourceNumber)) {
    std::string against = *summary.sourceNumber;
    if (present(summary.sourceDate)) against += " dated " + date(*summary.sourceDate);
    rows.emplace_back("Against", std::move(against));
  }
  for (auto& row : customFields()) rows.push_back(std::move(row));
  for (auto& row : domain::billing::Transport::parse(inv().transport).printed()) rows.push_back(std::move(row));
  for (auto& row : domain::medicines::Prescription::parse(inv().prescription).printed()) rows.push_back(std::move(row));
  return rows;
}

LabelledValues BillFacts::customFields() const {
  using domain::billing::BillFields;
  // The field definitions come from the shop and the values from this bill.
  return BillFields::printed(BillFields::parse(input_->shop.billFields), BillFields::values(inv().customFields));
}

// The dates printed by the methods here pass through this one function, so they share one format.
std::string BillFacts::date(std::string_view isoDate) { return domain::service::Warranty::show(isoDate); }

std::optional<std::string> BillFacts::notes() const {
  if (!show("notes") || !present(inv().notes)) return std::nullopt;
  // The same stored text is labelled "Reason" on a return note and "Note" on other documents.
  const bool note = kind() && domain::documents::traitsOf(*kind()).returnNote;
  return std::string(note ? "Reason" : "Note") + ": " + *inv().notes;
}

std::optional<std::string> BillFacts::terms() const {
  if (!show("terms") || !present(input_->shop.billTerms)) return std::nullopt;
  return input_->shop.billTerms;
}

std::vector<std::string> BillFacts::bankLines() const {
  const auto& shop = input_->shop;
  std::vector<std::string> lines;
  // A bank name or an account number is needed for the block to print; an IFSC alone gives no
  // lines.
  if (!show("bank") || !(present(shop.bankName) || present(shop.bankAccount))) return lines;
  if (present(shop.bankName)) lines.push_back("Bank: " + *shop.bankName);
  if (present(shop.bankAccount)) lines.push_back("A/c No.: " + *shop.bankAccount);
  if (present(shop.bankIfsc)) lines.push_back("IFSC: " + *shop.bankIfsc);
  return lines;
}

std::optional<std::string> BillFacts::paidBy() const {
  if (!show("payment_mode") || input_->paymentModes.empty()) return std::nullopt;
  std::vector<std::string> modes;
  // Any mode other than "upi" and "bank" reads as cash, so "upi" and "cash" give "Paid by: UPI,
  // Cash".
  for (const std::string& mode : input_->paymentModes)
    modes.emplace_back(mode == "upi" ? "UPI" : mode == "bank" ? "Bank" : "Cash");
  return "Paid by: " + core::join(modes, ", ");
}

std::optional<std::string> BillFacts::billedBy() const {
  if (!present(inv().createdByName)) return std::nullopt;
  return "Billed by " + *inv().createdByName;
}

std::optional<std::string> BillFacts::salesman() const { return input_->salesman; }

}  // namespace tamvio::data::print
