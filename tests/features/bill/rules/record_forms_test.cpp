/*
 * Checks the rules behind the transport and prescription forms of a bill. Both forms hold plain
 * text as typed: check functions say which fields are at fault, and separate functions turn the
 * text into the record to be stored, trimmed and with blank fields left out. A transport record
 * can also be turned back into a form, and this round trip must lose nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "features/bill/rules/record_forms.h"

namespace tamvio::features::billpage {
namespace {

// Only the digits 0 to 9 count, with blanks around them allowed. An empty field is valid but gives
// no distance, which is not the same as 0. The twenty-digit case would overflow 64 bits and has to
// be refused, not wrapped into range.
TEST(RecordForms, DistanceIsAWholeNumberUpTo4000) {
  struct Case {
    std::string text;
    bool valid;
    std::optional<std::int64_t> km;
  };
  for (const Case& c : {Case{"", true, std::nullopt}, Case{"   ", true, std::nullopt}, Case{"0", true, 0},
                        Case{" 4000 ", true, 4000}, Case{"0040", true, 40}, Case{"4001", false, std::nullopt},
                        Case{"-1", false, std::nullopt}, Case{"12.5", false, std::nullopt},
                        Case{"+5", false, std::nullopt}, Case{"99999999999999999999", false, std::nullopt},
                        Case{"१२", false, std::nullopt}}) {
    const Distance distance = distanceOf(c.text);
    EXPECT_EQ(distance.valid, c.valid) << c.text;
    EXPECT_EQ(distance.km, c.km) << c.text;
  }
}

TEST(RecordForms, TransportChecksAndRecord) {
  struct Case {
    std::string vehicle;
    std::string km;
    bool vehicleBad;
    bool distanceBad;
  };
  // Blanks, hyphens and small letters pass in a vehicle number, a slash or a dot does not. The two
  // checks are independent: the last case fails both at once.
  for (const Case& c : {Case{"  mh12 ab-1234 ", "", false, false}, Case{"", "4000", false, false},
                        Case{"MH12/AB", "", true, false}, Case{"MH.12", "", true, false},
                        Case{"MH12", "4001", false, true}, Case{"a/b", "-1", true, true}}) {
    TransportForm form;
    form.vehicleNo = c.vehicle;
    form.distance = c.km;
    const TransportChecks checks = checkTransport(form);
    EXPECT_EQ(checks.vehicleBad, c.vehicleBad) << c.vehicle;
    EXPECT_EQ(checks.distanceBad, c.distanceBad) << c.km;
  }

  TransportForm form;
  form.transporter = "  Shree Roadways ";
  form.vehicleNo = "  mh12 ab 1234 ";
  form.lrNo = "   ";
  form.mode = "road";
  form.distance = " 120 ";
  // The vehicle number is put in capitals and keeps its inner blanks, while a field of nothing but
  // blanks becomes an absent value.
  const auto transport = transportOf(form);
  EXPECT_EQ(transport.transporter, "Shree Roadways");
  EXPECT_EQ(transport.vehicleNo, "MH12 AB 1234");
  EXPECT_EQ(transport.lrNo, std::nullopt);
  EXPECT_EQ(transport.mode, "road");
  EXPECT_EQ(transport.distanceKm, 120);
  // Back into the form and out again: the same record.
  EXPECT_EQ(transportOf(transportForm(transport)), transport);
  // Everything emptied and no LR date: an empty record, not stored with the bill.
  EXPECT_TRUE(transportOf(TransportForm{}).isEmpty());
  // A single filled field is enough for the record to count as not empty.
  TransportForm onlyKm;
  onlyKm.distance = "15";
  EXPECT_FALSE(transportOf(onlyKm).isEmpty());
}

// A true flag means that the field is missing. Doctor and patient are needed whatever the
// schedule; the registration number is needed for X and N but not for H or H1, and one such
// schedule among several is enough.
TEST(RecordForms, PrescriptionNeedsTheseFields) {
  struct Case {
    std::set<std::string> schedules;
    PrescriptionForm form;
    bool doctor;
    bool reg;
    bool patient;
  };
  for (const Case& c : {
           Case{{"H"}, {"Dr Rao", "", "Meena", "", ""}, false, false, false},
           Case{{"H1"}, {"  ", "", "Meena", "", ""}, true, false, false},
           Case{{"H", "X"}, {"Dr Rao", "", "Meena", "", ""}, false, true, false},
           Case{{"N"}, {"Dr Rao", " ", " ", "", ""}, false, true, true},
           Case{{"X"}, {"Dr Rao", "MMC 1234", "Meena", "", ""}, false, false, false},
       }) {
    const PrescriptionChecks checks = checkPrescription(c.form, registrationNeeded(c.schedules));
    EXPECT_EQ(checks.doctor, c.doctor);
    EXPECT_EQ(checks.doctorReg, c.reg);
    EXPECT_EQ(checks.patient, c.patient);
    EXPECT_EQ(checks.pass(), !c.doctor && !c.reg && !c.patient);
  }
  // Stored trimmed, a blank address left out.
  const auto prescription = prescriptionOf({"  Dr Rao ", "MMC 1234", " Meena", "   ", ""});
  // Blank fields are missing from the JSON as keys, not stored as empty strings.
  const auto json = prescription.toJson();
  EXPECT_EQ(json.at("doctor"), "Dr Rao");
  EXPECT_EQ(json.at("patient"), "Meena");
  EXPECT_FALSE(json.contains("patient_address"));
  EXPECT_FALSE(json.contains("rx_no"));
}

}  // namespace
}  // namespace tamvio::features::billpage
