// The party statement, read back from its PDF line by line.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/int_math.h"
#include "data/documents/document_pdfs.h"
#include "document_test_support.h"

namespace tamvio::data::documents {
namespace {

using repositories::StatementRow;
using testing::lineTexts;

// Amounts are whole paise with a sign: a bill of 25000 prints as +₹250.00 and raises what the
// party owes, while a payment of -75000 prints as -₹750.00 and lowers it. The source id stays
// empty, since these tests look at the printed text and that depends on the date, type, reference
// and amount given here.
StatementRow entry(std::string date, std::string type, std::string reference, std::int64_t paise) {
  return {.date = std::move(date), .sourceType = std::move(type), .sourceId = {}, .reference = std::move(reference),
          .amountPaise = paise};
}

// The lines from the table's heading row on.
std::vector<std::string> fromHeading(const std::vector<std::string>& lines) {
  // The extracted lines are compared with their spaces removed, so the four column titles run
  // together. When no heading was printed, the result is an empty list, and the caller's
  // comparison fails without anything being read past the end.
  auto heading = std::find(lines.begin(), lines.end(), "DateDetailsAmountBalance");
  return {heading, lines.end()};
}

// The rows sit around both ends of the period, so a boundary that is off by one day changes the
// printed rows or a balance. Rows dated before the start are summed into the opening line: 50000 +
// 100000 paise give ₹1,500.00.
TEST(StatementPdf, OpensWithTheBalanceBeforeThePeriodAndRunsItThroughTheShownRows) {
  SKIP_WITHOUT_TOOL("pdftotext");
  local::Party party = testing::party("Ramesh Traders");
  party.phone = "98200 11111";
  party.gstin = "27AAAPR1234C1Z5";
  const std::vector<StatementRow> rows{
      entry("2024-03-15", "opening", "", 50000),
      entry("2024-03-31", "invoice", "INV-0001", 100000),
      entry("2024-04-01", "invoice", "INV-0002", 25000),  // on the first day
      entry("2024-04-10", "payment", "upi", -75000),
      entry("2024-04-15", "tds", "INV-0002", -2500),
      entry("2024-04-20", "tds_cancel", "INV-0002", 2500),
      entry("2024-04-30", "payment", "bank", -100000),    // on the last day
      entry("2024-05-01", "invoice", "INV-0003", 999900),  // after the period: no part of it
  };
  // The first day goes before the party and the last day after the rows. Both are plain strings,
  // so swapping them would still compile.
  const std::string pdf = DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", party, rows, "2024-04-30");
  testing::expectSoundA4(pdf, 1, "statement");

  const std::vector<std::string> lines = lineTexts(pdf);
  // Phone and GSTIN must follow directly under the name, in this order; the comparison takes three
  // lines in a row starting at the name.
  const std::vector<std::string> party_block{"RameshTraders", "9820011111", "GSTIN:27AAAPR1234C1Z5"};
  auto name = std::find(lines.begin(), lines.end(), "RameshTraders");
  // This has to stop the test, because the next line reads on from the iterator it checks.
  ASSERT_NE(name, lines.end());
  EXPECT_EQ(std::vector<std::string>(name, name + 3), party_block);
  // The balance column is traced in rupees: 1,500 + 250 = 1,750, - 750 = 1,000, - 25 = 975, + 25 =
  // 1,000, - 1,000 = 0. A balance of zero is worded as settled in the row and as no amount due in
  // the closing line. Cancelling the TDS gives back exactly what the TDS row took.
  EXPECT_EQ(fromHeading(lines), (std::vector<std::string>{
                                    "DateDetailsAmountBalance",
                                    "01/04/2024Balanceatstart₹1,500.00due",
                                    "01/04/2024BillINV-0002+₹250.00₹1,750.00due",
                                    "10/04/2024Payment(UPI)-₹750.00₹1,000.00due",
                                    "15/04/2024TDScutonbillINV-0002-₹25.00₹975.00due",
                                    "20/04/2024BillINV-0002cancelled+₹25.00₹1,000.00due",
                                    "30/04/2024Payment(Banktransfer)-₹1,000.00Settled",
                                    "Noamountdue",
                                }));
  const std::string all = testing::squeezed(pdf);
  // The bill of 1 May must not show as a row; the settled closing line above has already shown
  // that its ₹9,999.00 stays out of the balance as well.
  EXPECT_FALSE(testing::shows(all, "INV-0003"));
  EXPECT_TRUE(testing::shows(all, "STATEMENT OF ACCOUNT 01/04/2024 to 30/04/2024"));
  // The document title keeps its space, unlike the page lines compared above.
  EXPECT_EQ(testing::pdfTitle(pdf), "Statement Ramesh Traders");
}

// One opening amount with the two texts it must lead to: the end of the opening line and the whole
// closing line.
struct ClosingCase {
  const char* label;
  // In paise: above zero the party owes, below zero it has paid ahead, and zero is settled.
  std::int64_t opening;
  const char* balance;
  const char* closing;
};

// With no row inside the period the opening balance must pass unchanged to the closing line. The
// three cases cover both signs and zero, because the wording differs for each. An advance is
// printed without a minus sign: -5000 becomes ₹50.00 with the word advance.
TEST(StatementPdf, AnEmptyPeriodClosesOnItsOpeningBalance) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const ClosingCase& c : std::vector<ClosingCase>{
           {"owed", 12345, "₹123.45due", "Amountdue:₹123.45"},
           {"advance", -5000, "₹50.00advance", "Balanceinyourfavour:₹50.00"},
           {"settled", 0, "Settled", "Noamountdue"},
       }) {
    SCOPED_TRACE(c.label);
    std::vector<StatementRow> rows{entry("2024-03-01", "opening", "", c.opening)};
    // An entry of exactly zero inside no period, and one after it: neither shows.
    rows.push_back(entry("2024-03-02", "invoice", "INV-0009", 0));
    // If this later bill were counted, the first case would close on 12345 + 70000 paise, ₹823.45,
    // instead of ₹123.45.
    rows.push_back(entry("2024-06-01", "invoice", "INV-0010", 70000));
    const std::string pdf =
        DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", testing::party("Asha"), rows, "2024-04-30");
    testing::expectSoundA4(pdf, 1, c.label);
    // The comparison is with the full list from the heading on, so a stray row between the opening
    // and closing lines would fail it too.
    EXPECT_EQ(fromHeading(lineTexts(pdf)), (std::vector<std::string>{"DateDetailsAmountBalance",
                                                                     std::string("01/04/2024Balanceatstart") + c.balance,
                                                                     c.closing}));
  }
}

// A zero entry inside the period is still listed. The plus sign belongs to amounts above zero, so
// zero takes the other branch and prints -₹0.00, and the balance stays settled.
TEST(StatementPdf, AnEntryOfZeroReadsWithTheMinusSign) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string pdf = DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", testing::party("Asha"),
                                                  {entry("2024-04-05", "invoice", "INV-0004", 0)}, "2024-04-30");
  EXPECT_EQ(fromHeading(lineTexts(pdf)), (std::vector<std::string>{"DateDetailsAmountBalance",
                                                                   "01/04/2024BalanceatstartSettled",
                                                                   "05/04/2024BillINV-0004-₹0.00Settled",
                                                                   "Noamountdue"}));
}

// Without contact details the table heading must come straight after the name, with no empty label
// or line in between. The statement also has no rows at all here, which must still give a heading.
TEST(StatementPdf, APartyWithoutPhoneOrGstinHasOnlyItsName) {
  SKIP_WITHOUT_TOOL("pdftotext");
  local::Party party = testing::party("Asha");
  party.phone = "";  // blank counts as none
  const std::string pdf = DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", party, {}, "2024-04-30");
  const std::vector<std::string> lines = lineTexts(pdf);
  auto name = std::find(lines.begin(), lines.end(), "Asha");
  ASSERT_NE(name, lines.end());
  // Checking the very next line catches whatever might be printed in between, without having to
  // list the labels.
  EXPECT_EQ(*(name + 1), "DateDetailsAmountBalance");
}

// The legal name is optional and may also be present but blank. Both of those cases must fall back
// to the business's own name.
struct LetterheadCase {
  const char* label;
  std::optional<std::string> legalName;
  const char* shown;
};

// The letterhead shows one name, the legal one where it is filled in. The address, phone, GSTIN
// and extra details must appear in all three cases, whichever name is chosen.
TEST(StatementPdf, TheLetterheadNamesTheLegalNameAndListsWhatTheBusinessHas) {
  SKIP_WITHOUT_TOOL("pdftotext");
  for (const LetterheadCase& c : std::vector<LetterheadCase>{
           {"legal name", "Sharma Traders Private Limited", "SharmaTradersPrivateLimited"},
           {"no legal name", std::nullopt, "SharmaKirana"},
           {"blank legal name", "", "SharmaKirana"},
       }) {
    SCOPED_TRACE(c.label);
    // Each case starts from a fresh business, so a legal name set in one case cannot reach the
    // next.
    local::BusinessData business = testing::business();
    business.legalName = c.legalName;
    // The details are a JSON array kept as text. PAN has no print key and FSSAI has it set to
    // true, and both are shown; the licence has it set to false and is left out. A detail
    // therefore counts as printed unless it says otherwise.
    business.moreDetails =
        R"([{"name":"PAN","value":"ABCDE1234F"},{"name":"Drug licence","value":"DL-77","print":false},)"
        R"({"name":"FSSAI","value":"11223344556677","print":true}])";
    const std::string pdf = DocumentPdfs::statement(testing::fonts(), business, "2024-04-01", testing::party("Asha"), {}, "2024-04-30");
    const std::string page = testing::squeezed(pdf);
    EXPECT_TRUE(testing::shows(page, c.shown));
    // The trade name must be gone from the whole page when a legal name replaces it. In the other
    // two cases it is the expected name, so the check would contradict them.
    if (c.legalName && !c.legalName->empty()) {
      EXPECT_FALSE(testing::shows(page, "Sharma Kirana"));
    }
    // The last line shows the details joined in their stored order. The unprinted licence stood
    // between the two, and it must not leave an extra separator behind.
    for (const char* line : {"12 Station Road, Nagpur, PIN 440001", "Phone: 98100 12345", "GSTIN: 27ABCDE1234F1Z5",
                             "PAN: ABCDE1234F  ·  FSSAI: 11223344556677"})
      EXPECT_TRUE(testing::shows(page, line)) << line;
    EXPECT_FALSE(testing::shows(page, "DL-77"));
  }
}

// Details that cannot be parsed as JSON must count as none: the statement is still made, and no
// exception reaches the caller.
TEST(StatementPdf, TheLetterheadLeavesOutWhatTheBusinessLacks) {
  SKIP_WITHOUT_TOOL("pdftotext");
  local::BusinessData business;
  business.name = "Asha Stores";
  business.moreDetails = "not json";
  const std::string pdf = DocumentPdfs::statement(testing::fonts(), business, "2024-04-01", testing::party("Asha"), {}, "2024-04-30");
  const std::vector<std::string> lines = lineTexts(pdf);
  // The name, then the title and the period: nothing between them.
  ASSERT_GE(lines.size(), 3u);
  // The name, the title and the period are sorted before comparing, so the check does not depend
  // on the order in which they are extracted. In byte order the digits come first, then A, then S.
  std::vector<std::string> top(lines.begin(), lines.begin() + 3);
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"01/04/2024to30/04/2024", "AshaStores", "STATEMENTOFACCOUNT"}));
  // The labels and the separator must go together with their values, or the letterhead would show
  // a label with nothing after it.
  for (const char* absent : {"PIN", "Phone:", "GSTIN:", "·"})
    EXPECT_FALSE(testing::shows(testing::squeezed(pdf), absent)) << absent;
}

// The page has to hold real text and not just the right shapes, so that searching and copying
// work. Each name is therefore looked for in its original script, in the page text and in the
// title, and then the embedded fonts are checked.
TEST(StatementPdf, PartyNamesInIndianScriptsComeBackAsText) {
  SKIP_WITHOUT_TOOL("pdftotext");
  SKIP_WITHOUT_TOOL("pdffonts");
  // Each name is paired with the font family its script needs.
  for (const auto& [name, font] : std::vector<std::pair<std::string, std::string>>{
           {"रमेश किराना स्टोर", "NotoSansDevanagari"},
           {"પટેલ ટ્રેડર્સ", "NotoSansGujarati"},
           {"দাস বস্ত্রালয়", "NotoSansBengali"},
       }) {
    SCOPED_TRACE(font);
    // No row lies before the start, so the balance begins at zero and the single bill of 123456
    // paise is the whole amount due.
    const std::string pdf = DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", testing::party(name),
                                                    {entry("2024-04-02", "invoice", "INV-0001", 123456)},
                                                    "2024-04-30");
    testing::expectSoundA4(pdf, 1, font);
    const std::string page = testing::squeezed(pdf);
    EXPECT_TRUE(testing::shows(page, name));
    EXPECT_TRUE(testing::shows(page, "Amount due: ₹1,234.56"));
    EXPECT_EQ(testing::pdfTitle(pdf), "Statement " + name);
    std::vector<std::string> embedded;
    // These are the fonts listed from the finished PDF, not the set handed to the statement above.
    // Embedding lets the page show on a machine without them, and subsetting keeps the unused
    // glyphs out of the file.
    for (const auto& row : print::testing::fonts(pdf)) {
      EXPECT_TRUE(row.embedded && row.subset) << row.name;
      // A subset font's name has a tag before a plus sign, as in ABCDEF+NotoSans-Bold, which is
      // cut off here. Without a plus sign, find returns npos, adding one wraps to 0, and the whole
      // name is kept.
      embedded.push_back(row.name.substr(row.name.find('+') + 1));
    }
    // The Latin faces stay necessary beside the script's font, for the headings, dates and
    // amounts.
    for (const std::string& wanted : {std::string("NotoSans-Regular"), std::string("NotoSans-Bold")})
      EXPECT_NE(std::find(embedded.begin(), embedded.end(), wanted), embedded.end()) << wanted;
    // The name is bold: the script's bold face where one is installed, else its regular one.
    EXPECT_TRUE(std::any_of(embedded.begin(), embedded.end(),
                            [&](const std::string& f) { return f.rfind(font + "-", 0) == 0; }))
        << ::testing::PrintToString(embedded);
  }
}

// The sum must be refused with an exception once it passes the largest safe integer. No PDF is
// read back here, so no outside tool is needed.
TEST(StatementPdf, BalancesBeyondTheSafeRangeAreRefusedNotWrapped) {
  const std::int64_t most = core::IntMath::maxSafe;
  // The same one paisa is dated before the start and then inside the period. That takes the
  // overflow through both additions: the one that builds the opening balance and the one that
  // carries it from row to row.
  for (const char* second : {"2024-03-31", "2024-04-02"}) {  // in the opening balance, then in the running one
    SCOPED_TRACE(second);
    const std::vector<StatementRow> rows{entry("2024-03-30", "opening", "", most), entry(second, "invoice", "X", 1)};
    EXPECT_THROW(DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", testing::party("Asha"), rows, "2024-04-30"),
                 core::IntegerOverflow);
  }
}

// There are enough rows to fill several pages. The table heading must come back on each page,
// while the letterhead and the party's name belong to the first one. The row count and the closing
// sum show that no row is lost or repeated at a page break.
TEST(StatementPdf, ALongStatementRepeatsOnlyTheTableHeadingOnEveryPage) {
  SKIP_WITHOUT_TOOL("pdftotext");
  std::vector<StatementRow> rows{entry("2024-03-31", "opening", "", 100000)};
  for (int i = 1; i <= 150; ++i) {
    // The days run from 10 to 29, so they have two digits without padding and all fall inside
    // April: i = 19 gives 29 and i = 20 gives 10 again.
    const std::string day = std::to_string(10 + i % 20);
    rows.push_back(entry("2024-04-" + day, "invoice", "INV-" + std::to_string(1000 + i), 1000 * i));
  }
  // The loop goes through the days several times, so the rows are put in date order before they
  // are handed over. ISO dates compare correctly as text. Rows of the same day may end up in any
  // order, which the count and the total do not depend on.
  std::sort(rows.begin(), rows.end(), [](const StatementRow& a, const StatementRow& b) { return a.date < b.date; });
  const std::string pdf =
      DocumentPdfs::statement(testing::fonts(), testing::business(), "2024-04-01", testing::party("Ramesh Traders"), rows, "2024-04-30");
  testing::expectSoundA4(pdf, 0, "long statement");
  const int pages = static_cast<int>(print::testing::pageSizes(pdf).size());
  // Three pages at least, so that there is one which is neither the first nor the last.
  ASSERT_GE(pages, 3);

  const std::vector<testing::PageLine> lines = testing::lines(pdf);
  // Pages are numbered from 1, so the counters have one slot more and slot 0 stays unused.
  std::vector<int> headings(pages + 1), letterheads(pages + 1), names(pages + 1);
  int shownRows = 0;
  for (const testing::PageLine& line : lines) {
    if (line.text == "DateDetailsAmountBalance") ++headings[line.page];
    if (line.text.find("STATEMENTOFACCOUNT") != std::string::npos) ++letterheads[line.page];
    if (line.text == "RameshTraders") ++names[line.page];
    if (line.text.find("BillINV-") != std::string::npos) ++shownRows;
    // No line may carry a page label, which the statement does not print.
    EXPECT_EQ(line.text.find("Page"), std::string::npos) << line.text;
  }
  EXPECT_EQ(shownRows, 150);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(headings[page], 1);
    EXPECT_EQ(letterheads[page], page == 1 ? 1 : 0);
    EXPECT_EQ(names[page], page == 1 ? 1 : 0);
  }
  // The closing line must end the last page. In paise the opening 100000 and the bills' 1000 x
  // 11325 make 11425000, printed with Indian digit grouping.
  EXPECT_EQ(lines.back().page, pages);
  EXPECT_EQ(lines.back().text, "Amountdue:₹1,14,250.00");  // 1000 + 10 x (1 + ... + 150) rupees
}

}  // namespace
}  // namespace tamvio::data::documents
