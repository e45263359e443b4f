#pragma once
// The boxed ledger-style bill (design "typewriter"): a monospaced bill inside
// one ruled box, as typed on pre-ruled stationery.
#include <optional>
#include <string>
#include <vector>

#include "data/bill_pdf/stored_picture.h"
#include "print/document.h"

namespace tamvio::data::print {
class BillFacts;
}

namespace tamvio::data::bill_pdf {

struct TypewriterBill {
  // Adds one section per copy label (none: no label printed) to `document`.
  static void addPages(tamvio::print::Document& document, const data::print::BillFacts& facts, bool a5,
                       const std::vector<std::optional<std::string>>& labels,
                       const std::optional<std::string>& upiLink, const StoredPicture& picture);
};

}  // namespace tamvio::data::bill_pdf
