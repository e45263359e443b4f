/*
 * Covers the prescription details kept with a record as JSON text: parsing, writing back and the
 * label and value pairs for print. Texts are trimmed, and blank or null members are treated as
 * absent, so they reach neither the stored form nor the printout.
 */
#include "domain/medicines/prescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::medicines {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(Prescription, ReadsStoredTextsAndWritesThemBack) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    std::string written;
  };
  const std::vector<Row> rows{
      {"null", std::nullopt, "{}"},
      {"empty", "", "{}"},
      {"array", "[1]", "{}"},
      {"full, trimmed",
       R"({"doctor":" Dr. Rao ","doctor_reg":"KMC 123","patient":"Asha","patient_address":" Pune ","rx_no":"R-9","x":1})",
       R"({"doctor":"Dr. Rao","doctor_reg":"KMC 123","patient":"Asha","patient_address":"Pune","rx_no":"R-9"})"},
      {"blank and null left out", R"({"doctor":"  ","patient":null,"rx_no":"7"})", R"({"rx_no":"7"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Prescription prescription = Prescription::parse(row.stored);
    EXPECT_EQ(prescription.toJson().dump(), row.written);
    // Ties isEmpty to the written form: a prescription counts as empty exactly when it would be
    // stored as "{}".
    EXPECT_EQ(prescription.isEmpty(), row.written == "{}");
    // The written form is a fixed point, so saving it again changes nothing.
    EXPECT_EQ(Prescription::parse(row.written).toJson().dump(), row.written);
  }
  EXPECT_THROW(Prescription::parse("{"), nlohmann::json::parse_error);
  EXPECT_THROW(Prescription::parse(R"({"doctor":5})"), nlohmann::json::type_error);
}

TEST(Prescription, PrintsLeadingMembersWithTheirDetails) {
  const Prescription full{" Dr. Rao ", " KMC 123 ", "Asha", " Pune ", " R-9 "};
  EXPECT_EQ(full.printed(),
            (Lines{{"Doctor", "Dr. Rao, Reg. KMC 123"}, {"Patient", "Asha, Pune"}, {"Prescription no.", "R-9"}}));
  const Prescription bare{"Dr. Rao", "  ", "Asha", std::nullopt, std::nullopt};
  EXPECT_EQ(bare.printed(), (Lines{{"Doctor", "Dr. Rao"}, {"Patient", "Asha"}}));
  // A registration number or address is printed as an addition to its doctor or patient. With
  // those names blank or missing, and a blank prescription number, no line is left to print.
  const Prescription orphans{"  ", "KMC 123", std::nullopt, "Pune", "  "};
  EXPECT_TRUE(orphans.printed().empty());
}

}  // namespace
}  // namespace tamvio::domain::medicines
