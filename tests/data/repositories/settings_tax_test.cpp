// Business settings, closed books, GST filings, tax groups and components
// and TDS/TCS rates, through the repository.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "core/deterministic_id.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/additional_charges.h"
#include "domain/billing/bill_fields.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/printing/print_setup.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::tax::TaxGroups;

class SettingsTest : public CatalogueFixture {};

// Each case pairs a call with the exact refusal text it must give. Between them they cover the
// device check, the user's rights and the list of columns that updateBusiness() accepts.
TEST_F(SettingsTest, RefusalsLeaveNothingWritten) {
  // Holds the settings right alone, so the cases below that use it fail for the column they name
  // or for the further right they lack.
  const auto settings = as({"settings"});
  expectRefusals({
      {"a view-only device",
       [&] {
         as({"settings"}, {.canWrite = false})->settings().updateBusiness(Json{{"name", "A"}});
       },
       "read_only_device"},
      {"no settings right", [&] { as({"items"})->settings().saveShippingLabel("Ship to"); }, "not_allowed settings"},
      {"the closed-books date is not a plain setting",
       [&] {
         // One column outside the list refuses the whole call: the valid name beside it is not
         // saved either, as the empty outbox at the end shows.
         settings->settings().updateBusiness(Json{{"name", "A"}, {"books_closed_until", "2026-03-31"}});
       },
       "Not a business setting: books_closed_until"},
      {"nor are the firm and godown switches",
       [&] {
         settings->settings().updateBusiness(Json{{"multi_firm", true}});
       },
       "Not a business setting: multi_firm"},
      {"the godown switch",
       [&] {
         settings->settings().updateBusiness(Json{{"multi_godown", true}});
       },
       "Not a business setting: multi_godown"},
      {"a column that is no setting",
       [&] {
         settings->settings().updateBusiness(Json{{"id", "x"}});
       },
       "Not a business setting: id"},
      {"closing the books without the users right", [&] { settings->settings().closeBooks("2026-03-31"); },
       "not_allowed users"},
      {"closing the books without the settings right", [&] { as({"users"})->settings().closeBooks("2026-03-31"); },
       "not_allowed settings"},
      {"a filing by someone other than the owner",
       [&] {
         // Neither the settings right nor the admin right stands in for the owner's.
         as({"settings", "admin"})->settings().markGstFiled("", "2026-05-11", "2026-04", "gstr1");
       },
       "not_allowed owner"},
      {"unmarking by someone other than the owner", [&] { settings->settings().unmarkGstFiled("f"); },
       "not_allowed owner"},
      {"a filing on a view-only device",
       [&] { as({"owner"}, {.canWrite = false})->settings().markGstFiled("", "2026-05-11", "2026-04", "gstr1"); },
       "read_only_device"},
  });
  // Comes after the table because it removes the row that the other cases may read. A settings
  // save needs an existing business row and does not create one.
  run("DELETE FROM business");
  EXPECT_EQ(refusalText([&] { settings->settings().saveCharges({}); }), "no row in business");
  // Checked once at the end, so it covers every refusal above as well as the missing row.
  EXPECT_EQ(outbox().size(), 0u);
}

// Makes eleven saves and compares the outbox record of each with exact text. A save must send the
// columns it was given and no others, and inside a JSON column the keys it does not own must come
// through unchanged and in their place.
TEST_F(SettingsTest, TheWritersRecordTheirColumnsAlone) {
  // The keys are stored out of alphabetical order on purpose for the checks below: a save that
  // rebuilt the object, instead of editing it, would show up as a changed order or a lost
  // "prefixes".
  setTransactionSettings(R"({"prefixes":{"sale":"AS"},"shipping_label":"Deliver to","doc_names":{"sale":"Bill"},)"
                         R"("bill_of_supply_no_tax":true})");
  const auto repo = as({"settings", "users", "owner"});
  // Taken once the starting settings are in place and before the first save.
  snapshot();

  repo->settings().updateBusiness(Json{{"name", "Asha Super Stores"}, {"payment_terms_days", 15}});
  // A label of blanks counts as none. The key stays and its value becomes null, as payloads[1]
  // shows.
  repo->settings().saveShippingLabel("   ");
  // The missing second argument means "leave as stored", so bill_of_supply_no_tax stays true in
  // payloads[2].
  repo->settings().saveDocumentNames({{"sale", "Tax Invoice"}}, std::nullopt);
  repo->settings().saveProductSettings({.switches = Json{{"batches", true}}});
  // A save with nothing to change still leaves a record, with an empty payload, and so takes its
  // place in the numbering of the payloads.
  repo->settings().saveProductSettings({});
  // No switches are given here, so item_settings is absent from the payload and the "batches"
  // switch saved before is untouched.
  repo->settings().saveProductSettings(
      {.batchWarningDays = 45, .units = std::vector<domain::products::ShopUnit>{{"Dozen", "dz"}}});
  repo->settings().saveTaxSettings({{"tds", true}, {"hsn", false}});
  domain::loyalty::LoyaltySettings loyalty;
  loyalty.on = true;
  repo->settings().saveLoyalty(loyalty);
  repo->settings().savePrintSetup(domain::printing::PrintSetup{});
  // The print flag is left at its default, which the expected text shows as true.
  domain::billing::BillField poNumber;
  poNumber.name = "PO number";
  poNumber.kinds = {"sale"};
  repo->settings().saveBillFields({{"1", poNumber}});
  repo->settings().closeBooks("2026-03-31");

  std::vector<std::string> payloads;
  for (const auto& record : outbox()) {
    EXPECT_EQ(record.entity + " " + record.opType + " " + record.entityId, "business update " + std::string(businessId));
    payloads.push_back(record.payload.dump());
  }
  // An ASSERT, because the lines below index into the list. The payloads stand in the order of the
  // calls above, one for each.
  ASSERT_EQ(payloads.size(), 11u);
  EXPECT_EQ(payloads[0], R"({"name":"Asha Super Stores","payment_terms_days":15})");
  EXPECT_EQ(payloads[1], R"({"transaction_settings":{"prefixes":{"sale":"AS"},"shipping_label":null,)"
                         R"("doc_names":{"sale":"Bill"},"bill_of_supply_no_tax":true}})");
  EXPECT_EQ(payloads[2], R"({"transaction_settings":{"prefixes":{"sale":"AS"},"shipping_label":null,)"
                         R"("doc_names":{"sale":"Tax Invoice"},"bill_of_supply_no_tax":true}})");
  EXPECT_EQ(payloads[3], R"({"item_settings":{"batches":true}})");
  EXPECT_EQ(payloads[4], "{}");
  EXPECT_EQ(payloads[5], R"({"batch_warning_days":45,"custom_units":[{"name":"Dozen","short":"dz"}]})");
  EXPECT_EQ(payloads[6], R"({"tax_settings":{"tds":true,"hsn":false}})");
  EXPECT_EQ(payloads[7], (Json{{"loyalty_settings", loyalty.toJson()}}.dump()));
  EXPECT_EQ(payloads[8], (Json{{"print_settings", domain::printing::PrintSetup{}.toJson()}}.dump()));
  EXPECT_EQ(payloads[9], R"({"bill_fields":{"1":{"name":"PO number","kinds":["sale"],"print":true}}})");
  EXPECT_EQ(payloads[10], R"({"books_closed_until":"2026-03-31"})");
  EXPECT_EQ(text("SELECT books_closed_until FROM business"), "2026-03-31");
  // No date opens the books again by setting the column to null, which coalesce turns into "open".
  // It runs after the payloads were collected, so its record is not among the eleven.
  repo->settings().closeBooks(std::nullopt);
  EXPECT_EQ(text("SELECT coalesce(books_closed_until, 'open') FROM business"), "open");
  expectReplayed();
}

// Several areas own keys of one settings column: each save changes only the
// keys it was given (or, for the print setup, its own members) on the column
// as stored at that moment, so another area's key survives.
TEST_F(SettingsTest, SettingsSavesKeepTheKeysOfOtherAreas) {
  // Each column holds a key that the save under test does not send: gold_rates, then tds and hsn,
  // then label_size. Those are the ones that must survive.
  run(R"(UPDATE business SET item_settings = '{"gold_rates":true,"batches":false}',)"
      R"( tax_settings = '{"tds":true,"hsn":false}',)"
      R"( print_settings = '{"label_size":"small","regular":{"design":"bold"},"bill_name":"both"}')");
  const auto repo = as({"settings"});
  snapshot();
  // batches goes from false to true in its old place and serials is added at the end, while
  // gold_rates is not mentioned and stays.
  repo->settings().saveProductSettings({.switches = Json{{"batches", true}, {"serials", false}}});
  repo->settings().saveTaxSettings({{"place_of_supply", false}});
  repo->settings().savePrintSetup(domain::printing::PrintSetup{});
  const auto records = outbox();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].payload.dump(), R"({"item_settings":{"gold_rates":true,"batches":true,"serials":false}})");
  EXPECT_EQ(records[1].payload.dump(), R"({"tax_settings":{"tds":true,"hsn":false,"place_of_supply":false}})");
  // The setup's members replace the stored ones: bill_name back to "firm" is left out, so it is gone.
  Json print = Json{{"label_size", "small"}};
  // The expected text is built as the save should build it: label_size first, since it is kept
  // from the stored column, then the members of a default setup. Order counts because the texts
  // are compared as strings. The stored "bold" design belongs to the setup, so it does not carry
  // over.
  const Json defaults = domain::printing::PrintSetup{}.toJson();
  for (const auto& [key, value] : defaults.items()) print[key] = value;
  EXPECT_EQ(records[2].payload.dump(), (Json{{"print_settings", print}}.dump()));
  // A stored text that does not read is replaced, not a failure.
  run("UPDATE business SET tax_settings = 'not json'");
  // With nothing readable to merge into, the result holds tcs alone; the tds, hsn and
  // place_of_supply keys from before are gone.
  repo->settings().saveTaxSettings({{"tcs", true}});
  EXPECT_EQ(outbox().back().payload.dump(), R"({"tax_settings":{"tcs":true}})");
  expectReplayed();
}

// A setup read a while ago carries the other areas' members as they were
// then; saving it keeps what they hold now.
TEST_F(SettingsTest, APrintSetupReadEarlierLeavesTheOtherAreasMembersAsStoredNow) {
  run(R"(UPDATE business SET print_settings = '{"label_size":"small","regular":{"design":"bold"}}')");
  const auto repo = as({"settings"});
  const auto setup = domain::printing::PrintSetup::parse(R"({"label_size":"small","regular":{"design":"bold"}})");
  // Changes label_size from small to large after the setup was parsed, which leaves the setup
  // holding an outdated value.
  run(R"(UPDATE business SET print_settings = '{"label_size":"large","regular":{"design":"bold"}}')");
  snapshot();
  // The setup still carries "small", yet "large" has to win because label_size is not one of its
  // own members. bill_name and the design are its own, so they come from the setup.
  repo->settings().savePrintSetup(setup.copyWith({.billName = domain::printing::BillName::both}));
  const auto stored = outbox().back().payload.at("print_settings");
  EXPECT_EQ(stored.at("label_size"), "large");
  EXPECT_EQ(stored.at("bill_name"), "both");
  EXPECT_EQ(stored.at("regular").at("design"), "bold");
  expectReplayed();
}

// The row id is computed from the period and the return type. Marking April's gstr1 twice
// therefore writes to the same row, and the second date and number replace the first.
TEST_F(SettingsTest, MarkingAReturnFiledNamesOneRowPerPeriodAndReturn) {
  // The books are closed past both filing dates, which shows that closed books do not stop a
  // return from being marked as filed.
  const auto owner = as({"owner"}, {.booksClosedUntil = "2026-12-31"});
  snapshot();
  // A reference number of blanks is treated as none, so the first record has no "arn" key at all.
  // The second call's number is stored without its outer spaces.
  owner->settings().markGstFiled("  ", "2026-05-11", "2026-04", "gstr1");
  owner->settings().markGstFiled(" AA270426123456X ", "2026-05-12", "2026-04", "gstr1");
  const std::string id = core::DeterministicId::gstFiling("2026-04", "gstr1");
  const auto records = outbox();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].entityId, id);
  EXPECT_EQ(records[1].entityId, id);
  EXPECT_EQ(records[0].payload.dump(), R"({"period":"2026-04","return_type":"gstr1","filed_on":"2026-05-11"})");
  EXPECT_EQ(records[1].payload["arn"], "AA270426123456X");
  EXPECT_EQ(text("SELECT filed_on || ' ' || arn FROM gst_filings WHERE id = ?", {id}), "2026-05-12 AA270426123456X");
  // Unmarking sets deleted_at and keeps the row.
  owner->settings().unmarkGstFiled(id);
  EXPECT_EQ(integer("SELECT deleted_at IS NOT NULL FROM gst_filings WHERE id = ?", {id}), 1);
  expectReplayed();
}

// Starts each test with a set of tax components written directly to the table. Component rates are
// in thousandths of a percent and group rates in hundredths, so two halves of 9000 make 18 %,
// stored as rate_bp 1800.
class TaxTest : public CatalogueFixture {
public:
  void SetUp() override {
    // Runs first, so that the components are added on top of the base catalogue.
    CatalogueFixture::SetUp();
    component("cgst9", "cgst", 9000);
    component("sgst9", "sgst", 9000);
    component("igst18", "igst", 18000);
    component("sgst6", "sgst", 6000);
    component("cgst25", "cgst", 2500);
    component("sgst25", "sgst", 2500);
    // Two halves of 0.001 % make 0.002 %, a fifth of the smallest step that rate_bp can hold.
    component("cgst1", "cgst", 1);
    component("sgst1", "sgst", 1);
    component("exempt", "exempt", 0);
    // Inactive, so the 2.5 % halves match each other but have no active IGST of 5 % to go with
    // them.
    component("old-igst5", "igst", 5000, false);
  }
  void component(const std::string& id, const std::string& kind, std::int64_t rate, bool active = true) {
    // The label is derived from kind and rate in the same way as the built-in ones, for example
    // "CGST@9%", the text a duplicate is refused with.
    run("INSERT INTO tax_components (id, label, kind, rate_milli_pct, is_active) VALUES (?, ?, ?, ?, ?)",
        {id, TaxGroups::label(kind, rate), kind, rate, std::int64_t(active)});
  }
};

// Tries to create a group from each list of parts and compares either the stored rate or the
// refusal. Halves must be one CGST and one SGST of equal rate with an active IGST for their sum;
// without halves, only a 0 % group is accepted.
TEST_F(TaxTest, GroupsMustBeMadeOfMatchingHalves) {
  struct Case {
    std::vector<std::string> parts;
    std::string expected;  // the rate, or the refusal
  };
  // Three cases succeed: the 9 % halves, the two exempt parts and the empty list. They are the
  // three rows that the query at the end reads back, in this order, so a new accepted case changes
  // that text too.
  const std::vector<Case> cases{
      {{"cgst9", "sgst9"}, "1800"},
      {{"cgst25", "sgst25"}, "tax_group_refused noIgst"},  // the only IGST 5 % is switched off
      {{"cgst9", "sgst6"}, "tax_group_refused uneven"},
      {{"cgst9"}, "tax_group_refused notHalves"},
      {{"cgst9", "igst18"}, "tax_group_refused notHalves"},
      {{"cgst1", "sgst1"}, "tax_group_refused zeroOnly"},
      {{"igst18"}, "tax_group_refused zeroOnly"},
      {{"exempt", "exempt"}, "0"},
      {{}, "0"},
      {{"cgst9", "nowhere"}, "A tax rate in this group does not exist."},
  };
  const auto repo = as({"settings"});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.parts));
    const auto before = rowCounts();
    std::string id;
    // Every case passes the same padded label and the supply kind "exempt". The id is assigned
    // inside the call and stays empty when the group is refused.
    std::string outcome = refusalText([&] { id = repo->settings().addTaxGroup(" GST ", c.parts, "exempt"); });
    if (outcome == "no refusal") {
      outcome = text("SELECT rate_bp FROM tax_rates WHERE id = ?", {id});
    } else {
      // A refused group must not leave a partly written row in a table that rowCounts() covers.
      EXPECT_EQ(rowCounts(), before);
    }
    EXPECT_EQ(outcome, c.expected);
  }
  // A supply kind goes only with a 0 % group.
  EXPECT_EQ(text("SELECT group_concat(rate_bp || ':' || coalesce(supply_kind, '-') || ':' || label, ' ') FROM "
                 "(SELECT * FROM tax_rates WHERE id <> ? ORDER BY rowid)",
                 {std::string(gst18)}),
            "1800:-:GST 0:exempt:GST 0:exempt:GST");
}

TEST_F(TaxTest, SwitchingOffAndChangingGroupsAndComponents) {
  // Links the fixture's 18 % group to its halves, which makes sgst9 a component in use by an
  // active group.
  run("UPDATE tax_rates SET parts = '[\"cgst9\",\"sgst9\"]' WHERE id = ?", {std::string(gst18)});
  // This group is switched off, so its two halves count as unused when one of them is switched off
  // below.
  run("INSERT INTO tax_rates (id, label, rate_bp, is_active, parts) VALUES ('old', 'Old 5%', 500, 0, "
      "'[\"cgst25\",\"sgst25\"]')");
  // Leaves only items 2 and 5 live, so the refusal for a group in use has exactly these two names
  // to list.
  run("UPDATE items SET deleted_at = 1 WHERE id NOT IN (?, ?)", {itemId(2), itemId(5)});
  const auto repo = as({"settings"});
  expectRefusals({
      {"no settings right", [&] { as({"items"})->settings().addTaxComponent("cgst", "CGST", 100); },
       "not_allowed settings"},
      {"a group live items use", [&] { repo->settings().updateTaxGroup(gst18, {.active = false}); },
       "tax_group_in_use Item 2 Item 5"},
      {"a component an active group uses", [&] { repo->settings().updateTaxComponent("sgst9", false, std::nullopt); },
       "tax_rate_in_use GST 18%"},
      {"new parts that break the rules",
       [&] {
         // Changing a group applies the same rules to its parts as creating one.
         repo->settings().updateTaxGroup(gst18, {.partIds = {{"cgst9", "sgst6"}}});
       },
       "tax_group_refused uneven"},
      {"a second active CGST 9 %", [&] { repo->settings().addTaxComponent("cgst", "Central 9", 9000); },
       "tax_rate_exists CGST@9%"},
      {"an exempt component above 0", [&] { repo->settings().addTaxComponent("exempt", "Nil", 5000); },
       "Not a tax rate kind: exempt"},
      {"a kind outside the five", [&] { repo->settings().addTaxComponent("vat", "VAT", 5000); },
       "Not a tax rate kind: vat"},
      {"a TDS/TCS rate of another kind", [&] { repo->settings().saveTdsTcsRate({}, true, "gst", 1000, "Rent"); },
       "A rate is TDS or TCS."},
      {"a rate above 100 %", [&] { repo->settings().saveTdsTcsRate({}, true, "tds", 100001, "Rent"); },
       "A rate needs a name and a % above 0."},
      {"a rate of 0", [&] { repo->settings().saveTdsTcsRate({}, true, "tcs", 0, "Scrap"); },
       "A rate needs a name and a % above 0."},
      {"a blank name", [&] { repo->settings().saveTdsTcsRate({}, true, "tds", 1000, "  "); },
       "A rate needs a name and a % above 0."},
  });

  snapshot();
  // Used only by an inactive group, a component may go; an inactive twin does not block a new one.
  repo->settings().updateTaxComponent("sgst25", false, " State 2.5 ");
  const std::string igst5 = repo->settings().addTaxComponent("igst", " IGST 5 ", 5000);
  // Giving parts makes the rate be worked out again, 9000 + 9000 to 1800, and the record carries
  // rate_bp even though the value is the same as before.
  repo->settings().updateTaxGroup(gst18, {.label = " GST 18 ", .partIds = {{"cgst9", "sgst9"}}, .supplyKind = "nil"});
  // An absent supply kind means "leave alone", so clearing it needs its own flag. The record then
  // holds an explicit null, and the label and parts that were not given are missing from it.
  repo->settings().updateTaxGroup("old", {.active = true, .clearSupplyKind = true});
  // An empty id creates a rate and returns its new id. 100000 is 100 %, the highest value
  // accepted; 100001 was refused above.
  const std::string tds = repo->settings().saveTdsTcsRate({}, true, "tds", 100000, " Rent ");
  // With an id the same call updates that rate and returns the id unchanged. The kind is fixed at
  // creation: "tcs" is passed here, but the record has no kind and the row still reads "tds"
  // afterwards.
  EXPECT_EQ(repo->settings().saveTdsTcsRate(tds, false, "tcs", 500, "Rent 2"), tds);

  // The records are compared as one list, so their order and number are checked too: one for each
  // of the six saves.
  std::vector<std::string> records;
  for (const auto& record : outbox()) records.push_back(record.entity + " " + record.opType + " " + record.payload.dump());
  EXPECT_EQ(records, (std::vector<std::string>{
                         R"(tax_component update {"label":"State 2.5","is_active":false})",
                         R"(tax_component create {"label":"IGST 5","kind":"igst","rate_milli_pct":5000})",
                         R"(tax_rate update {"label":"GST 18","parts":["cgst9","sgst9"],"rate_bp":1800,"supply_kind":"nil"})",
                         R"(tax_rate update {"is_active":true,"supply_kind":null})",
                         R"(tds_tcs_rate create {"kind":"tds","name":"Rent","rate_milli_pct":100000,"is_active":true})",
                         R"(tds_tcs_rate update {"name":"Rent 2","rate_milli_pct":500,"is_active":false})",
                     }));
  EXPECT_EQ(text("SELECT kind || ' ' || rate_milli_pct FROM tax_components WHERE id = ?", {igst5}), "igst 5000");
  EXPECT_EQ(text("SELECT kind || ' ' || name FROM tds_tcs_rates WHERE id = ?", {tds}), "tds Rent 2");
  expectReplayed();
}

TEST_F(TaxTest, BuiltInComponentsForABusinessThatHasNone) {
  run("DELETE FROM tax_components");
  run("UPDATE business SET state_code = '04'");  // Chandigarh: UTGST
  // Three different cases: an inactive group without parts, a 0 % group, and a group at 18 % that
  // already names a part.
  run("INSERT INTO tax_rates (id, label, rate_bp, is_active, parts) VALUES ('g5', 'GST 5%', 500, 0, NULL), "
      "('g0', 'GST 0%', 0, 1, NULL), ('linked', 'GST 18% (b)', 1800, 1, '[\"x\"]')");
  // Without the settings right, or on a view-only device, the call returns false and writes
  // nothing instead of refusing, so a caller can run it without checking first.
  EXPECT_FALSE(as({"items"})->settings().ensureTaxParts());
  EXPECT_FALSE(as({"settings"}, {.canWrite = false})->settings().ensureTaxParts());
  EXPECT_EQ(outbox().size(), 0u);

  const auto repo = as({"settings"});
  snapshot();
  EXPECT_TRUE(repo->settings().ensureTaxParts());
  // Default component ids are derived from the business, the kind and the rate, so the test can
  // compute the ids it expects.
  const auto id = [&](const char* kind, std::int64_t rate) { return TaxGroups::defaultId(businessId, kind, rate); };
  // Each group rate gives an IGST at the full rate and two halves: 18 gives 18, 9 and 9. Rates run
  // from low to high with Exempt last, and the two groups at 18 % share one set.
  EXPECT_EQ(text("SELECT group_concat(label, ' ') FROM (SELECT label FROM tax_components ORDER BY rowid)"),
            "IGST@0% CGST@0% UTGST@0% IGST@5% CGST@2.5% UTGST@2.5% IGST@18% CGST@9% UTGST@9% Exempt");
  EXPECT_EQ(text("SELECT id FROM tax_components WHERE label = 'UTGST@9%'"), id("utgst", 9000));
  // The missing parts are filled in with the new halves, for the inactive g5 as well. The "linked"
  // group keeps its own list, although no component has the id "x".
  EXPECT_EQ(text("SELECT parts FROM tax_rates WHERE id = ?", {std::string(gst18)}),
            Json::array({id("cgst", 9000), id("utgst", 9000)}).dump());
  EXPECT_EQ(text("SELECT parts FROM tax_rates WHERE id = 'g5'"), Json::array({id("cgst", 2500), id("utgst", 2500)}).dump());
  EXPECT_EQ(text("SELECT parts FROM tax_rates WHERE id = 'linked'"), R"(["x"])");
  expectReplayed();
  // A second run finds every component and link in place, so it returns false.
  EXPECT_FALSE(repo->settings().ensureTaxParts());
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
