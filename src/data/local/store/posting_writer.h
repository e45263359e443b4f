#pragma once
// The one writer of the books: ledger entries, stock movements and serial
// entries. Every row has an id derived from its document and version, and
// every write is an insert that does nothing when the id exists, so applying
// a record twice leaves the rows of one application. Rows are never updated;
// a replaced version is cancelled by mirror rows. Only the history of a
// document takes out the rows of a record it places anew (document_history.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/posting/posting.h"
#include "data/local/store/store_context.h"

namespace tamvio::data::local {

struct PostingTarget {
  // The ledger firm when the document's firm is on no `invoices` row.
  std::optional<std::string> firmId{};
  // The bill-like document: its `invoices` row gives the ledger firm when
  // firmId is none, and it is the `invoice_id` of the serial entries.
  std::optional<std::string> invoiceId{};
  // The ledger firm is firmId as it is, none included: the document's own
  // records fixed it, whatever `invoices` row this computer holds now.
  bool firmFixed = false;
};

// The journal's entries first, then each stock movement and its serials.
void post(StoreContext& context, const domain::posting::Posting& posting, const PostingTarget& target = {});

// One row per serial (id: source id + ":" + serial); none when there is no
// list or the direction is 0.
void writeSerialEntries(StoreContext& context, const std::string& sourceId, const std::string& itemId,
                        const std::optional<std::vector<std::string>>& serials, std::int64_t direction,
                        const std::string& date, std::string_view kind, const std::optional<std::string>& invoiceId);

// Mirror rows, under version `version`, of the ledger rows of the journals
// and of the stock movements named; ids that match no row are skipped. The
// mirrors keep the old dates and kinds.
void reverse(StoreContext& context, const std::vector<std::string>& journalIds,
             const std::vector<std::string>& movementIds, std::int64_t version, const std::string& documentId);

// The new id of a copied row from the id of the row it copies.
using RowIdMap = std::function<std::string(const std::string& id)>;

// Copies, under the new ids, the ledger rows of the journals and the stock
// movements named (with their serial entries); ids that match no row are
// skipped. `mirrored` turns each copy round (debit for credit, the quantity
// negated), else it posts the same again. Dates and kinds are kept.
void copyRows(StoreContext& context, const std::vector<std::string>& journalIds,
              const std::vector<std::string>& movementIds, const RowIdMap& newId, bool mirrored,
              const std::string& documentId);

}  // namespace tamvio::data::local
