// The business profile's field checks and the columns its Save writes: only
// the changed ones, trimmed, empty as none, the IFSC in capitals, the extra
// details only when their rows changed.
#include "features/settings/profile_rules.h"

#include <gtest/gtest.h>

#include "l10n/areas/settings_tests.h"

namespace tamvio::features::settings {
namespace {

// Runs the profile's field checks and its change detection over one fixed business, without a
// dialog. Both tables start from stored(), turned into form input by profileInputOf, and let a
// small lambda edit it, so a row differs from an accepted profile by that edit alone. Some rows
// lean on what stored() holds: the address is left unset, and the two details differ in name,
// value and print flag so that a reorder shows.
data::local::BusinessData stored() {
  data::local::BusinessData business;
  business.name = "Asha Stores";
  business.gstMode = "regular";
  business.tagline = "Wholesale & retail grocery";
  business.bankIfsc = "SBIN0001234";
  business.logo = "iVBORw0KGgo=";
  business.moreDetails = R"([{"name":"PAN","value":"ABCDE1234F","print":true},{"name":"FSSAI","value":"12345678901234","print":false}])";
  return business;
}

// All five error fields are compared in each row, so an error that lands on the wrong field fails
// as surely as a missing one.
TEST(ProfileChecks, RefuseOnlyWhatIsTypedWrong) {
  const auto t = l10n::localizationsFor("en");
  struct Case {
    const char* what;
    std::function<void(ProfileInput&)> type;
    const char* field;  // the one field refused; null: none
  };
  // The PIN code row with blanks around 411001 passes, so the check must look at the trimmed text.
  // The account rows try a wrong length and a wrong character separately: 5 characters are too
  // few, a dash is refused, and 20 letters and digits are still accepted.
  const std::vector<Case> cases{
      {"as stored", [](ProfileInput&) {}, nullptr},
      {"a blank name", [](ProfileInput& in) { in.name = "  "; }, "name"},
      {"a PIN code starting with 0", [](ProfileInput& in) { in.pincode = "012345"; }, "pincode"},
      {"a good PIN code", [](ProfileInput& in) { in.pincode = " 411001 "; }, nullptr},
      {"an email without a dot after the at", [](ProfileInput& in) { in.email = "asha@shop"; }, "email"},
      {"a good email", [](ProfileInput& in) { in.email = "asha@shop.in"; }, nullptr},
      {"an account of 5", [](ProfileInput& in) { in.bankAccount = "12345"; }, "account"},
      {"an account with a dash", [](ProfileInput& in) { in.bankAccount = "1234-5678"; }, "account"},
      {"an account of 20 letters or digits", [](ProfileInput& in) { in.bankAccount = "ABCD1234567890123456"; }, nullptr},
      {"an IFSC in lower case", [](ProfileInput& in) { in.ifsc = "hdfc0000123"; }, nullptr},
      {"an IFSC whose fifth is not zero", [](ProfileInput& in) { in.ifsc = "HDFC1000123"; }, "ifsc"},
  };
  for (const Case& test : cases) {
    // Built anew for each row, so that one row's edit does not carry over into the next.
    ProfileInput input = profileInputOf(stored());
    test.type(input);
    const ProfileErrors errors = checkProfile(*t, input);
    // A null field becomes an empty string, which equals none of the five names, so all five
    // errors are then expected to be absent. Building a std::string straight from null would be
    // undefined.
    const std::string field = test.field ? test.field : "";
    EXPECT_EQ(errors.name.has_value(), field == "name") << test.what;
    EXPECT_EQ(errors.pincode.has_value(), field == "pincode") << test.what;
    EXPECT_EQ(errors.email.has_value(), field == "email") << test.what;
    EXPECT_EQ(errors.bankAccount.has_value(), field == "account") << test.what;
    EXPECT_EQ(errors.ifsc.has_value(), field == "ifsc") << test.what;
  }
  ProfileInput input = profileInputOf(stored());
  input.ifsc = "X";
  // An optional equals a plain text only when it holds one, so a missing error fails here too.
  EXPECT_EQ(checkProfile(*t, input).ifsc, "IFSC looks like WXYZ0123456");
}

TEST(ProfileChanges, HoldOnlyTheChangedColumns) {
  struct Case {
    const char* what;
    // The rows come as a second argument because the extra details are edited apart from the other
    // input.
    std::function<void(ProfileInput&, setup::MoreDetailsRows&)> edit;
    // Compared as dumped text, so it has to be written without spaces and with its keys in the
    // order the function writes them.
    const char* expected;
  };
  const std::vector<Case> cases{
      {"nothing changed", [](ProfileInput&, setup::MoreDetailsRows&) {}, "{}"},
      {"only the tagline", [](ProfileInput& in, setup::MoreDetailsRows&) { in.tagline = " Fresh every day "; },
       R"({"tagline":"Fresh every day"})"},
      {"clearing an empty field", [](ProfileInput& in, setup::MoreDetailsRows&) { in.address = "   "; }, "{}"},
      {"clearing a filled one", [](ProfileInput& in, setup::MoreDetailsRows&) { in.tagline = ""; },
       R"({"tagline":null})"},
      {"the IFSC in capitals", [](ProfileInput& in, setup::MoreDetailsRows&) { in.ifsc = "hdfc0000123"; },
       R"({"bank_ifsc":"HDFC0000123"})"},
      {"the same IFSC typed small", [](ProfileInput& in, setup::MoreDetailsRows&) { in.ifsc = "sbin0001234"; }, "{}"},
      {"the logo removed", [](ProfileInput& in, setup::MoreDetailsRows&) { in.logo.reset(); }, R"({"logo":null})"},
      {"the name and the state", [](ProfileInput& in, setup::MoreDetailsRows&) {
         in.name = "Asha Stores & Sons";
         in.stateCode = "27";
       },
       R"({"name":"Asha Stores & Sons","state_code":"27"})"},
      {"details reordered only", [](ProfileInput&, setup::MoreDetailsRows& rows) { rows.move(1, 0); },
       R"({"more_details":[{"name":"FSSAI","value":"12345678901234","print":false},{"name":"PAN","value":"ABCDE1234F","print":true}]})"},
      {"every detail removed", [](ProfileInput&, setup::MoreDetailsRows& rows) {
         // The later row goes first: after removing row 0 the remaining one would move to index 0,
         // and index 1 would lie past the end.
         rows.remove(1);
         rows.remove(0);
       },
       R"({"more_details":null})"},
  };
  for (const Case& test : cases) {
    const auto before = stored();
    ProfileInput input = profileInputOf(before);
    // The view points into the text held by before, which is why before is a named object and not
    // a temporary. The dereference needs stored() to keep its details filled.
    setup::MoreDetailsRows rows(std::optional<std::string_view>(*before.moreDetails));
    test.edit(input, rows);
    EXPECT_EQ(profileChanges(before, input, rows).dump(), test.expected) << test.what;
  }
}

}  // namespace
}  // namespace tamvio::features::settings
