#pragma once
// One document with everything a screen or a printed bill needs, and the
// repeat-bill schedules as listed.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/local/sql/connection.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/repositories/bill_summary.h"

namespace tamvio::data::repositories {

struct BillDetail {
  BillSummary summary;
  std::vector<local::InvoiceLine> lines;  // by position
  std::optional<local::Party> party;      // deleted parties too
  local::BusinessData shop;               // as printed for the document's firm
  // Debit less credit over all the party's ledger lines: positive when the
  // party owes the business. None without a party.
  std::optional<std::int64_t> partyBalance;
  std::vector<std::string> paymentModes;  // of active payments, ascending
  std::map<std::string, std::string> modelNos;
  std::map<std::string, std::string> barcodes;
  std::map<std::string, std::string> brands;
  // Only items with a base unit whose size is neither below 1 nor 1000.
  std::map<std::string, std::int64_t> unitSizes;
  std::optional<std::string> salesman;

  friend bool operator==(const BillDetail&, const BillDetail&) = default;
};

struct RepeatBillRow {
  local::RepeatBill repeatBill;
  std::string partyName;
  std::optional<std::string> lastMade;
  // The smallest "INV-" prefix of the device that makes the schedule's bills.
  std::optional<std::string> makerPrefix;
  std::int64_t made = 0;

  friend bool operator==(const RepeatBillRow&, const RepeatBillRow&) = default;
};

// The business as printed for one firm: the firm's name, contact and GST
// number over the business's own settings; unchanged without a firm.
local::BusinessData billShop(const local::BusinessData& business, const std::optional<local::Firm>& firm);

// The bill select for one document, then its detail; none when the document
// or its series row is missing. Reads inside whatever transaction is open.
std::optional<BillDetail> readBillDetail(sql::Connection& connection, const std::string& invoiceId);

}  // namespace tamvio::data::repositories
