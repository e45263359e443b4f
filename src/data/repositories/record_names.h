#pragma once
// Names by id of the records a log of changes points at, so that a line can
// say "Soap" where the server only knows an id. Deleted records are
// included: the log still names them. Read once, in full.
#include <map>
#include <string>

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

struct RecordNames {
  using Names = std::map<std::string, std::string, std::less<>>;
  Names parties;
  Names items;
  Names staff;
  Names series;  // id -> prefix
  Names bills;   // invoice id -> "INV-0042" ("?-0042" when its series is gone)

  static RecordNames read(local::AppDatabase& database);
};

}  // namespace tamvio::data::repositories
