/*
 * Checks how a device gets its logical clock and how the open business is stored. The clock's node
 * id is the series code in lower case, or "x" without a business or a code, and a changed code
 * replaces the clock. The stored form must come back from JSON with its fields intact.
 */
#include "data/session/clock_provider.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tamvio::data::session {
namespace {

TEST(ClockProvider, OneClockPerSeriesCode) {
  ClockProvider provider(core::fixedClock(core::fromMillis(1'700'000'000'000)));
  const auto none = provider.clockFor(nullptr);
  EXPECT_EQ(none->nodeId(), "x");

  ActiveBusiness shop{.id = "b1", .name = "Shop", .deviceId = "d1", .canWrite = true, .seriesCode = "K7"};
  const auto first = provider.clockFor(&shop);
  EXPECT_EQ(first->nodeId(), "k7");
  first->next();
  first->next();
  EXPECT_EQ(provider.clockFor(&shop), first);  // the same clock while the code stays
  // The provider's time never moves, so the first stamp has counter 0 and the second can only
  // differ by counting up to 1.
  EXPECT_EQ(first->counter(), 1);

  shop.seriesCode = "M2";
  const auto renewed = provider.clockFor(&shop);
  EXPECT_NE(renewed, first);
  EXPECT_EQ(renewed->nodeId(), "m2");
  EXPECT_EQ(renewed->lastMillis(), 0);  // a new clock starts from zero

  shop.seriesCode.reset();
  EXPECT_EQ(provider.clockFor(&shop)->nodeId(), "x");
}

TEST(ActiveBusiness, StoredFormRoundTrips) {
  const ActiveBusiness shop{.id = "b1", .name = "Sharma Stores", .deviceId = "d1", .canWrite = true,
                            .seriesCode = "K7"};
  const auto json = shop.toJson();
  EXPECT_EQ(json.dump(), R"({"id":"b1","name":"Sharma Stores","device_id":"d1","can_write":true,"series_code":"K7"})");
  const ActiveBusiness back = ActiveBusiness::fromJson(json);
  EXPECT_EQ(back.seriesCode, "K7");
  EXPECT_TRUE(back.canWrite);
  EXPECT_EQ(back.deviceId, "d1");

  const auto noCode = ActiveBusiness::fromJson(nlohmann::ordered_json::parse(R"({"id":"b2","series_code":null})"));
  EXPECT_FALSE(noCode.seriesCode.has_value());
  EXPECT_FALSE(noCode.canWrite);
  // A missing id throws, while the absent can_write above simply reads as false.
  EXPECT_THROW(ActiveBusiness::fromJson(nlohmann::ordered_json::parse(R"({"name":"no id"})")),
               nlohmann::json::exception);
}

}  // namespace
}  // namespace tamvio::data::session
