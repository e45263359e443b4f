#pragma once
// Made-up inputs of printed documents, shared by the benchmarks and the
// shots tool: a GST shop in Ahmedabad with a UPI id, its names and items in
// Devanagari, Bengali, Gujarati and English, a sale, a party's statement, a
// payment receipt and a salary slip. Nothing here is read from a database.
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/payment_detail.h"
#include "data/repositories/staff_rows.h"

namespace tamvio::print_samples {

// "श्री गणेश किराना स्टोर", regular GST in Gujarat, UPI id "ganeshkirana@okaxis".
data::local::BusinessData shop();
// "મહેશ પટેલ", a GST-registered customer in the same state.
data::local::Party party();

// A final sale to the party, partly paid: rice, mustard oil and wheat flour
// named in Devanagari, Bengali and Gujarati and a washing powder in English,
// at 5 and 18 % GST, then a packing charge. `printSettings` is the shop's
// stored print setup (JSON); empty: the defaults.
data::repositories::BillDetail sale(std::string_view printSettings = {});
// The same sale with `lines` goods lines, the four items in turn.
data::repositories::BillDetail longSale(int lines, std::string_view printSettings = {});

struct Statement {
  data::local::BusinessData business;
  data::local::Party party;
  std::vector<data::repositories::StatementRow> rows;
  std::string from, to;  // business dates, both included
};
// A month of the party's bills and payments after an opening balance.
Statement statement();

// Money received from the party by UPI against two bills.
data::repositories::PaymentDetail paymentReceipt();

struct SalarySlip {
  data::local::BusinessData business;
  data::repositories::StaffMonth staffMonth;
  std::string month, monthLabel;
};
// A month's salary of "সুমন দাস", part paid, an advance taken off.
SalarySlip salarySlip();

}  // namespace tamvio::print_samples
