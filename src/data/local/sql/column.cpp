#include "data/local/sql/column.h"

#include <chrono>
#include <cstdio>

namespace tamvio::data::sql {

SqlValue toSql(const std::string& value) { return value; }
SqlValue toSql(std::int64_t value) { return value; }
SqlValue toSql(bool value) { return std::int64_t(value ? 1 : 0); }

SqlValue toSql(core::Moment value) {
  // Floor to the millisecond, then truncate toward zero to the second.
  return core::toMillis(value) / 1000;
}

std::string plainText(const std::string& value) { return value; }
std::string plainText(std::int64_t value) { return std::to_string(value); }
std::string plainText(bool value) { return value ? "true" : "false"; }

std::string plainText(core::Moment value) {
  using namespace std::chrono;
  const auto millis = core::toMillis(value);
  const auto day = floor<days>(milliseconds(millis));
  const year_month_day date{sys_days(day)};
  const hh_mm_ss clock{milliseconds(millis) - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()), int(clock.subseconds().count()));
  return text;
}

}  // namespace tamvio::data::sql
