/*
 * Shares out the credits of one period in a single pass, where each step takes the smaller of the
 * credit left and the due left, so the order of the steps decides the result.
 */
#include "domain/tax/gst_set_off.h"

#include <algorithm>

namespace tamvio::domain::tax {

GstSetOff GstSetOff::of(std::int64_t cgstCredit, std::int64_t cgstDue, std::int64_t igstCredit, std::int64_t igstDue,
                        std::int64_t sgstCredit, std::int64_t sgstDue) {
  using std::min;
  std::int64_t igstLeft = igstCredit;
  const std::int64_t x1 = min(igstLeft, igstDue);
  igstLeft -= x1;
  // With CGST due 50 and credit 30, only 20 is taken here. The floor of 0 matters when credit
  // exceeds due: a negative share would raise igstLeft.
  const std::int64_t x2 = min(std::max<std::int64_t>(cgstDue - cgstCredit, 0), igstLeft);
  igstLeft -= x2;
  const std::int64_t x3 = min(std::max<std::int64_t>(sgstDue - sgstCredit, 0), igstLeft);
  igstLeft -= x3;
  const std::int64_t x4 = min(cgstDue - x2, igstLeft);
  igstLeft -= x4;
  const std::int64_t x5 = min(sgstDue - x3, igstLeft);
  igstLeft -= x5;
  const std::int64_t y1 = min(cgstCredit, cgstDue - x2 - x4);
  const std::int64_t z1 = min(sgstCredit, sgstDue - x3 - x5);
  const std::int64_t y2 = min(cgstCredit - y1, igstDue - x1);
  const std::int64_t z2 = min(sgstCredit - z1, igstDue - x1 - y2);

  GstSetOff r;
  // Cash is the remainder, so the parts of each head add up to its due.
  r.igst = {igstDue, x1, y2, z2, igstDue - x1 - y2 - z2};
  r.cgst = {cgstDue, x2 + x4, y1, 0, cgstDue - x2 - x4 - y1};
  r.sgst = {sgstDue, x3 + x5, 0, z1, sgstDue - x3 - x5 - z1};
  r.igstCreditLeftPaise = igstLeft;
  r.cgstCreditLeftPaise = cgstCredit - y1 - y2;
  r.sgstCreditLeftPaise = sgstCredit - z1 - z2;
  return r;
}

}  // namespace tamvio::domain::tax
