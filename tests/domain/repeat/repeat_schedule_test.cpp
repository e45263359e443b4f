/*
 * Checks how a repeat rule is turned into due dates. The two helpers build a weekly or a monthly
 * schedule through RepeatSchedule::from, which validates the values. dueDates then lists the dates
 * after an optional last date up to a limit, and next finds the one following date within a
 * bounded search. Dates go in and come out as ISO text.
 */
#include "domain/repeat/repeat_schedule.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/domain_error.h"

namespace tamvio::domain::repeat {
namespace {

using Dates = std::vector<std::string>;

// Weekdays run from 1 for Monday to 7 for Sunday.
RepeatSchedule weekly(int weekday, std::string start, std::optional<std::string> end = std::nullopt) {
  return RepeatSchedule::from("weekly", weekday, std::nullopt, std::move(start), std::move(end));
}

// Day 0 means the last day of the month, whatever its length.
RepeatSchedule monthly(int day, std::string start, std::optional<std::string> end = std::nullopt) {
  return RepeatSchedule::from("monthly", std::nullopt, day, std::move(start), std::move(end));
}

TEST(RepeatSchedule, WeeklyDatesFromTheFirstMatchingWeekday) {
  // 2025-01-01 is a Wednesday.
  EXPECT_EQ(weekly(1, "2025-01-01").dueDates(std::nullopt, "2025-01-20"),
            (Dates{"2025-01-06", "2025-01-13", "2025-01-20"}));
  // The start and the limit both count: 1 January is itself a Wednesday and 15 January is the last
  // one in range.
  EXPECT_EQ(weekly(3, "2025-01-01").dueDates(std::nullopt, "2025-01-15"),
            (Dates{"2025-01-01", "2025-01-08", "2025-01-15"}));
  EXPECT_EQ(weekly(2, "2025-01-01").dueDates(std::nullopt, "2025-01-07"), (Dates{"2025-01-07"}));
  // The first argument is excluded, so after Sunday 4 January the list begins on 11 January.
  EXPECT_EQ(weekly(7, "2025-12-29").dueDates("2026-01-04", "2026-01-18"), (Dates{"2026-01-11", "2026-01-18"}));
  EXPECT_EQ(weekly(1, "2025-01-01").dueDates(std::nullopt, "2024-12-31"), Dates{});
}

TEST(RepeatSchedule, MonthlyDatesOnTheDayOrTheLastDay) {
  const RepeatSchedule fifteenth = monthly(15, "2025-01-20");
  // The start, 20 January, is already past the 15th, so the first date falls in February.
  EXPECT_EQ(fifteenth.dueDates(std::nullopt, "2025-04-15"), (Dates{"2025-02-15", "2025-03-15", "2025-04-15"}));
  EXPECT_EQ(fifteenth.dueDates("2025-02-15", "2025-04-15"), (Dates{"2025-03-15", "2025-04-15"}));
  EXPECT_EQ(fifteenth.dueDates(std::nullopt, "2025-04-14"), (Dates{"2025-02-15", "2025-03-15"}));
  EXPECT_EQ(monthly(0, "2024-01-01").dueDates(std::nullopt, "2024-03-31"),
            (Dates{"2024-01-31", "2024-02-29", "2024-03-31"}));
  // The schedule's own end cuts the list before the limit does: 10 March lies after 28 February.
  EXPECT_EQ(monthly(10, "2025-01-01", "2025-02-28").dueDates(std::nullopt, "2025-12-31"),
            (Dates{"2025-01-10", "2025-02-10"}));
  EXPECT_EQ(monthly(28, "2025-11-28").dueDates(std::nullopt, "2026-01-28"),
            (Dates{"2025-11-28", "2025-12-28", "2026-01-28"}));
}

TEST(RepeatSchedule, NextLooksAtMostSixtyTwoDaysAhead) {
  // The search begins the day after the given date. 31 January is a due date itself, yet the
  // answer is 28 February.
  EXPECT_EQ(monthly(0, "2024-01-01").next("2025-01-31"), "2025-02-28");
  EXPECT_EQ(monthly(0, "2024-01-01", "2025-01-31").next("2025-01-31"), std::nullopt);
  EXPECT_EQ(weekly(5, "2025-01-01").next("2025-01-03"), "2025-01-10");
  // 2025-03-04 lies 62 days after 2025-01-01, still in reach; 2025-03-05 does not.
  EXPECT_EQ(monthly(4, "2025-03-04").next("2025-01-01"), "2025-03-04");
  EXPECT_EQ(monthly(5, "2025-03-05").next("2025-01-01"), std::nullopt);
}

TEST(RepeatSchedule, FromNeedsTheValueOfItsFrequency) {
  EXPECT_EQ(RepeatSchedule::from("weekly", 3, 10, "2025-01-01", std::nullopt).frequency, RepeatFrequency::weekly);
  // A frequency word that is not known is read as monthly, so the day 10 is used and the weekday 3
  // is ignored.
  EXPECT_EQ(RepeatSchedule::from("other", 3, 10, "2025-01-01", std::nullopt).frequency, RepeatFrequency::monthly);
  // The value of the other frequency does not stand in for the missing one.
  EXPECT_THROW(RepeatSchedule::from("weekly", std::nullopt, 10, "2025-01-01", std::nullopt), std::invalid_argument);
  EXPECT_THROW(RepeatSchedule::from("monthly", 3, std::nullopt, "2025-01-01", std::nullopt), std::invalid_argument);
  EXPECT_THROW(RepeatSchedule::from("weekly", 8, std::nullopt, "2025-01-01", std::nullopt), std::invalid_argument);
  EXPECT_THROW(RepeatSchedule::from("monthly", std::nullopt, 31, "2025-01-01", std::nullopt), std::invalid_argument);
  EXPECT_THROW(RepeatSchedule::from("monthly", std::nullopt, 1, "2025-1-1", std::nullopt), core::FormatError);
  // The limit is parsed by dueDates, so a malformed one throws there and not when the schedule is
  // built.
  EXPECT_THROW(monthly(1, "2025-01-01").dueDates(std::nullopt, "soon"), core::FormatError);
}

}  // namespace
}  // namespace tamvio::domain::repeat
