#pragma once
// The reads of staff: the staff lists, a day's attendance, the user's own
// staff record and one member's month. Owned by Queries and reached through
// staff(); it holds nothing but the database, so a copy reads the same.
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/staff_table.h"
#include "data/repositories/live_query.h"
#include "data/repositories/staff_rows.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class StaffReads {
public:
  explicit StaffReads(local::AppDatabase& database) : database_(&database) {}

  // Not deleted, by name without regard to case.
  LiveQuery<std::vector<local::StaffMember>> allStaff() const;
  // The recycle bin's staff, last deleted first.
  LiveQuery<std::vector<local::StaffMember>> deletedStaff() const;
  // Staff not deleted who had joined and not left by the day, with its mark.
  LiveQuery<std::vector<StaffDayRow>> staffDay(std::string date) const;
  // The user's own live staff record with the day's mark; none when the
  // user is no staff member.
  LiveQuery<std::optional<StaffDayRow>> myStaff(std::string userId, std::string date) const;
  // One member's month (yyyy-MM) with the salary earned up to today; none
  // for a missing member. A stored code of no known kind or a bad month
  // fails the emission.
  LiveQuery<std::optional<StaffMonth>> staffMonth(std::string staffId, std::string month, std::string today) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
