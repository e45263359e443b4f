#include "data/local/store/document_history.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/deterministic_id.h"
#include "data/local/sql/table.h"
#include "data/local/store/payload_reader.h"
#include "data/local/tables/local_state_table.h"
#include "data/local/tables/sync_rejections_table.h"

namespace tamvio::data::local {

namespace {

using domain::posting::EntryDraft;
using domain::posting::JournalDraft;
using domain::posting::Posting;

constexpr std::string_view baseOpKey = "base_op";
constexpr std::string_view supersededReason = "superseded";
constexpr std::string_view linesNamedKey = "line_names";  // kept with the creating record only

// Kept as "history:" + entity + ":" + document id + ":" + op id -> the entry's JSON text.
std::string historyPrefix(std::string_view entity, const std::string& entityId) {
  return "history:" + std::string(entity) + ":" + entityId + ":";
}

// Binds ?1 and ?2 to the bounds of the document's keys: a range over the key's index.
void bindHistoryRange(sql::Statement& statement, std::string_view entity, const std::string& entityId) {
  std::string from = historyPrefix(entity, entityId);
  std::string to = from;
  to.back() = ';';  // the character after ':'
  statement.bind(1, from);
  statement.bind(2, to);
}

bool isChange(std::string_view opType) {
  return opType == "edit" || opType == "delete" || opType == "restore" || opType == "cancel";
}

HistoryEntry parsedEntry(std::string_view text) {
  Json json = Json::parse(text);
  HistoryEntry entry{
      .opId = json.at("op_id").get<std::string>(),
      .opType = json.at("op_type").get<std::string>(),
      .hlc = json.at("hlc").get<std::string>(),
      .baseOp = std::nullopt,
      .userId = std::nullopt,
      .body = HistoryEntry::bodyOf(std::move(json.at("payload"))),
  };
  if (json.contains("base_op")) {
    entry.baseOp = json["base_op"].get<std::string>();
  } else {
    entry.placedByVersion = isChange(entry.opType);
  }
  entry.linesNamedByDocument = json.contains(std::string(linesNamedKey));
  if (json.contains("user_id")) entry.userId = json["user_id"].get<std::string>();
  return entry;
}

std::vector<HistoryEntry> loadHistory(StoreContext& context, std::string_view entity, const std::string& entityId) {
  auto statement = context.connection.cached("history.load", [] {
    return "SELECT \"value\" FROM \"local_state\" WHERE \"key\" >= ?1 AND \"key\" < ?2";
  });
  bindHistoryRange(*statement, entity, entityId);
  std::vector<HistoryEntry> entries;
  while (statement->step()) {
    const std::string_view text = statement->textView(0);
    if (context.histories) {
      if (const HistoryEntry* known = context.histories->find(text)) {
        entries.push_back(*known);
        continue;
      }
    }
    entries.push_back(parsedEntry(text));
    if (context.histories) context.histories->remember(std::string(text), entries.back());
  }
  return entries;
}

void keep(StoreContext& context, std::string_view entity, const std::string& entityId, const HistoryEntry& entry) {
  // The bytes of the object's dump, written straight into the text; the
  // payload goes last, spliced in as its own dump.
  std::string text = "{";
  const auto member = [&text](std::string_view key, const std::string& value, bool first = false) {
    sql::appendJsonKey(text, key, first);
    sql::appendJsonText(text, value);
  };
  member("op_id", entry.opId, true);
  member("op_type", entry.opType);
  member("hlc", entry.hlc);
  if (entry.baseOp && !entry.placedByVersion) member("base_op", *entry.baseOp);
  if (entry.userId) member("user_id", *entry.userId);
  if (entry.linesNamedByDocument) member(linesNamedKey, std::string("document"));
  text += ",\"payload\":";
  sql::appendJsonDump(text, entry.payload());
  text += '}';
  // a new key: the entry is kept only for a record the history does not hold
  sql::insert(context.connection,
              LocalStateCompanion{.key = historyPrefix(entity, entityId) + entry.opId, .value = text});
  if (context.histories) context.histories->remember(std::move(text), entry);
}

enum class State { live, binned, ended };

State stateAfter(const HistoryEntry& entry) {
  if (entry.opType == "delete") return State::binned;
  if (entry.opType == "cancel") return State::ended;
  return State::live;
}

bool canFollow(std::string_view opType, State state) {
  if (state == State::live) return opType == "edit" || opType == "delete" || opType == "cancel";
  if (state == State::binned) return opType == "restore";
  return false;
}

int rank(std::string_view opType) {
  if (opType == "cancel") return 2;
  if (opType == "delete") return 1;
  return 0;
}

bool beats(const HistoryEntry& a, const HistoryEntry& b) {
  // of two cancels the first stands: a second one changes nothing
  if (a.opType == "cancel" && b.opType == "cancel") {
    return std::tie(a.hlc, a.opId) < std::tie(b.hlc, b.opId);
  }
  return std::make_tuple(rank(a.opType), std::cref(a.hlc), std::cref(a.opId)) >
         std::make_tuple(rank(b.opType), std::cref(b.hlc), std::cref(b.opId));
}

class History {
public:
  History(std::vector<HistoryEntry>& entries, std::string_view createType, const DocumentRules* rules = nullptr)
      : entries_(entries), rules_(rules) {
    for (const HistoryEntry& entry : entries_) {
      if (entry.opType == createType && !entry.baseOp && !entry.placedByVersion) root_ = &entry;
    }
    place();
  }

  const HistoryEntry* root() const { return root_; }

  const HistoryEntry* find(const std::string& opId) const {
    for (const HistoryEntry& entry : entries_) {
      if (entry.opId == opId) return &entry;
    }
    return nullptr;
  }

  const HistoryEntry* baseOf(const HistoryEntry& entry) const { return entry.baseOp ? find(*entry.baseOp) : nullptr; }

  // The records the entry stands on, from the one it was made on back to the
  // creating record: what its rows were worked out from.
  std::vector<std::string> placeOf(const HistoryEntry& entry) const {
    std::vector<std::string> place;
    for (const HistoryEntry* base = baseOf(entry); base && place.size() <= entries_.size(); base = baseOf(*base)) {
      place.push_back(base->opId);
    }
    return place;
  }

  // Empty when the creating record is missing or lost to other documents.
  std::vector<const HistoryEntry*> chain() const {
    std::vector<const HistoryEntry*> chain;
    if (!root_) return chain;
    if (rules_ && rules_->rootRefused && rules_->rootRefused(*root_)) return chain;
    chain.push_back(root_);
    for (;;) {
      const HistoryEntry& current = *chain.back();
      const State state = stateAfter(current);
      const HistoryEntry* next = nullptr;
      for (const HistoryEntry& entry : entries_) {
        if (entry.baseOp != current.opId || !canFollow(entry.opType, state)) continue;
        if (!next || beats(entry, *next)) next = &entry;
      }
      if (!next) return chain;
      // a change that may not stand still wins its place: the chain ends
      // before it, and what it beat stays beaten whatever made it stop
      if (rules_ && rules_->blocked && rules_->blocked(*next)) return chain;
      chain.push_back(next);
    }
  }

  // Whether the record follows the state of the record it was made on: only
  // such a record ever posted anything.
  bool wellPlaced(const HistoryEntry& entry) const {
    const HistoryEntry* base = baseOf(entry);
    return base && canFollow(entry.opType, stateAfter(*base));
  }

  // The content version that is live after the entry, and the tags its rows
  // were written under (each applied in turn to the plain ids); none after a
  // delete or a cancel.
  struct Live {
    const HistoryEntry* content;
    std::vector<std::string> tags;
  };
  std::optional<Live> liveAfter(const HistoryEntry* entry) const {
    if (!entry) return std::nullopt;
    if (entry == root_) return Live{entry, {}};
    if (entry->opType == "edit") return Live{entry, {entry->opId}};
    if (entry->opType != "restore" || !wellPlaced(*entry)) return std::nullopt;
    // a restore posts again the rows the delete it was made on reversed
    const HistoryEntry* deleted = baseOf(*entry);
    std::optional<Live> was = liveAfter(baseOf(*deleted));
    if (!was) return std::nullopt;
    was->tags.push_back(entry->opId);
    return was;
  }

private:
  static std::int64_t baseVersionOf(const HistoryEntry& entry) {
    return strict::intOrNull(entry.payload(), "base_version").value_or(1);
  }

  // Gives each record without a base of its own the one the records held
  // place it on (none when they reach no such version). The walk follows the
  // rule of the chain with every record placed so far, leaving out cancels
  // without a base and the rules of other documents, so the places are a
  // function of this document's records alone.
  void place() {
    bool any = false;
    for (HistoryEntry& entry : entries_) {
      if (!entry.placedByVersion) continue;
      entry.baseOp.reset();
      any = true;
    }
    if (!any || !root_) return;
    std::vector<const HistoryEntry*> walk{root_};
    for (std::int64_t version = 1;; ++version) {
      const HistoryEntry& current = *walk.back();
      for (HistoryEntry& entry : entries_) {
        if (entry.placedByVersion && entry.opType != "cancel" && baseVersionOf(entry) == version) {
          entry.baseOp = current.opId;
        }
      }
      const State state = stateAfter(current);
      const HistoryEntry* next = nullptr;
      for (const HistoryEntry& entry : entries_) {
        if (entry.baseOp != current.opId || !canFollow(entry.opType, state)) continue;
        if (!next || beats(entry, *next)) next = &entry;
      }
      if (!next) break;
      walk.push_back(next);
    }
    // A cancel undoes the version its maker held: the last one stamped before
    // it. Of such cancels the first stands; the others find the document
    // cancelled already and change nothing.
    HistoryEntry* firstCancel = nullptr;
    for (HistoryEntry& entry : entries_) {
      if (entry.placedByVersion && entry.opType == "cancel" && (!firstCancel || beats(entry, *firstCancel))) {
        firstCancel = &entry;
      }
    }
    if (!firstCancel) return;
    const HistoryEntry* on = root_;
    for (const HistoryEntry* step : walk) {
      if (stateAfter(*step) == State::live && step->hlc < firstCancel->hlc) on = step;
    }
    for (HistoryEntry& entry : entries_) {
      if (!entry.placedByVersion || entry.opType != "cancel") continue;
      entry.baseOp = &entry == firstCancel ? on->opId : firstCancel->opId;
    }
  }

  std::vector<HistoryEntry>& entries_;
  const DocumentRules* rules_;
  const HistoryEntry* root_ = nullptr;
};

std::string taggedId(HistoryMemo* memo, const std::string& tag, const std::string& id) {
  if (tag.empty()) return id;
  return memo ? memo->taggedId(tag, id) : core::DeterministicId::uuid5(tag + ":" + id);
}

// The posting under ids derived from the tag.
BookedPosting tagged(HistoryMemo* memo, const BookedPosting& booked, const std::string& tag) {
  BookedPosting result{.posting = {}, .target = booked.target};
  const Posting& posting = booked.posting;
  if (posting.journal) {
    const JournalDraft& journal = *posting.journal;
    std::vector<EntryDraft> entries = journal.entries();
    for (EntryDraft& entry : entries) entry.id = taggedId(memo, tag, entry.id);
    result.posting.journal.emplace(taggedId(memo, tag, journal.id()), journal.date(), journal.sourceType(),
                                   journal.sourceId(), std::move(entries));
  }
  result.posting.stockMovements = posting.stockMovements;
  for (auto& movement : result.posting.stockMovements) movement.id = taggedId(memo, tag, movement.id);
  return result;
}

// The ids of rows a record wrote: the ledger rows by their journal, the stock rows (and their serials) by their own.
struct WrittenRows {
  std::vector<std::string> journals;
  std::vector<std::string> movements;
};

// Takes out the rows named: those of a record whose place changed.
void erase(StoreContext& context, const WrittenRows& rows) {
  if (!rows.journals.empty()) {
    auto statement = context.connection.cached("history.eraseLedger", [] {
      return "DELETE FROM ledger_entries WHERE journal_id = ?1";
    });
    forEachId(*statement, rows.journals, [](const sql::Statement&) {});
    context.connection.markChanged("ledger_entries");
  }
  if (rows.movements.empty()) return;
  auto movements = context.connection.cached("history.eraseStock", [] {
    return "DELETE FROM stock_movements WHERE id = ?1";
  });
  forEachId(*movements, rows.movements, [](const sql::Statement&) {});
  for (const std::string& id : rows.movements) {
    auto serials = context.connection.cached("history.eraseSerials", [] {
      return "DELETE FROM serial_entries WHERE id >= ?1 || ':' AND id < ?1 || ';'";
    });
    serials->bind(1, id);
    serials->run();
  }
  context.connection.markChanged("stock_movements");
  context.connection.markChanged("serial_entries");
}

class Books {
public:
  // With `written`, nothing is written: the ids of the rows that would be are noted there.
  Books(StoreContext& context, const DocumentRules& rules, const History& history, std::string documentId,
        WrittenRows* written = nullptr)
      : context_(context), rules_(rules), history_(history), documentId_(std::move(documentId)), written_(written) {}

  // What the record's maker wrote.
  void make(const HistoryEntry& entry) {
    if (&entry == history_.root()) {
      for (const BookedPosting& booked : rules_.postings(entry, entry)) write(booked);
      return;
    }
    if (!history_.wellPlaced(entry)) return;
    if (entry.opType == "restore") {
      if (std::optional<History::Live> restored = history_.liveAfter(&entry)) {
        restored->tags.pop_back();
        copy(*restored, entry.opId, false);
      }
      return;
    }
    const std::optional<History::Live> before = history_.liveAfter(history_.baseOf(entry));
    if (!before) return;
    if (entry.opType == "cancel") {
      const std::vector<std::string> tags = before->tags;
      const RowIdMap postedId = [this, tags](const std::string& id) { return withTags(tags, id); };
      for (const BookedPosting& booked : rules_.cancellation(*history_.root(), *before->content, entry, postedId)) {
        write(tagged(context_.histories, booked, entry.opId));
      }
      return;
    }
    copy(*before, "x:" + entry.opId, true);
    if (entry.opType == "edit") {
      for (const BookedPosting& booked : rules_.postings(*history_.root(), entry)) {
        write(tagged(context_.histories, booked, entry.opId));
      }
    }
  }

  // The undoing of a record off the chain.
  void undo(const HistoryEntry& entry) {
    if (&entry == history_.root()) {  // lost to other documents: its version is mirrored
      copy(History::Live{&entry, {}}, "u:" + entry.opId, true);
      return;
    }
    if (!history_.wellPlaced(entry)) return;
    if (entry.opType != "cancel") {
      if (const std::optional<History::Live> after = history_.liveAfter(&entry)) copy(*after, "u:" + entry.opId, true);
    }
    if (const std::optional<History::Live> before = history_.liveAfter(history_.baseOf(entry))) {
      copy(*before, "r:" + entry.opId, false);
    }
  }

private:
  std::string withTags(const std::vector<std::string>& tags, std::string id) const {
    for (const std::string& tag : tags) id = taggedId(context_.histories, tag, id);
    return id;
  }

  // The stored rows of the live version copied under ids derived from the tag.
  void copy(const History::Live& live, const std::string& tag, bool mirrored) {
    PostedRowIds ids = rules_.rowIds(*history_.root(), *live.content);
    for (std::string& id : ids.journals) id = withTags(live.tags, id);
    for (std::string& id : ids.movements) id = withTags(live.tags, id);
    const RowIdMap copyId = [this, &tag](const std::string& id) { return taggedId(context_.histories, tag, id); };
    if (written_) {
      for (const std::string& id : ids.journals) written_->journals.push_back(copyId(id));
      for (const std::string& id : ids.movements) written_->movements.push_back(copyId(id));
      return;
    }
    copyRows(context_, ids.journals, ids.movements, copyId, mirrored, documentId_);
  }

  void write(const BookedPosting& booked) {
    if (!written_) {
      post(context_, booked.posting, booked.target);
      return;
    }
    if (booked.posting.journal) written_->journals.push_back(booked.posting.journal->id());
    for (const auto& movement : booked.posting.stockMovements) written_->movements.push_back(movement.id);
  }

  StoreContext& context_;
  const DocumentRules& rules_;
  const History& history_;
  std::string documentId_;
  WrittenRows* written_;
};

std::string payloadText(const HistoryEntry& entry) {
  std::string text;
  sql::appendJsonDump(text, entry.payload());
  return text;
}

void refuseSuperseded(StoreContext& context, std::string_view entity, const std::string& entityId,
                      const HistoryEntry& entry) {
  SyncRejectionsCompanion rejection{
      .opId = entry.opId,
      .entity = std::string(entity),
      .entityId = entityId,
      .opType = entry.opType,
      .reason = std::string(supersededReason),
      .details = std::optional<std::string>(),
      .at = context.now(),
      .payload = std::optional<std::string>(payloadText(entry)),
      .hlc = std::optional<std::string>(entry.hlc),
      .userId = entry.userId,
  };
  sql::insert(context.connection, rejection, sql::OnConflict::Ignore);
  context.connection.markChanged("sync_rejections");
}

// A record back on the chain (its place changed) stands again.
void standAgain(StoreContext& context, const HistoryEntry& entry) {
  auto statement = context.connection.cached("history.standAgain", [] {
    return "DELETE FROM sync_rejections WHERE op_id = ?1 AND reason = ?2";
  });
  statement->bind(1, entry.opId);
  statement->bind(2, std::string(supersededReason));
  statement->run();
  context.connection.markChanged("sync_rejections");
}

// The record an own change was made on, which it names when sent: the
// chain's record of its base version (a cancel: the chain's last, or the one
// before it when that is a delete).
std::optional<std::string> chainBase(const std::vector<const HistoryEntry*>& chain, const SyncOp& op) {
  if (chain.empty()) return std::nullopt;
  if (op.opType == "cancel") {
    // a cancel is made on a live version: the one a trailing delete binned
    const bool binned = chain.size() > 1 && chain.back()->opType == "delete";
    return chain[chain.size() - (binned ? 2 : 1)]->opId;
  }
  const std::int64_t base = strict::intOrNull(op.payload, "base_version").value_or(1);
  if (base < 1 || base > static_cast<std::int64_t>(chain.size())) return std::nullopt;
  const HistoryEntry* entry = chain[static_cast<std::size_t>(base - 1)];
  if (entry->opType == "cancel") return std::nullopt;
  return entry->opId;
}

// The document's rows for its chain; for one whose creating record lost, the rows of a refused document.
void writeStateOf(const DocumentRules& rules, const History& history, const std::vector<const HistoryEntry*>& chain,
                  std::size_t held, HeldState already = {}) {
  if (chain.empty() && history.root() && rules.writeRefused) {
    rules.writeRefused(*history.root(), held);
  } else if (!chain.empty()) {
    rules.writeState(chain, held, already);
  }
}

// How much of the chain is the one whose state was written last: the tables
// hold the state of the chain of the records held before a record came (every
// application, and every reconsideration by other documents, writes it in the
// same transaction as the records).
HeldState heldState(const std::vector<const HistoryEntry*>& before, const std::vector<const HistoryEntry*>& chain) {
  std::size_t same = 0;
  while (same < before.size() && same < chain.size() && before[same]->opId == chain[same]->opId) ++same;
  return HeldState{.unchanged = same, .extended = !before.empty() && same == before.size()};
}

// The op type of the creating record: the one made on no other.
std::string createTypeOf(const std::vector<HistoryEntry>& entries) {
  for (const HistoryEntry& e : entries) {
    if (!e.baseOp && !e.placedByVersion) return e.opType;
  }
  return {};
}

}  // namespace

const HistoryEntry* HistoryMemo::find(std::string_view text) const {
  const auto found = entries_.find(text);
  return found == entries_.end() ? nullptr : &found->second;
}

const std::string& HistoryMemo::taggedId(const std::string& tag, const std::string& id) {
  std::string name = tag + ":" + id;
  if (const auto found = taggedIds_.find(name); found != taggedIds_.end()) return found->second;
  if (taggedIds_.size() >= idCapacity) taggedIds_.clear();
  std::string derived = core::DeterministicId::uuid5(name);
  return taggedIds_.emplace(std::move(name), std::move(derived)).first->second;
}

const std::vector<std::string>& HistoryMemo::derivedIds(std::string key,
                                                        const std::function<std::vector<std::string>()>& derive) {
  if (const auto found = derivedIds_.find(key); found != derivedIds_.end()) return found->second;
  if (derivedIds_.size() >= capacity) derivedIds_.clear();
  return derivedIds_.emplace(std::move(key), derive()).first->second;
}

void HistoryMemo::remember(std::string text, const HistoryEntry& entry) {
  if (entries_.size() >= capacity) entries_.clear();
  entries_.insert_or_assign(std::move(text), entry);
}

bool hasHistory(StoreContext& context, std::string_view entity, const std::string& entityId) {
  auto statement = context.connection.cached("history.exists", [] {
    return "SELECT 1 FROM \"local_state\" WHERE \"key\" >= ?1 AND \"key\" < ?2 LIMIT 1";
  });
  bindHistoryRange(*statement, entity, entityId);
  return statement->step();
}

std::optional<HistoryEntry> creatingRecord(StoreContext& context, std::string_view entity, const std::string& entityId) {
  for (HistoryEntry& entry : loadHistory(context, entity, entityId)) {
    if (!entry.baseOp && !entry.placedByVersion) return std::move(entry);
  }
  return std::nullopt;
}

void forgetHistory(StoreContext& context, std::string_view entity, const std::string& entityId) {
  auto statement = context.connection.cached("history.forget", [] {
    return "DELETE FROM \"local_state\" WHERE \"key\" >= ?1 AND \"key\" < ?2";
  });
  bindHistoryRange(*statement, entity, entityId);
  statement->run();
}

std::vector<std::string> documentsWithHistory(StoreContext& context, std::string_view entity) {
  const std::string from = "history:" + std::string(entity) + ":";
  std::string to = from;
  to.back() = ';';
  auto statement = context.connection.cached("history.documents", [] {
    return "SELECT DISTINCT substr(key, length(?1) + 1, instr(substr(key, length(?1) + 1), ':') - 1) "
           "FROM \"local_state\" WHERE \"key\" >= ?1 AND \"key\" < ?2";
  });
  statement->bind(1, from);
  statement->bind(2, to);
  std::vector<std::string> ids;
  while (statement->step()) ids.push_back(statement->text(0));
  return ids;
}

std::vector<HistoryEntry> heldHistory(StoreContext& context, std::string_view entity, const std::string& entityId) {
  return loadHistory(context, entity, entityId);
}

void applyToHistory(StoreContext& context, const SyncOp& op, const DocumentRules& rules, std::any read) {
  applyToHistory(context, op, rules, loadHistory(context, rules.entity, op.entityId), std::move(read));
}

void applyToHistory(StoreContext& context, const SyncOp& op, const DocumentRules& rules, std::vector<HistoryEntry> held,
                    std::any read) {
  const auto holds = [&](const std::string& opId) {
    return std::any_of(held.begin(), held.end(), [&](const HistoryEntry& e) { return e.opId == opId; });
  };
  if (holds(op.opId)) return;
  HistoryEntry entry{
      .opId = op.opId,
      .opType = op.opType,
      .hlc = op.hlc,
      .baseOp = std::nullopt,
      .userId = op.userId,
      .body = std::make_shared<const HistoryEntry::Body>(
          HistoryEntry::Body{.payload = op.payload, .read = std::move(read)}),
  };
  if (op.opType == rules.createType) {
    if (!held.empty()) return;  // a second creating record of the id changes nothing
    entry.linesNamedByDocument = rules.linesNamedByDocument;
  } else {
    if (held.empty()) throw NotYetApplicable("no history of " + op.entityId);
    entry.baseOp = strict::textOrNull(op.payload, baseOpKey);
    if (entry.baseOp && !holds(*entry.baseOp)) {
      throw NotYetApplicable("the record " + op.opId + " was made on a record not held yet");
    }
    entry.placedByVersion = !entry.baseOp;
  }
  std::vector<HistoryEntry> entries = held;
  entries.push_back(std::move(entry));
  const History before(held, rules.createType, &rules);
  const History history(entries, rules.createType, &rules);
  const std::vector<const HistoryEntry*> chainBefore = before.chain();
  const std::vector<const HistoryEntry*> chain = history.chain();
  const auto on = [](const std::vector<const HistoryEntry*>& steps, const HistoryEntry& e) {
    return std::find(steps.begin(), steps.end(), &e) != steps.end();
  };

  // What each record wrote stays unless its place changed (then its rows are
  // taken out and written again, after the records it stands on) or it left
  // or came back on the chain (its undoing written or taken out).
  WrittenRows stale;
  Books written(context, rules, before, op.entityId, &stale);
  std::vector<std::pair<std::size_t, const HistoryEntry*>> remade;  // by depth
  std::vector<const HistoryEntry*> undone, refused, standing;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& e = entries[i];
    const bool isOn = on(chain, e);
    const std::vector<std::string> place = history.placeOf(e);
    if (i == held.size()) {
      remade.emplace_back(place.size(), &e);
      if (!isOn) {
        undone.push_back(&e);
        refused.push_back(&e);
      }
      continue;
    }
    const HistoryEntry& was = held[i];
    const bool wasOn = on(chainBefore, was);
    if (before.placeOf(was) != place) {
      written.make(was);
      if (!wasOn) written.undo(was);
      remade.emplace_back(place.size(), &e);
      if (!isOn) undone.push_back(&e);
    } else if (wasOn && !isOn) {
      undone.push_back(&e);
    } else if (!wasOn && isOn) {
      written.undo(was);
    }
    if (wasOn && !isOn) refused.push_back(&e);
    if (!wasOn && isOn) standing.push_back(&e);
  }
  erase(context, stale);
  std::stable_sort(remade.begin(), remade.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Books books(context, rules, history, op.entityId);
  for (const auto& [depth, e] : remade) books.make(*e);
  for (const HistoryEntry* e : undone) books.undo(*e);
  for (const HistoryEntry* e : refused) refuseSuperseded(context, rules.entity, op.entityId, *e);
  for (const HistoryEntry* e : standing) standAgain(context, *e);
  writeStateOf(rules, history, chain, entries.size(), heldState(chainBefore, chain));
  keep(context, rules.entity, op.entityId, entries.back());
}

void reconsiderHistory(StoreContext& context, const std::string& entityId, const DocumentRules& before,
                       const DocumentRules& after) {
  std::vector<HistoryEntry> entries = loadHistory(context, after.entity, entityId);
  if (entries.empty()) return;
  const std::vector<const HistoryEntry*> was = History(entries, before.createType, &before).chain();
  const History history(entries, after.createType, &after);
  const std::vector<const HistoryEntry*> chain = history.chain();
  if (chain == was) return;
  Books books(context, after, history, entityId);
  for (const HistoryEntry* e : was) {
    if (std::find(chain.begin(), chain.end(), e) != chain.end()) continue;
    books.undo(*e);
    refuseSuperseded(context, after.entity, entityId, *e);
  }
  writeStateOf(after, history, chain, entries.size());
}

std::optional<DocumentStanding> standingOf(StoreContext& context, std::string_view entity,
                                           const std::string& entityId) {
  std::vector<HistoryEntry> entries = loadHistory(context, entity, entityId);
  const std::vector<const HistoryEntry*> chain = History(entries, createTypeOf(entries)).chain();
  if (chain.empty()) return std::nullopt;
  DocumentStanding standing{.version = 1, .lastOpType = chain.back()->opType};
  for (const HistoryEntry* step : chain) {
    if (step->opType == "edit" || step->opType == "delete" || step->opType == "restore") ++standing.version;
  }
  return standing;
}

SyncOp withBaseRecord(StoreContext& context, const SyncOp& op) {
  if (op.opType != "edit" && op.opType != "delete" && op.opType != "restore" && op.opType != "cancel") return op;
  if (op.payload.contains(std::string(baseOpKey))) return op;
  std::vector<HistoryEntry> entries = loadHistory(context, op.entity, op.entityId);
  if (entries.empty()) return op;
  const std::optional<std::string> base = chainBase(History(entries, createTypeOf(entries)).chain(), op);
  if (!base) return op;
  SyncOp based = op;
  based.payload[std::string(baseOpKey)] = *base;
  return based;
}

}  // namespace tamvio::data::local
