#pragma once
// One document with everything a screen or a printed bill needs: its summary,
// lines, party and balance, the shop as printed for its firm, the modes it was
// paid in, and the item particulars its lines print.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/bill_summary.h"

namespace tamvio::data::repositories {

struct BillDetail {
  BillSummary summary;
  std::vector<local::InvoiceLine> lines;  // by position
  std::optional<local::Party> party;      // deleted parties too
  local::BusinessData shop;
  std::optional<std::int64_t> partyBalancePaise;  // none without a party
  std::vector<std::string> paymentModes;          // of active payments, ascending
  std::map<std::string, std::string> modelNos;    // item id -> value, where set
  std::map<std::string, std::string> barcodes;
  std::map<std::string, std::string> brands;
  // Item id -> base size, for items whose base unit has a size other than 1000.
  std::map<std::string, std::int64_t> unitSizes;
  std::optional<std::string> salesman;

  friend bool operator==(const BillDetail&, const BillDetail&) = default;
};

// The business as printed for one firm: the firm's name and particulars over
// the business's settings; the business row unchanged without a firm.
local::BusinessData billShop(const local::BusinessData& business, const std::optional<local::Firm>& firm);

}  // namespace tamvio::data::repositories
