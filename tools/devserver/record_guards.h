#pragma once
// What a device asks of the person it records for, per entity and kind of
// change, so that the server can ask the same of every pushed record: the
// device's checks are a convenience, not a guard.
#include <string_view>
#include <vector>

namespace tamvio::devserver {

struct RecordGuard {
  enum class Special {
    none,
    document,     // the rights and grid rows follow the document's kind
    ownStaffDay,  // without the rights, a person may mark their own staff row on the record's day
  };

  std::string_view entity = {};
  std::string_view opType = {};  // empty: every other kind of change of the entity
  // Any one of them; empty: any person of the business (records made as a
  // side effect of any work). "owner" is held by the owner alone.
  std::vector<std::string_view> rights = {};
  std::vector<std::string_view> gridRows = {};  // empty: the grid is not asked
  std::string_view gridAction = {};
  bool gridNeedsMap = false;  // a grid without a permission map does not allow it
  Special special = Special::none;
};

// The guard of a record; null for an entity no device records.
const RecordGuard* recordGuard(std::string_view entity, std::string_view opType);

}  // namespace tamvio::devserver
