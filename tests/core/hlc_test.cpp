#include "core/hlc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::core {
namespace {

// A wall clock the test moves by hand.
struct ManualClock {
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
  Clock fn() const {
    return [now = now] { return fromMillis(*now); };
  }
};

constexpr std::int64_t M = 1'700'000'000'000;

TEST(Hlc, StampTextHasFixedWidths) {
  EXPECT_EQ(Hlc::stampText(M, 0, "a1"), "0001700000000000-0000-a1");
  EXPECT_EQ(Hlc::stampText(5, 42, "x"), "0000000000000005-0042-x");
  // Never cut: a wider number keeps all its digits.
  EXPECT_EQ(Hlc::stampText(12345678901234567, 0, "x"), "12345678901234567-0000-x");
}

TEST(Hlc, NextIsStrictlyIncreasing) {
  ManualClock wall;
  Hlc clock("a1", wall.fn());
  *wall.now = M;
  EXPECT_EQ(clock.next(), "0001700000000000-0000-a1");
  EXPECT_EQ(clock.next(), "0001700000000000-0001-a1");  // same millisecond: the counter grows
  *wall.now = M - 5000;                                  // the wall clock goes back
  EXPECT_EQ(clock.next(), "0001700000000000-0002-a1");
  *wall.now = M + 1;
  EXPECT_EQ(clock.next(), "0001700000000001-0000-a1");
}

TEST(Hlc, ABurstBorrowsTheNextMillisecond) {
  ManualClock wall;
  *wall.now = M;
  Hlc clock("a1", wall.fn());
  std::string last;
  for (int i = 0; i < 10000; ++i) last = clock.next();
  EXPECT_EQ(last, "0001700000000000-9999-a1");
  EXPECT_EQ(clock.next(), "0001700000000001-0000-a1");  // the 10001st
  EXPECT_EQ(clock.next(), "0001700000000001-0001-a1");
}

TEST(Hlc, ALocalEditAfterAPullSortsAfterThePulledStamp) {
  // Device B runs ahead and wrote a burst within one millisecond; A pulls it
  // while its own wall clock is behind. A's next edit must win over B's.
  ManualClock wall;
  *wall.now = M - 10;
  Hlc a("a", wall.fn());
  a.next();
  const std::string pulled = Hlc::stampText(M, 5, "b");
  ASSERT_TRUE(a.observe(pulled));
  const std::string local = a.next();
  EXPECT_EQ(local, "0001700000000000-0006-a");
  EXPECT_GT(local, pulled);

  // Equal milliseconds: the greater counter is kept.
  ASSERT_TRUE(a.observe(Hlc::stampText(M, 3, "c")));
  EXPECT_EQ(a.next(), "0001700000000000-0007-a");
  ASSERT_TRUE(a.observe(Hlc::stampText(M, 9000, "c")));
  EXPECT_EQ(a.next(), "0001700000000000-9001-a");

  // A pulled counter of 9999 borrows the next millisecond instead of wrapping.
  ASSERT_TRUE(a.observe(Hlc::stampText(M + 3, 9999, "b")));
  const std::string borrowed = a.next();
  EXPECT_EQ(borrowed, "0001700000000004-0000-a");
  EXPECT_GT(borrowed, Hlc::stampText(M + 3, 9999, "b"));

  // Once the wall clock passes the pulled time, it leads again.
  *wall.now = M + 100;
  EXPECT_EQ(a.next(), "0001700000000100-0000-a");
}

TEST(Hlc, OlderOrMalformedStampsLeaveTheClockAlone) {
  ManualClock wall;
  *wall.now = M;
  Hlc clock("a", wall.fn());
  clock.next();
  clock.next();  // counter 1
  EXPECT_TRUE(clock.observe(Hlc::stampText(M - 1, 9999, "b")));
  for (const char* bad : {"", "garbage", "1700000000000-0000-b", "1800000000000000-0000-", "1800000000000000-00000-b",
                          "18000000000000000000-0000-b", "abcd000000000000-0000-b", "1800000000000000-0000-b c"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(clock.observe(bad));
  }
  EXPECT_EQ(clock.lastMillis(), M);
  EXPECT_EQ(clock.counter(), 1);
  EXPECT_EQ(clock.next(), "0001700000000000-0002-a");
}

// A pulled stamp at the end of the range would leave the clock no later
// stamp to hand out: it is not taken in, and the clock goes on as before.
TEST(Hlc, StampsTooNearTheEndOfTheRangeAreNotTakenIn) {
  ManualClock wall;
  *wall.now = M;
  Hlc clock("a", wall.fn());
  clock.next();
  struct Case {
    std::string label;
    std::string stamp;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"the last stamp of the range", Hlc::stampText(Hlc::maxMillis, Hlc::maxCounter, "b"), false},
      {"the first millisecond of the range's last day", Hlc::stampText(Hlc::lastFollowableMillis + 1, 0, "b"), false},
      {"the last millisecond before that day", Hlc::stampText(Hlc::lastFollowableMillis, Hlc::maxCounter, "b"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(Hlc::isStamp(c.stamp));
    EXPECT_EQ(Hlc::canFollow(c.stamp), c.taken);
    Hlc copy = clock;
    EXPECT_EQ(copy.observe(c.stamp), c.taken);
    const std::string after = copy.next();
    EXPECT_TRUE(Hlc::isStamp(after)) << after;
    if (c.taken) {
      EXPECT_GT(after, c.stamp);
    } else {
      EXPECT_EQ(after, "0001700000000000-0001-a");
    }
  }
}

// At open the clock resumes from the file's kept stamp: one of its own in the
// range's last day it handed out itself, another's there it ignores.
TEST(Hlc, ResumesFromItsOwnStampsInTheLastDay) {
  ManualClock wall;
  *wall.now = M;
  const std::string own = Hlc::stampText(Hlc::lastFollowableMillis + 5, 7, "a");
  Hlc resumed("a", wall.fn());
  EXPECT_TRUE(resumed.resume(own));
  EXPECT_GT(resumed.next(), own);

  Hlc other("a", wall.fn());
  EXPECT_FALSE(other.resume(Hlc::stampText(Hlc::lastFollowableMillis + 5, 7, "b")));
  EXPECT_FALSE(other.observe(own));  // a pulled stamp there is never taken in, whatever its node
  EXPECT_TRUE(other.resume(Hlc::stampText(M + 10, 3, "b")));
  EXPECT_EQ(other.next(), Hlc::stampText(M + 10, 4, "a"));
}

TEST(Hlc, StampsCompareAsText) {
  // Same milliseconds and counter: the node id decides.
  EXPECT_LT(Hlc::stampText(M, 1, "a1"), Hlc::stampText(M, 1, "b1"));
  EXPECT_LT(Hlc::stampText(M, 9999, "z"), Hlc::stampText(M + 1, 0, "a"));
  EXPECT_LT(Hlc::stampText(999, 0, "z"), Hlc::stampText(1000, 0, "a"));
}

TEST(Hlc, NodeIdIsTheLowerCasedSeriesCode) {
  EXPECT_EQ(Hlc::nodeIdFor(std::nullopt), "x");
  EXPECT_EQ(Hlc::nodeIdFor(""), "x");
  EXPECT_EQ(Hlc::nodeIdFor("A1"), "a1");
  EXPECT_EQ(Hlc::nodeIdFor("Kb7"), "kb7");
}

TEST(Hlc, SystemClockIsNow) {
  const std::int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
  const std::int64_t read = toMillis(systemClock()());
  EXPECT_GE(read, before);
  EXPECT_LT(read, before + 60'000);
}

}  // namespace
}  // namespace tamvio::core
