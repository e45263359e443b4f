// BillingRepository: the bill preview and the tax preview of some lines.
#include "data/local/sql/connection.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/queries.h"
#include "data/repositories/repository_errors.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories {

// Builds the copy that previewBill hands to its callback. The store is made anew over the same
// database and clock, so what the copy records lands in the transaction previewBill holds open.
BillingRepository::BillingRepository(const BillingRepository& source, PreviewCopy)
    : database_(source.database_),
      store_(source.database_, source.now_),
      businessId_(source.businessId_),
      makerDeviceId_(source.makerDeviceId_),
      seriesCode_(source.seriesCode_),
      canWrite_(source.canWrite_),
      sharedNumbers_(source.sharedNumbers_),
      booksClosedUntil_(source.booksClosedUntil_),
      userId_(source.userId_),
      madeByName_(source.madeByName_),
      rights_(source.rights_),
      grid_(source.grid_),
      firmId_(source.firmId_),
      hlc_(source.hlc_),
      now_(source.now_),
      previewing_(true) {}

// A null firm is checked as firstFirmId(). The rights are not tested here; they only go into the
// NotAllowed that is thrown.
void BillingRepository::requireFirm(const std::optional<std::string>& firm, std::vector<std::string> rights) const {
  if (!grid_.canFirm(firm ? *firm : firstFirmId())) throw NotAllowed(std::move(rights));
}

domain::tax::InvoiceResult BillingRepository::preview(const std::optional<std::string>& partyId,
                                                      const std::vector<BillLine>& lines) {
  const TaxContext context = taxContext(database_.connection(), partyId, firmId_, std::nullopt);
  std::vector<domain::tax::LineInput> inputs;
  inputs.reserve(lines.size());
  for (const BillLine& line : lines) inputs.push_back(line.input());
  return domain::tax::TaxCalculator::calculate(domain::tax::forDocument(context.mode, "sale"), context.interState,
                                               inputs, true);
}

std::optional<BillDetail> BillingRepository::previewBill(const MakeDocument& make) {
  BillingRepository copy(*this, PreviewCopy{});
  // Counts this preview in openPreviews_ until the scope ends, also on a throw. Declared before
  // the transaction, it is destroyed after it, so the count still includes this preview while the
  // rollback runs. Copying is deleted because a copy would lower the count twice.
  struct Hold {
    int& count;
    explicit Hold(int& c) : count(c) { ++count; }
    ~Hold() { --count; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  } hold(openPreviews_);
  // Never committed: leaving this scope, by return or by throw, rolls back
  // everything the preview wrote.
  sql::Transaction transaction(database_.connection());
  const std::string id = make(copy);
  // The bill has to be read while the transaction is open, as the rollback takes its rows away.
  // The return value is built before the locals are destroyed.
  return Queries(database_).billNow(id);
}

}  // namespace tamvio::data::repositories
