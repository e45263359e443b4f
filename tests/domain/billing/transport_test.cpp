/*
 * Checks how transport details travel from stored JSON text to an object, back to JSON and into
 * printed lines. Parsing keeps the texts exactly as stored; trimming, upper-casing the vehicle
 * number and dropping blank fields show up only in the written JSON. Vehicle number checks and
 * printing are tested on their own.
 */
#include "domain/billing/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::billing {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(Transport, ReadsStoredTextsAndWritesThemBack) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    Transport read;
    std::string written;
  };
  const std::vector<Row> rows{
      {"null", std::nullopt, Transport{}, "{}"},
      {"empty", "", Transport{}, "{}"},
      {"not an object", "[1]", Transport{}, "{}"},
      {"full",
       R"({"transporter":" Speed Cargo ","vehicle_no":" mh12 ab 1234 ","lr_no":"5512","lr_date":"2025-04-03",)"
       R"("mode":"rail","distance_km":120,"extra":true})",
       Transport{" Speed Cargo ", " mh12 ab 1234 ", "5512", "2025-04-03", "rail", 120},
       R"({"transporter":"Speed Cargo","vehicle_no":"MH12 AB 1234","lr_no":"5512","lr_date":"2025-04-03",)"
       R"("mode":"rail","distance_km":120})"},
      {"blank texts and nulls", R"({"transporter":"  ","vehicle_no":null,"lr_no":"","distance_km":null})",
       Transport{"  ", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt}, "{}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Transport transport = Transport::parse(row.stored);
    EXPECT_EQ(transport, row.read);
    EXPECT_EQ(transport.toJson().dump(), row.written);
    // Emptiness goes by what would be written, not by which fields are set: the last row holds "
    // " and "" and still counts as empty.
    EXPECT_EQ(transport.isEmpty(), row.written == "{}");
  }
  // Broken JSON throws, while well-formed JSON that is not an object, such as [1] above, reads as
  // empty.
  EXPECT_THROW(Transport::parse("{"), nlohmann::json::parse_error);
  EXPECT_THROW(Transport::parse(R"({"distance_km":"120"})"), nlohmann::json::type_error);
  // A fractional distance is refused rather than cut to 12.
  EXPECT_THROW(Transport::parse(R"({"distance_km":12.5})"), nlohmann::json::type_error);
  EXPECT_THROW(Transport::parse(R"({"transporter":5})"), nlohmann::json::type_error);
}

TEST(Transport, ChecksVehicleNumbers) {
  // The limit of 20 characters applies after trimming: the last text has 22 with its spaces.
  for (const char* good : {"", "   ", "MH12 AB 1234", "mh-12", "ABCDEFGHIJ0123456789", " ABCDEFGHIJ0123456789 "}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(Transport::validVehicle(good));
  }
  for (const char* bad : {"ABCDEFGHIJ01234567890", "MH12/AB", "MH12_AB", "महा 12"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Transport::validVehicle(bad));
  }
}

TEST(Transport, PrintsItsDetails) {
  const Transport lr{std::nullopt, std::nullopt, "5512", "2025-04-03", "rail", 120};
  EXPECT_EQ(lr.printed(), (Lines{{"LR no.", "5512 dated 03/04/2025"}, {"Mode", "Rail, 120 km"}}));
  // The distance appears only beside a mode, so without one the 120 km is not printed.
  const Transport noMode{std::nullopt, std::nullopt, "5512", "2025-04-03", std::nullopt, 120};
  EXPECT_EQ(noMode.printed(), (Lines{{"LR no.", "5512 dated 03/04/2025"}}));
  const Transport simple{"Speed", "MH12", "77", std::nullopt, "air", std::nullopt};
  EXPECT_EQ(simple.printed(), (Lines{{"Transporter", "Speed"}, {"Vehicle no.", "MH12"}, {"LR no.", "77"}, {"Mode", "Air"}}));
  EXPECT_TRUE(Transport{}.printed().empty());
}

}  // namespace
}  // namespace tamvio::domain::billing
