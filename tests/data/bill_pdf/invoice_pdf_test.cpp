/*
 * Checks the UPI payment link built from a bill's details: which amount it asks for, and when
 * there is no link at all. Each case bills one chair for 1000.00, then sets the party, status,
 * paid amount and UPI id before asking for the link. In these cases a link needs a final bill, an
 * amount to ask for and a shop UPI id.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../print/bill_facts_fixture.h"
#include "data/bill_pdf/invoice_pdf.h"

namespace tamvio::data::bill_pdf {
namespace {

using data::print::testing::Bill;
using data::print::testing::goodsLine;

// The link asks for what is still owed, or for a counter sale's whole total.
TEST(InvoicePdfUpiLink, AmountOwedOnAFinalBill) {
  struct Case {
    const char* label;
    bool party;
    std::int64_t paid;
    const char* status;
    const char* upiId;
    std::optional<std::string> amount;  // "am" of the link; none: no link
  };
  // Amounts paid are in paise: 40000 of 100000 leaves a party owing 600.00, while a counter sale
  // asks for 1000.00 whether paid or not.
  const std::vector<Case> cases = {
      {"sale with money due", true, 40000, "final", "sharma@upi", "600.00"},
      {"paid counter sale", false, 100000, "final", "sharma@upi", "1000.00"},
      {"unpaid counter sale", false, 0, "final", "sharma@upi", "1000.00"},
      {"paid sale to a party", true, 100000, "final", "sharma@upi", std::nullopt},
      {"shop without a UPI id", true, 0, "final", nullptr, std::nullopt},
      {"cancelled counter sale", false, 0, "cancelled", "sharma@upi", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bill bill("sale", "none");
    bill.add(goodsLine("Chair", 1000, 100000));
    if (c.party) bill.inv().partyId = "party-1";
    bill.inv().status = c.status;
    bill.detail.summary.paidPaise = c.paid;
    if (c.upiId) bill.detail.shop.upiId = c.upiId;
    const auto link = InvoicePdf::upiLink(bill.detail);
    if (!c.amount) {
      EXPECT_EQ(link, std::nullopt);
      continue;
    }
    EXPECT_EQ(link, "upi://pay?pa=sharma%40upi&pn=Sharma+Stores&am=" + *c.amount + "&cu=INR&tn=INV-0012");
  }
}

}  // namespace
}  // namespace tamvio::data::bill_pdf
