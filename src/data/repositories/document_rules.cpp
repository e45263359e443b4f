/*
 * Supplies the shared pieces for writing a document: which rights apply, which tax context holds,
 * and how lines pass between their input, saved and payload forms. The rights come from the kind's
 * traits, with a fallback for a kind that has none. The tax context is gathered from stored rows,
 * and the tax result handed to lineRecords must already be worked out for the same lines. lineFrom
 * goes the other way and starts a new input line from a saved one. The functions keep no state
 * between calls.
 */
#include "data/repositories/document_rules.h"

#include <stdexcept>

#include "core/uuid.h"
#include "data/repositories/billing_repository_reads.h"
#include "domain/documents/document_kind.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories {

using local::records::InvoiceLineRecord;

std::vector<std::string> rightsFor(std::string_view kind) {
  const auto* traits = domain::documents::traitsOf(kind);
  if (traits == nullptr) return {"billing"};
  return {traits->makeRights.begin(), traits->makeRights.end()};
}

std::span<const std::string_view> viewRightsFor(std::string_view kind) {
  const auto* traits = domain::documents::traitsOf(kind);
  // An unknown kind borrows the sale's view rights, while rightsFor answers it with a fixed
  // "billing".
  return (traits != nullptr ? *traits : domain::documents::traitsOf(domain::documents::DocumentKind::sale)).viewRights;
}

TaxContext taxContext(sql::Connection& connection, const std::optional<std::string>& partyId,
                      const std::optional<std::string>& firmId, const std::optional<std::string>& placeOfSupply) {
  const auto business = BillingRepositoryReads::business(connection);
  if (!business) throw std::runtime_error("the business row is missing");
  domain::tax::TaxFacts facts;
  facts.businessMode = domain::tax::gstModeFrom(business->gstMode);
  facts.businessState = business->stateCode;
  if (const auto firm = BillingRepositoryReads::firm(connection, firmId)) {
    facts.hasFirm = true;
    facts.firmState = firm->stateCode;
    facts.firmGstin = firm->gstin;
  }
  if (partyId) {
    // A party id without a row leaves partyState unset, just as a document without a party does.
    if (const auto party = BillingRepositoryReads::party(connection, *partyId)) facts.partyState = party->stateCode;
  }
  facts.chosenPlace = placeOfSupply;
  return domain::tax::taxContextOf(facts);
}

std::vector<InvoiceLineRecord> lineRecords(const std::vector<BillLine>& lines,
                                           const domain::tax::InvoiceResult& result) {
  std::vector<InvoiceLineRecord> records;
  records.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const BillLine& line = lines[i];
    // Results are matched to lines by position, so both must be in the same order; at() throws
    // when there are fewer results than lines. The rate written below is the result's, not the
    // line's own.
    const domain::tax::LineResult& tax = result.lines.at(i);
    records.push_back(InvoiceLineRecord{
        .id = line.id ? *line.id : core::uuidV7(),
        .itemId = line.itemId,
        .sourceLineId = line.sourceLineId,
        .name = line.name,
        .hsnSac = line.hsnSac,
        .unit = line.unit,
        .qtyMilli = line.qtyMilli,
        .unitSizeMilli = line.unitSizeMilli,
        .details = line.details && !line.details->empty() ? line.details : std::nullopt,
        .batchId = line.batchId,
        .serials = line.serials,
        .unitPricePaise = line.unitPricePaise,
        .discountPaise = line.discountPaise,
        .priceIncludesTax = line.priceIncludesTax,
        .taxRateBp = tax.taxRateBp,
        .taxablePaise = tax.taxablePaise,
        .cgstPaise = tax.cgstPaise,
        .sgstPaise = tax.sgstPaise,
        .igstPaise = tax.igstPaise,
        .totalPaise = tax.totalPaise,
    });
  }
  return records;
}


BillLine lineFrom(const local::InvoiceLine& saved) {
  BillLine line;
  line.itemId = saved.itemId;
  // The link goes to the saved line itself, not on to that line's own source, so a chain of
  // documents is followed one step at a time.
  line.sourceLineId = saved.id;
  line.name = saved.name;
  line.unit = saved.unit;
  line.hsnSac = saved.hsnSac;
  line.unitPricePaise = saved.unitPricePaise;
  line.taxRateBp = saved.taxRateBp;
  line.priceIncludesTax = saved.priceIncludesTax;
  line.unitSizeMilli = saved.unitSizeMilli;
  line.batchId = saved.batchId;
  if (saved.details) line.details = core::jsonObjectText(*saved.details);
  return line;
}

}  // namespace tamvio::data::repositories
