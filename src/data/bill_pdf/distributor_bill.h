#pragma once
// The wholesale bill (design "distributor"): landscape pages that count goods
// in cases and each and reduce the bill to gross, deduction and addition.
#include <optional>
#include <string>
#include <vector>

#include "data/bill_pdf/stored_picture.h"
#include "print/document.h"

namespace tamvio::data::print {
class BillFacts;
}

namespace tamvio::data::bill_pdf {

struct DistributorBill {
  // Adds one section per copy label (none: no label printed) to `document`.
  static void addPages(tamvio::print::Document& document, const data::print::BillFacts& facts, bool a5,
                       const std::vector<std::optional<std::string>>& labels, const StoredPicture& picture);
};

}  // namespace tamvio::data::bill_pdf
