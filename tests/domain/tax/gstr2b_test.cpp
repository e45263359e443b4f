/*
 * Checks how a GSTR-2B JSON statement is read into purchase invoices and how those are then paired
 * with the invoices in the books. Parsing tests feed JSON text to Gstr2b::parse and look at the
 * invoices or the error that comes back; matching tests skip JSON and hand ready-made invoices to
 * Gstr2b::match. Results are mostly compared as short texts, so a failure shows the differing
 * invoice or pair at once. The two text overloads and the invoice builder carry that style, and
 * the expected strings depend on their exact layout.
 */
#include "domain/tax/gstr2b.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain_error.h"

namespace tamvio::domain::tax {
namespace {

// One invoice at a glance: "gstin number date taxable igst/cgst/sgst name".
std::string text(const PurchaseInvoice& i) {
  // An empty number leaves two blanks in a row, and an absent name prints as "-". The expected
  // strings below rely on both, so a change of separators here must be made there too.
  return i.gstin + " " + i.number + " " + i.date + " " + std::to_string(i.taxablePaise) + " " +
         std::to_string(i.igstPaise) + "/" + std::to_string(i.cgstPaise) + "/" + std::to_string(i.sgstPaise) + " " +
         i.name.value_or("-");
}

std::vector<std::string> texts(const std::vector<PurchaseInvoice>& invoices) {
  std::vector<std::string> out;
  for (const PurchaseInvoice& invoice : invoices) out.push_back(text(invoice));
  return out;
}

// Pieces joined by appending (GCC 12 warns falsely on chained string "+").
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

// A bare "docdata" member without outer braces, so that the same content can be placed at the top
// level or inside "data". It mixes usable invoices with entries of the wrong type: a text among
// the suppliers, a text among the invoices, a supplier without "inv" and one whose "inv" is a
// text.
const char* const suppliers = R"("docdata": {"b2b": [
  {"ctin": "27AAACA1111A1Z5", "trdnm": "Asha Traders", "inv": [
    {"inum": "INV/007", "dt": "05-04-2024", "txval": 10000, "igst": 0, "cgst": 900.5, "sgst": 900.5, "cess": 12},
    {"inum": 42, "dt": "2024-04-06", "txval": 10.125, "igst": 1.8, "cgst": 0, "sgst": 0}
  ]},
  "not a supplier",
  {"ctin": "29BBBCB2222B1Z6", "trdnm": 7, "inv": [
    {"inum": "B-1", "txval": "500.00", "igst": 0.285},
    "not an invoice",
    {"txval": -12.345, "dt": "5-4-2024"}
  ]},
  {"ctin": "29CCCCC3333C1Z7"},
  {"ctin": "29DDDDD4444D1Z8", "inv": "odd"}
]})";

// Four invoices survive. Entries of the wrong type are passed over without failing the statement,
// while a wrong field inside an invoice falls back: the numeric trade name 7 becomes no name, a
// missing date becomes the text "null" and a missing number becomes empty. A numeric number 42 is
// kept as text. "05-04-2024" is turned into 2024-04-05, but "5-4-2024" lacks the two-digit parts
// and stays as written.
TEST(Gstr2b, ReadsTheFileWithOrWithoutItsDataWrapper) {
  const std::vector<std::string> expected{
      "27AAACA1111A1Z5 INV/007 2024-04-05 1000000 0/90050/90050 Asha Traders",
      "27AAACA1111A1Z5 42 2024-04-06 1013 180/0/0 Asha Traders",
      // A text amount is 0; 0.285 rupees is 28.5 paise, which rounds to 29.
      "29BBBCB2222B1Z6 B-1 null 0 29/0/0 -",
      // Halves away from zero below 0 too: -1234.5 paise is -1235.
      "29BBBCB2222B1Z6  5-4-2024 -1235 0/0/0 -",
  };
  // The fragment closes its own list and "docdata", so the wrapped form needs two more braces, for
  // "data" and the root, and the bare form one.
  const std::string wrapped = joined({R"({"chksum": "x", "data": {"rtnprd": "042024", )", suppliers, "}}"});
  const std::string bare = joined({"{", suppliers, "}"});
  EXPECT_EQ(texts(Gstr2b::parse(wrapped)), expected);
  EXPECT_EQ(texts(Gstr2b::parse(bare)), expected);
}

TEST(Gstr2b, ReadsAmountsExactlyFromTheirDecimals) {
  struct Row {
    const char* txval;
    std::int64_t paise;
  };
  // Half a paisa moves away from zero, so 1.5E-2 rupees (1.5 paise) gives 2 and -0.005 gives -1,
  // while 0.0049 (0.49 paise) gives 0. The last two rows are the largest whole rupees whose paise
  // stay within 2^53 - 1; one rupee more is refused in the next test.
  const std::vector<Row> rows{
      {"0.285", 29},         {"1.005", 101},     {"2.675", 268},    {"-0.005", -1}, {"0.0049", 0},
      {"1e3", 100000},       {"1.5E-2", 2},      {"0.00000001", 0}, {"-0", 0},      {"123456789.99", 12345678999},
      {"90071992547409", 9007199254740900},      {"-90071992547409", -9007199254740900},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.txval);
    // The amount is spliced in unquoted so that it arrives as a JSON number; in quotes it would be
    // a text and read as 0.
    const std::string file = joined({R"({"docdata": {"b2b": [{"ctin": "X", "inv": [{"inum": "1", "txval": )", row.txval,
                                     "}]}]}}"});
    const auto invoices = Gstr2b::parse(file);
    // Fatal on purpose of the next line: indexing an empty vector would be undefined behaviour.
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices[0].taxablePaise, row.paise);
  }
}

TEST(Gstr2b, RefusesWhatIsNotAStatement) {
  struct Row {
    const char* label;
    const char* file;
  };
  // Amount rows fail at different limits: 1e300 is a finite double but far too many paise, 1e400
  // does not fit a double, and 18446744073709551615 fits an unsigned 64-bit integer but would turn
  // into -1 as a signed one. An empty "data" object still counts as the wrapper, so the "docdata"
  // beside it is not looked at. The UTF-8 row uses a plain literal because a raw string would keep
  // \xff as four characters.
  const std::vector<Row> rows{
      {"not JSON", "{\"docdata\": "},
      {"empty text", ""},
      {"a list", "[]"},
      {"a number", "42"},
      {"no docdata", R"({"data": {"b2b": []}})"},
      {"docdata not an object", R"({"docdata": [1]})"},
      {"no b2b list", R"({"docdata": {"b2ba": []}})"},
      {"b2b not a list", R"({"data": {"docdata": {"b2b": {}}}})"},
      {"data wrapper hides a bare docdata", R"({"data": {}, "docdata": {"b2b": []}})"},
      {"amount beyond the safe range", R"({"docdata": {"b2b": [{"inv": [{"txval": 1e300}]}]}})"},
      {"number beyond a double", R"({"docdata": {"b2b": [{"inv": [{"txval": 1e400}]}]}})"},
      {"negative number beyond a double", R"({"docdata": {"b2b": [{"inv": [{"igst": -1e400}]}]}})"},
      {"integer amount just beyond the safe range", R"({"docdata": {"b2b": [{"inv": [{"txval": 90071992547410}]}]}})"},
      {"integer amount beyond 64 bits", R"({"docdata": {"b2b": [{"inv": [{"igst": 18446744073709551615}]}]}})"},
      {"text that is not UTF-8", "{\"docdata\": {\"b2b\": [{\"ctin\": \"\xff\"}]}}"},
      {"deep nesting", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The null row stands for 100000 nested lists, built here rather than spelled out. The
    // brackets balance, so the text is well-formed JSON and only its depth and its list root are
    // unusual; it must still end in a FormatError.
    const std::string file =
        row.file != nullptr ? row.file : std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(Gstr2b::parse(file), core::FormatError);
  }
  try {
    Gstr2b::parse(R"({"docdata": {}})");
    FAIL();
  } catch (const core::FormatError& error) {
    EXPECT_STREQ(error.what(), "Not a GSTR-2B file");
  }
  // A data member that is not an object leaves the top level as the root.
  EXPECT_EQ(Gstr2b::parse(R"({"data": 1, "docdata": {"b2b": []}})").size(), 0u);
}

// Date and name are fixed, so the rows below differ only in supplier, number and amounts.
PurchaseInvoice invoice(const std::string& gstin, const std::string& number, std::int64_t taxable,
                        std::int64_t igst, std::int64_t cgst = 0, std::int64_t sgst = 0) {
  return PurchaseInvoice{.gstin = gstin, .number = number, .date = "2024-04-01", .taxablePaise = taxable,
                         .igstPaise = igst, .cgstPaise = cgst, .sgstPaise = sgst, .name = std::nullopt};
}

// "kind books-number/portal-number" per result, joined by "; ".
std::string text(const std::vector<InvoiceMatch>& matches) {
  // Indexed by the numeric value of the match kind, so this order must follow the enumerators;
  // reordering them would silently print wrong words.
  static const char* const kinds[] = {"matched", "differs", "missingInBooks", "missingIn2b"};
  std::string out;
  for (const InvoiceMatch& m : matches) {
    if (!out.empty()) out += "; ";
    out += std::string(kinds[static_cast<int>(m.kind)]) + " " + (m.books ? m.books->number : "-") + "/" +
           (m.portal ? m.portal->number : "-");
  }
  return out;
}

// Two invoices pair up when GSTIN and number agree after case and separators are ignored and zeros
// that lead a run of digits are dropped: "A-0012B003" and "a12b3" meet. A zero stays when it is
// inside or at the end of a number, or is the run's only digit, so "A0B" is not "AB". A pair is
// "matched" while taxable value and total tax are each at most 100 paise apart. Tax is compared as
// a sum, so 1900 IGST against 900 + 900 passes.
TEST(Gstr2b, MatchesByGstinAndNormalNumber) {
  struct Row {
    const char* label;
    PurchaseInvoice books;
    PurchaseInvoice portal;
    const char* result;
  };
  const std::string g = "27AAACA1111A1Z5";
  const std::vector<Row> rows{
      {"leading zeros", invoice(g, "0042", 10000, 1800), invoice(g, "42", 10000, 1800), "matched 0042/42"},
      {"GSTIN case", invoice("27aaaca1111a1z5", "1", 10000, 1800), invoice(g, "1", 10000, 1800), "matched 1/1"},
      {"separators and case", invoice(g, "INV/007", 10000, 1800), invoice(g, "inv-7", 10000, 1800),
       "matched INV/007/inv-7"},
      {"a prefix with its zeros", invoice(g, "INV/0042", 10000, 1800), invoice(g, "inv-42", 10000, 1800),
       "matched INV/0042/inv-42"},
      {"letters then zeros", invoice(g, "A0042", 10000, 1800), invoice(g, "A42", 10000, 1800), "matched A0042/A42"},
      {"an inner zero is a digit", invoice(g, "1001", 10000, 1800), invoice(g, "101", 10000, 1800),
       "missingIn2b 1001/-; missingInBooks -/101"},
      {"all zeros keep one", invoice(g, "000", 10000, 1800), invoice(g, "0", 10000, 1800), "matched 000/0"},
      {"inner zeros stay", invoice(g, "100", 10000, 1800), invoice(g, "1", 10000, 1800),
       "missingIn2b 100/-; missingInBooks -/1"},
      {"zero between letters stays", invoice(g, "A0B", 10000, 1800), invoice(g, "AB", 10000, 1800),
       "missingIn2b A0B/-; missingInBooks -/AB"},
      {"zeros after a letter", invoice(g, "A-0012B003", 10000, 1800), invoice(g, "a12b3", 10000, 1800),
       "matched A-0012B003/a12b3"},
      {"other supplier", invoice(g, "1", 10000, 1800), invoice("29BBBCB2222B1Z6", "1", 10000, 1800),
       "missingIn2b 1/-; missingInBooks -/1"},
      {"tax 100 paise more", invoice(g, "1", 10000, 1900), invoice(g, "1", 10000, 0, 900, 900), "matched 1/1"},
      {"tax 100 paise less", invoice(g, "1", 10000, 0, 850, 850), invoice(g, "1", 10000, 1800), "matched 1/1"},
      {"tax 101 paise more", invoice(g, "1", 10000, 1901), invoice(g, "1", 10000, 1800), "differs 1/1"},
      {"taxable 100 paise more", invoice(g, "1", 10100, 1800), invoice(g, "1", 10000, 1800), "matched 1/1"},
      {"taxable 101 paise less", invoice(g, "1", 9899, 1800), invoice(g, "1", 10000, 1800), "differs 1/1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // A pair that does not meet gives two results, the books' invoice first and then the portal's.
    EXPECT_EQ(text(Gstr2b::match({row.books}, {row.portal})), row.result);
  }
}

TEST(Gstr2b, ListsWhatEitherSideLacks) {
  const std::string g = "27AAACA1111A1Z5";
  EXPECT_EQ(text(Gstr2b::match({}, {invoice(g, "1", 100, 0), invoice(g, "2", 100, 0)})),
            "missingInBooks -/1; missingInBooks -/2");
  EXPECT_EQ(text(Gstr2b::match({invoice(g, "1", 100, 0)}, {})), "missingIn2b 1/-");

  // The later of two statement entries with one key counts, in the first one's place;
  // a second bill with that key then finds nothing.
  const std::vector<PurchaseInvoice> portal{invoice(g, "7", 100, 0), invoice(g, "8", 100, 0),
                                            invoice(g, "07", 500, 0), invoice(g, "9", 100, 0)};
  const std::vector<PurchaseInvoice> books{invoice(g, "9", 100, 0), invoice(g, "007", 500, 0),
                                           invoice(g, "7", 500, 0), invoice(g, "10", 100, 0)};
  // Results follow the order of the books, and unclaimed statement entries come after them in
  // statement order.
  const auto matches = Gstr2b::match(books, portal);
  EXPECT_EQ(text(matches),
            "matched 9/9; matched 007/07; missingIn2b 7/-; missingIn2b 10/-; missingInBooks -/8");
  ASSERT_TRUE(matches[1].books.has_value() && matches[1].portal.has_value());
  // Whole invoices are compared, which shows that a match carries the full record from its own
  // side and not just the number.
  EXPECT_EQ(*matches[1].portal, portal[2]);
  EXPECT_EQ(*matches[1].books, books[1]);
  EXPECT_FALSE(matches[2].portal.has_value());
  EXPECT_FALSE(matches[4].books.has_value());
}

}  // namespace
}  // namespace tamvio::domain::tax
