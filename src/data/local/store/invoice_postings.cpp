/*
 * Turns an invoice-like document into ledger and stock postings, stores them under
 * version-dependent ids, and later undoes them by reversing a version or by cancelling. The
 * document type is first resolved through a rule table, and the resolved kind then decides both
 * which rules run and which ids are derived. A document's own posting is built from its lines,
 * while commission, TDS and TCS are separate journals built from its header. Cancelling works from
 * the rows already in the database, so it depends on the postings having been stored earlier under
 * the same ids.
 */
#include "data/local/store/invoice_postings.h"

#include <array>
#include <cstdlib>
#include <map>

#include "core/deterministic_id.h"
#include "core/text.h"
#include "domain/documents/document_kind.h"
#include "data/local/store/payload_reader.h"
#include "data/local/store/posting_writer.h"
#include "data/local/tables/stock_movements_table.h"
#include "domain/posting/bill_versions.h"
#include "domain/posting/posting_rules.h"
#include "domain/posting/stored_codes.h"

namespace tamvio::data::local {

namespace {

using domain::documents::DocumentKind;
using domain::posting::BillVersions;
using domain::posting::InvoiceDoc;
using domain::posting::Posting;
using domain::posting::PostingRules;
using domain::posting::SourceType;

using DocumentRule = Posting (*)(const InvoiceDoc&);
using CancelRule = Posting (*)(const InvoiceDoc&, std::string_view);
using ChargeRule = std::optional<Posting> (*)(std::string_view, std::string_view, std::string_view, std::int64_t);

// The rules of each document kind; a kind without rules posts nothing.
struct KindRules {
  std::string_view kind;
  // Null for kinds that touch neither ledger nor stock. documentPosting and cancellationPosting
  // test their own pointer before calling it and return nullopt instead.
  DocumentRule posted;
  CancelRule cancelled;
};

constexpr KindRules saleRules{"sale", &PostingRules::invoiceFinalized, &PostingRules::invoiceCancelled};
// The size must match the number of rows. A larger size would leave zero-filled rows whose empty
// kind matches an empty type, so such a document would post nothing instead of falling back to the
// sale rules.
constexpr std::array<KindRules, 9> kindRules{{
    saleRules,
    {"purchase", &PostingRules::purchaseFinalized, &PostingRules::purchaseCancelled},
    {"delivery_challan", &PostingRules::challanIssued, &PostingRules::challanCancelled},
    {"credit_note", &PostingRules::creditNote, &PostingRules::creditNoteCancelled},
    {"debit_note", &PostingRules::debitNote, &PostingRules::debitNoteCancelled},
    {"quotation", nullptr, nullptr},
    {"purchase_order", nullptr, nullptr},
    {"proforma", nullptr, nullptr},
    {"sale_order", nullptr, nullptr},
}};

// A kind that names none of the document kinds is posted as a sale; its id
// lists must then be a sale's too, or an edit or a bin could not find them.
const KindRules& rulesOf(std::string_view kind) {
  for (const KindRules& rules : kindRules) {
    if (rules.kind == kind) return rules;
  }
  // The fallback is a namespace-level constant like the table, so the returned reference stays
  // valid for callers that keep it or its kind.
  return saleRules;
}

// The journals a document carries beside its own, and the rule that cancels each.
struct LinkedJournal {
  std::string_view kind;
  // Names the stored journal to look for: its code and the document id together give the journal
  // id in postedCancellation.
  SourceType posted;
  // Builds the opposite posting from document id, party, date and amount. It may return nullopt,
  // in which case nothing is added for that party.
  ChargeRule cancelled;
};

constexpr std::array<LinkedJournal, 4> linkedJournals{{
    {"sale", SourceType::commission, &PostingRules::commissionCancelled},
    {"sale", SourceType::tds, &PostingRules::tdsCancelled},
    {"purchase", SourceType::tcs, &PostingRules::tcsCancelled},
    // a credit note took commission back from the referrer; its cancel gives it back
    {"credit_note", SourceType::commissionCancel, &PostingRules::commission},
}};

// The stored movements among the ids, by id.
std::map<std::string, StockMovement> storedMovements(StoreContext& context, const std::vector<std::string>& ids) {
  // Ids without a stored row are simply absent from the map, which is how postedCancellation
  // learns that a line moved no stock.
  std::map<std::string, StockMovement> movements;
  if (ids.empty()) return movements;
  auto statement = context.connection.cached("invoice.storedMovements", [] {
    return "SELECT m.* FROM stock_movements AS m WHERE m.id = ?1";
  });
  forEachId(*statement, ids, [&](const sql::Statement& row) {
    StockMovement movement = sql::mapRow<StockMovement>(row);
    // std::move is only a cast here; the map node's key is built from movement.id before its value
    // takes over the movement, so the id is still intact when read.
    movements.emplace(movement.id, std::move(movement));
  });
  return movements;
}

// What a stored linked journal charged each party: its receivables entries.
struct PostedCharge {
  std::string partyId;
  std::int64_t amountPaise;
};

// Gives one charge per party. A journal that was never stored yields no groups and so an empty
// list, which means there is nothing to cancel.
std::vector<PostedCharge> postedCharges(StoreContext& context, const std::string& journalId) {
  std::vector<PostedCharge> charges;
  auto statement = context.connection.cached("invoice.postedCharges", [] {
    // The net is positive or negative depending on which side the journal used, and only its size
    // is kept because the cancelling rule sets the direction. Debits of 0 and credits of 500 give
    // -500, which becomes a charge of 500.
    return "SELECT party_id, sum(debit_paise) - sum(credit_paise) FROM ledger_entries "
           "WHERE journal_id = ?1 AND account = ?2 AND party_id IS NOT NULL GROUP BY party_id";
  });
  statement->bind(1, journalId);
  statement->bind(2, std::string(code(domain::posting::AccountCode::receivables)));
  while (statement->step()) charges.push_back({statement->text(0), std::llabs(statement->integer(1))});
  return charges;
}

struct SourceBill {
  std::optional<std::string> referrerId;
  std::int64_t commissionPaise;
  std::int64_t subtotalPaise;
};

// Nullopt means the bill has no row here; a bill that exists without a referrer comes back with an
// empty referrerId. returnedCommissionHere treats both as no commission to take back.
std::optional<SourceBill> sourceBill(StoreContext& context, const std::string& id) {
  auto statement = context.connection.cached("invoice.sourceBill", [] {
    return "SELECT referrer_id, commission_paise, subtotal_paise FROM invoices WHERE id = ?1";
  });
  statement->bind(1, id);
  if (!statement->step()) return std::nullopt;
  return SourceBill{statement->isNull(0) ? std::nullopt : std::optional<std::string>(statement->text(0)),
                    statement->integer(1), statement->integer(2)};
}

void postOptional(StoreContext& context, const std::optional<Posting>& posting, std::int64_t version,
                  const std::string& documentId) {
  if (posting) postVersion(context, *posting, version, documentId);
}

}  // namespace

std::optional<Posting> documentPosting(std::string_view kind, const InvoiceDoc& doc) {
  const KindRules& rules = rulesOf(kind);
  if (!rules.posted) return std::nullopt;
  return rules.posted(doc);
}

// The cancel rule sees only the document handed in. For a cancellation that must match what was
// stored, postedCancellation prepares the lines first and corrects the movements afterwards.
std::optional<Posting> cancellationPosting(std::string_view kind, const InvoiceDoc& doc,
                                           std::string_view cancelDate) {
  const KindRules& rules = rulesOf(kind);
  if (!rules.cancelled) return std::nullopt;
  return rules.cancelled(doc, cancelDate);
}

// The rules build postings without regard to version; the version is applied here, just before
// storing, so successive versions of one document can be told apart.
void postVersion(StoreContext& context, const Posting& posting, std::int64_t version, const std::string& documentId) {
  post(context, BillVersions::versioned(posting, version), PostingTarget{.invoiceId = documentId});
}

// Works out the commission from the source bill as it is stored now: the bill's commission and
// subtotal are combined with the returning document's own subtotal. An empty result makes
// linkedPostings skip the commission journal.
ReturnedCommission returnedCommissionHere(StoreContext& context, const std::string& sourceDocumentId,
                                          std::int64_t subtotalPaise) {
  const std::optional<SourceBill> source = sourceBill(context, sourceDocumentId);
  if (!source || !source->referrerId) return {};
  return ReturnedCommission{
      .referrerId = source->referrerId,
      .amountPaise = PostingRules::returnedCommission(source->commissionPaise, source->subtotalPaise, subtotalPaise),
  };
}

std::vector<Posting> linkedPostings(StoreContext& context, const Invoice& header, const std::string& date,
                                    const std::optional<ReturnedCommission>& fixed) {
  std::vector<Posting> postings;
  const auto add = [&](std::optional<Posting> posting) {
    if (posting) postings.push_back(std::move(*posting));
  };
  // Goes through rulesOf so that an unknown type gets a sale's linked journals as well as a sale's
  // own posting.
  const auto kind = domain::documents::findDocumentKind(rulesOf(header.type).kind);
  if (kind == DocumentKind::sale && header.referrerId) {
    add(PostingRules::commission(header.id, *header.referrerId, date, header.commissionPaise));
  } else if (kind == DocumentKind::creditNote && header.sourceDocumentId) {
    // A supplied value replaces the lookup entirely, even when it has no referrer; then no
    // commission is taken back and the source bill is not read.
    const ReturnedCommission taken =
        fixed ? *fixed : returnedCommissionHere(context, *header.sourceDocumentId, header.subtotalPaise);
    if (taken.referrerId) add(PostingRules::commissionCancelled(header.id, *taken.referrerId, date, taken.amountPaise));
  }
  // TDS and TCS are charged to the document's party, so without one only the commission journal
  // can be returned. Commission is handled above because it belongs to the referrer instead.
  if (!header.partyId) return postings;
  if (kind == DocumentKind::sale) {
    add(PostingRules::tds(header.id, *header.partyId, date, header.tdsPaise));
  } else if (kind == DocumentKind::purchase) {
    add(PostingRules::tcs(header.id, *header.partyId, date, header.tcsPaise));
  }
  return postings;
}

void postLinkedJournals(StoreContext& context, const Invoice& header, const std::string& date,
                        std::int64_t version) {
  for (const Posting& posting : linkedPostings(context, header, date)) postVersion(context, posting, version, header.id);
}

// Builds the own posting first and the linked ones after it, and returns them unversioned without
// storing anything. The linked journals are dated with the invoice date.
std::vector<Posting> contentPostings(StoreContext& context, const StoredInvoice& invoice,
                                     const std::map<std::string, bool>& fixedEffects,
                                     const std::optional<ReturnedCommission>& fixedCommission) {
  const Invoice& header = invoice.header;
  std::vector<Posting> postings;
  if (auto own = documentPosting(header.type, invoiceDoc(context, invoice, fixedEffects))) {
    postings.push_back(std::move(*own));
  }
  for (Posting& linked : linkedPostings(context, header, header.invoiceDate, fixedCommission)) {
    postings.push_back(std::move(linked));
  }
  return postings;
}

// The document is taken by value because its lines are rewritten below to match the stored
// movements. postedId maps a version 1 id to the id under which the row was actually stored.
std::vector<Posting> postedCancellation(StoreContext& context, std::string_view documentKind, InvoiceDoc doc,
                                        const std::string& cancelDate, const PostedId& postedId) {
  const std::string_view kind = rulesOf(documentKind).kind;
  std::vector<Posting> postings;

  // Only lines whose movement the version wrote are cancelled, each by
  // exactly what that movement moved.
  std::vector<std::string> lineIds;
  lineIds.reserve(doc.lines.size());
  for (const auto& line : doc.lines) lineIds.push_back(line.id);
  // The ids come back in line order, which lets the loop below pair movementIds[i] with
  // doc.lines[i]. Reordering or filtering either list would cancel the wrong line.
  std::vector<std::string> movementIds = BillVersions::movementIds(kind, lineIds, 1);
  for (std::string& id : movementIds) id = postedId(id);
  const std::map<std::string, StockMovement> stored = storedMovements(context, movementIds);
  // Holds pointers into stored, which is const and outlives every use here.
  std::map<std::string, const StockMovement*> bySource;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const auto found = i < movementIds.size() ? stored.find(movementIds[i]) : stored.end();
    // Overrides whatever the document said about moving stock, so the cancel rule follows the
    // stored rows rather than the item's present settings.
    doc.lines[i].movesStock = found != stored.end();
    if (found == stored.end()) continue;
    doc.lines[i].itemId = found->second.itemId;
    // The key is lower-cased to match the sourceId of the movements the rule produces.
    bySource[core::lowerCase(doc.lines[i].id)] = &found->second;
  }
  if (std::optional<Posting> posting = cancellationPosting(kind, doc, cancelDate)) {
    for (auto& movement : posting->stockMovements) {
      // at() throws if the rule yields a movement for a line that had no stored one, so cancel
      // rules must respect movesStock and use the line id as source.
      const StockMovement& was = *bySource.at(movement.sourceId);
      movement.itemId = was.itemId;
      // The stored quantity is negated, whatever the rule computed: a movement of -3000 is undone
      // by +3000. Batch, serials, godown and firm are copied too, so the stock returns to where it
      // was taken from.
      movement.qtyDeltaMilli = -was.qtyDeltaMilli;
      movement.batchId = was.batchId;
      movement.serialNumbers = storedSerialList(was.serials);
      movement.godownId = was.godownId;
      movement.firmId = was.firmId;
    }
    postings.push_back(std::move(*posting));
  }

  // each linked journal is taken back by what it charged each party
  for (const LinkedJournal& linked : linkedJournals) {
    if (linked.kind != kind) continue;
    // The same postedId mapping is used as for movements, so charges are read from the same
    // version of the document.
    const std::string journalId = postedId(core::DeterministicId::journal(code(linked.posted), doc.id));
    for (const PostedCharge& charge : postedCharges(context, journalId)) {
      if (auto cancelled = linked.cancelled(doc.id, charge.partyId, cancelDate, charge.amountPaise)) {
        postings.push_back(std::move(*cancelled));
      }
    }
  }
  return postings;
}

std::vector<Posting> contentCancellation(StoreContext& context, const StoredInvoice& invoice,
                                         const std::map<std::string, bool>& fixedEffects,
                                         const std::string& cancelDate, const PostedId& postedId) {
  return postedCancellation(context, invoice.header.type, invoiceDoc(context, invoice, fixedEffects), cancelDate,
                            postedId);
}

// Stores the own posting and then the linked journals, all under the header's current version. The
// linked commission of a credit note is looked up afresh, as no fixed value is passed.
void postStoredVersion(StoreContext& context, const StoredInvoice& invoice,
                       const std::map<std::string, bool>& fixedEffects) {
  const Invoice& header = invoice.header;
  postOptional(context, documentPosting(header.type, invoiceDoc(context, invoice, fixedEffects)), header.version,
               header.id);
  postLinkedJournals(context, header, header.invoiceDate, header.version);
}

void reverseStoredVersion(StoreContext& context, const StoredInvoice& invoice) {
  const Invoice& header = invoice.header;
  const std::string_view kind = rulesOf(header.type).kind;
  // The ids to undo are those of the current version, while the reversal is given the next one:
  // undoing version 3 passes 4. The resolved kind is used so the ids match those of the rules that
  // posted.
  reverse(context, BillVersions::journalIds(kind, header.id, header.version),
          BillVersions::movementIds(kind, invoice.lineIds(), header.version), header.version + 1, header.id);
}

void postCancellation(StoreContext& context, const StoredInvoice& invoice, const std::string& cancelDate) {
  const std::int64_t version = invoice.header.version;
  // Points the lookup at the rows of the invoice's current version; with version 2, each version 1
  // id is turned into its version 2 form before the search.
  const PostedId postedId = [version](const std::string& id) { return core::DeterministicId::versioned(version, id); };
  // The empty map leaves no effects fixed; which lines move stock is decided from the stored
  // movements anyway.
  for (const Posting& posting : contentCancellation(context, invoice, {}, cancelDate, postedId)) {
    post(context, posting, PostingTarget{.invoiceId = invoice.header.id});
  }
}

// Gives the version 1 ids, the same base form that postedCancellation passes through postedId.
std::vector<std::string> contentJournalIds(std::string_view kind, const std::string& documentId) {
  return BillVersions::journalIds(rulesOf(kind).kind, documentId, 1);
}

std::vector<std::string> contentMovementIds(std::string_view kind, const std::vector<std::string>& lineIds) {
  return BillVersions::movementIds(rulesOf(kind).kind, lineIds, 1);
}

}  // namespace tamvio::data::local
