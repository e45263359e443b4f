/*
 * Checks how timestamp texts and integer counts become moments, how a moment reads as an Indian
 * calendar date and clock time, and how that date decides whether an operation falls in a closed
 * period. Expected moments come from plain calendar arithmetic rather than from the parser, so a
 * parsing mistake can't hide on both sides of a comparison. Cases that touch the machine's zone
 * run with TZ swapped for one scope at a time. Both ends of the supported year range are probed
 * from inside and outside, and out-of-range input must raise FormatError.
 */
#include "core/business_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/closed_period.h"
#include "core/domain_error.h"
#include "core/moment.h"

namespace tamvio::core {
namespace {

using nlohmann::ordered_json;

// Adds a time of day to a calendar day counted in UTC. No zone lookup takes part, so a changed TZ
// can't shift the expected values.
Moment utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  using namespace std::chrono;
  return sys_days(year_month_day(year(y), month(m), day(d))) + hours(hh) + minutes(mm) + seconds(ss);
}

// Runs the body with the machine's zone set to another one, then restores it.
class ZoneGuard {
public:
  explicit ZoneGuard(const char* zone) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv runs.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library reread TZ; setenv alone need not change what local-time calls use.
    tzset();
  }
  ~ZoneGuard() {
    // A variable that was unset is removed again, not set to an empty text, which is a different
    // setting. TZ belongs to the whole process, so nothing else may read local time on another
    // thread while a guard lives.
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> saved_;
};

TEST(BusinessDate, FollowsTheIndianClockAroundMidnight) {
  struct Row {
    Moment moment;
    const char* date;
    const char* time;
  };
  // India is 5:30 ahead, so 18:30:00Z is midnight there and one second earlier is still 23:59;
  // seconds are cut, not rounded. The 1969 row lies before the epoch: 18:29Z is -19860 seconds,
  // and adding 19800 leaves -60, which must round down to 31 December. Rounding toward zero would
  // give 1 January 1970.
  const std::vector<Row> rows{
      {utc(2026, 3, 31, 18, 30, 0), "2026-04-01", "00:00"},
      {utc(2026, 3, 31, 18, 29, 59), "2026-03-31", "23:59"},
      {utc(2026, 12, 31, 18, 30, 0), "2027-01-01", "00:00"},
      {utc(2028, 2, 28, 20, 0, 0), "2028-02-29", "01:30"},
      {utc(1970, 1, 1, 0, 0, 0), "1970-01-01", "05:30"},
      {utc(1969, 12, 31, 18, 29, 0), "1969-12-31", "23:59"},
  };
  // The machine's own zone never enters: the same moment is the same business date everywhere.
  for (const char* zone : {"UTC", "America/New_York", "Pacific/Kiritimati", "Asia/Kolkata"}) {
    // Lives for one pass of the loop, so each zone is set from the machine's original state and
    // undone before the next.
    ZoneGuard guard(zone);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(zone) + " " + row.date + " " + row.time);
      EXPECT_EQ(BusinessDate::of(row.moment), row.date);
      EXPECT_EQ(BusinessDate::timeOf(row.moment), row.time);
    }
  }
  // 2026-03-31T20:00Z is already 1 April in India.
  EXPECT_EQ(BusinessDate::today(fixedClock(parseMoment("2026-03-31T20:00:00Z"))), "2026-04-01");
}

TEST(Moment, ParsesTimestampTexts) {
  struct Row {
    const char* text;
    Moment moment;
  };
  // Each row names the same instant. The offset is subtracted: 01:30 at +05:30 is 20:00Z the day
  // before, and 15:00 at -05:00 is 20:00Z the same day. The fraction, the seconds, the colon in
  // the offset and the T can each be missing.
  const std::vector<Row> rows{
      {"2026-03-31T20:00:00.000Z", utc(2026, 3, 31, 20, 0, 0)},
      {"2026-03-31T20:00:00Z", utc(2026, 3, 31, 20, 0, 0)},
      {"2026-04-01T01:30:00+05:30", utc(2026, 3, 31, 20, 0, 0)},
      {"2026-04-01T01:30:00.000+0530", utc(2026, 3, 31, 20, 0, 0)},
      {"2026-03-31T15:00:00-05:00", utc(2026, 3, 31, 20, 0, 0)},
      {"2026-03-31 20:00Z", utc(2026, 3, 31, 20, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parseMoment(row.text), row.moment);
  }
  EXPECT_EQ(toMillis(parseMoment("2026-03-31T20:00:00.123456Z")), toMillis(utc(2026, 3, 31, 20, 0, 0)) + 123);
  {
    // A text without a zone is a local time of this computer.
    ZoneGuard guard("Asia/Kolkata");
    EXPECT_EQ(parseMoment("2026-04-01T01:30:00"), utc(2026, 3, 31, 20, 0, 0));
  }
  // Being well formed isn't enough: 30 February and hour 24 are refused like plain words, and so
  // is a zone given by name.
  for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-02-30", "2026-03-31T24:00:00Z",
                          "2026-03-31T20:00:00 IST", "31/03/2026"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseMoment(bad), FormatError);
  }
}

// The range is half open: earliestMoment is accepted, endOfMoments is the first moment refused.
TEST(Moment, RefusesMomentsOutsideTheSupportedYears) {
  using namespace std::chrono;
  EXPECT_EQ(parseMoment("1900-01-01T00:00:00Z"), earliestMoment);
  EXPECT_EQ(parseMoment("2199-12-31T23:59:59.999999999Z"), endOfMoments - nanoseconds(1));
  EXPECT_EQ(parseMoment("2200-01-01T05:29:59+05:30"), endOfMoments - seconds(1));  // the year is read in its zone
  // The limit applies to the instant in UTC, not to the year as written. Midnight of 1900 at
  // +05:30 is 18:30Z on 31 December 1899, and 23:00 at -05:00 on the last day of 2199 is 04:00Z in
  // 2200. The 2262 and 1677 rows lie just past what a signed 64-bit count of nanoseconds from 1970
  // can hold.
  for (const char* outside : {"1899-12-31T23:59:59.999Z", "1900-01-01T00:00:00+05:30", "2200-01-01T00:00:00Z",
                              "2199-12-31T23:00:00-05:00", "2300-01-01T00:00:00.000Z", "2262-04-12T00:00:00Z",
                              "1677-09-21T00:00:00Z", "9999-12-31T23:59:59Z", "0000-01-01", "2300-01-01T00:00:00"}) {
    SCOPED_TRACE(outside);
    EXPECT_THROW(parseMoment(outside), FormatError);
  }

  const std::int64_t firstMillis = toMillis(earliestMoment), endMillis = toMillis(endOfMoments);
  EXPECT_EQ(fromMillis(firstMillis), earliestMoment);
  EXPECT_EQ(fromMillis(endMillis - 1), endOfMoments - milliseconds(1));
  EXPECT_EQ(fromSeconds(endMillis / 1000 - 1), endOfMoments - seconds(1));
  // The same numbers go to fromSeconds, where they lie a thousand times further out. At the
  // integer limits, scaling before the range check would overflow.
  for (const std::int64_t millis : {firstMillis - 1, endMillis, std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(millis);
    EXPECT_THROW(fromMillis(millis), FormatError);
    EXPECT_THROW(fromSeconds(millis), FormatError);
  }
}

TEST(BusinessDate, RefusesMomentsOutsideTheSupportedYears) {
  using namespace std::chrono;
  EXPECT_EQ(BusinessDate::of(earliestMoment), "1900-01-01");
  EXPECT_EQ(BusinessDate::timeOf(earliestMoment), "05:30");
  // The last supported moment already falls on 1 January 2200 in India. The range limits the
  // moment, so a business date may lie 5:30 past it.
  EXPECT_EQ(BusinessDate::of(endOfMoments - nanoseconds(1)), "2200-01-01");
  EXPECT_EQ(BusinessDate::timeOf(endOfMoments - nanoseconds(1)), "05:29");
  // Hours from the ends of what a moment holds, where adding the offset overflowed.
  for (const Moment outside : {earliestMoment - nanoseconds(1), endOfMoments, Moment::max() - hours(1),
                               Moment::max(), Moment::min() + hours(1), Moment::min()}) {
    SCOPED_TRACE(toMillis(outside));
    EXPECT_THROW(BusinessDate::of(outside), FormatError);
    EXPECT_THROW(BusinessDate::timeOf(outside), FormatError);
  }
}

TEST(ClosedPeriod, ReadsTheDateThatCounts) {
  struct Row {
    const char* entity;
    const char* opType;
    ordered_json payload;
    std::optional<std::string> date;
  };
  // The entity and the operation together choose which payload field is read; a cancel or an
  // unlisted entity has no date even when a date field is present. A date-time text in paid_on
  // gives its date part, while occurred_at is an instant and goes through the Indian clock, so
  // 20:00Z on 31 March counts as 1 April. A missing, empty, numeric or null field gives no date.
  const std::vector<Row> rows{
      {"invoice", "finalize", {{"invoice_date", "2026-03-31"}}, "2026-03-31"},
      {"invoice", "edit", {{"invoice_date", "2026-04-01"}}, "2026-04-01"},
      {"invoice", "cancel", {{"invoice_date", "2026-03-31"}}, std::nullopt},
      {"payment", "create", {{"paid_on", "2026-03-31T10:15:00.000"}}, "2026-03-31"},
      {"expense", "create", {{"paid_on", "2026-03-30"}}, "2026-03-30"},
      {"staff_payment", "create", {{"paid_on", "2026-03-29"}}, "2026-03-29"},
      {"money_movement", "create", {{"moved_on", "2026-03-28"}}, "2026-03-28"},
      {"stock_transfer", "create", {{"transfer_date", "2026-03-27"}}, "2026-03-27"},
      {"container_return", "create", {{"returned_on", "2026-03-26"}}, "2026-03-26"},
      {"stock_adjustment", "create", {{"occurred_at", "2026-03-31T20:00:00.000Z"}}, "2026-04-01"},
      {"payment", "cancel", {{"paid_on", "2026-03-31"}}, std::nullopt},
      {"party", "create", {{"invoice_date", "2026-03-31"}}, std::nullopt},
      {"invoice", "finalize", ordered_json::object(), std::nullopt},
      {"invoice", "finalize", {{"invoice_date", ""}}, std::nullopt},
      {"invoice", "finalize", {{"invoice_date", 20260331}}, std::nullopt},
      {"invoice", "finalize", {{"invoice_date", nullptr}}, std::nullopt},
      {"payment", "create", {{"invoice_date", "2026-03-31"}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.entity) + "/" + row.opType + " " + row.payload.dump());
    EXPECT_EQ(ClosedPeriod::dateOf(row.entity, row.opType, row.payload), row.date);
  }
  // A present but unreadable occurred_at throws instead of counting as undated, which would let
  // the change pass the closed-period check.
  EXPECT_THROW(ClosedPeriod::dateOf("stock_adjustment", "create", {{"occurred_at", "soon"}}), FormatError);
}

// The closed date itself is still closed, so the comparison is inclusive. The two stock
// adjustments show that the Indian date is compared: 20:00Z is already 1 April and passes,
// 18:29:59Z is 23:59:59 on 31 March and is refused. Without a closed date nothing is refused.
TEST(ClosedPeriod, RefusesChangesOnOrBeforeTheClosedDate) {
  const std::optional<std::string> closed = "2026-03-31";
  EXPECT_TRUE(ClosedPeriod::refuses("invoice", "finalize", {{"invoice_date", "2026-03-31"}}, closed));
  EXPECT_TRUE(ClosedPeriod::refuses("invoice", "edit", {{"invoice_date", "2025-04-01"}}, closed));
  EXPECT_FALSE(ClosedPeriod::refuses("invoice", "finalize", {{"invoice_date", "2026-04-01"}}, closed));
  EXPECT_FALSE(ClosedPeriod::refuses("invoice", "cancel", {{"invoice_date", "2026-03-31"}}, closed));
  EXPECT_FALSE(ClosedPeriod::refuses("stock_adjustment", "create", {{"occurred_at", "2026-03-31T20:00:00Z"}}, closed));
  EXPECT_TRUE(ClosedPeriod::refuses("stock_adjustment", "create", {{"occurred_at", "2026-03-31T18:29:59Z"}}, closed));
  EXPECT_FALSE(ClosedPeriod::refuses("invoice", "finalize", {{"invoice_date", "2020-01-01"}}, std::nullopt));
}

}  // namespace
}  // namespace tamvio::core
