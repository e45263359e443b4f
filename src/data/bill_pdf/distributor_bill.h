#pragma once
// The wholesale bill (design "distributor"): landscape pages that count goods
// in cases and each and reduce the bill to gross, deduction and addition.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/bill_pdf/stored_picture.h"
#include "print/document.h"

namespace tamvio::data::print {
class BillFacts;
}

namespace tamvio::data::bill_pdf {

// The money block's three amounts, in paise: gross − deduction + addition +
// round-off is always the bill total.
struct DistributorWorking {
  std::int64_t gross = 0;      // the goods lines before discount and tax
  std::int64_t deduction = 0;  // the goods lines' discounts
  std::int64_t addition = 0;   // taxes and charges: whatever the bill adds on top

  static DistributorWorking of(const data::print::BillFacts& facts);

  friend bool operator==(const DistributorWorking&, const DistributorWorking&) = default;
};

struct DistributorBill {
  // Adds one section per copy label (none: no label printed) to `document`.
  static void addPages(tamvio::print::Document& document, const data::print::BillFacts& facts, bool a5,
                       const std::vector<std::optional<std::string>>& labels, const StoredPicture& picture);
};

}  // namespace tamvio::data::bill_pdf
