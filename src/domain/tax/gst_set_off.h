#pragma once
// The set-off of a GST return period: input tax credit of each head pays the
// output tax in the fixed legal order, and what no credit covers is paid in
// cash. All amounts are paise and expected to be 0 or more.
#include <cstdint>

namespace tamvio::domain::tax {

// One tax head. due = fromIgst + fromCgst + fromSgst + cash.
struct SetOffHead {
  std::int64_t duePaise = 0;
  std::int64_t fromIgstPaise = 0;
  std::int64_t fromCgstPaise = 0;
  std::int64_t fromSgstPaise = 0;
  std::int64_t cashPaise = 0;

  friend bool operator==(const SetOffHead&, const SetOffHead&) = default;
};

struct GstSetOff {
  SetOffHead igst;
  SetOffHead cgst;
  SetOffHead sgst;
  std::int64_t igstCreditLeftPaise = 0;
  std::int64_t cgstCreditLeftPaise = 0;
  std::int64_t sgstCreditLeftPaise = 0;

  friend bool operator==(const GstSetOff&, const GstSetOff&) = default;

  // Credit is the period's input tax (purchases net of debit notes), due its
  // output tax (sales net of credit notes). Steps:
  //  1. IGST credit pays IGST due.
  //  2-3. IGST credit left pays the CGST, then the SGST, shortfall (due beyond
  //     the head's own credit), so the CGST and SGST credits stay for dues
  //     they may pay.
  //  4-5. IGST credit left pays the rest of CGST due, then of SGST due.
  //  6. CGST credit pays CGST still due; SGST credit pays SGST still due
  //     (CGST credit never pays SGST, nor SGST credit CGST).
  //  7. CGST credit left, then SGST credit left, pays IGST still due.
  //  8. What is still due is cash.
  static GstSetOff of(std::int64_t cgstCredit, std::int64_t cgstDue, std::int64_t igstCredit, std::int64_t igstDue,
                      std::int64_t sgstCredit, std::int64_t sgstDue);
};

}  // namespace tamvio::domain::tax
