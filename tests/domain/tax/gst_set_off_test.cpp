/*
 * Checks how input tax credit is set against the tax due under the three GST heads, with the rest
 * paid in cash. Each result is flattened into one string, so a row compares the whole split and
 * the credit left at once.
 */
#include "domain/tax/gst_set_off.h"

#include <gtest/gtest.h>

namespace tamvio::domain::tax {
namespace {

std::string text(const SetOffHead& h) {
  return std::to_string(h.duePaise) + "=" + std::to_string(h.fromIgstPaise) + "+" + std::to_string(h.fromCgstPaise) +
         "+" + std::to_string(h.fromSgstPaise) + "+" + std::to_string(h.cashPaise);
}

// The heads as "due=fromIgst+fromCgst+fromSgst+cash" and the credit left.
std::string text(const GstSetOff& s) {
  return "I " + text(s.igst) + " C " + text(s.cgst) + " S " + text(s.sgst) + " left " +
         std::to_string(s.igstCreditLeftPaise) + "/" + std::to_string(s.cgstCreditLeftPaise) + "/" +
         std::to_string(s.sgstCreditLeftPaise);
}

TEST(GstSetOff, FixedOrderOfCredits) {
  struct Row {
    const char* label;
    std::int64_t cgstCredit, cgstDue, igstCredit, igstDue, sgstCredit, sgstDue;
    const char* expected;
  };
  // In the first row no IGST is due, so its credit of 100 pays 60 of CGST and 40 of SGST; SGST
  // credit pays the other 20 and keeps 30. In the fourth, CGST credit pays its own 20 before
  // giving 80 to IGST.
  const std::vector<Row> rows{
      {"igst credit covers shortfalls first", 0, 60, 100, 0, 50, 60,
       "I 0=0+0+0+0 C 60=60+0+0+0 S 60=40+0+20+0 left 0/0/30"},
      {"all zero", 0, 0, 0, 0, 0, 0, "I 0=0+0+0+0 C 0=0+0+0+0 S 0=0+0+0+0 left 0/0/0"},
      {"no credit: all cash", 0, 30, 0, 50, 0, 30, "I 50=0+0+0+50 C 30=0+0+0+30 S 30=0+0+0+30 left 0/0/0"},
      {"cgst and sgst credit pay igst due", 100, 20, 0, 150, 100, 20,
       "I 150=0+80+70+0 C 20=0+20+0+0 S 20=0+0+20+0 left 0/0/10"},
      {"cgst credit never pays sgst", 500, 0, 0, 0, 0, 70, "I 0=0+0+0+0 C 0=0+0+0+0 S 70=0+0+0+70 left 0/500/0"},
      {"igst credit left after everything", 10, 40, 300, 100, 10, 40,
       "I 100=100+0+0+0 C 40=40+0+0+0 S 40=40+0+0+0 left 120/10/10"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The six amounts share one type, so a swapped pair would still compile. Credit comes before
    // due for each head.
    EXPECT_EQ(text(GstSetOff::of(r.cgstCredit, r.cgstDue, r.igstCredit, r.igstDue, r.sgstCredit, r.sgstDue)),
              r.expected);
  }
}

}  // namespace
}  // namespace tamvio::domain::tax
