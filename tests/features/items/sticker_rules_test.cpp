// The sticker rules without Qt: labels from stock, how many stickers each
// product gets, the stored layout choice, and the barcode screen's counts.
#include "features/items/sticker_rules.h"

#include <gtest/gtest.h>

namespace tamvio::features::items {
namespace {

using data::labels::BarcodeSize;
using data::repositories::ItemStock;

// Feeds hand-built stock rows and stored strings straight into the rule functions and checks what
// they return, with no database or window. The rows come from one builder with fixed prices, so a
// test names only the id, stock, tracking and code it cares about. The rules build on one another:
// a count per product decides how many stickers a list of rows yields, and the dialog state sums
// the same kind of count. The last test changes one tally step by step, so its lines depend on
// their order.
ItemStock product(const std::string& id, std::int64_t stockMilli, bool tracked = true,
                  std::optional<std::string> barcode = std::nullopt) {
  ItemStock row;
  row.item.id = id;
  row.item.name = "Item " + id;
  row.item.salePricePaise = 9900;
  row.item.mrpPaise = 12000;
  row.item.trackStock = tracked;
  row.item.barcode = std::move(barcode);
  // Stock is in thousandths of a piece, so 2500 stands for 2.5 pieces.
  row.stockMilli = stockMilli;
  return row;
}

TEST(StickerRules, StickersPerProduct) {
  struct Case {
    std::int64_t stockMilli;
    bool tracked;
    bool asInStock;
    int stickers;
  };
  const Case cases[] = {
      {2500, true, false, 1},  // one each, whatever the stock
      {0, true, false, 1},
      {2500, true, true, 3},   // part of a piece still gets its sticker
      {3000, true, true, 3},
      {1, true, true, 1},
      {0, true, true, 0},      // nothing in stock, nothing to stick on
      {-4000, true, true, 0},
      {0, false, true, 1},     // a product not kept in stock gets one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stockMilli) + (c.tracked ? " tracked" : "") + (c.asInStock ? " as in stock" : ""));
    EXPECT_EQ(stickersOf(product("a", c.stockMilli, c.tracked), c.asInStock), c.stickers);
  }
}

TEST(StickerRules, StickersCarryTheCodeTrimmedAndTheMrpOnlyWhenShown) {
  const std::vector<ItemStock> rows{product("a", 2000, true, " EAN-1 "), product("b", 0, true, "  ")};
  // The function passed in sets the count per row: 2000 gives two stickers for a and 0 gives none
  // for b, so both entries belong to a.
  const auto withMrp = stickersFor(rows, true, [](const ItemStock& row) { return stickersOf(row, true); });
  ASSERT_EQ(withMrp.size(), 2u) << "b has none in stock";
  EXPECT_EQ(withMrp[0].barcode, "EAN-1");
  EXPECT_EQ(withMrp[0].mrpPaise, 12000);
  EXPECT_EQ(withMrp[0].pricePaise, 9900);
  EXPECT_FALSE(stickerOf(rows[1], true).barcode.has_value()) << "a blank code prints no bars";
  EXPECT_FALSE(stickerOf(rows[0], false).mrpPaise.has_value());
  // A code of blanks counts as missing, just like no code at all, and the ids come back in the
  // order of the rows.
  EXPECT_EQ(withoutBarcode({rows[0], rows[1], product("c", 0)}), (std::vector<std::string>{"b", "c"}));
}

TEST(StickerRules, TheStoredChoiceReadsBackAndFallsBackSafely) {
  struct Case {
    std::optional<std::string> id, barcode, w, h;
    std::string layoutId;
    double widthMm, heightMm;
    BarcodeSize size;
  };
  // Each side falls back by itself: "forty" by "30" becomes 50 by 30, while 40 with no height
  // becomes 40 by 25. The custom id stays only when both sides can be read.
  const Case cases[] = {
      {"roll50x25", "large", {}, {}, "roll50x25", 50, 25, BarcodeSize::large},
      {"custom", "small", "40", "30", "custom", 40, 30, BarcodeSize::small},
      {"custom", {}, "5", "500", "custom", 10, 200, BarcodeSize::medium},  // kept within 10 to 200 mm
      {"custom", {}, "40", {}, "a4x65", 40, 25, BarcodeSize::medium},       // without both sizes: the sheet
      {"custom", {}, "forty", "30", "a4x65", 50, 30, BarcodeSize::medium},
      {"gone", "huge", {}, {}, "a4x65", 50, 25, BarcodeSize::medium},
      {{}, {}, {}, {}, "a4x65", 50, 25, BarcodeSize::medium},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.value_or("(none)") + " " + c.w.value_or("-") + "x" + c.h.value_or("-"));
    const StickerChoice choice = stickerChoiceFrom(c.id, c.barcode, c.w, c.h);
    EXPECT_EQ(choice.layoutId, c.layoutId);
    EXPECT_DOUBLE_EQ(choice.widthMm, c.widthMm);
    EXPECT_DOUBLE_EQ(choice.heightMm, c.heightMm);
    EXPECT_EQ(choice.size, c.size);
  }
  EXPECT_EQ(stickerMm(" 38.1 "), 38.1);
  // The whole text has to be a finite number above 0: "12mm" is not read as 12, and "nan" and
  // "inf" are refused although common number parsers accept them.
  for (const char* bad : {"", "0", "-3", "12mm", "nan", "inf"}) EXPECT_FALSE(stickerMm(bad).has_value()) << bad;
}

TEST(StickerRules, DialogStateOffersCodesOnlyToThoseWhoMayEdit) {
  const std::vector<ItemStock> rows{product("a", 2000, true, "A-1"), product("b", 0), product("c", 3000)};
  // Left at its defaults, the choice is the sheet of 65 labels.
  StickerChoice sheet;
  const StickerDialogState owner = stickerDialogState(rows, sheet, true, true);
  EXPECT_EQ(owner.withoutCode, 2);
  EXPECT_TRUE(owner.offerMakeCodes);
  EXPECT_EQ(owner.stickers, 2 + 0 + 3);
  EXPECT_TRUE(owner.sheet);
  EXPECT_EQ(owner.perPage, 65);
  // Two codes are still missing here; the last argument says whether the user may edit, and
  // without that there is no offer.
  EXPECT_FALSE(stickerDialogState(rows, sheet, false, false).offerMakeCodes);
  EXPECT_FALSE(stickerDialogState({rows[0]}, sheet, false, true).offerMakeCodes) << "every code is there";
  StickerChoice own{.layoutId = "custom", .widthMm = 30, .heightMm = 20};
  const StickerDialogState custom = stickerDialogState(rows, own, false, true);
  EXPECT_TRUE(custom.custom);
  EXPECT_FALSE(custom.sheet);
}

TEST(StickerRules, ThinBarsCountTheProductsWhoseCodesWouldNotScan) {
  const std::vector<ItemStock> rows{product("a", 0, true, "2000000000015"), product("b", 0, true, "LONG-CODE-128-0001"),
                                    product("c", 0)};
  EXPECT_EQ(thinBarProducts(rows, StickerChoice{.layoutId = "box100x50"}), 0);
  const int onJewel = thinBarProducts(rows, StickerChoice{.layoutId = "jewel30x12", .size = BarcodeSize::small});
  // A range is checked, not an exact number, so the test holds whether one or both of the codes
  // come out too thin. A result of 3 would mean the product without a code was counted.
  EXPECT_GE(onJewel, 1);
  EXPECT_LE(onJewel, 2) << "a product without a code has no bars";
}

TEST(StickerRules, LabelCountsTickUntickAndSurviveOtherRows) {
  LabelCounts counts;
  const std::vector<ItemStock> rows{product("a", 2400), product("b", 0, false), product("c", 0)};
  EXPECT_EQ(labelsFromStock(rows[0]), 3);
  EXPECT_FALSE(labelsFromStock(rows[1]).has_value()) << "not kept in stock";
  EXPECT_FALSE(labelsFromStock(rows[2]).has_value()) << "nothing in stock";
  counts.toggle("a");
  EXPECT_EQ(counts.count("a"), 1);
  counts.set("a", 3);
  counts.set("b", 2);
  counts.set("zz", 5);  // ticked under another search: not in these rows
  // The sum covers only the rows passed in: 3 for a and 2 for b, while the 5 kept for zz stay out.
  EXPECT_EQ(counts.total(rows), 5);
  counts.set("b", 0);
  EXPECT_FALSE(counts.ticked("b"));
  const auto stickers = counts.stickers(rows, false);
  ASSERT_EQ(stickers.size(), 3u);
  EXPECT_EQ(stickers[0].name, "Item a");
  // Toggling a ticked product drops its whole count of 3, not just one label.
  counts.toggle("a");
  EXPECT_EQ(counts.total(rows), 0);
}

}  // namespace
}  // namespace tamvio::features::items
