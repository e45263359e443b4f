#pragma once
// The select every document read shares (the invoices row, its printed
// number, party name, paid, billed-as, returned and source columns) and the
// mapping of one of its rows. Internal to the read side.
#include <string_view>

#include "data/local/sql/connection.h"
#include "data/repositories/bill_summary.h"

namespace tamvio::data::repositories {

// "SELECT ... FROM invoices i JOIN invoice_series s ... LEFT JOIN parties pt ...",
// to be followed by the caller's WHERE clause.
std::string_view billSummarySelect();
// " AND ..." on the alias `i`: money is still due on it, as BillSummary::duePaise says.
std::string_view billDueCondition();
// An expression on the alias `i`: BillSummary::duePaise of the document.
std::string_view billDueColumn();
BillSummary billSummaryOf(const sql::Statement& row);

}  // namespace tamvio::data::repositories
