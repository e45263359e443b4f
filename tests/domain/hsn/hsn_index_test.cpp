#include "domain/hsn/hsn_index.h"

#include <gtest/gtest.h>

namespace tamvio::domain::hsn {
namespace {

// A few real headings, with lines the reader must skip and a code listed twice.
const char* const fixture =
    "G\t1006\tRICE\n"
    "G\t10061010\tRICE IN THE HUSK (PADDY OR ROUGH) : OF SEED QUALITY\n"
    "G\t10063010\tRice, parboiled\n"
    "G\t100640\tBroken rice\n"
    "G\t1514\tRAPE, COLZA OR MUSTARD OIL AND FRACTIONS THEREOF\n"
    "G\t1207\tOTHER OIL SEEDS AND OLEAGINOUS FRUITS\n"
    "G\t0407\tBIRDS' EGGS, IN SHELL\n"
    "G\t0713\tDRIED LEGUMINOUS VEGETABLES, SHELLED\n"
    "G\t7013\tGLASSWARE OF A KIND USED FOR TABLE\ttumbler 123456789\tignored field\n"
    "S\t9987\tMaintenance, repair and installation services\n"
    "S\t998714\tMaintenance and repair services of commercial machinery\n"
    "G\t8517\tTELEPHONE SETS, INCLUDING SMARTPHONES\n"
    "line without tabs\n"
    "G\tonly two fields\n"
    "\n"
    "G\t0901\tCOFFEE\n"
    "X\t09011\tCoffee, not roasted\n"
    "G\t0901\tCOFFEE, WHETHER OR NOT ROASTED\n";

const HsnIndex& index() {
  static const HsnIndex built = HsnIndex::fromTsv(fixture);
  return built;
}

// Each match as its code, with "+shop" or "+usual" when so found.
std::string found(std::string_view typed, std::size_t limit = 25, const ShopCodes& shop = {}, bool service = false) {
  std::string text;
  for (const HsnMatch& m : index().search(typed, limit, shop, service)) {
    if (!text.empty()) text += " ";
    text += m.code.code + (m.fromShop ? "+shop" : "") + (m.usual ? "+usual" : "");
  }
  return text;
}

TEST(HsnIndex, ReadsFieldsAndSkipsShortLines) {
  const auto& codes = index().codes();
  ASSERT_EQ(codes.size(), 15u);
  EXPECT_EQ(codes[8], (HsnCode{"7013", "GLASSWARE OF A KIND USED FOR TABLE", "tumbler 123456789", false}));
  EXPECT_TRUE(codes[9].service);
  EXPECT_FALSE(codes[13].service);  // any kind but "S" is goods
  // A code listed twice: the later line answers lookups by code text.
  const auto coffee = index().search("coffee", 1);
  ASSERT_EQ(coffee.size(), 1u);
  EXPECT_EQ(coffee[0].code.description, "COFFEE, WHETHER OR NOT ROASTED");
  EXPECT_TRUE(coffee[0].usual);
}

TEST(HsnIndex, DigitsSearchByCodePrefixInFileOrder) {
  EXPECT_EQ(found("r"), "");
  EXPECT_EQ(found(" 1 "), "");
  EXPECT_EQ(found("1006"), "1006 10061010 10063010 100640");
  EXPECT_EQ(found("10 06"), "1006 10061010 10063010 100640");
  EXPECT_EQ(found("1006", 2), "1006 10061010");
  EXPECT_EQ(found("0901"), "0901 09011");  // the code listed twice is offered once
  EXPECT_EQ(found("99", 25, {}, true), "9987 998714");
  // Nine digits are no code: they are searched as a word.
  EXPECT_EQ(found("123456789"), "7013");
}

TEST(HsnIndex, ShopCodesThenEverydayHeadingsThenScoredCodes) {
  EXPECT_EQ(found("basmati rice 5kg"), "1006+usual 10063010 10061010 100640");
  const ShopCodes shop{{"Basmati Rice Premium", "1006 30 10"}, {"Sona masoori", "100640"}, {"Basmati", "4444"}};
  EXPECT_EQ(found("basmati rice 5kg", 25, shop), "10063010+shop 1006+usual 10061010 100640");
  // Limit 1: a shop code beats an everyday heading, which beats the best scored code.
  EXPECT_EQ(found("rice", 1, shop), "10063010+shop");
  EXPECT_EQ(found("rice", 1), "1006+usual");
  EXPECT_EQ(found("sona rice", 1, shop), "100640+shop");
  EXPECT_EQ(found("parboiled", 1), "10063010");
}

// Rice by the sack: the goods word leads, and a weight in the name never
// brings up headings that only mention a weight.
TEST(HsnIndex, ScoredCodesFollowTheGoodsWordNotTheWeightOrTheCodeOrder) {
  const HsnIndex weighed = HsnIndex::fromTsv(
      "G\t2514\tSLATE, WHETHER OR NOT ROUGHLY TRIMMED kg. Nil OR MERELY CUT\n"
      "G\t31\tFERTILISERS\n"
      "G\t3105\tMINERAL OR CHEMICAL FERTILISERS IN PACKAGES OF A GROSS WEIGHT NOT EXCEEDING 10 KG\n"
      "G\t1104\tCEREAL GRAINS OTHERWISE WORKED, EXCEPT RICE OF HEADING 1006\n"
      "G\t100610\tRICE IN THE HUSK (PADDY OR ROUGH)\n"
      "G\t100640\tBROKEN RICE\n"
      "G\t110230\tRICE FLOUR\n"
      "G\t8210\tHAND-OPERATED MECHANICAL APPLIANCES, WEIGHING 10 KG OR LESS\n");
  const auto codes = [&](std::string_view typed, std::size_t limit) {
    std::string text;
    for (const HsnMatch& m : weighed.search(typed, limit)) text += (text.empty() ? "" : " ") + m.code.code;
    return text;
  };
  struct Case {
    const char* typed;
    std::size_t limit;
    const char* codes;
  };
  const Case cases[] = {
      {"Rice 25 kg", 3, "110230 100610 1104"},         // led by rice, the closer description first
      {"Rice 10 kg", 8, "110230 100610 1104 100640"},  // weight-only headings are never offered
      {"rice flour", 2, "110230 100610"},              // both words before one
      {"flou", 1, "110230"},                           // a begun word when no whole word matches
      {"10 kg", 3, "8210 3105 2514"},                  // only a weight typed: it is what there is
  };
  for (const Case& c : cases) EXPECT_EQ(codes(c.typed, c.limit), c.codes) << c.typed;
}

TEST(HsnWordMatch, WholeWordsThenBegunWordsThenUnitsThenALeadingWord) {
  struct Case {
    std::vector<std::string> typed;
    std::vector<std::string> described;
    std::vector<std::size_t> expected;  // whole, begun, measures, leads, described
  };
  const Case cases[] = {
      {{"rice", "25", "kg"}, {"broken", "rice"}, {1, 0, 0, 0, 2}},
      {{"rice", "25", "kg"}, {"rice", "flour"}, {1, 0, 0, 1, 2}},
      {{"rice", "25", "kg"}, {"slate", "kg", "nil"}, {0, 0, 1, 0, 3}},
      {{"basm", "rice"}, {"basmati", "rice"}, {1, 1, 0, 0, 2}},
      {{"ric"}, {"rice"}, {0, 0, 0, 0, 1}},  // three letters begin nothing
      {{"5kg", "ml", "pcs"}, {"5kg", "pcs"}, {0, 0, 2, 0, 2}},  // a unit never leads
  };
  for (const Case& c : cases) {
    const WordMatch m = wordMatch(c.typed, c.described);
    EXPECT_EQ(std::vector<std::size_t>({m.whole, m.begun, m.measures, m.leads ? 1u : 0u, m.described}), c.expected)
        << c.typed.front() << " / " << c.described.front();
  }
  const auto match = [](std::size_t whole, std::size_t begun, std::size_t measures, bool leads) {
    return WordMatch{.whole = whole, .begun = begun, .measures = measures, .leads = leads, .described = 3};
  };
  EXPECT_TRUE(closerMatch(match(1, 0, 0, false), match(0, 3, 3, true)));  // a whole word outweighs any other
  EXPECT_TRUE(closerMatch(match(1, 1, 0, false), match(1, 0, 2, true)));
  EXPECT_TRUE(closerMatch(match(1, 0, 1, false), match(1, 0, 0, true)));
  EXPECT_TRUE(closerMatch(match(1, 0, 0, true), match(1, 0, 0, false)));
  EXPECT_FALSE(closerMatch(match(1, 0, 0, true), match(1, 0, 0, true)));
  for (const char* unit : {"kg", "5kg", "25", "ml", "pcs", "litre", "gram"}) EXPECT_TRUE(measureWord(unit)) << unit;
  for (const char* goods : {"rice", "bag", "oil", "slate"}) EXPECT_FALSE(measureWord(goods)) << goods;
}

TEST(HsnIndex, EverydayWordsMatchAsWholeWords) {
  EXPECT_EQ(found("mustard oil", 1), "1514+usual");
  EXPECT_EQ(found("mustard oil"), "1514+usual 1207");
  EXPECT_EQ(found("rai mustard oil"), "1514+usual 1207+usual");  // longest word first
  EXPECT_EQ(found("Eggs"), "0407+usual");
  EXPECT_EQ(found("egg"), "0407+usual");
  EXPECT_EQ(found("eggplant"), "");
  EXPECT_EQ(found("मूंग दाल"), "0713+usual");
  EXPECT_EQ(found("दालचीनी"), "");
  EXPECT_EQ(found("toor-dal 1kg"), "0713+usual");
}

TEST(HsnIndex, ServiceSearchOffersOnlyServiceCodes) {
  const ShopCodes shop{{"Phone repair", "8517"}};
  EXPECT_EQ(found("phone repair", 25, shop, true), "9987+usual 998714");
  EXPECT_EQ(found("phone repair", 25, shop, false), "8517+shop");
  EXPECT_EQ(found("repair"), "");
}

TEST(HsnIndex, ShopNamesAreSplitIntoWords) {
  const ShopCodes shop{{"Glass Tumblers (6 pcs)", "7013"}};
  for (const char* typed : {"tumbler", "Tumblers", "GLASS", "pcs set", "6 pcs"}) {
    SCOPED_TRACE(typed);
    const auto matches = index().search(typed, 1, shop);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0], (HsnMatch{index().codes()[8], true, false}));
  }
  // Typed "glas" is itself cut to "gla", which no name or code holds.
  EXPECT_EQ(found("glas", 25, shop), "");
  // The shop step looks for the first typed word only; the rest is scored.
  EXPECT_EQ(found("tumblers glass", 25, {{"Tea glass", "7013"}}), "7013");
}

TEST(HsnCode, SpacedGroupsFourThenPairs) {
  struct Row { const char* code; const char* spaced; };
  const std::vector<Row> rows{{"1006", "1006"}, {"10063010", "1006 30 10"}, {"09011", "0901 1"},
                              {"998714", "9987 14"}, {"99", "99"}, {"", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ((HsnCode{r.code, "", "", false}).spaced(), r.spaced);
  }
}

}  // namespace
}  // namespace tamvio::domain::hsn
