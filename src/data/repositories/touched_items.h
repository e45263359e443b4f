#pragma once
// The items that writes on the connection touched since a reader last asked,
// for the kept figures that are worked out item by item (the stock value,
// the unit costs, the stock of the sellable list). Followed by a
// ChangeTracker, so every write made on the connection is seen, whichever
// code makes it: the item's movements, its row, its bill lines and the
// documents holding them. A change of the business's id or tax mode, or
// of a tax rate, touches everything ("*"). A rolled-back write leaves nothing
// behind: the list is written in the same transaction. Each touch says how
// the item was touched, for a reader that moves its figures forward by new
// movements alone.
#include <cstdint>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/change_tracker.h"

namespace tamvio::data::repositories {

class TouchedItems {
public:
  explicit TouchedItems(local::AppDatabase& database);

  struct Touch {
    enum What : std::uint8_t {
      moved,     // a movement was added: `row` is its id
      line,      // a bill line was added, changed or removed: `row` is its id
      document,  // the type, status or date of a document holding the item's lines
      reworked,  // anything else: a movement changed or removed, the item's row
    };
    std::string item;  // "*": everything
    What what = reworked;
    std::string row;  // empty for a document or a rework
  };

  // The items touched since the last `forget`; "*" among them: everything.
  // Following starts on the first call (of this or `touches`), which gives
  // what was touched after it.
  std::vector<std::string> changes();
  // The same, each touch with how it was made.
  std::vector<Touch> touches();
  static bool everything(const std::vector<std::string>& changed);
  // Called once the reader has worked the changes in.
  void forget(const std::vector<std::string>& changed);

private:
  ChangeTracker tracker_;
};

}  // namespace tamvio::data::repositories
