// The money side of BillFacts: charges, the amounts before and after the
// grand total, the GST summary, the total in words and the sums. Every amount
// comes from the stored bill; nothing is worked out again from prices.
#include <algorithm>

#include "data/print/bill_facts.h"
#include "data/print/bill_facts_cache.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/printing/amount_in_words.h"
#include "domain/tax/gst_states.h"

namespace tamvio::data::print {

namespace {

// Basis points as a percentage: 500 "5", 250 "2.5", 1 "0.01".
std::string basisPointsPercent(std::int64_t bp) {
  // The sign is set aside first because whole-number division would lose it on small values: -50
  // divided by 100 is 0, yet it must print as "-0.5".
  const std::int64_t magnitude = bp < 0 ? -bp : bp;
  std::string text = (bp < 0 ? "-" : "") + std::to_string(magnitude / 100);
  if (const std::int64_t hundredths = magnitude % 100; hundredths != 0) {
    text += '.';
    text += char('0' + hundredths / 10);
    // The tenths digit always prints and the last one only when it is not zero, so 50 hundredths
    // end as ".5" and 1 as ".01".
    if (hundredths % 10 != 0) text += char('0' + hundredths % 10);
  }
  return text;
}

}  // namespace

// Reads all lines of the bill, since goods() leaves charges out. The amount is the taxable one, so
// GST on a charge is not part of it. A charge_pct of 250 adds " (2.5%)" to the label.
const LabelledAmounts& BillFacts::charges() const {
  if (!cache_->charges) {
    LabelledAmounts list;
    for (const Line& line : input_->lines) {
      const auto& details = detailsOf(line);
      if (!isCharge(details)) continue;
      std::string label = line.name;
      if (const auto pct = wholeDetail(details, "charge_pct")) label += " (" + basisPointsPercent(*pct) + "%)";
      list.emplace_back(std::move(label), line.taxablePaise);
    }
    cache_->charges = std::move(list);
  }
  return *cache_->charges;
}

std::string BillFacts::stateTax() const {
  return std::string(domain::tax::GstStates::stateTaxName(inv().placeOfSupply));
}

// Appends to a copy of the cached charges, so calling it again does not add the taxes twice. Round
// off may be negative, hence the test for not zero where the tax amounts are tested for above
// zero.
LabelledAmounts BillFacts::totals() const {
  LabelledAmounts list = charges();
  if (gstShop_) list.emplace_back("Taxable value", inv().subtotalPaise);
  for (auto& tax : taxAmounts()) list.push_back(std::move(tax));
  if (inv().roundOffPaise != 0) list.emplace_back("Round off", inv().roundOffPaise);
  return list;
}

LabelledAmounts BillFacts::afterTotal() const {
  const auto& summary = input_->summary;
  LabelledAmounts list;
  if (carriesMoney() && show("received") && inv().status == "final" && summary.paidPaise > 0)
    list.emplace_back(supplierSide() ? "Paid" : "Received", summary.paidPaise);
  if (carriesMoney() && show("balance") && summary.duePaise() > 0) list.emplace_back("Balance", summary.duePaise());
  if (show("you_saved") && youSaved() > 0) list.emplace_back("You saved", youSaved());
  // Points print whenever some were redeemed, with no show switch. Their value is the count times
  // the point value in the shop's loyalty settings: 50 points at 100 paise are 5000 paise.
  if (inv().pointsRedeemed > 0) {
    const auto loyalty = domain::loyalty::LoyaltySettings::parse(input_->shop.loyaltySettings);
    list.emplace_back("Points used (" + std::to_string(inv().pointsRedeemed) + ")",
                      core::IntMath::mul(inv().pointsRedeemed, loyalty.pointValuePaise));
  }
  if (show("party_balance") && input_->party && input_->partyBalancePaise) {
    // The ledger balance is debit minus credit: a customer in debit owes us,
    // a supplier in credit is owed by us.
    const std::int64_t balance = *input_->partyBalancePaise;
    // The label carries the direction, so amounts are turned positive: a supplier balance of
    // -50000 prints as 50000 due to the supplier. A balance of exactly zero falls into the "Total
    // due" branch on both sides.
    if (supplierSide()) {
      if (balance > 0) {
        list.emplace_back("Advance to supplier", balance);
      } else {
        list.emplace_back("Total due to supplier", -balance);
      }
    } else if (balance < 0) {
      list.emplace_back("Advance with us", -balance);
    } else {
      list.emplace_back("Total due from customer", balance);
    }
  }
  return list;
}

// Groups by code and rate together: two lines of one code at 1800 basis points with taxable 10000
// and 5000 give a single row of 15000, while the same code at 500 gets its own row. Rows keep the
// order in which they first appear on the bill. Taxed charges are included, and lines without a
// rate are left out.
const std::vector<TaxRow>& BillFacts::taxSummary() const {
  if (!cache_->taxSummary) {
    std::vector<TaxRow> rows;
    for (const Line& line : input_->lines) {
      if (line.taxRateBp <= 0) continue;
      const std::string hsn = line.hsnSac.value_or("");
      auto row = std::find_if(rows.begin(), rows.end(),
                              [&](const TaxRow& r) { return r.hsn == hsn && r.rateBp == line.taxRateBp; });
      // Inserting may move the whole vector, so the iterator is taken from the insert itself; the
      // old one must not be used afterwards.
      if (row == rows.end()) row = rows.insert(rows.end(), TaxRow{hsn, line.taxRateBp});
      row->taxable = core::IntMath::add(row->taxable, line.taxablePaise);
      row->cgst = core::IntMath::add(row->cgst, line.cgstPaise);
      row->sgst = core::IntMath::add(row->sgst, line.sgstPaise);
      row->igst = core::IntMath::add(row->igst, line.igstPaise);
    }
    cache_->taxSummary = std::move(rows);
  }
  return *cache_->taxSummary;
}

std::string BillFacts::words() const { return domain::printing::AmountInWords::rupees(inv().totalPaise); }

// Compares the MRP value with the line total, tax included: a quantity of 2000 thousandths at an
// MRP of 12000 paise is worth 24000, so a total of 20000 saves 4000. Lines without an MRP are
// skipped. A line sold above its MRP lowers the sum, and a negative result is returned as 0.
std::int64_t BillFacts::youSaved() const {
  std::int64_t saved = 0;
  for (const Line& line : goods()) {
    const auto mrp = wholeDetail(detailsOf(line), "mrp_paise");
    if (!mrp) continue;
    const std::int64_t mrpValue = roundedQuotient(core::IntMath::product(line.qtyMilli, *mrp), 1000).value_or(0);
    saved = core::IntMath::add(saved, mrpValue - line.totalPaise);
  }
  return saved > 0 ? saved : 0;
}

std::int64_t BillFacts::totalDiscount() const {
  std::int64_t sum = 0;
  for (const Line& line : goods()) sum = core::IntMath::add(sum, line.discountPaise);
  return sum;
}

// Runs over every stored line, so the GST on additional charges is counted too.
std::int64_t BillFacts::lineTax() const {
  std::int64_t sum = 0;
  for (const Line& line : input_->lines) sum = core::IntMath::add(sum, line.cgstPaise + line.sgstPaise + line.igstPaise);
  return sum;
}

std::int64_t BillFacts::totalQtyMilli() const {
  std::int64_t sum = 0;
  for (const Line& line : goods()) sum = core::IntMath::add(sum, line.qtyMilli);
  return sum;
}

// The charges are copied before the taxes are added, which keeps the cached list free of them.
LabelledAmounts BillFacts::rollTotals() const {
  LabelledAmounts list = charges();
  if (gstShop_ && !show("tax_summary")) {
    for (auto& tax : taxAmounts()) list.push_back(std::move(tax));
  }
  return list;
}

LabelledAmounts BillFacts::taxAmounts() const {
  LabelledAmounts list;
  if (inv().cgstPaise > 0) list.emplace_back("CGST", inv().cgstPaise);
  // The label of this amount depends on the place of supply, so it comes from stateTax() instead
  // of being fixed like the other two.
  if (inv().sgstPaise > 0) list.emplace_back(stateTax(), inv().sgstPaise);
  if (inv().igstPaise > 0) list.emplace_back("IGST", inv().igstPaise);
  return list;
}

std::optional<LabelledAmount> BillFacts::receivable() const {
  if (cancelled()) return std::nullopt;  // a cancelled bill is owed nothing
  // Both conditions are needed for the amount due; a sale that is not yet final shows its full
  // total.
  const bool due = carriesMoney() && inv().status == "final";
  return LabelledAmount{supplierSide() ? "Payable" : "Receivable", due ? input_->summary.duePaise() : inv().totalPaise};
}

}  // namespace tamvio::data::print
