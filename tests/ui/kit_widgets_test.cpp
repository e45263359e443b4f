/*
 * Drives four small widgets through real clicks, keys and resizes, and checks what a user would
 * notice: which segment is chosen, where a widget sits and whether it is turning. Signals are
 * counted by a spy, so that a change made by code can be told from one made by the user. Pages are
 * shown first, since layout and visibility depend on it.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/bottom_sheet.h"
#include "ui/busy_indicator.h"
#include "ui/floating_action_button.h"
#include "ui/segmented_switch.h"

namespace tamvio::ui {
namespace {

TEST(SegmentedSwitch, OneSegmentIsChosenByClickOrArrowKeys) {
  SegmentedSwitch period({{"today", "Today"}, {"week", "Week"}, {"month", "Month"}});
  period.show();
  QSignalSpy changes(&period, &SegmentedSwitch::valueChanged);
  EXPECT_EQ(period.value(), "today");

  QTest::mouseClick(period.findChild<QPushButton*>("segment-month"), Qt::LeftButton);
  EXPECT_EQ(period.value(), "month");
  QTest::keyClick(&period, Qt::Key_Left);
  EXPECT_EQ(period.value(), "week");
  QTest::keyClick(&period, Qt::Key_Left);
  QTest::keyClick(&period, Qt::Key_Left);  // stays on the first
  EXPECT_EQ(period.value(), "today");
  // Five inputs so far but three signals: month, week and today. The last key press had nowhere to
  // go and stays silent.
  ASSERT_EQ(changes.count(), 3);
  EXPECT_EQ(changes.at(2).at(0).toString(), "today");

  // Choosing the chosen one again, or setting it from outside, tells nothing.
  QTest::mouseClick(period.findChild<QPushButton*>("segment-today"), Qt::LeftButton);
  period.setValue("week");
  EXPECT_EQ(period.value(), "week");
  EXPECT_TRUE(period.findChild<QPushButton*>("segment-week")->isChecked());
  EXPECT_FALSE(period.findChild<QPushButton*>("segment-today")->isChecked());
  EXPECT_EQ(changes.count(), 3);

  // A label is shown as written: "&" takes no shortcut.
  SegmentedSwitch view({{"bills", "Bills"}, {"parties", "Customers & Suppliers"}});
  // In a button's text a bare "&" turns the next character into a shortcut and is not drawn, so
  // the label must be escaped when it is set.
  EXPECT_TRUE(QKeySequence::mnemonic(view.findChild<QPushButton*>("segment-parties")->text()).isEmpty());
}

// In a column: side by side where the labels fit, one under another (each
// whole, none of zero height) where they do not, and back again.
TEST(SegmentedSwitch, StacksItsSegmentsWhereTheColumnIsTooNarrowForThem) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* mode = new SegmentedSwitch({{"none", "Not registered"}, {"regular", "Regular GST"},
                                    {"composition", "Composition scheme"}});
  column->addWidget(mode);
  column->addStretch(1);
  page.show();
  const auto segments = mode->findChildren<QPushButton*>();
  ASSERT_EQ(segments.size(), 3);
  const int needed = mode->sizeHint().width();
  // Wide, narrow, then wide again: the last width shows that stacking is undone and not just
  // entered.
  for (const int width : {needed + 60, needed / 2, needed + 60}) {
    page.resize(width, 400);
    // Restacking changes the height the switch needs, which makes the page lay out again, so
    // several rounds of events let it settle.
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    const bool stacked = width < needed;
    SCOPED_TRACE(width);
    EXPECT_EQ(mode->stacked(), stacked);
    for (QPushButton* segment : segments) {
      EXPECT_GE(segment->height(), segment->sizeHint().height()) << segment->objectName().toStdString();
      EXPECT_GE(segment->width(), segment->sizeHint().width()) << segment->objectName().toStdString();
    }
    // Segments side by side share the same y, so the comparison is true only when they are
    // stacked.
    EXPECT_EQ(segments[0]->y() < segments[1]->y(), stacked);
  }
}

TEST(FloatingActionButton, StaysInTheLowerRightCorner) {
  QWidget page;
  page.resize(600, 400);
  auto* fab = new FloatingActionButton("+", "New bill", &page);
  page.show();
  EXPECT_EQ(fab->objectName(), "fab");
  // QRect::right() is the last pixel inside, x + width - 1, hence the extra 1 after the margin of
  // 16.
  EXPECT_EQ(fab->geometry().right(), 600 - 16 - 1);
  EXPECT_EQ(fab->geometry().bottom(), 400 - 16 - 1);
  page.resize(900, 700);
  EXPECT_EQ(fab->geometry().right(), 900 - 16 - 1);
  EXPECT_EQ(fab->geometry().bottom(), 700 - 16 - 1);
}

TEST(BusyIndicator, TurnsOnlyWhileShownAndPaintsInThePrimaryColour) {
  QWidget page;
  auto* busy = new BusyIndicator(36, &page);
  QPalette palette;
  palette.setColor(QPalette::Highlight, QColor(0x1F2B7A));
  busy->setPalette(palette);
  page.show();
  EXPECT_TRUE(busy->isTurning());
  page.hide();
  EXPECT_FALSE(busy->isTurning());

  QImage image(36, 36, QImage::Format_ARGB32);
  // The page is hidden by now, but render paints a hidden widget too. White differs from the
  // highlight colour, so a match can only come from the indicator.
  image.fill(Qt::white);
  busy->render(&image);
  // Smoothed edges are blends, so a single pixel of the exact, opaque colour is enough.
  bool primary = false;
  for (int y = 0; y < 36 && !primary; ++y)
    for (int x = 0; x < 36 && !primary; ++x) primary = image.pixel(x, y) == 0xFF1F2B7Au;
  EXPECT_TRUE(primary);
}

TEST(BottomSheet, RisesFromTheWindowsLowerEdgeAndClosesOnEscape) {
  QWidget window;
  window.setGeometry(100, 100, 1000, 700);
  window.show();
  BottomSheet sheet(&window);
  sheet.content()->addWidget(new QPushButton("Share"));
  sheet.show();
  // The window is 1000 px wide but the sheet takes 640 of it, centred. Both geometries are in
  // screen coordinates, so they can be compared directly although the window starts at (100, 100).
  EXPECT_EQ(sheet.width(), 640);
  EXPECT_EQ(sheet.geometry().bottom(), window.geometry().bottom());
  EXPECT_EQ(sheet.geometry().center().x(), window.geometry().center().x());
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(sheet.isVisible());
}

}  // namespace
}  // namespace tamvio::ui
