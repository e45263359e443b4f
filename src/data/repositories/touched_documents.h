#pragma once
// The documents and parties that writes on the connection touched since a
// reader last asked, for the figures kept part by part (a part per document,
// a balance per party) and worked out again only where something changed.
// Followed through temporary triggers, as TouchedItems is, so every write
// made on the connection is seen whichever code makes it: a document's row,
// its lines, its payments and their allocations, a return naming it, a
// ledger entry of a party. A change of a series' prefix or an item's name or
// category reaches every document (`everything`). A rolled-back write leaves
// nothing behind: the list is written in the same transaction.
#include <memory>
#include <string>
#include <vector>

#include "data/local/app_database.h"

namespace tamvio::data::repositories {

class TouchedDocuments {
public:
  explicit TouchedDocuments(local::AppDatabase& database);
  ~TouchedDocuments();
  TouchedDocuments(const TouchedDocuments&) = delete;
  TouchedDocuments& operator=(const TouchedDocuments&) = delete;

  struct Touches {
    bool everything = false;
    std::vector<std::string> documents;  // invoice ids
    std::vector<std::string> parties;    // party ids
    bool empty() const { return !everything && documents.empty() && parties.empty(); }
  };

  // What was touched since the last `forget`. Following starts on the first
  // call, which gives what was touched after it.
  Touches touches();
  // Called once the reader has worked the touches in.
  void forget();

private:
  void follow();

  local::AppDatabase& database_;
  std::weak_ptr<local::ChangeHub> alive_;  // gone with the database
  std::string name_;  // this reader's name in the connection's list
  bool following_ = false;
};

}  // namespace tamvio::data::repositories
