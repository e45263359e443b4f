#pragma once
// The postings of invoice-family documents, by document kind, and of their
// versions. Version 1 posts under the plain ids of the posting rules, version
// N > 1 under the "v" ids of BillVersions; a replaced version is cancelled by
// mirror rows of what it actually posted, so a document's ledger and stock
// always net to its current version (to zero once cancelled or binned).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/local/store/invoice_rows.h"
#include "domain/posting/posting.h"

namespace tamvio::data::local {

// The posting of a saved document of the kind: "purchase", "delivery_challan",
// "credit_note", "debit_note" by their own rules; none for "quotation",
// "purchase_order", "proforma" and "sale_order"; any other kind as a sale.
std::optional<domain::posting::Posting> documentPosting(std::string_view kind,
                                                        const domain::posting::InvoiceDoc& doc);

// The cancellation of a document of the kind, dated `cancelDate`: the mirror
// of documentPosting under the cancel source type and stock kind.
std::optional<domain::posting::Posting> cancellationPosting(std::string_view kind,
                                                            const domain::posting::InvoiceDoc& doc,
                                                            std::string_view cancelDate);

// Writes `posting` as version `version` of the document (ids passed through
// BillVersions::versioned); ledger rows take the firm of the document's
// `invoices` row, when it has one.
void postVersion(StoreContext& context, const domain::posting::Posting& posting, std::int64_t version,
                 const std::string& documentId);

// The commission a credit note takes back from the referrer of its source
// bill: none taken without a referrer.
struct ReturnedCommission {
  std::optional<std::string> referrerId;
  std::int64_t amountPaise = 0;
};

// What a credit note of `subtotalPaise` takes back by the source bill as this
// computer holds it now.
ReturnedCommission returnedCommissionHere(StoreContext& context, const std::string& sourceDocumentId,
                                          std::int64_t subtotalPaise);

// The journals a stored document carries beside its own posting, as version
// `version`, dated `date`: a sale's referrer commission and TDS, a purchase's
// TCS, and the commission a credit note takes back from the referrer of its
// source bill (PostingRules::returnedCommission). Nothing for other kinds.
void postLinkedJournals(StoreContext& context, const Invoice& header, const std::string& date,
                        std::int64_t version);

// The linked journals of postLinkedJournals, unversioned; a credit note's
// commission as `fixed` when its record fixed one.
std::vector<domain::posting::Posting> linkedPostings(StoreContext& context, const Invoice& header,
                                                     const std::string& date,
                                                     const std::optional<ReturnedCommission>& fixed = std::nullopt);

// The postings of a version of the document under plain ids: its own posting
// and the linked journals, dated on its bill date; `fixedEffects` as
// invoiceDoc, `fixedCommission` as linkedPostings.
std::vector<domain::posting::Posting> contentPostings(
    StoreContext& context, const StoredInvoice& invoice, const std::map<std::string, bool>& fixedEffects,
    const std::optional<ReturnedCommission>& fixedCommission = std::nullopt);

// The cancellation of that version dated `cancelDate`, under plain ids: the
// journal by the kind's cancel rule, the stock by mirroring the movements the
// version wrote (stored under `postedId` of their plain ids), and the mirror
// of each linked journal as it charged.
// The stored id of a row from its plain id.
using PostedId = std::function<std::string(const std::string&)>;

// The same for the posting input of a version of a document of the kind.
std::vector<domain::posting::Posting> postedCancellation(StoreContext& context, std::string_view documentKind,
                                                         domain::posting::InvoiceDoc doc,
                                                         const std::string& cancelDate, const PostedId& postedId);

std::vector<domain::posting::Posting> contentCancellation(StoreContext& context, const StoredInvoice& invoice,
                                                          const std::map<std::string, bool>& fixedEffects,
                                                          const std::string& cancelDate, const PostedId& postedId);

// The plain ids of every journal and stock movement the postings of a
// version of a document of the kind may write (see BillVersions).
std::vector<std::string> contentJournalIds(std::string_view kind, const std::string& documentId);
std::vector<std::string> contentMovementIds(std::string_view kind, const std::vector<std::string>& lineIds);

// The postings of the stored version of the document (its own posting and
// the linked journals), dated on its bill date; `fixedEffects` as invoiceDoc.
void postStoredVersion(StoreContext& context, const StoredInvoice& invoice,
                       const std::map<std::string, bool>& fixedEffects = {});

// Mirrors, under version stored + 1, of every journal and stock movement that
// the stored version of the document posted (its own posting and the linked
// journals); ids that match no row are skipped.
void reverseStoredVersion(StoreContext& context, const StoredInvoice& invoice);

// The cancellation of the stored version, dated `cancelDate`, under plain ids
// (a document is cancelled at most once): the journal by the kind's cancel
// rule, the stock by mirroring the movements the version actually posted
// (whatever the items' stock switches say now), and the mirror of each linked
// journal as it was posted.
void postCancellation(StoreContext& context, const StoredInvoice& invoice, const std::string& cancelDate);

}  // namespace tamvio::data::local
