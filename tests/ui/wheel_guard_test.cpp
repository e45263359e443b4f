// The wheel over a box that does not have the keyboard scrolls the page and
// changes nothing; over the box with the keyboard it steps the value.
#include "ui/wheel_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace tamvio::ui {
namespace {

// One notch of the wheel (down) over the middle of `over`, as the window system delivers it.
void notchDown(QWidget* over) {
  const QPointF at = QRectF(over->rect()).center();
  QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &wheel);
}

// A tall page in a scrolling area, with a line edit that has the keyboard
// and, half way down, the box under test; the guard set as the root sets it.
struct Page {
  QScrollArea area;
  QLineEdit* other = nullptr;
  WheelGuard guard;

  explicit Page(QWidget* box) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    other = new QLineEdit;
    column->addWidget(other);
    column->addSpacing(600);
    column->addWidget(box);
    column->addSpacing(600);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(300, 400);
    QApplication::instance()->installEventFilter(&guard);
    area.show();
    QApplication::setActiveWindow(&area);
    area.ensureWidgetVisible(box);
    other->setFocus();
    QApplication::processEvents();
  }
  ~Page() { QApplication::instance()->removeEventFilter(&guard); }
  int scrolled() const { return area.verticalScrollBar()->value(); }
};

TEST(WheelGuard, AnUnfocusedBoxLetsThePageScrollAndAFocusedOneSteps) {
  struct Case {
    const char* label;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> value;
    std::function<QWidget*(QWidget*)> under;  // what the pointer is over: the box or its own field
  };
  const auto self = [](QWidget* box) { return box; };
  const auto field = [](QWidget* box) { return static_cast<QWidget*>(box->findChild<QLineEdit*>()); };
  const Case cases[] = {
      {"a combo box",
       [] {
         auto* box = new QComboBox;
         box->addItems({"pcs", "dozen", "box"});
         return box;
       },
       [](QWidget* box) { return static_cast<QComboBox*>(box)->currentText(); }, self},
      {"an editable combo box, over its field",
       [] {
         auto* box = new QComboBox;
         box->setEditable(true);
         box->addItems({"Cash", "UPI", "Bank"});
         return box;
       },
       [](QWidget* box) { return static_cast<QComboBox*>(box)->currentText(); }, field},
      {"a spin box, over its field",
       [] {
         auto* box = new QSpinBox;
         box->setRange(0, 100);
         box->setValue(5);
         return box;
       },
       [](QWidget* box) { return QString::number(static_cast<QSpinBox*>(box)->value()); }, field},
      {"a date box",
       [] { return new QDateEdit(QDate(2026, 4, 15)); },
       [](QWidget* box) { return static_cast<QDateEdit*>(box)->date().toString(Qt::ISODate); }, self},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QWidget* box = c.make();
    Page page(box);
    ASSERT_FALSE(box->hasFocus());
    const QString before = c.value(box);
    const int top = page.scrolled();
    notchDown(c.under(box));
    EXPECT_EQ(c.value(box), before) << "changed without the keyboard";
    EXPECT_GT(page.scrolled(), top) << "the page did not scroll";
    EXPECT_TRUE(page.other->hasFocus()) << "the wheel took the keyboard";

    box->setFocus();
    QApplication::processEvents();
    const int still = page.scrolled();
    notchDown(c.under(box));
    EXPECT_NE(c.value(box), before) << "a focused box no longer steps";
    EXPECT_EQ(page.scrolled(), still);
  }
}

TEST(WheelGuard, ABoxTakesTheKeyboardByClickAndTabButNotByTheWheel) {
  QComboBox box;
  WheelGuard guard;
  QApplication::instance()->installEventFilter(&guard);
  box.setFocusPolicy(Qt::WheelFocus);
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);
  QApplication::instance()->removeEventFilter(&guard);
}

}  // namespace
}  // namespace tamvio::ui
