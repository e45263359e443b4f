/*
 * Covers the custom headings a firm can give its documents. Stored settings are read by parse into
 * a map from kind to heading, and title picks one of these or the fallback it is given.
 * billOfSupplyNoTax reads a separate switch from the same settings text. In the other direction
 * toSettings cleans typed headings and returns the object to be stored, in a set order of kinds.
 */
#include "domain/billing/document_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvio::domain::billing {
namespace {

TEST(DocumentNames, ReadsStoredHeadingsAndWritesTypedOnes) {
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    std::string headings;  // kind=heading, sorted by kind
    bool billOfSupply;
  };
  const auto headingsOf = [](const std::map<std::string, std::string, std::less<>>& map) {
    std::string text;
    for (const auto& [kind, heading] : map) text += kind + "=" + heading + ";";
    return text;
  };
  // The two settings are read independently: doc_names of the wrong type gives no headings, but
  // the switch beside it still counts. That switch needs a real true, so "true" as text reads as
  // false. Blank headings, unknown kinds such as the misspelt quotaton and values that are not
  // text are skipped without an exception.
  const std::vector<Row> rows{
      {"null", std::nullopt, "", false},
      {"empty", "", "", false},
      {"not an object", "7", "", false},
      {"names not an object", R"({"doc_names":["QUOTE"],"bill_of_supply_no_tax":true})", "", true},
      {"trimmed, blank, unknown and non-text",
       R"({"doc_names":{"quotation":"  ESTIMATE ","sale":"   ","quotaton":"X","proforma":5,"payment_in":"RECEIPT"},)"
       R"("bill_of_supply_no_tax":"true"})",
       "payment_in=RECEIPT;quotation=ESTIMATE;", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(headingsOf(DocumentNames::parse(row.stored)), row.headings);
    EXPECT_EQ(DocumentNames::billOfSupplyNoTax(row.stored), row.billOfSupply);
  }
  EXPECT_THROW(DocumentNames::parse("{doc"), nlohmann::json::parse_error);

  const std::string stored = R"({"doc_names":{"quotation":" ESTIMATE "}})";
  EXPECT_EQ(DocumentNames::title(stored, "quotation", "QUOTATION"), "ESTIMATE");
  // A kind without a stored heading takes the fallback passed by the caller.
  EXPECT_EQ(DocumentNames::title(stored, "sale", "TAX INVOICE"), "TAX INVOICE");
  EXPECT_EQ(DocumentNames::title(std::nullopt, "quotation", "QUOTATION"), "QUOTATION");
}

TEST(DocumentNames, WritesHeadingsInKindOrderCutToFortyCharacters) {
  const std::string long45(45, 'A');
  const std::string hindi = "बिक्री बिल बिक्री बिल बिक्री बिल बिक्री बिल बिक्री बिल बिक्री बिल";  // 65 characters
  // 39 letters, two spaces and a Z make 42 characters, so trimming before the cut changes nothing
  // and the cut at 40 falls just after the first space.
  std::string quotation(39, 'Q');
  quotation += "  Z";
  const std::map<std::string, std::string, std::less<>> typed{
      {"sale", long45}, {"purchase", "   "}, {"debit_note", " DN "}, {"credit_note", hindi},
      {"invoice", "IGNORED"}, {"quotation", quotation}};
  const auto written = DocumentNames::toSettings(typed);
  std::vector<std::string> keys;
  for (const auto& [kind, value] : written.items()) keys.push_back(kind);
  // The keys follow the order of document kinds, not the alphabetical order of the map passed in.
  // The blank purchase heading and the unknown kind invoice are absent.
  EXPECT_EQ(keys, (std::vector<std::string>{"sale", "quotation", "credit_note", "debit_note"}));
  EXPECT_EQ(written["sale"], std::string(40, 'A'));
  EXPECT_EQ(written["debit_note"], "DN");
  EXPECT_EQ(written["quotation"], std::string(39, 'Q'));  // the cut ends in a space, which is trimmed
  // The cut falls after a space here too, leaving 39 characters. Vowel signs count as characters
  // of their own, and with three bytes for each Devanagari character a cut at 40 bytes would end
  // within the second word.
  EXPECT_EQ(written["credit_note"], "बिक्री बिल बिक्री बिल बिक्री बिल बिक्री");  // characters, not bytes
}

}  // namespace
}  // namespace tamvio::domain::billing
