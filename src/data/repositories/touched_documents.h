#pragma once
// The documents and parties that writes on the connection touched since a
// reader last asked, for the figures kept part by part (a part per document,
// a balance per party) and worked out again only where something changed.
// Followed by a ChangeTracker, as TouchedItems is, so every write made on
// the connection is seen whichever code makes it: a document's row, its
// lines, its payments and their allocations, a return naming it, a ledger
// entry of a party. A party's new ledger entries are named one by one, so
// that its balance moves by them alone; a changed or removed entry works the
// party out again. A change of a series' prefix or an item's name or
// category reaches every document (`everything`). A rolled-back write leaves
// nothing behind: the list is written in the same transaction.
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/change_tracker.h"

namespace tamvio::data::repositories {

class TouchedDocuments {
public:
  explicit TouchedDocuments(local::AppDatabase& database);

  struct Touches {
    bool everything = false;
    std::vector<std::string> documents;  // invoice ids
    std::vector<std::string> parties;    // party ids, to work out again
    // New ledger entry ids, of parties not in `parties`: their balances move by these alone.
    std::vector<std::string> entries;
    bool empty() const { return !everything && documents.empty() && parties.empty() && entries.empty(); }
  };

  // What was touched since the last `forget`. Following starts on the first
  // call, which gives what was touched after it.
  Touches touches();
  // Called once the reader has worked the touches in.
  void forget();

private:
  ChangeTracker tracker_;
};

}  // namespace tamvio::data::repositories
