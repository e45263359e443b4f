// The mixed count row as a person types into it offscreen: the fields filled
// from a quantity, the sum of what was typed, and a bad field.
#include "features/items/mixed_qty.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "domain/units/unit_conversion.h"
#include "../../widget_test_application.h"

namespace tamvio::features::items {
namespace {

using Levels = std::vector<domain::units::CountLevel>;

// Clears the field with a key press before typing. Typing an empty text sends no keys, so without
// the clearing the count of the previous case would stay in the field.
void typeInto(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

TEST(MixedQtyRow, FieldsShowTheQuantityAndTypedCountsAddUp) {
  // Qt needs its application object before the first widget is constructed.
  tamvio::testing::offscreenApplication();
  // 23500 splits into 2 boxes of 10000 and a rest of 3500, which the last level shows as 3.5 pcs.
  MixedQty row(Levels{{"box", 10000}, {"pcs", 1000}}, 23500, "adjust-qty", true, nullptr);
  row.show();
  auto* boxes = row.findChild<QLineEdit*>("adjust-qty-box");
  auto* pieces = row.findChild<QLineEdit*>("adjust-qty-pcs");
  ASSERT_NE(boxes, nullptr);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(boxes->text(), "2");
  EXPECT_EQ(pieces->text(), "3.5");
  EXPECT_EQ(row.findChildren<QLabel*>("adjust-qty-plus").size(), 1);
  EXPECT_EQ(row.findChild<QLabel*>("adjust-qty-pcs-suffix")->text(), "pcs");
  // The fourth constructor argument asks for the focus on the first field; the next test passes
  // false and expects none there.
  EXPECT_EQ(row.focusWidget(), boxes);

  struct Case {
    QString boxes;
    QString pieces;
    std::optional<std::int64_t> milli;
  };
  // Blank fields count as zero, and half a box is 5000. One unusable field voids the whole sum.
  // 0.0005 box would come to a whole 5 milli, yet it is refused too.
  const std::vector<Case> cases{
      {"2", "3", 23000}, {"", "5", 5000}, {"0.5", "", 5000}, {"  ", "", 0}, {"1", "x", std::nullopt},
      {"0.0005", "1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.boxes + " + " + c.pieces).toStdString());
    typeInto(boxes, c.boxes);
    typeInto(pieces, c.pieces);
    EXPECT_EQ(row.stockMilli(), c.milli);
  }
}

TEST(MixedQtyRow, ASingleLevelHasNoPlusAndAHugeCountIsRefused) {
  tamvio::testing::offscreenApplication();
  MixedQty row(Levels{{"ton", 1'000'000'000}}, 0, "count", false, nullptr);
  row.show();
  EXPECT_TRUE(row.findChildren<QLabel*>("count-plus").isEmpty());
  auto* tons = row.findChild<QLineEdit*>("count-ton");
  ASSERT_NE(tons, nullptr);
  EXPECT_EQ(tons->text(), "");
  EXPECT_NE(row.focusWidget(), tons);
  // The text is a valid number, so the refusal comes as an exception and not as the empty result a
  // bad field gives. A caller has to handle both.
  typeInto(tons, "999999999");
  EXPECT_THROW(row.stockMilli(), domain::units::UnitArgumentError);
}

}  // namespace
}  // namespace tamvio::features::items
