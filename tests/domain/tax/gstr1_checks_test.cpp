/*
 * Checks the tests run on bill lines before a GSTR-1 return. Each case starts from a line without
 * issues, changes what it needs and compares the issues found, flattened into one string.
 * Gstr1Checks::run looks at the shop's own GSTIN first and then goes through the lines, where one
 * bill may have several lines and so repeat a problem.
 */
#include "domain/tax/gstr1_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/tax/gstin.h"

namespace tamvio::domain::tax {
namespace {

// Computing the last character keeps the sample numbers valid without working them out by hand.
std::string validGstin(const std::string& firstFourteen) { return firstFourteen + Gstin::checkDigit(firstFourteen); }

const std::string shopGstin = validGstin("27ABCDE1234F1Z");
const std::string shopState = "27";

// An intra-state line at 18 % with an HSN code and CGST + SGST: no issue.
Gstr1Line goodLine(const std::string& number) {
  // The customer's GSTIN is from state 29 while the place of supply is 27, the shop's state. The
  // line still counts as intra-state, because the place of supply decides the tax head and not the
  // customer's registration.
  return Gstr1Line{.number = number,
                   .date = "2024-04-10",
                   .gstin = validGstin("29AAACB1234C1Z"),
                   .placeOfSupply = shopState,
                   .rateBp = 1800,
                   .hsn = "8471",
                   .igstPaise = 0,
                   .cgstPaise = 900,
                   .sgstPaise = 900};
}

const char* nameOf(Gstr1Problem problem) {
  // The names are picked by the enum's numeric value, so their order must follow its declaration,
  // and a new problem needs its name here.
  static const char* const names[] = {"noShopGstin", "badGstin", "noHsn", "badPlace", "wrongTaxHead", "longNumber"};
  return names[static_cast<int>(problem)];
}

// "problem number date" per issue, joined by "; ".
std::string text(const std::vector<Gstr1Issue>& issues) {
  std::string out;
  for (const Gstr1Issue& issue : issues) {
    if (!out.empty()) out += "; ";
    out += nameOf(issue.problem);
    // The hyphens stand in for an issue that belongs to the shop and has no bill number or date.
    out += " " + issue.number.value_or("-") + " " + issue.date.value_or("-");
  }
  return out;
}

TEST(Gstr1Checks, FindsEachProblemOfALine) {
  struct Row {
    const char* label;
    Gstr1Line line;
    std::optional<std::string> shopState;
    const char* issues;
  };
  // Hands the change its own copy of the good line, so an issue in a row comes from that change
  // alone.
  auto with = [](auto change) {
    Gstr1Line line = goodLine("S-1");
    change(line);
    return line;
  };
  const std::vector<Row> rows{
      {"clean", goodLine("S-1"), shopState, ""},
      {"number of 16 characters", goodLine("ABCDEFGHIJ123456"), shopState, ""},
      {"number of 17 characters", goodLine("ABCDEFGHIJ1234567"), shopState, "longNumber ABCDEFGHIJ1234567 2024-04-10"},
      {"empty customer GSTIN", with([](Gstr1Line& l) { l.gstin = ""; }), shopState, ""},
      {"no customer GSTIN", with([](Gstr1Line& l) { l.gstin.reset(); }), shopState, ""},
      {"lower-case customer GSTIN",
       with([](Gstr1Line& l) {
         // The cast is needed because tolower is undefined for negative values, which a plain char
         // may hold.
         for (char& c : *l.gstin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       }),
       shopState, "badGstin S-1 2024-04-10"},
      {"wrong check character", with([](Gstr1Line& l) { l.gstin->back() = l.gstin->back() == 'A' ? 'B' : 'A'; }),
       shopState, "badGstin S-1 2024-04-10"},
      {"unknown place", with([](Gstr1Line& l) { l.placeOfSupply = "7"; }), shopState, "badPlace S-1 2024-04-10"},
      {"no place", with([](Gstr1Line& l) { l.placeOfSupply.reset(); }), shopState, "badPlace S-1 2024-04-10"},
      {"no place, no shop state", with([](Gstr1Line& l) { l.placeOfSupply.reset(); }), std::nullopt,
       "badPlace S-1 2024-04-10"},
      {"intra-state with IGST",
       with([](Gstr1Line& l) {
         l.igstPaise = 1800;
         l.cgstPaise = l.sgstPaise = 0;
       }),
       shopState, "wrongTaxHead S-1 2024-04-10"},
      {"inter-state with CGST and SGST", with([](Gstr1Line& l) { l.placeOfSupply = "29"; }), shopState,
       "wrongTaxHead S-1 2024-04-10"},
      {"inter-state with IGST",
       with([](Gstr1Line& l) {
         // Place 29 differs from the shop's 27, so the full 18 % goes to IGST: 1800 in place of
         // 900 + 900.
         l.placeOfSupply = "29";
         l.igstPaise = 1800;
         l.cgstPaise = l.sgstPaise = 0;
       }),
       shopState, ""},
      {"inter-state with CGST and SGST, no shop state", with([](Gstr1Line& l) { l.placeOfSupply = "29"; }),
       std::nullopt, ""},
      {"tax parts all 0, either way",
       with([](Gstr1Line& l) {
         // With no tax amount under a head, there is none that could be wrong, although the rate
         // is still 18 %.
         l.placeOfSupply = "29";
         l.cgstPaise = l.sgstPaise = 0;
       }),
       shopState, ""},
      {"taxed line without HSN", with([](Gstr1Line& l) { l.hsn.reset(); }), shopState, "noHsn S-1 2024-04-10"},
      {"taxed line with blank HSN", with([](Gstr1Line& l) { l.hsn = " \u00a0"; }), shopState,
       "noHsn S-1 2024-04-10"},
      {"untaxed line without HSN",
       with([](Gstr1Line& l) {
         // A rate of 0 lifts the need for an HSN code.
         l.rateBp = 0;
         l.hsn.reset();
         l.cgstPaise = l.sgstPaise = 0;
       }),
       shopState, ""},
      {"every test in order",
       with([](Gstr1Line& l) {
         // This number has 17 characters, one over the limit of 16. The line keeps its 900 + 900
         // of CGST and SGST, so place 29 makes the tax head wrong too. The expected text fixes the
         // order of the tests: number, GSTIN, tax head, HSN.
         l.number = "LONG-NUMBER-00001";
         l.gstin = "27abcde1234f1z5";
         l.placeOfSupply = "29";
         l.hsn = "";
       }),
       shopState,
       "longNumber LONG-NUMBER-00001 2024-04-10; badGstin LONG-NUMBER-00001 2024-04-10; "
       "wrongTaxHead LONG-NUMBER-00001 2024-04-10; noHsn LONG-NUMBER-00001 2024-04-10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(text(Gstr1Checks::run({row.line}, shopGstin, row.shopState)), row.issues);
  }
}

TEST(Gstr1Checks, ReportsAProblemOncePerBill) {
  auto noHsn = [](const std::string& number, const std::string& date) {
    Gstr1Line line = goodLine(number);
    line.date = date;
    line.hsn.reset();
    return line;
  };
  Gstr1Line placeless = goodLine("S-2");
  // The code 00 names no state, so this is a bad place and not an inter-state supply.
  placeless.placeOfSupply = "00";
  // A repeat is recognised by problem and bill number, not by date: S-1 lacks its HSN on three
  // dates and is reported with the first. S-2 appears twice, because its two problems differ.
  // Issues follow the order of the lines.
  const std::vector<Gstr1Line> lines{noHsn("S-1", "2024-04-01"), noHsn("S-1", "2024-04-02"), placeless,
                                     noHsn("S-1", "2024-04-03"), noHsn("S-2", "2024-04-05")};
  EXPECT_EQ(text(Gstr1Checks::run(lines, shopGstin, shopState)),
            "noHsn S-1 2024-04-01; badPlace S-2 2024-04-10; noHsn S-2 2024-04-05");
}

TEST(Gstr1Checks, ShopWithoutGstinComesFirst) {
  EXPECT_EQ(text(Gstr1Checks::run({}, shopGstin, shopState)), "");
  EXPECT_EQ(text(Gstr1Checks::run({}, std::nullopt, shopState)), "noShopGstin - -");
  // An empty GSTIN counts as missing, and the issue is raised even when there are no lines.
  EXPECT_EQ(text(Gstr1Checks::run({}, "", std::nullopt)), "noShopGstin - -");
  Gstr1Line line = goodLine("S-9");
  line.hsn.reset();
  // The shop's issue does not end the run; the lines are still checked after it.
  EXPECT_EQ(text(Gstr1Checks::run({line}, std::nullopt, shopState)), "noShopGstin - -; noHsn S-9 2024-04-10");
}

}  // namespace
}  // namespace tamvio::domain::tax
