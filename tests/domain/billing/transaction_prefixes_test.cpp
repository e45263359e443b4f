/*
 * Covers the settings for numbering transactions. Small readers such as parse, startNumbers and
 * askSalesman each take the stored text and return one setting or its default, and merged lays a
 * set of changes over that text for saving. On top of the prefixes read this way, seriesPrefix,
 * sharedPrefix and chosen work out the prefix in use, valid and clash check a typed one, and
 * suggestions proposes new ones. A kind missing from the map means its default prefix, whereas an
 * empty entry means no prefix was wanted, and much of the code depends on that difference.
 */
#include "domain/billing/transaction_prefixes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::billing {
namespace {

using std::chrono::April;
using std::chrono::March;
using std::chrono::May;
using std::chrono::year;
using std::chrono::year_month_day;

TEST(TransactionSettings, ReadsEachSettingWithItsDefault) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    std::string prefixes;  // kind=prefix, sorted by kind
    std::string starts;
    bool askSalesman, linkPayments, ownPurchaseNumber, shippingCharge;
    std::optional<std::string> shippingLabel;
  };
  const auto prefixesOf = [](const PrefixMap& map) {
    std::string text;
    for (const auto& [kind, prefix] : map) text += kind + "=" + prefix + ";";
    return text;
  };
  const auto startsOf = [](const StartNumbers& map) {
    std::string text;
    for (const auto& [kind, number] : map) text += kind + "=" + std::to_string(number) + ";";
    return text;
  };
  // A null prefix is kept as an empty one, not dropped. Switches take only real booleans: "true",
  // 1, "false" and 0 all leave the default, which is off for the first two switches and on for the
  // other two. Start numbers must be JSON integers from 1 to 999999, so "5" and even 2.0 are
  // skipped.
  const std::vector<Row> rows{
      {"null", std::nullopt, "", "", false, false, true, true, std::nullopt},
      {"empty", "", "", "", false, false, true, true, std::nullopt},
      {"not an object", "[true]", "", "", false, false, true, true, std::nullopt},
      {"all set",
       R"({"prefixes":{"sale":"GL","quotation":null,"purchase":""},"start_numbers":{"credit_note":401},)"
       R"("ask_salesman":true,"link_payments":true,"own_purchase_number":false,"shipping_charge":false,)"
       R"("shipping_label":"  Deliver to  "})",
       "purchase=;quotation=;sale=GL;", "credit_note=401;", true, true, false, false, "Deliver to"},
      {"switches of other types count as their default",
       R"({"ask_salesman":"true","link_payments":1,"own_purchase_number":"false","shipping_charge":0,)"
       R"("shipping_label":"   ","prefixes":[],"start_numbers":"5"})",
       "", "", false, false, true, true, std::nullopt},
      {"start numbers out of range or of the wrong type are skipped",
       R"({"start_numbers":{"sale":0,"purchase":1000000,"quotation":"5","credit_note":401,"proforma":2.0,)"
       R"("debit_note":999999,"sale_order":1}})",
       "", "credit_note=401;debit_note=999999;sale_order=1;", false, false, true, true, std::nullopt},
      {"a label that is not text", R"({"shipping_label":7})", "", "", false, false, true, true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(prefixesOf(TransactionPrefixes::parse(row.stored)), row.prefixes);
    EXPECT_EQ(startsOf(TransactionPrefixes::startNumbers(row.stored)), row.starts);
    EXPECT_EQ(TransactionPrefixes::askSalesman(row.stored), row.askSalesman);
    EXPECT_EQ(TransactionPrefixes::linkPayments(row.stored), row.linkPayments);
    EXPECT_EQ(TransactionPrefixes::ownPurchaseNumber(row.stored), row.ownPurchaseNumber);
    EXPECT_EQ(TransactionPrefixes::shippingCharge(row.stored), row.shippingCharge);
    EXPECT_EQ(TransactionPrefixes::shippingLabel(row.stored), row.shippingLabel);
  }
  // A skipped start number counts as not set, so the series begins at 1.
  EXPECT_EQ(TransactionPrefixes::startFor("sale", R"({"start_numbers":{"sale":0,"credit_note":401}})"), 1);
  EXPECT_EQ(TransactionPrefixes::startFor("credit_note", R"({"start_numbers":{"sale":0,"credit_note":401}})"), 401);
}

TEST(TransactionSettings, RaisesOnTextThatIsNotJsonAndOnPrefixesOfTheWrongType) {
  EXPECT_THROW(TransactionPrefixes::parse("{"), nlohmann::json::parse_error);
  EXPECT_THROW(TransactionPrefixes::askSalesman("nope"), nlohmann::json::parse_error);
  EXPECT_THROW(TransactionPrefixes::merged("{", {}), nlohmann::json::parse_error);
  // A prefix that is neither text nor null raises, although prefixes as a whole being an array is
  // read as empty.
  EXPECT_THROW(TransactionPrefixes::parse(R"({"prefixes":{"sale":5}})"), nlohmann::json::type_error);
}

// A member of the change that is left empty means "do not touch", so callers pass only what they
// want to alter.
TEST(TransactionSettings, MergesChangesKeepingUnknownKeysAndTheirOrder) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    TransactionSettingsChange change;
    std::string written;
  };
  AdditionalCharges charges = AdditionalCharges::standard();
  charges.on = true;
  // A given member replaces its stored value whole: setting the sale prefix drops the stored
  // debit_note prefix, and new start numbers drop the one for quotation. A start number of 1 is
  // the default and is not written. Stored values that nobody changes stay as they are, even an
  // odd one like "odd" for a switch.
  const std::vector<Row> rows{
      {"nothing given keeps everything", R"({"zeta":1,"ask_salesman":"odd","alpha":[2]})", {},
       R"({"zeta":1,"ask_salesman":"odd","alpha":[2]})"},
      {"nothing stored, nothing given", std::nullopt, {}, "{}"},
      {"present keys keep their place, new ones go last in order",
       R"({"custom":{"x":1},"link_payments":false,"prefixes":{"sale":"OLD","debit_note":"D"}})",
       {.prefixes = PrefixMap{{"sale", "GL"}}, .askSalesman = true, .linkPayments = true, .billOfSupplyNoTax = false},
       R"({"custom":{"x":1},"link_payments":true,"prefixes":{"sale":"GL"},"ask_salesman":true,)"
       R"("bill_of_supply_no_tax":false})"},
      {"start numbers keep only those above one",
       R"({"start_numbers":{"quotation":7}})", {.startNumbers = StartNumbers{{"sale", 1}, {"purchase", 401}}},
       R"({"start_numbers":{"purchase":401}})"},
      {"a blank label is written as null", R"({"shipping_label":"Ship to"})", {.shippingLabel = "   "},
       R"({"shipping_label":null})"},
      {"a label is written trimmed", std::nullopt, {.shippingLabel = " Ship to "}, R"({"shipping_label":"Ship to"})"},
      {"all the others in order", "",
       {.charges = charges, .ownPurchaseNumber = false, .shippingCharge = false,
        .docNames = core::JsonObject::parse(R"({"sale":"BILL"})")},
       R"({"charges":)" + charges.toJson().dump() +
           R"(,"own_purchase_number":false,"shipping_charge":false,"doc_names":{"sale":"BILL"}})"},
      {"a stored array is replaced by an object", "[1]", {.askSalesman = false}, R"({"ask_salesman":false})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(TransactionPrefixes::merged(row.stored, row.change).dump(), row.written);
  }
  const std::string written =
      TransactionPrefixes::merged(std::nullopt, {.shippingLabel = ""}).dump();
  // The null written for an empty label must read back as no label, not as empty text.
  EXPECT_EQ(TransactionPrefixes::shippingLabel(written), std::nullopt);
}

// Separates three questions: which prefix one lettered series uses, which prefix all series share,
// and what the firm chose.
TEST(TransactionPrefixes, WorksOutSeriesAndSharedPrefixes) {
  const PrefixMap none;
  const PrefixMap inv{{"sale", "INV"}};
  const PrefixMap empty{{"sale", ""}};
  // Without a choice even series A carries its letter. Once INV is chosen, A uses it bare and only
  // later series add theirs. With an empty prefix the letter alone remains, so that A and B still
  // differ.
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("sale", none, "A"), "INV-A");
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("sale", inv, "A"), "INV");
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("sale", inv, "B"), "INV-B");
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("sale", empty, "A"), "A");
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("sale", empty, "B"), "B");
  EXPECT_EQ(TransactionPrefixes::seriesPrefix("quotation", none, "C"), "QTN-C");
  // sharedPrefix replaces an empty choice with the default, while chosen below returns it as it
  // is.
  EXPECT_EQ(TransactionPrefixes::sharedPrefix("sale", empty), "INV");
  EXPECT_EQ(TransactionPrefixes::sharedPrefix("payment_in", PrefixMap{{"payment_in", ""}}), "RCPT");
  EXPECT_EQ(TransactionPrefixes::chosen("sale", empty), "");
  EXPECT_EQ(TransactionPrefixes::chosen("stock_transfer", none), "INV");
  EXPECT_EQ(TransactionPrefixes::chosen("payment_out", none), "PAY");
}

TEST(TransactionPrefixes, ChecksShapeAndCollisions) {
  // Capital ASCII letters, digits and hyphens are allowed, not starting with a hyphen. Nine
  // characters pass, and the ten of INV2025-26 below do not. An empty prefix is valid because it
  // means none.
  for (const char* good : {"", "INV", "INV-2025A", "9", "A-"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(TransactionPrefixes::valid(good));
  }
  for (const char* bad : {"-INV", "inv", "INV2025-26", "IN V", "INV\n", "INV/", "ÄB"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TransactionPrefixes::valid(bad));
  }
  const PrefixMap none;
  // The result is the other kind that would issue the same numbers. Defaults count as well: sale
  // has INV even though the map is empty.
  EXPECT_EQ(TransactionPrefixes::clash("credit_note", "INV", none), "sale");
  EXPECT_EQ(TransactionPrefixes::clash("quotation", "INV-B", none), "sale");
  // A series letter may grow to two, so INV-B and INV-BC could both come from sale; three letters
  // or a digit after the hyphen could not.
  EXPECT_EQ(TransactionPrefixes::clash("quotation", "INV-BC", none), "sale");
  EXPECT_EQ(TransactionPrefixes::clash("quotation", "INV-BCD", none), std::nullopt);
  EXPECT_EQ(TransactionPrefixes::clash("quotation", "INV-2", none), std::nullopt);
  // Two empty prefixes clash like any other equal pair.
  EXPECT_EQ(TransactionPrefixes::clash("sale", "", PrefixMap{{"quotation", ""}}), "quotation");
  // A kind is not compared with itself, so keeping its own default is fine.
  EXPECT_EQ(TransactionPrefixes::clash("sale", "INV", none), std::nullopt);
  // The check works the other way round too: series A of the new prefix CR could produce the CR-A
  // already in use.
  EXPECT_EQ(TransactionPrefixes::clash("sale", "CR", PrefixMap{{"credit_note", "CR-A"}}), "credit_note");
  EXPECT_EQ(TransactionPrefixes::clash("purchase", "PO", PrefixMap{{"sale_order", "PO"}}), "sale_order");
  // Characters with a meaning in patterns match only themselves.
  EXPECT_EQ(TransactionPrefixes::clash("sale", "X.Y", PrefixMap{{"quotation", "XAY"}}), std::nullopt);
}

TEST(TransactionPrefixes, SuggestsPrefixes) {
  // The year turns on 1 April, so 31 March 2025 still belongs to 2024-25. The second half is the
  // next year modulo 100, which makes 2099 end in 00.
  EXPECT_EQ(TransactionPrefixes::financialYear(year_month_day{year(2025), March, std::chrono::day(31)}), "2024-25");
  EXPECT_EQ(TransactionPrefixes::financialYear(year_month_day{year(2025), April, std::chrono::day(1)}), "2025-26");
  EXPECT_EQ(TransactionPrefixes::financialYear(year_month_day{year(2099), May, std::chrono::day(10)}), "2099-00");
  // The order is part of the result: no prefix, the financial year in two forms, the default of
  // the kind, then the initials of the firm.
  EXPECT_EQ(TransactionPrefixes::suggestions("sale", "Green Leaf Traders", year(2025) / May / 10),
            (std::vector<std::string>{"", "2025-26", "FY25-26", "INV", "GLT"}));
  // Duplicates and invalid suggestions are dropped.
  EXPECT_EQ(TransactionPrefixes::suggestions("debit_note", "  ", year(2025) / May / 10),
            (std::vector<std::string>{"", "2025-26", "FY25-26", "DBN"}));
  EXPECT_EQ(TransactionPrefixes::suggestions("proforma", "Prime Retail Online", year(2025) / May / 10),
            (std::vector<std::string>{"", "2025-26", "FY25-26", "PRO"}));

  // At most four words count. Words are split at spaces, including the no-break space, but not at
  // a point, so A.B gives only A. A word with no ASCII letter or digit is passed over, and a digit
  // may serve as an initial.
  EXPECT_EQ(TransactionPrefixes::initials("one two three four five"), "OTTF");
  EXPECT_EQ(TransactionPrefixes::initials("A.B traders"), "AT");
  EXPECT_EQ(TransactionPrefixes::initials("Ram & Sons"), "RS");
  EXPECT_EQ(TransactionPrefixes::initials("  .  7 up\u00a0\u00a0store "), "7US");
  EXPECT_EQ(TransactionPrefixes::initials("श्री Gopal"), "G");
}

}  // namespace
}  // namespace tamvio::domain::billing
