#pragma once
// The change records of one versioned document (a bill of any kind, a
// payment, a goods-in or goods-out record, a stock transfer) and the rule
// that makes its state a function of those records alone, never of the
// order they arrived in. They are kept in `local_state` as
// "history:" + entity + ":" + document id + ":" + op id.
//
// The rule. Every record but the creating one names the record it was made
// on ("base_op"). A record without one is placed by the records held, never
// by when it came: by its "base_version" on the walk of the records from the
// creating one (at each step the first of those placed on it, as below,
// cancels without a base left out), the first such cancel on the walk's last
// live record stamped before it, any other on that cancel. The chain starts
// at the creating record; at each
// step the next record is, among those made on the current one that can
// follow it (edit, delete or cancel after a live version; restore after a
// deleted one), the first by: cancel, then delete, then edit or restore; then
// the higher stamp; then the higher op id (of two cancels, the lower stamp).
// A cancel ends the chain. Records off the chain
// (losers, and every record made on a loser) are kept as refused records with
// reason "superseded".
//
// The books. Every record writes what its maker wrote: the reversal of the
// version it was made on (a cancel: that version's cancellation) and the
// posting of its own version. Every record off the chain also writes its
// undoing: the reversal of its own version and the posting of the version it
// was made on again. Each set of rows has ids derived from the record's op id
// (the creating record keeps the plain ids), so the rows are a function of the
// records held, and the books net to the current version of the chain. A
// record that a newcomer places elsewhere (or that comes back on the chain)
// has the rows of its old place taken out and those of the new one written.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/local/store/posting_writer.h"
#include "data/local/store/store_context.h"

namespace tamvio::data::local {

// One change record as the history keeps it. The payload is shared: copies
// of an entry (each application reads the whole history) copy no JSON, and a
// record read from it once is read for every copy.
struct HistoryEntry {
  struct Body {
    Json payload;
    mutable std::any read;  // the payload read as a record, by readAs
  };

  std::string opId;
  std::string opType;
  std::string hlc;
  std::optional<std::string> baseOp;  // none for the creating record
  // A change that names no record it was made on: baseOp is where the
  // records held place it, worked out afresh whenever they change.
  bool placedByVersion = false;
  std::optional<std::string> userId;
  std::shared_ptr<const Body> body;
  // The creating record of a document whose stock rows are named by the
  // document and the line (see DocumentRules); documents kept before that
  // keep the names they were posted under.
  bool linesNamedByDocument = false;

  static std::shared_ptr<const Body> bodyOf(Json payload) {
    return std::make_shared<const Body>(Body{.payload = std::move(payload), .read = {}});
  }
  const Json& payload() const { return body->payload; }
  // The payload as `read` (a function of the payload alone) makes it; read
  // once, unless another type was asked for since.
  template <typename Record, typename Read>
  const Record& readAs(Read&& read) const {
    if (const Record* known = std::any_cast<Record>(&body->read)) return *known;
    body->read = Record(read(body->payload));
    return *std::any_cast<Record>(&body->read);
  }
};

// The entries of stored history texts already read or written, by their
// text: a document changed again (often within one page) is not parsed
// again. A text always reads as the same entry, so the rows stay the only
// state; the memo only spares the parsing. Bounded: it starts afresh when full.
class HistoryMemo {
public:
  const HistoryEntry* find(std::string_view text) const;
  void remember(std::string text, const HistoryEntry& entry);
  // The name-based id of a posted row under a record's tag: a row's id is
  // derived again each time a later record reverses or copies it. A pure
  // function of the name, so the memo decides nothing. Bounded like the entries.
  const std::string& taggedId(const std::string& tag, const std::string& id);
  // The ids that `derive` (a pure function of the key: a version's journal
  // or stock row ids by document kind and names) makes of the key: derived
  // again on every copy of a version's rows. Bounded like the entries.
  const std::vector<std::string>& derivedIds(std::string key, const std::function<std::vector<std::string>()>& derive);

private:
  static constexpr std::size_t capacity = 4096;
  static constexpr std::size_t idCapacity = 16384;
  std::unordered_map<std::string, std::string> taggedIds_;  // by tag + ":" + id
  std::unordered_map<std::string, std::vector<std::string>> derivedIds_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, HistoryEntry, TextHash, std::equal_to<>> entries_;
};

// A posting of a document with where its ledger rows belong.
struct BookedPosting {
  domain::posting::Posting posting;
  PostingTarget target;
};

// The plain ids of the rows that the postings of one version may have written.
struct PostedRowIds {
  std::vector<std::string> journals;
  std::vector<std::string> movements;
};

// What the tables hold already of a chain whose state is written: its first
// `unchanged` records are those of the chain last written for the document
// (what they made, such as the versions they replaced, is kept as written),
// and `extended` when the whole chain last written leads this one. Nothing
// is assumed held by default.
struct HeldState {
  std::size_t unchanged = 0;
  bool extended = false;
};

// What a kind of document contributes to the rule.
struct DocumentRules {
  std::string_view entity;
  std::string_view createType;  // the creating op type: "finalize", "create"
  // Whether a document created now names its stock rows by the document and
  // the line (its line ids need not be unique among documents).
  bool linesNamedByDocument = false;
  // The postings, under plain ids, of a content version: the creating record or an edit.
  std::function<std::vector<BookedPosting>(const HistoryEntry& root, const HistoryEntry& content)> postings;
  // The ids of every row those postings may have written.
  std::function<PostedRowIds(const HistoryEntry& root, const HistoryEntry& content)> rowIds;
  // The cancellation, under plain ids, of a content version whose rows are
  // stored under `postedId` of their plain ids.
  std::function<std::vector<BookedPosting>(const HistoryEntry& root, const HistoryEntry& content,
                                           const HistoryEntry& cancel, const RowIdMap& postedId)>
      cancellation;
  // Writes the document's rows for the chain (creating record first) of the
  // `held` records of its history; what of it the tables hold already may be
  // left as it is.
  std::function<void(const std::vector<const HistoryEntry*>& chain, std::size_t held, HeldState already)> writeState;

  // Rules that other documents' records decide, so that they hold whatever
  // the order of arrival. Each may only ever turn from false to true as
  // records arrive, never back: a record once off the chain stays off it.
  // Whether the creating record loses to records of other documents (then
  // the document stands for nothing and every record of it is refused).
  std::function<bool(const HistoryEntry& root)> rootRefused{};
  // Whether a change may not stand on the chain now: the chain ends before
  // it (what it won over stays lost).
  std::function<bool(const HistoryEntry& entry)> blocked{};
  // Writes the rows of a document whose creating record lost.
  std::function<void(const HistoryEntry& root, std::size_t held)> writeRefused{};
};

// Whether the document has a history (documents saved before histories were
// kept have none and are changed by the plain version guards).
bool hasHistory(StoreContext& context, std::string_view entity, const std::string& entityId);
// The records the document's history holds: empty for one that keeps none.
std::vector<HistoryEntry> heldHistory(StoreContext& context, std::string_view entity, const std::string& entityId);

// The creating record of the document's history; none without one.
std::optional<HistoryEntry> creatingRecord(StoreContext& context, std::string_view entity, const std::string& entityId);

// Drops the document's history (its rows are gone).
void forgetHistory(StoreContext& context, std::string_view entity, const std::string& entityId);

// The ids of the documents of the entity that keep a history.
std::vector<std::string> documentsWithHistory(StoreContext& context, std::string_view entity);

// Applies the record to the document's history: returns at once for a record
// held already; throws NotYetApplicable when the document or the record it
// was made on is not held yet. Writes the new rows of the books, the
// refusals of newly superseded records and the document's state. `read` is
// the payload as the branch read it already (what the rules' readAs makes of
// it), kept with the new entry so that it is not read again; none: read on use.
void applyToHistory(StoreContext& context, const SyncOp& op, const DocumentRules& rules, std::any read = {});
// The same over the history as heldHistory read it, for a caller that has
// just read it (to see whether there is one): nothing written since.
void applyToHistory(StoreContext& context, const SyncOp& op, const DocumentRules& rules, std::vector<HistoryEntry> held,
                    std::any read = {});

// Takes the document's records again after records of other documents
// changed what `before` decided into what `after` decides: the records that
// leave the chain are undone and refused, and the document's state written.
// Nothing for a document without a history.
void reconsiderHistory(StoreContext& context, const std::string& entityId, const DocumentRules& before,
                       const DocumentRules& after);

// Where a document that keeps a history stands by the chain of its records:
// the version (1, and one more for each edit, move to the bin and restore on
// the chain) and the chain's last op type; none without a history.
struct DocumentStanding {
  std::int64_t version = 1;
  std::string lastOpType;
};
std::optional<DocumentStanding> standingOf(StoreContext& context, std::string_view entity,
                                           const std::string& entityId);

// The record with its "base_op" set (from its base version, or the chain's
// last live record for a cancel) when it has none and the document has a history;
// else the record as it is. Own records are stored and sent this way.
SyncOp withBaseRecord(StoreContext& context, const SyncOp& op);

}  // namespace tamvio::data::local
