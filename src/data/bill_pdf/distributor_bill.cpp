#include "data/bill_pdf/distributor_bill.h"

#include "data/print/bill_facts.h"
#include "print/print_error.h"

namespace tamvio::data::bill_pdf {

// In-progress placeholder, replaced by the layout.
void DistributorBill::addPages(tamvio::print::Document&, const data::print::BillFacts&, bool,
                               const std::vector<std::optional<std::string>>&, const StoredPicture&) {
  throw tamvio::print::PdfError("not laid out yet");
}

}  // namespace tamvio::data::bill_pdf
