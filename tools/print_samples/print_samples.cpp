/*
 * Builds a sample sale, statement, payment receipt and salary slip in memory from fixed values.
 * shop() goes into each of these documents and party() into all but the salary slip, so a change
 * there shows across them. For a sale, line() works out one line's tax and add() appends it while
 * summing the bill's totals; rounding has to wait until the last line is in. The sale's total of
 * 229500 paise is written again by hand in statement() and paymentReceipt(), so a change to the
 * items or the packing charge must be carried there.
 */
#include "print_samples.h"

#include <array>
#include <cstdint>

#include "core/moment.h"

namespace tamvio::print_samples {
namespace {

namespace local = data::local;
namespace repositories = data::repositories;

// Quantities are in thousandths of a unit, prices in paise before tax and rates in hundredths of a
// percent: 2000, 45000 and 500 mean 2 bags at ₹450 each with 5 % on top.
struct Item {
  const char* name;
  const char* hsn;
  const char* unit;
  std::int64_t qtyMilli;
  std::int64_t pricePaise;
  std::int64_t rateBp;
};

constexpr std::array<Item, 4> items{{
    {"बासमती चावल 5 kg", "1006", "bag", 2000, 45000, 500},
    {"সরষের তেল 1 L", "1514", "btl", 3000, 18000, 500},
    {"ઘઉંનો લોટ 10 kg", "1101", "bag", 1000, 42000, 500},
    {"Surf Excel Easy Wash 1 kg", "3402", "pcs", 2000, 13500, 1800},
}};

// Within the state: the tax in two halves.
local::InvoiceLine line(int position, const char* name, std::int64_t qtyMilli, std::int64_t pricePaise,
                        std::int64_t rateBp) {
  local::InvoiceLine l;
  l.id = "sample-line-" + std::to_string(position);
  l.invoiceId = "sample-bill";
  l.position = position;
  l.name = name;
  // Stays for the packing charge; longSale() overwrites it for goods.
  l.unit = "pcs";
  l.qtyMilli = qtyMilli;
  l.unitSizeMilli = 1000;
  l.unitPricePaise = pricePaise;
  l.taxRateBp = rateBp;
  // The price is for 1000 thousandths, hence the division: 2000 * 45000 / 1000 = 90000 paise.
  // Multiplying first keeps part units, which dividing first would cut off.
  l.taxablePaise = qtyMilli * pricePaise / 1000;
  // 10000 basis points make the whole: 90000 * 500 / 10000 = 4500 paise, any fraction of a paisa
  // dropped.
  const std::int64_t tax = l.taxablePaise * rateBp / 10000;
  l.cgstPaise = tax / 2;
  // Takes what the first half leaves, so the two add up to the tax even when it is odd: 4501
  // splits into 2250 and 2251.
  l.sgstPaise = tax - tax / 2;
  l.totalPaise = l.taxablePaise + tax;
  return l;
}

// Lines go in through here so that the totals keep matching them. The amounts are read before the
// line is moved into the list.
void add(repositories::BillDetail& bill, local::InvoiceLine l) {
  auto& invoice = bill.summary.invoice;
  invoice.subtotalPaise += l.taxablePaise;
  invoice.cgstPaise += l.cgstPaise;
  invoice.sgstPaise += l.sgstPaise;
  invoice.totalPaise += l.totalPaise;
  bill.lines.push_back(std::move(l));
}

// A positive amount raises the balance, as a bill does, and a negative one lowers it, as a payment
// does.
repositories::StatementRow entry(const char* date, const char* type, const char* reference, std::int64_t paise) {
  return {.date = date, .sourceType = type, .sourceId = {}, .reference = reference, .amountPaise = paise};
}

local::StaffPayment staffPayment(const char* id, const char* kind, std::optional<std::string> month,
                                 const char* paidOn, std::int64_t paise, const char* mode,
                                 std::int64_t fromAdvance = 0) {
  local::StaffPayment p;
  p.id = id;
  p.staffId = "sample-staff";
  p.kind = kind;
  p.month = std::move(month);
  p.paidOn = paidOn;
  p.amountPaise = paise;
  p.advanceDeductedPaise = fromAdvance;
  p.mode = mode;
  p.status = "active";
  return p;
}

}  // namespace

local::BusinessData shop() {
  local::BusinessData b;
  b.id = "sample-business";
  b.name = "श्री गणेश किराना स्टोर";
  b.phone = "98250 12345";
  b.address = "14, Relief Road, Ahmedabad";
  b.pincode = "380001";
  // The same code stands in party() and in the sale's place of supply, which is what lets line()
  // split the tax in two halves.
  b.stateCode = "24";
  b.gstin = "24AAACG1234F1Z3";
  b.gstMode = "regular";
  b.upiId = "ganeshkirana@okaxis";
  b.email = "ganeshkirana@example.com";
  b.billTerms = "Goods once sold will not be taken back.";
  b.bankName = "State Bank of India";
  b.bankAccount = "30123456789";
  b.bankIfsc = "SBIN0001234";
  return b;
}

local::Party party() {
  local::Party p;
  p.id = "sample-party";
  p.name = "મહેશ પટેલ";
  p.type = "customer";
  p.phone = "99250 67890";
  p.address = "22, Maninagar, Ahmedabad";
  p.pincode = "380008";
  p.stateCode = "24";
  p.gstin = "24ABCPP1234K1Z9";
  return p;
}

repositories::BillDetail longSale(int lines, std::string_view printSettings) {
  repositories::BillDetail bill;
  bill.shop = shop();
  if (!printSettings.empty()) bill.shop.printSettings = std::string(printSettings);
  bill.party = party();
  bill.summary.billNumber = "GK-0042";
  bill.summary.partyName = bill.party->name;
  auto& invoice = bill.summary.invoice;
  invoice.id = "sample-bill";
  invoice.type = "sale";
  invoice.status = "final";
  invoice.seriesId = "sample-series";
  invoice.number = 42;
  invoice.invoiceDate = "2026-03-09";
  invoice.finalizedAt = core::parseMoment("2026-03-09T05:05:00Z");  // 10:35 in India
  invoice.partyId = bill.party->id;
  invoice.placeOfSupply = "24";
  for (int i = 0; i < lines; ++i) {
    // Wraps round the four items: the fifth line (i = 4) is the first item again, with its own
    // position and id.
    const Item& item = items[static_cast<std::size_t>(i) % items.size()];
    local::InvoiceLine l = line(i + 1, item.name, item.qtyMilli, item.pricePaise, item.rateBp);
    l.itemId = "sample-item-" + std::to_string(i % items.size());
    l.hsnSac = item.hsn;
    l.unit = item.unit;
    add(bill, std::move(l));
  }
  local::InvoiceLine packing = line(lines + 1, "Packing", 1000, 2000, 1800);
  packing.details = R"({"charge":true})";
  add(bill, std::move(packing));
  // To whole rupees.
  invoice.roundOffPaise = -(invoice.totalPaise % 100);
  // The remainder is taken off, so a positive total rounds down: the four-item sale comes to
  // 229520, the round-off is -20 and the total 229500.
  invoice.totalPaise += invoice.roundOffPaise;
  bill.summary.paidPaise = 50000;
  bill.paymentModes = {"upi"};
  // The unpaid part of this bill plus 45000 owed from before: 229500 - 50000 + 45000 = 224500.
  bill.partyBalancePaise = invoice.totalPaise - bill.summary.paidPaise + 45000;
  return bill;
}

repositories::BillDetail sale(std::string_view printSettings) {
  return longSale(static_cast<int>(items.size()), printSettings);
}

Statement statement() {
  Statement s{shop(), party(), {}, "2026-03-01", "2026-03-31"};
  s.rows = {
      entry("2026-02-01", "opening", "", 350000),      entry("2026-02-20", "invoice", "GK-0031", 180000),
      entry("2026-03-02", "invoice", "GK-0036", 95000), entry("2026-03-05", "payment", "upi", -300000),
      entry("2026-03-09", "invoice", "GK-0042", 229500), entry("2026-03-09", "payment", "upi", -50000),
      entry("2026-03-20", "payment", "cash", -100000),
  };
  std::int64_t balance = 0;
  // Each row gets the balance after it, so the rows must already be in date order: 350000, 530000,
  // 625000, 325000, 554500, 504500, 404500.
  for (auto& row : s.rows) row.balancePaise = balance += row.amountPaise;
  return s;
}

repositories::PaymentDetail paymentReceipt() {
  repositories::PaymentDetail d;
  d.payment.id = "6b1f3c2e-8a4d-4f10-9c2b-1d2e3f4a5b6c";
  d.payment.partyId = "sample-party";
  d.payment.direction = "in";
  d.payment.mode = "upi";
  d.payment.amountPaise = 300000;
  d.payment.paidOn = "2026-03-05";
  d.payment.reference = "UTR 407112345678";
  d.payment.receiptNumber = "RCPT-0007";
  d.payment.status = "active";
  d.payment.createdByName = "अनिल शर्मा";
  d.party = party();
  d.business = shop();
  // The two bills take 275000 of the 300000 received, which leaves 25000 not set against a bill.
  d.allocations = {{"GK-0031", 180000}, {"GK-0036", 95000}};
  d.partyBalancePaise = 229500;
  return d;
}

// March 2026: 25 present, 2 half days, 1 paid leave, 3 weekly offs at
// ₹18,000 a month; ₹2,000 of an advance taken off the salary paid.
SalarySlip salarySlip() {
  SalarySlip s{shop(), {}, "2026-03", "March 2026"};
  auto& m = s.staffMonth;
  m.staff.id = "sample-staff";
  m.staff.name = "সুমন দাস";
  m.staff.phone = "98980 11223";
  m.staff.payType = "monthly";
  m.staff.ratePaise = 1800000;
  // Units are half days: 25 * 2 + 2 * 1 + 1 * 2 + 3 * 2 = 60 of the month's 62. 1800000 * 60 / 62
  // is about 1741935, cut to whole rupees: 1741900. Nothing here computes it, so change the days
  // and the results together.
  m.salary = {.daysInMonth = 31, .presentDays = 25, .halfDays = 2, .absentDays = 0, .leaveDays = 1,
              .weeklyOffDays = 3, .payableUnits = 60, .salaryPaise = 1741900};
  m.payments = {
      staffPayment("sample-pay-2", "salary", "2026-03", "2026-04-05", 1000000, "upi", 200000),
      staffPayment("sample-pay-1", "advance", std::nullopt, "2026-03-12", 200000, "cash"),
  };
  // The 1000000 paid plus the 200000 taken from the advance. That uses up the whole advance, so
  // the figure below is 0.
  m.salaryPaidPaise = 1200000;
  m.advancePaise = 0;
  return s;
}

}  // namespace tamvio::print_samples
