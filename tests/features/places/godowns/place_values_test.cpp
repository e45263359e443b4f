// What the firm dialog and the godown form check and send: the field checks,
// and for an existing record only what changed; the godown form's firm
// chooser shows the firm a save keeps.
#include <gtest/gtest.h>

#include "features/places/firms/firm_values.h"
#include "features/places/godowns/godown_values.h"
#include "../../english_texts.h"

namespace tamvio::features {
namespace {

namespace local = data::local;
using testing::english;

// A firm that passes the checks, for each test to alter. Its name, state code and phone are the
// same as those of the stored firm in AnExistingFirmSendsOnlyWhatChanged, so a value changed here
// alone makes that test see a difference where it expects none.
firms::FirmInput firmInput() {
  firms::FirmInput input;
  input.name = "Asha Medicals";
  input.stateCode = "27";
  input.phone = "9876543210";
  return input;
}

// Each row changes a valid firm and gives the outcome for all three checked fields, so a row also
// fails when an error turns up on a field it did not mean to touch.
TEST(FirmChecks, RequiredNameMobileNumberAndGstinAgainstTheState) {
  const struct {
    const char* label;
    std::function<void(firms::FirmInput&)> change;
    // Empty means no error is expected on that field.
    std::optional<std::string> name, gstin, phone;
  } cases[] = {
      {"fine", [](auto&) {}, {}, {}, {}},
      {"blank name", [](auto& i) { i.name = "  "; }, "Required", {}, {}},
      {"blank mobile", [](auto& i) { i.phone = ""; }, {}, {}, "Enter a 10-digit mobile number"},
      {"+91 in front", [](auto& i) { i.phone = " +919876543210 "; }, {}, {}, {}},
      {"starts with 5", [](auto& i) { i.phone = "5876543210"; }, {}, {}, "Enter a 10-digit mobile number"},
      {"nine digits", [](auto& i) { i.phone = "987654321"; }, {}, {}, "Enter a 10-digit mobile number"},
      {"lower-case GSTIN of the state", [](auto& i) { i.gstin = "27aapfu0939f1zv"; }, {}, {}, {}},
      {"GSTIN before a state", [](auto& i) { i.gstin = "27AAPFU0939F1ZV"; i.stateCode.reset(); }, {},
       "Choose your state first", {}},
      {"GSTIN of another state", [](auto& i) { i.gstin = "27AAPFU0939F1ZV"; i.stateCode = "24"; }, {},
       "The GSTIN does not match the chosen state", {}},
  };
  for (const auto& c : cases) {
    // A fresh input for each row, so one row's change does not carry over into the next.
    auto input = firmInput();
    c.change(input);
    const auto errors = firms::checkFirm(english(), input);
    EXPECT_EQ(errors.name, c.name) << c.label;
    EXPECT_EQ(errors.gstin, c.gstin) << c.label;
    EXPECT_EQ(errors.phone, c.phone) << c.label;
  }
}

// The values are compared as dumped text, so the order of the keys counts as well. The two-space
// address goes out as null, and the GSTIN goes out in capitals. Without further details the key
// more_details is absent, while an empty address or pincode is still sent as null.
TEST(FirmValues, ANewFirmSendsItsTrimmedValuesAndDetailsOnlyWhenGiven) {
  auto input = firmInput();
  input.name = " Asha Medicals ";
  input.gstin = "27aapfu0939f1zv";
  input.address = "  ";
  EXPECT_EQ(firms::firmValues(input, std::nullopt).dump(),
            R"({"name":"Asha Medicals","gstin":"27AAPFU0939F1ZV","state_code":"27","address":null,)"
            R"("pincode":null,"phone":"9876543210"})");
  input.moreDetails = {{"PAN", "ABCDE1234F", true}};
  EXPECT_EQ(firms::firmValues(input, std::nullopt)["more_details"].dump(),
            R"([{"name":"PAN","value":"ABCDE1234F","print":true}])");
}

// The same input is changed step by step, so the address set in the second step is still among the
// changes of the last one.
TEST(FirmValues, AnExistingFirmSendsOnlyWhatChanged) {
  local::Firm stored;
  stored.id = "f2";
  stored.name = "Asha Medicals";
  stored.stateCode = "27";
  stored.phone = "9876543210";
  stored.isActive = true;
  // The stored details are JSON text while the input holds a list, so the two forms of the same
  // PAN detail have to compare as equal for the first result to be "{}".
  stored.moreDetails = R"([{"name":"PAN","value":"ABCDE1234F","print":true}])";
  auto input = firmInput();
  input.moreDetails = {{"PAN", "ABCDE1234F", true}};
  EXPECT_EQ(firms::firmValues(input, stored).dump(), "{}");  // unchanged: an update with no values
  input.address = "Station Road";
  EXPECT_EQ(firms::firmValues(input, stored).dump(), R"({"address":"Station Road"})");
  // Removing the last detail is a change of its own: it is sent as null, not as an empty list or a
  // missing key.
  input.moreDetails.clear();
  input.active = false;
  EXPECT_EQ(firms::firmValues(input, stored).dump(),
            R"({"address":"Station Road","is_active":false,"more_details":null})");
}

local::Firm firm(std::string id, bool active) {
  local::Firm row;
  // The name is built before the id is moved away; the other way round it would read a moved-from
  // string.
  row.name = "Firm " + id;
  row.id = std::move(id);
  row.isActive = active;
  return row;
}

// "old" is missing from the firms in use, so it has to come from the full list. It is placed in
// front with its last field false, which makes 1 + 2 = 3 entries.
TEST(GodownFirmChoices, TheGodownsOwnFirmShowsEvenWhenNotInUse) {
  const std::vector<local::Firm> all{firm("a", true), firm("b", true), firm("old", false)};
  const std::vector<local::Firm> inUse{all[0], all[1]};
  const auto own = godowns::firmChoices(inUse, all, std::string("old"));
  EXPECT_EQ(own.shown, "old");
  EXPECT_EQ(own.entries.front(), (godowns::FirmChoice{"old", "Firm old", false}));
  EXPECT_EQ(own.entries.size(), 3u);
  EXPECT_EQ(godowns::firmChoices(inUse, all, std::nullopt).shown, "a");  // a new godown: the first firm in use
  EXPECT_EQ(godowns::firmChoices(inUse, all, std::string("b")).shown, "b");
  // With no firm in use and none of the godown's own, nothing is shown, even though the full list
  // still has firms.
  EXPECT_EQ(godowns::firmChoices({}, all, std::nullopt).shown, std::nullopt);
}

TEST(GodownValues, ChecksAndWhatASaveSends) {
  godowns::GodownInput input;
  input.name = " Back room ";
  input.gstin = "24aapfu0939f1z1";  // another state than the business's: fine here
  EXPECT_FALSE(godowns::checkGodown(english(), input).any());
  // Differs only in its last character from the GSTIN ending in V that the firm checks accept.
  input.gstin = "27AAPFU0939F1ZX";
  EXPECT_EQ(godowns::checkGodown(english(), input).gstin,
            "This GSTIN has a typing mistake: its last character does not match. Please check it.");
  input.gstin = "";
  input.name = "";
  EXPECT_EQ(godowns::checkGodown(english(), input).name, "Required");

  input.name = " Back room ";
  // The third argument is the firm for a godown that names none: the input has no firm yet, so "a"
  // is sent.
  EXPECT_EQ(godowns::godownValues(input, std::nullopt, std::string("a")).dump(),
            R"({"name":"Back room","kind":"godown","firm_id":"a","phone":null,"email":null,"gstin":null,)"
            R"("pincode":null,"address":null})");

  local::Godown stored;
  stored.id = "g1";
  stored.name = "Back room";
  stored.kind = "godown";
  stored.firmId = "old";
  stored.isActive = true;
  // The input's own firm goes before the fallback "a", which would otherwise appear as a change of
  // firm. The name still has its outer spaces here, and "{}" shows that they do not count as a
  // change either.
  input.firmId = "old";
  EXPECT_EQ(godowns::godownValues(input, stored, std::string("a")).dump(), "{}");  // unchanged: nothing to record
  input.kind = "van";
  input.active = false;
  EXPECT_EQ(godowns::godownValues(input, stored, std::string("a")).dump(), R"({"kind":"van","is_active":false})");
}

}  // namespace
}  // namespace tamvio::features
