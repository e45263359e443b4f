/*
 * Checks how bills and receipts get their numbers, from the plain text rules for firm codes,
 * printed numbers and receipt prefixes up to whole documents made through the repository. A device
 * numbers in its own series, under a prefix with its code, unless a number server is set; then the
 * server gives out number and series together. Each test stores settings, firms, series or earlier
 * documents, asks for the next number or creates a bill, and reads the outbox to see what was
 * recorded. Asking must leave no trace, while creating may first record a firm's code and a new
 * series.
 */
#include "data/repositories/document_numbering.h"

#include <gtest/gtest.h>

#include "billing_repository_fixture.h"
#include "core/deterministic_id.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"

namespace tamvio::data::repositories::testing {
namespace {

// The names given to these two firms below share the initials ST, so the second one to need a code
// has to get a different one.
constexpr const char* traders = "0190a1b2-0000-7000-8000-0000000000f1";
constexpr const char* textiles = "0190a1b2-0000-7000-8000-0000000000f2";

TEST(DocumentNumbering, FirmCodesFromNames) {
  struct Case {
    std::string name;
    std::set<std::string, std::less<>> taken;
    std::string code;
  };
  // One word gives its first three letters, padded with X: "ab" becomes ABX. Several words give up
  // to three initials, and punctuation separates words, so "A-1 Bakers" is A1B. A name without
  // Latin letters ends up as FXX. If the code is taken, a digit from 2 upwards is added within
  // three characters: ST becomes ST2, but SUN is cut to SU2.
  const std::vector<Case> cases{
      {"Sunrise", {}, "SUN"},
      {"ab", {}, "ABX"},
      {"सूर्य भंडार", {}, "FXX"},
      {"Sunrise Traders", {}, "ST"},
      {"Green Valley General Stores", {}, "GVG"},
      {"  mr. x & co ", {}, "MXC"},
      {"A-1 Bakers", {}, "A1B"},
      {"Sunrise Textiles", {"ST"}, "ST2"},
      {"Sunrise Textiles", {"ST", "ST2", "ST3"}, "ST4"},
      {"Sunrise", {"SUN"}, "SU2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DocumentNumbering::firmCode(c.name, c.taken), c.code);
  }
}

TEST(DocumentNumbering, PrintedNumbersHaveAtLeastFourDigits) {
  EXPECT_EQ(DocumentNumbering::printed("INV-A", 7), "INV-A-0007");
  EXPECT_EQ(DocumentNumbering::printed("ST-PUR-A", 12), "ST-PUR-A-0012");
  // Four digits are the least and not a limit: a longer number is printed in full.
  EXPECT_EQ(DocumentNumbering::printed("INV-A", 12345), "INV-A-12345");
}

TEST(DocumentNumbering, ReceiptNumbersOfTheirPrefix) {
  struct Case {
    std::string receipt;
    bool shared;
    std::optional<std::int64_t> number;
  };
  // What follows the prefix must be one to nine digits, in a receipt that matches the case of the
  // prefix. With shared numbering, one or two letters may stand in between, so RCPT-B-AB-0011
  // gives 11, but three letters do not fit. Anything else is no number, not an error.
  const std::vector<Case> cases{
      {"RCPT-B-0011", false, 11},   {"RCPT-B-123456789", false, 123456789},
      {"RCPT-B-1234567890", false, {}}, {"RCPT-B-", false, {}},
      {"RCPT-B-00x1", false, {}},   {"RCPT-BX-0011", false, {}},
      {"RCPT-B-AB-0011", false, {}}, {"RCPT-B-AB-0011", true, 11},
      {"RCPT-B-A-0011", true, 11},  {"RCPT-B-ABC-0011", true, {}},
      {"rcpt-b-0011", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receipt);
    EXPECT_EQ(DocumentNumbering::receiptNumberIn(c.receipt, "RCPT-B", c.shared), c.number);
  }
}

class NumberingTest : public BillingFixture {
public:
  // A firm without a code is stored with NULL, the state in which its first document has to give
  // it one.
  void firm(const std::string& id, const std::string& name, const std::optional<std::string>& code = {}) {
    run("INSERT INTO firms (id, name, code, gstin, state_code) VALUES (?, ?, ?, '27AAPFU0939F1ZV', '27')",
        {id, name, code ? sql::SqlValue(*code) : sql::SqlValue()});
  }
  void series(const std::string& id, const std::string& prefix) {
    run("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES (?, ?, 'device-1')", {id, prefix});
  }
};

TEST_F(NumberingTest, OwnSeriesPrefixesPerDeviceAndKind) {
  struct Case {
    std::string label;
    std::string seriesCode;
    std::optional<std::string> settings;
    std::string kind;
    std::string printed;
  };
  // The built-in prefix always gets the device's code. A chosen prefix stays bare on device A and
  // gets the code on any other, so SHOP gives SHOP-0001 on A and SHOP-B-0001 on B. An empty chosen
  // prefix leaves the code alone.
  const std::vector<Case> cases{
      {"device B, nothing stored", "B", {}, "sale", "INV-B-0001"},
      {"device A, nothing stored", "A", {}, "sale", "INV-A-0001"},
      {"device A keeps a chosen prefix bare", "A", R"({"prefixes":{"sale":"SHOP"}})", "sale", "SHOP-0001"},
      {"device B adds its code to a chosen prefix", "B", R"({"prefixes":{"sale":"SHOP"}})", "sale", "SHOP-B-0001"},
      {"an empty chosen prefix is the code alone", "A", R"({"prefixes":{"quotation":""}})", "quotation", "A-0001"},
      {"each kind its own series", "B", {}, "proforma", "PRO-B-0001"},
      {"a start number", "B", R"({"start_numbers":{"sale":101}})", "sale", "INV-B-0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    setTransactionSettings(c.settings.value_or("{}"));
    auto repo = repository({.seriesCode = c.seriesCode});
    const auto before = rowCounts();
    EXPECT_EQ(repo->documents().nextNumber(c.kind), c.printed);
    EXPECT_EQ(rowCounts(), before) << "showing the next number records nothing";

    repo->documents().createBill({line(1)}, {.type = c.kind});
    const Json seriesRecord = lastPayload("invoice_series");
    const Json document = lastPayload("invoice");
    // The bill must get exactly the number shown before it, put together here from the recorded
    // series and document.
    EXPECT_EQ(DocumentNumbering::printed(seriesRecord["prefix"].get<std::string>(), document["number"].get<int>()),
              c.printed);
    // The kind is named only for series other than sales; a series without it is a sales series.
    EXPECT_EQ(seriesRecord.contains("document_type"), c.kind != "sale");
    EXPECT_FALSE(seriesRecord.contains("shared"));
    EXPECT_EQ(document["series_id"], lastRow("invoice_series").entityId);
    // The next case has to make a series of its own and not continue this one.
    run("DELETE FROM invoice_series");
  }
}

TEST_F(NumberingTest, TheFirstDocumentOfASeriesCarriesAStartAboveOne) {
  setTransactionSettings(R"({"start_numbers":{"sale":101}})");
  repository()->documents().createBill({line(1)});
  EXPECT_EQ(lastPayload("invoice")["number"], 101);
  EXPECT_EQ(lastPayload("invoice")["series_start"], 101);

  setTransactionSettings("{}");
  // The bill numbered 101 is still stored, but a new series counts only its own documents, so it
  // begins at 1. A start of 1 is not sent.
  run("DELETE FROM invoice_series");
  repository()->documents().createBill({line(1)});
  EXPECT_EQ(lastPayload("invoice")["number"], 1);
  EXPECT_FALSE(lastPayload("invoice").contains("series_start"));
}

TEST_F(NumberingTest, EveryDocumentOfTheSeriesCountsForTheNextNumber) {
  series("s-a", "INV-A");
  // Within a series the status and the kind do not matter: the cancelled 5 and the deleted
  // quotation 9 both count, so 10 is next. The 50 belongs to another series and is passed over.
  storeBill("b1", "s-a", 5, "sale", "cancelled");
  storeBill("b2", "s-a", 9, "quotation", "deleted");
  storeBill("b3", "s-other", 50);
  auto repo = repository();
  EXPECT_EQ(repo->documents().nextNumber("sale"), "INV-A-0010");
  repo->documents().createBill({line(1)});
  EXPECT_EQ(lastPayload("invoice")["number"], 10);
  EXPECT_EQ(lastPayload("invoice")["series_id"], "s-a");
  EXPECT_TRUE(payloadsOf("invoice_series").empty()) << "an existing series is not made again";
  EXPECT_FALSE(lastPayload("invoice").contains("series_start"));

  storeBill("b4", "s-a", 12344);
  EXPECT_EQ(repo->documents().nextNumber("sale"), "INV-A-12345");
}

TEST_F(NumberingTest, FirmsNumberUnderTheirOwnCode) {
  firm(traders, "Sunrise Traders");
  firm(textiles, "Sunrise Textiles");
  firm(core::DeterministicId::firstFirm(businessId), "Asha Stores");
  auto repo = repository();

  // The code ST is worked out for display only. It is stored when the firm's first document is
  // made.
  EXPECT_EQ(repo->documents().nextNumber("sale", std::string(traders)), "ST-INV-A-0001");
  EXPECT_TRUE(outbox().empty()) << "a dry run records no code";

  repo->documents().createBill({line(1)}, {.firmId = traders});
  repo->documents().createBill({line(1)}, {.firmId = textiles});
  // The first firm has no code in its prefix and shares its series with bills that name no firm,
  // which is why the bill after it records no new series.
  repo->documents().createBill({line(1)}, {.firmId = core::DeterministicId::firstFirm(businessId)});
  repo->documents().createBill({line(1)});
  std::string records;
  for (const auto& row : outbox()) {
    records += row.entity + " " + row.opType;
    if (row.entity == "firm") records += " " + row.payload["code"].get<std::string>();
    if (row.entity == "invoice_series") records += " " + row.payload["prefix"].get<std::string>();
    records += "\n";
  }
  // A firm's code is recorded before the series whose prefix contains it. Textiles gets ST2
  // because ST is already stored for Traders by then.
  EXPECT_EQ(records,
            "firm update ST\ninvoice_series create ST-INV-A\ninvoice finalize\npayment create\n"
            "firm update ST2\ninvoice_series create ST2-INV-A\ninvoice finalize\npayment create\n"
            "invoice_series create INV-A\ninvoice finalize\npayment create\n"
            "invoice finalize\npayment create\n");
  EXPECT_EQ(text("SELECT group_concat(code, ',') FROM (SELECT code FROM firms WHERE code IS NOT NULL ORDER BY code)"),
            "ST,ST2");
  EXPECT_TRUE(repo->documents().nextNumber("sale", std::string(traders)).starts_with("ST-INV-A-"))
      << "the code, once given, stays";
}

TEST_F(NumberingTest, SharedNumbersComeFromTheServer) {
  firm(traders, "Sunrise Traders", "ST");
  setTransactionSettings(R"({"prefixes":{"quotation":""},"start_numbers":{"purchase":50}})");
  FakeNumberServer server;
  // The prefix in the answer differs from the one asked for, INV, to show that the series is
  // recorded as the server names it.
  server.answer = {.number = 41, .prefix = "INV-B", .seriesId = "srv-1"};
  const RepoSetup shared{.rights = {"billing", "purchases"}, .server = &server};

  repository(shared)->documents().createBill({line(1)});
  // The server is asked with the plain prefix, without the code of the device, and with a start of
  // 1 when the settings have none.
  EXPECT_EQ(server.kind + " " + server.prefix + " " + std::to_string(server.start), "sale INV 1");
  const auto rows = outbox();
  EXPECT_EQ(rows[0].entity + " " + rows[0].entityId, "invoice_series srv-1");
  EXPECT_EQ(rows[0].payload.dump(), R"({"prefix":"INV-B","shared":true})");
  EXPECT_EQ(lastPayload("invoice")["number"], 41);
  EXPECT_EQ(lastPayload("invoice")["series_id"], "srv-1");

  server.answer.number = 42;  // the server never hands out a number twice
  repository(shared)->documents().createBill({line(1)});
  EXPECT_EQ(payloadsOf("invoice_series").size(), 1u) << "a series the device knows is not made again";

  server.answer = {.number = 7, .prefix = "ST-PUR", .seriesId = "srv-2"};
  repository(shared)->documents().createBill({line(1)}, {.type = "purchase", .partyId = supplierId, .firmId = traders});
  // A firm's code still goes in front of the prefix, and the start of 50 comes from the settings
  // for purchases.
  EXPECT_EQ(server.kind + " " + server.prefix + " " + std::to_string(server.start), "purchase ST-PUR 50");
  EXPECT_EQ(lastPayload("invoice_series").dump(), R"({"prefix":"ST-PUR","document_type":"purchase","shared":true})");

  server.answer.number = 8;
  repository(shared)->documents().createBill({line(1)}, {.type = "quotation"});
  EXPECT_EQ(server.prefix, "QTN") << "shared numbering never uses an empty prefix";
  // Four bills, four questions: the server is asked each time, even for a series the device
  // already knows.
  EXPECT_EQ(server.calls, 4);
}

TEST_F(NumberingTest, NoAnswerFromTheServerMeansNoDocument) {
  firm(traders, "Sunrise Traders");
  struct Case {
    std::string label;
    bool fails;
    std::optional<std::string> seriesId;
  };
  // An answer without a usable series id is treated like no answer at all, because the document
  // could not be tied to a series.
  const std::vector<Case> cases{
      {"the server cannot be reached", true, "srv-1"},
      {"an answer without a series", false, {}},
      {"an answer with an empty series", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeNumberServer server;
    server.fails = c.fails;
    server.answer.seriesId = c.seriesId;
    const auto before = rowCounts();
    EXPECT_THROW(repository({.server = &server})->documents().createBill({line(1)}, {.partyId = customerId}),
                 NeedsInternetToNumber);
    // No series, bill or outbox record may stay behind, and the single call shows that the server
    // is not asked again.
    EXPECT_EQ(rowCounts(), before);
    EXPECT_EQ(server.calls, 1);
  }

  // A firm's new code is kept even though its document then fails.
  FakeNumberServer server;
  server.fails = true;
  EXPECT_THROW(repository({.server = &server})->documents().createBill({line(1)}, {.firmId = traders}),
               NeedsInternetToNumber);
  // The question already used the new code, so the code was stored before the server was asked and
  // outlives the failure that followed.
  EXPECT_EQ(server.prefix, "ST-INV");
  EXPECT_EQ(text("SELECT code FROM firms WHERE id = ?", {std::string(traders)}), "ST");
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].entity + " " + outbox()[0].opType, "firm update");
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_series"), 0);
}

TEST_F(NumberingTest, TheNextSharedNumberSpansTheServersSuffixes) {
  FakeNumberServer server;
  auto repo = repository({.server = &server});
  setTransactionSettings(R"({"start_numbers":{"sale":5}})");
  EXPECT_EQ(repo->documents().nextNumber("sale"), "INV-0005");

  // The first two prefixes count as INV with or without a short suffix. XYZ is too long for a
  // suffix, and INVOICE only begins with the same letters.
  series("s1", "INV");
  series("s2", "INV-B");
  series("s3", "INV-XYZ");
  series("s4", "INVOICE");
  storeBill("b1", "s1", 7);
  storeBill("b2", "s2", 12);
  // Unlike in a device's own series, the kind matters here: this credit note with 30 is not
  // counted for sales, so the highest is 12 and the next 13.
  storeBill("b3", "s2", 30, "credit_note");
  storeBill("b4", "s3", 99);
  storeBill("b5", "s4", 50);
  EXPECT_EQ(repo->documents().nextNumber("sale"), "INV-0013");
  EXPECT_EQ(server.calls, 0) << "showing the next number asks no server";
}

TEST_F(NumberingTest, NextReceiptNumbers) {
  const auto payment = [&](const std::string& id, const std::string& direction, const std::string& receipt) {
    run("INSERT INTO payments (id, direction, mode, amount_paise, paid_on, receipt_number) "
        "VALUES (?, ?, 'cash', 100, '2026-03-01', ?)",
        {id, direction, receipt});
  };
  auto own = repository({.seriesCode = "B"});
  setTransactionSettings(R"({"start_numbers":{"payment_in":500}})");
  // With no receipt stored, the start number from the settings decides.
  EXPECT_EQ(own->money().nextReceiptNumber("in"), "RCPT-B-0500");

  payment("p1", "in", "RCPT-B-X1");
  EXPECT_EQ(own->money().nextReceiptNumber("in"), "RCPT-B-0500") << "no receipt of the numbered form yet";

  // As soon as one numbered receipt exists the highest one counts, even below the start of 500: 10
  // leads to 11. Receipts of device C, and those with AB, belong to other prefixes.
  payment("p2", "in", "RCPT-B-0009");
  payment("p3", "in", "RCPT-B-0010");
  payment("p4", "in", "RCPT-C-0090");
  payment("p5", "out", "PAY-B-0050");
  payment("p6", "in", "RCPT-AB-0200");
  EXPECT_EQ(own->money().nextReceiptNumber("in"), "RCPT-B-0011");
  EXPECT_EQ(own->money().nextReceiptNumber("out"), "PAY-B-0051");

  // With a server the prefix loses the device's code, and every short suffix counts, so the
  // highest is now the 200 of RCPT-AB-0200. Payments out are counted apart, under PAY.
  FakeNumberServer server;
  auto shared = repository({.seriesCode = "B", .server = &server});
  payment("p7", "in", "RCPT-0003");
  EXPECT_EQ(shared->money().nextReceiptNumber("in"), "RCPT-0201") << "shared receipts count the server's suffixes";
  EXPECT_EQ(shared->money().nextReceiptNumber("out"), "PAY-0051");
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
