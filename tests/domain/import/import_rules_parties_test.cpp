/*
 * Runs ImportRules::check on party sheets and checks the ImportRow returned for each data row: its
 * values, problems, bad fields and the id of a matching existing party. checkParties puts the
 * shared header on top and gets the column map from matchHeaders, so cells are given by position.
 * Existing parties come from the id maps in ImportContext, by name and by phone.
 */
#include <gtest/gtest.h>

#include "domain/import/import_rules.h"

namespace tamvio::domain::import {
namespace {

using Problems = std::vector<ImportProblem>;

// Test rows rely on this order: 1 type, 2 phone, 3 GSTIN, 4 state, 5 address, 6 PIN code, 7 and 8
// the balances, 9 the credit limit. Moving a header changes what their cells mean.
const std::vector<std::string> header{"Name",  "Type",    "Mobile",      "GSTIN",       "State",
                                      "Address", "PIN code", "You'll get", "You'll give", "Credit limit"};

// Rows may be shorter than the header; the cells left off count as empty.
std::vector<ImportRow> checkParties(const SheetRows& data, const ImportContext& context = {}) {
  SheetRows rows{header};
  rows.insert(rows.end(), data.begin(), data.end());
  return ImportRules::check(ImportKind::parties, rows, ImportRules::matchHeaders(header, ImportKind::parties), context);
}

TEST(ImportParties, ACleanRowHasTheRepositoryValues) {
  const auto rows = checkParties({{"  Ramesh   Traders ", "Supplier", "+91 98765 43210", "27aaacr5055k1z7 ", "",
                                   "Shop 4, Market", "400 001", "₹1,500", "200.50", "50000"}});
  ASSERT_EQ(rows.size(), 1u);
  // Rows are numbered as in the sheet, with the header as row 1.
  EXPECT_EQ(rows[0].row, 2);
  EXPECT_TRUE(rows[0].problems.empty());
  // The two balances become one signed figure: 1500 to get less 200.50 to give is 1299.50, so
  // 129950 paise. The empty state is filled from the GSTIN's first two digits, 27. The header has
  // no category column, yet the key is there with null.
  EXPECT_EQ(rows[0].values.dump(),
            R"({"name":"Ramesh Traders","type":"supplier","phone":"+919876543210","gstin":"27AAACR5055K1Z7",)"
            R"("state_code":"27","address":"Shop 4, Market","pincode":"400001","category":null,)"
            R"("opening_paise":129950,"credit_limit_paise":5000000})");
}

TEST(ImportParties, ProblemsOfEachCell) {
  struct Case {
    const char* label;
    std::vector<std::string> row;
    Problems problems;
    std::set<std::string> badFields;
  };
  // A problem is listed once per row while badFields names each faulty cell: "1.2.3" and "x" give
  // one badNumber but mark both you_get and you_give.
  const std::vector<Case> cases{
      {"phone starting with 5", {"A", "", "5876543210"}, {ImportProblem::badPhone}, {"phone"}},
      {"unknown state", {"A", "", "", "", "Atlantis"}, {ImportProblem::unknownState}, {"state"}},
      {"GSTIN of another state", {"A", "", "", "27AAACR5055K1Z7", "Delhi"}, {ImportProblem::gstinState}, {"gstin"}},
      {"wrong GSTIN", {"A", "", "", "27AAACR5055K1Z8"}, {ImportProblem::badGstin}, {"gstin"}},
      {"PIN code", {"A", "", "", "", "", "", "012345"}, {ImportProblem::badPincode}, {"pincode"}},
      {"two decimal points", {"A", "", "", "", "", "", "", "1.2.3", "x"}, {ImportProblem::badNumber},
       {"you_get", "you_give"}},
      {"negative credit limit", {"A", "", "", "", "", "", "", "", "", "-1"}, {ImportProblem::badNumber},
       {"credit_limit"}},
      {"credit limit above 10 crore", {"A", "", "", "", "", "", "", "", "", "100000000.01"},
       {ImportProblem::badNumber}, {"credit_limit"}},
      {"no name, other cells still checked", {"", "", "123"}, {ImportProblem::noName, ImportProblem::badPhone},
       {"name", "phone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto rows = checkParties({c.row});
    EXPECT_EQ(rows[0].problems, c.problems);
    EXPECT_EQ(rows[0].badFields, c.badFields);
  }
}

TEST(ImportParties, StateFromCodeNameOrGstin) {
  const auto rows = checkParties({{"A", "", "", "", "7"},
                                  {"B", "", "", "", "DELHI"},
                                  {"C", "", "", "27AAACR5055K1Z7", "Delhi"},
                                  {"D", "", "", "27AAACR5055K1Z8", ""}});
  // A one-digit state code is padded, "7" to "07".
  EXPECT_EQ(rows[0].values["state_code"], "07");
  EXPECT_EQ(rows[1].values["state_code"], "07");
  EXPECT_EQ(rows[2].values["state_code"], "07");  // the typed state is kept
  EXPECT_EQ(rows[3].values["gstin"], "27AAACR5055K1Z8");  // kept although wrong
  // A GSTIN that fails its check does not supply a state, so the leading 27 is not used here.
  EXPECT_TRUE(rows[3].values["state_code"].is_null());
  const auto credit = checkParties({{"E", "", "", "", "", "", "", "", "", "-1"}});
  // A refused credit limit leaves its key out, unlike the state above, which is present as null.
  EXPECT_FALSE(credit[0].values.contains("credit_limit_paise"));
}

TEST(ImportParties, TypesAndOpeningBalance) {
  const auto rows = checkParties({{"A", "Vendor"}, {"B", "both"}, {"C", "दोनों"}, {"D", "Customer"}, {"E", ""},
                                  {"F", "", "", "", "", "", "", "500", "200"}});
  EXPECT_EQ(rows[0].values["type"], "supplier");
  EXPECT_EQ(rows[1].values["type"], "both");
  EXPECT_EQ(rows[2].values["type"], "both");
  EXPECT_EQ(rows[3].values["type"], "customer");
  EXPECT_EQ(rows[4].values["type"], "customer");
  // 500 to get less 200 to give is 300 rupees, 30000 paise. Without balance cells the figure is 0,
  // not null.
  EXPECT_EQ(rows[5].values["opening_paise"], 30000);
  EXPECT_EQ(rows[4].values["opening_paise"], 0);
}

TEST(ImportParties, NamesTwiceAndMatchesByName) {
  ImportContext context;
  // The key is lower case and still matches "Sita Devi", so sheet names are folded before the
  // lookup.
  context.idsByName = {{"sita devi", "p-sita"}};
  const auto rows = checkParties({{"Sita Devi"}, {"Ramesh"}, {"RAMESH"}}, context);
  EXPECT_EQ(rows[0].existingId, "p-sita");
  EXPECT_TRUE(rows[1].problems.empty());
  // A repeat is found whatever its case and is reported on the later row; the first one stays free
  // of problems.
  EXPECT_EQ(rows[2].problems, Problems{ImportProblem::nameTwice});
  EXPECT_EQ(rows[2].badFields, std::set<std::string>{"name"});
  EXPECT_EQ(rows[2].row, 4);
}

// Parties typed in the party form keep their phone as "+91" and ten digits;
// a sheet row with the same number in any form must find that party, not
// make a second one.
TEST(ImportParties, MatchesAnExistingPartyByPhoneInAnyForm) {
  ImportContext context;
  // The second key has no +91, so the lookup has to find bare ten-digit numbers as well as the +91
  // form.
  context.idsByCode = {{"+919876543210", "p-typed"}, {"9123456780", "p-old"}};
  const auto rows = checkParties({{"New Name", "", "98765 43210"},
                                  {"Other", "", "+91-91234-56780"},
                                  {"Third", "", "09876543210"},
                                  {"Fourth", "", "9000000000"}},
                                 context);
  EXPECT_EQ(rows[0].existingId, "p-typed");
  EXPECT_EQ(rows[1].existingId, "p-old");
  EXPECT_EQ(rows[2].existingId, "p-typed");
  EXPECT_EQ(rows[3].existingId, std::nullopt);
  EXPECT_EQ(rows[0].values["phone"], "+919876543210");  // stored as the party form stores it
}

TEST(ImportParties, ANameMatchIsNotReplacedByAPhoneMatch) {
  ImportContext context;
  context.idsByName = {{"sita devi", "p-sita"}};
  context.idsByCode = {{"+919876543210", "p-other"}};
  EXPECT_EQ(checkParties({{"Sita Devi", "", "9876543210"}}, context)[0].existingId, "p-sita");
}

TEST(ImportParties, ShortRowsAndNoColumnsDoNotFail) {
  // An empty row still yields a result, with noName, and cells beyond the mapped column are
  // ignored.
  const auto rows = ImportRules::check(ImportKind::parties, {{"Name"}, {}, {"A", "extra", "cells"}}, {{0, "name"}}, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].problems, Problems{ImportProblem::noName});
  EXPECT_TRUE(rows[1].problems.empty());
  EXPECT_TRUE(ImportRules::check(ImportKind::parties, {}, {}, {}).empty());
}

}  // namespace
}  // namespace tamvio::domain::import
