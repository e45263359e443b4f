// The rules under the party screens, apart from their widgets: which parties
// a list shows for a side and a search, the party form's checks, what a new
// party is saved with, and which columns an edit changes.
#include <gtest/gtest.h>

#include "features/common/party_list_rules.h"
#include "features/parties/party_form_rules.h"
#include "l10n/areas/parties.h"

namespace tamvio::features::parties {
namespace {

namespace local = data::local;
namespace repo = data::repositories;

// The texts sit in a function static, loaded on the first call and kept until the program ends, so
// the reference given out stays good for each test that uses it.
const l10n::PartiesTexts& english() {
  static const auto texts = l10n::localizationsFor("en");
  return l10n::PartiesTexts::of(*texts);
}

// One row of the list. A phone left out stays unset rather than empty, which puts a party without
// a phone before the phone searches too.
repo::PartyBalance entry(std::string name, std::string type, std::optional<std::string> phone = std::nullopt) {
  repo::PartyBalance row;
  // The name has to be read here, before the next line moves it away; after the move its content
  // could not be relied on.
  row.party.id = "id-" + name;
  row.party.name = std::move(name);
  row.party.type = std::move(type);
  row.party.phone = std::move(phone);
  return row;
}

// Turns the indexes a search returns back into names in the order returned, so a case checks both
// who is shown and in what order. No indexes give an empty string, as the cases without a match
// expect.
std::string namesOf(const std::vector<repo::PartyBalance>& parties, const std::vector<int>& shown) {
  std::string out;
  for (const int at : shown) out += (out.empty() ? "" : ", ") + parties[static_cast<std::size_t>(at)].party.name;
  return out;
}

TEST(PartyListRules, ASideAndASearchNarrowTheList) {
  const std::vector<repo::PartyBalance> parties{
      entry("Ānand Stores", "customer", "98220 11111"), entry("Bharat Traders", "supplier", "91670 22222"),
      entry("Chawla & Sons", "both"), entry("Devi Kirana", "customer", "99887 20222")};
  struct Case {
    const char* label;
    PartySide side;
    const char* search;
    const char* shown;
  };
  // Side and search must both hold: 20222 finds Devi Kirana by the end of 99887 20222, while 91670
  // belongs to Bharat Traders, a supplier, and so finds nobody among the customers.
  const Case cases[] = {
      {"every customer, in the list's order", PartySide::customers, "", "Ānand Stores, Chawla & Sons, Devi Kirana"},
      {"a party of both types on either side", PartySide::suppliers, "", "Bharat Traders, Chawla & Sons"},
      {"the name without regard to case", PartySide::customers, "KIRANA", "Devi Kirana"},
      {"a letter beyond ASCII in lower case", PartySide::customers, "ānand", "Ānand Stores"},
      {"the search trimmed", PartySide::customers, "  chawla ", "Chawla & Sons"},
      {"digits of the phone as typed", PartySide::customers, "20222", "Devi Kirana"},
      {"a phone match on the other side only", PartySide::customers, "91670", ""},
      {"nothing matches", PartySide::suppliers, "zzz", ""},
  };
  // Built once and asked again for each case, so an earlier search must not colour a later answer.
  // The same vector goes in with each call because the answers are indexes into it.
  const PartySearch search(parties);
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(parties, search.shown(parties, c.side, c.search)), c.shown) << c.label;
    EXPECT_EQ(namesOf(parties, shownParties(parties, c.side, c.search)), c.shown) << c.label;
  }
}

TEST(PartyFormRules, ChecksTellWhatIsWrongWithEachField) {
  struct Case {
    const char* label;
    PartyFormFields fields;
    PartyFormErrors expected;
  };
  // Starts from fields that pass and applies one case's change, so an error can come only from
  // that change. The parameter is auto because each lambda has a type of its own.
  const auto with = [](auto change) {
    PartyFormFields fields = newPartyFields("Meera");
    change(fields);
    return fields;
  };
  // Errors a row does not name are expected to be unset. The credit limit is inclusive:
  // 10,00,00,000 reads as 100000000 rupees and passes, and one paisa more is refused.
  const Case cases[] = {
      {"a name alone passes", with([](PartyFormFields&) {}), {}},
      {"a blank name", with([](PartyFormFields& f) { f.name = "   "; }), {.name = "Required"}},
      {"a GSTIN too short", with([](PartyFormFields& f) { f.gstin = "27AAACR5055"; }),
       {.gstin = "A GSTIN has 15 characters, like 27PQRSX9876K1ZQ"}},
      {"a GSTIN with a wrong last character", with([](PartyFormFields& f) {
         // The state matches the leading 27, which leaves the last character as the only thing
         // wrong; the same number ending in 7 passes further down.
         f.gstin = "27AAACR5055K1Z8";
         f.stateCode = "27";
       }),
       {.gstin = "This GSTIN has a typing mistake: its last character does not match. Please check it."}},
      {"a GSTIN without a state", with([](PartyFormFields& f) { f.gstin = "27aaacr5055k1z7"; }),
       {.gstin = "Choose your state first"}},
      {"a GSTIN of another state", with([](PartyFormFields& f) {
         // The number itself is good here. Its first two digits, 27, stand for the state and
         // disagree with 29.
         f.gstin = "27AAACR5055K1Z7";
         f.stateCode = "29";
       }),
       {.gstin = "The GSTIN does not match the chosen state"}},
      {"a GSTIN of its state, typed in lower case", with([](PartyFormFields& f) {
         f.gstin = " 27aaacr5055k1z7 ";
         f.stateCode = "27";
       }),
       {}},
      {"a PIN code starting with 0", with([](PartyFormFields& f) { f.pincode = "012345"; }),
       {.pincode = "A PIN code has 6 digits, like 123456"}},
      {"a PIN code of five digits", with([](PartyFormFields& f) { f.pincode = "41100"; }),
       {.pincode = "A PIN code has 6 digits, like 123456"}},
      {"a limit of ₹10 crore", with([](PartyFormFields& f) { f.creditLimit = "10,00,00,000"; }), {}},
      {"a limit above ₹10 crore", with([](PartyFormFields& f) { f.creditLimit = "100000000.01"; }),
       {.creditLimit = "Up to ₹10 crore"}},
  };
  for (const Case& c : cases) {
    const PartyFormErrors errors = checkFields(english(), c.fields);
    EXPECT_EQ(errors.name, c.expected.name) << c.label;
    EXPECT_EQ(errors.gstin, c.expected.gstin) << c.label;
    EXPECT_EQ(errors.pincode, c.expected.pincode) << c.label;
    EXPECT_EQ(errors.creditLimit, c.expected.creditLimit) << c.label;
    EXPECT_EQ(errors.any(), c.expected.any()) << c.label;
  }
  PartyFormFields words = newPartyFields("Meera");
  words.creditLimit = "five";
  words.opening = "lots";
  // Amounts that are not numbers are refused rather than read as zero; just the presence of an
  // error is checked, not its wording.
  const PartyFormErrors refused = checkFields(english(), words);
  EXPECT_TRUE(refused.creditLimit.has_value());
  EXPECT_TRUE(refused.opening.has_value());
}

TEST(PartyFormRules, ANewPartyTakesOnlyWhatWasTyped) {
  PartyFormFields fields = newPartyFields("  Meera Joshi ");
  EXPECT_EQ(fields.name, "Meera Joshi");
  fields.phone = " 98230 12345 ";
  fields.gstin = "27aaacr5055k1z7";
  fields.stateCode = "27";
  fields.address = "   ";
  fields.creditLimit = "2,500.50";
  fields.opening = "120";
  // The amount is typed without a sign and this flag gives it one: 120 rupees become 12000 paise,
  // then -12000.
  fields.openingWeOwe = true;
  fields.type = "supplier";
  const NewParty party = newPartyOf(fields);
  EXPECT_EQ(party.name, "Meera Joshi");
  EXPECT_EQ(party.phone, "98230 12345");
  EXPECT_EQ(party.options.type, "supplier");
  EXPECT_EQ(party.options.gstin, "27AAACR5055K1Z7");
  EXPECT_EQ(party.options.stateCode, "27");
  EXPECT_FALSE(party.options.address) << "a blank address is not sent";
  EXPECT_FALSE(party.options.pincode);
  EXPECT_EQ(party.options.creditLimitPaise, 250050);
  EXPECT_EQ(party.options.openingYouGetPaise, -12000) << "the shop owes the party";

  // The conversion does not refuse a missing name; that is left to the checks. An untouched limit
  // stays unset, which differs from a limit of zero, whereas an untouched opening balance is
  // plainly 0.
  const NewParty bare = newPartyOf(newPartyFields(std::nullopt));
  EXPECT_EQ(bare.name, "");
  EXPECT_FALSE(bare.phone);
  EXPECT_FALSE(bare.options.creditLimitPaise);
  EXPECT_EQ(bare.options.openingYouGetPaise, 0);
}

TEST(PartyFormRules, AnEditChangesOnlyTheColumnsThatDiffer) {
  local::Party stored;
  stored.id = "p1";
  stored.name = "Meera Joshi";
  stored.type = "customer";
  stored.phone = "98230 12345";
  stored.address = "12 Tilak Road";
  stored.pincode = "411030";
  stored.stateCode = "27";
  stored.creditLimitPaise = 250050;

  const PartyFormFields unchanged = fieldsOf(stored);
  EXPECT_EQ(unchanged.creditLimit, "2500.50") << "as the user would type it";
  // Filling the form from a party and comparing it back must give no change at all, or opening and
  // saving an edit would write columns nobody touched.
  EXPECT_EQ(changedColumns(unchanged, stored).dump(), "{}");

  PartyFormFields fields = unchanged;
  fields.name = "Meera Joshi ";       // the same once trimmed
  fields.address = "";                // cleared
  fields.pincode = "411001";
  fields.creditLimit = "";            // no limit any more
  fields.shippingAddress = "Shop 4";  // was none
  fields.type = "both";
  // A column left out keeps its value, while null clears it, so the emptied address and limit must
  // appear as null. The name is absent because it is compared after trimming. The text is compared
  // whole, which also fixes the order of the keys, and that is not the order of the assignments
  // above.
  EXPECT_EQ(changedColumns(fields, stored).dump(),
            R"({"type":"both","address":null,"shipping_address":"Shop 4","pincode":"411001","credit_limit_paise":null})");
}

}  // namespace
}  // namespace tamvio::features::parties
