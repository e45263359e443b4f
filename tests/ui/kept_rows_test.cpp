/*
 * Checks that a list shown again reuses the widgets of rows whose keys remain, so that an edit
 * field keeps its focus while rows move, change, come and go around it. Rows sit between a heading
 * and a footer in one layout, and shown() reads that layout back in order. The fixture counts how
 * many widgets were made, which tells a reused row from a rebuilt one.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

#include "ui/kept_rows.h"

namespace tamvio::ui {
namespace {

struct Line {
  std::string key;
  std::string text;
};

class KeptRowsTest : public ::testing::Test {
protected:
  QWidget column;
  QVBoxLayout* layout = new QVBoxLayout(&column);
  QLabel* heading = new QLabel("heading");
  QLabel* footer = new QLabel("footer");
  int made = 0;
  // The callbacks give a row's key, make its widget and fill it with a line's text. Making sets
  // only the name; the text comes from the fill step, which also updates kept rows. The closing 1
  // is the layout position of the first row, just after the heading.
  KeptRows<Line, std::string> rows{layout, [](const Line& line) { return line.key; },
                                   [this](const Line& line) {
                                     ++made;
                                     auto* edit = new QLineEdit;
                                     edit->setObjectName(QString::fromStdString("row_" + line.key));
                                     return edit;
                                   },
                                   [](QWidget* widget, const Line& line) {
                                     auto* edit = static_cast<QLineEdit*>(widget);
                                     const QString text = QString::fromStdString(line.text);
                                     // Setting a text moves the cursor of a line edit, so an
                                     // unchanged text is left alone.
                                     if (edit->text() != text) edit->setText(text);
                                   },
                                   1};

  void SetUp() override {
    layout->addWidget(heading);
    layout->addWidget(footer);
    column.show();
    column.activateWindow();
    // Keyboard focus is given only in an active window, and the focus checks depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&column));
  }

  // The column's widgets by object name or text, in the layout's order.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (int i = 0; i < layout->count(); ++i) {
      QWidget* widget = layout->itemAt(i)->widget();
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        out.push_back(label->text().toStdString());
      } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        out.push_back(edit->objectName().toStdString() + "=" + edit->text().toStdString());
      }
    }
    return out;
  }
};

TEST_F(KeptRowsTest, KeepsTheRowsWhoseKeysStayAndTheirFocusAndFollowsTheNewOrder) {
  rows.show({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_EQ(shown(), (std::vector<std::string>{"heading", "row_a=1", "row_b=2", "row_c=3", "footer"}));
  EXPECT_EQ(made, 3);
  QWidget* b = rows.find("b");
  b->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), b);
  QPointer<QWidget> a = rows.find("a");

  // This one call moves c, changes b's text, drops a and adds d twice; the second d is ignored,
  // text included.
  rows.show({{"c", "3"}, {"b", "two"}, {"d", "4"}, {"d", "again"}});
  EXPECT_EQ(shown(), (std::vector<std::string>{"heading", "row_c=3", "row_b=two", "row_d=4", "footer"}));
  EXPECT_EQ(made, 4);  // only d is new; a key shows once
  EXPECT_EQ(rows.find("b"), b);
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_EQ(rows.find("a"), nullptr);
  ASSERT_TRUE(a);  // gone from the column at once, freed once the event that led here is over
  EXPECT_FALSE(a->isVisible());
  // Deferred deletes wait for an event loop, which does not run here, so they are delivered by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(a);

  rows.show({});
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(shown(), (std::vector<std::string>{"heading", "footer"}));
}

}  // namespace
}  // namespace tamvio::ui
