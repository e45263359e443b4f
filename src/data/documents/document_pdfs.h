#pragma once
// The plain A4 documents that are not bills: a party's statement of account,
// the receipt or voucher of a payment and a staff member's salary slip, with
// what they share and what report and sheet PDFs borrow from them: the
// theme (fonts), the letterhead row and the money and date texts.
//
// Fixed texts are English whatever the interface language; only the data
// (names, addresses) may be in another script. Money prints through
// core::Money::format, dates as day/month/year. Every builder returns the
// finished PDF's bytes, which the caller owns; none keeps its inputs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/payment_detail.h"
#include "data/repositories/staff_rows.h"
#include "print/block.h"
#include "print/document.h"

namespace tamvio::data::documents {

struct DocumentPdfs {
  // Metadata of a document set in regular and bold Noto Sans, falling back to
  // Noto Sans Devanagari, Gujarati and Bengali for characters they lack; a
  // text given no style is 12 pt black regular. Every builder renders with
  // the fonts its caller keeps (loading the faces is the slow part).
  static print::DocumentInfo info(std::string title);

  // The letterhead row: the business on the left (legal name or else name,
  // bold 18 pt; address and PIN, phone, GSTIN and the printed extra details,
  // each when present), the title (bold 14 pt) and the lines right-aligned on
  // the right.
  static print::Block header(const local::BusinessData& business, std::string_view title,
                             const std::vector<std::string>& lines);

  // Money::format of the amount: "₹1,23,456.50", "-₹50.00".
  static std::string rs(std::int64_t paise);
  // A business date "2024-04-01" as "01/04/2024".
  static std::string date(std::string_view businessDate);

  // The party's statement for the days `from` to `to` (business dates, both
  // included) from its ledger rows in entry order: the balance before
  // `from`, one row per entry of the period with the running balance, and
  // the closing line. Rows after `to` take no part. Flows over as many A4
  // pages as it needs, the table's heading repeated on each.
  static std::string statement(const print::Fonts& fonts, const local::BusinessData& business, std::string_view from,
                               const local::Party& party, const std::vector<repositories::StatementRow>& rows,
                               std::string_view to);

  // The receipt of money received ("in") or the voucher of money paid out,
  // on one A4 page.
  static std::string receipt(const print::Fonts& fonts, const repositories::PaymentDetail& detail);

  // The staff member's salary slip for `month` ("yyyy-MM"), headed with
  // `monthLabel` (the month as the user reads it), on one A4 page.
  static std::string salarySlip(const print::Fonts& fonts, const local::BusinessData& business, const repositories::StaffMonth& staffMonth,
                                std::string_view month, std::string_view monthLabel);
};

}  // namespace tamvio::data::documents
