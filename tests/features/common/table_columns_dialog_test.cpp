// The product table dialog driven as a person would, on a column list whose
// hidden columns stand around the visible ones: a column dragged with the
// mouse lands where the drag rule says in the list handed back on Done, and
// headings too long for their cell end in an ellipsis.
#include "features/common/table_columns_dialog.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../business_rig.h"
#include "l10n/areas/bill_page_tests.h"

namespace tamvio::features::billpage::dialog_testing {
namespace {

using domain::printing::TableColumn;
using Columns = std::vector<TableColumn>;
using Outcome = std::optional<std::optional<Columns>>;

QCoro::Task<void> keep(QCoro::Task<std::optional<Columns>> dialog, Outcome& outcome) {
  outcome = co_await std::move(dialog);
}

QDialog* shownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "pt-dialog" && widget->isVisible()) return qobject_cast<QDialog*>(widget);
  }
  return nullptr;
}

std::vector<std::string> keysOf(const Columns& columns) {
  std::vector<std::string> keys;
  for (const TableColumn& column : columns) keys.push_back(column.key);
  return keys;
}

// Presses on one sample cell and lets go a little inside the left edge of another.
void dragOnto(QDialog* dialog, const std::string& from, const std::string& onto) {
  auto* cell = dialog->findChild<QWidget*>(QString::fromStdString("pt-cell-" + from));
  auto* target = dialog->findChild<QWidget*>(QString::fromStdString("pt-cell-" + onto));
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(target, nullptr);
  const QPoint drop = cell->mapFromGlobal(target->mapToGlobal(QPoint(2, target->height() / 2)));
  QTest::mousePress(cell, Qt::LeftButton, {}, cell->rect().center());
  QTest::mouseMove(cell, drop);
  QTest::mouseRelease(cell, Qt::LeftButton, {}, drop);
}

class TableColumnsDialogTest : public ::testing::Test {
protected:
  TableColumnsDialogTest() {
    window.resize(1200, 800);
    window.show();
  }
  // Opens the dialog on the columns (batch, expiry and mrp hidden: no batch tracking, no MRP).
  QDialog* open(Columns columns, Outcome& outcome) {
    task.emplace(keep(showTableColumnsDialog(&window, *texts, true, std::move(columns), {}, false,
                                             domain::products::ProductSettings{}),
                      outcome));
    features::testing::BusinessRig::runUntil([] { return shownDialog() != nullptr; });
    QDialog* dialog = shownDialog();
    if (dialog != nullptr) {
      dialog->resize(1048, 640);
      QCoreApplication::processEvents();
      dialog->layout()->activate();
    }
    return dialog;
  }

  // Made before the window: a test run on its own has no application yet.
  QApplication& application = tamvio::testing::offscreenApplication();
  QWidget window;
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  std::optional<QCoro::Task<void>> task;
};

TEST_F(TableColumnsDialogTest, TheLastColumnDraggedToTheFrontGoesBeforeTheFirstVisibleOnePastHiddenOnes) {
  struct Case {
    const char* what;
    const char* from;
    const char* onto;
    std::vector<std::string> order;
  };
  const Columns columns{{"batch", true, {}}, {"expiry", true, {}}, {"name", true, {}}, {"qty", true, {}},
                        {"mrp", true, {}},   {"price", true, {}},  {"amount", true, {}}};
  const std::vector<Case> cases{
      {"the last to the front", "amount", "name",
       {"batch", "expiry", "amount", "name", "qty", "mrp", "price"}},
      {"one past a hidden column to the left", "price", "qty",
       {"batch", "expiry", "name", "price", "qty", "mrp", "amount"}},
  };
  for (const Case& c : cases) {
    Outcome outcome;
    QDialog* dialog = open(columns, outcome);
    ASSERT_NE(dialog, nullptr) << c.what;
    dragOnto(dialog, c.from, c.onto);
    QTest::mouseClick(dialog->findChild<QPushButton*>("pt-done"), Qt::LeftButton);
    features::testing::BusinessRig::runUntil([&] { return outcome.has_value(); });
    ASSERT_TRUE(outcome && *outcome) << c.what;
    EXPECT_EQ(keysOf(**outcome), c.order) << c.what;
  }
}

TEST_F(TableColumnsDialogTest, AHeadingTooLongForItsCellEndsInAnEllipsis) {
  Outcome outcome;
  QDialog* dialog = open({{"name", true, {}}, {"code", true, {}}, {"amount", true, {}}}, outcome);
  ASSERT_NE(dialog, nullptr);
  auto* heading = dialog->findChild<QLabel*>("pt-cell-heading-code");
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->text().endsWith(QChar(0x2026))) << heading->text().toStdString();
  EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->contentsRect().width());
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-cancel"), Qt::LeftButton);
  features::testing::BusinessRig::runUntil([&] { return outcome.has_value(); });
}

// The sample's cells stay the same widgets while the columns change: a cell
// moved from the keyboard keeps the focus, a column switched off takes only
// its own cell away, and a typed heading shows in the cell it names.
TEST_F(TableColumnsDialogTest, TheSampleKeepsItsCellsAndTheFocusAsTheColumnsChange) {
  Outcome outcome;
  QDialog* dialog = open({{"name", true, {}}, {"qty", true, {}}, {"hsn", true, {}}, {"amount", true, {}}}, outcome);
  ASSERT_NE(dialog, nullptr);
  const auto cell = [&](const char* key) { return dialog->findChild<QWidget*>(QString("pt-cell-") + key); };
  const auto order = [&] {
    std::vector<std::string> keys;
    QLayout* line = dialog->findChild<QWidget*>("pt-sample")->layout();
    for (int i = 0; i < line->count(); ++i) {
      if (QWidget* box = line->itemAt(i)->widget(); box != nullptr && box->isVisibleTo(dialog))
        keys.push_back(box->objectName().mid(8).toStdString());
    }
    return keys;
  };
  QWidget* qty = cell("qty");
  QWidget* amount = cell("amount");
  ASSERT_NE(qty, nullptr);
  qty->setFocus();
  QTest::keyClick(qty, Qt::Key_Right, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(order(), (std::vector<std::string>{"name", "hsn", "qty", "amount"}));
  EXPECT_EQ(cell("qty"), qty);
  EXPECT_TRUE(qty->hasFocus()) << "the moved cell keeps the focus";

  auto* tick = dialog->findChild<QCheckBox*>("pt-on-hsn");
  ASSERT_NE(tick, nullptr);
  tick->setFocus();
  QTest::keyClick(tick, Qt::Key_Space);
  QCoreApplication::processEvents();
  EXPECT_EQ(order(), (std::vector<std::string>{"name", "qty", "amount"}));
  EXPECT_EQ(cell("qty"), qty);
  EXPECT_EQ(cell("amount"), amount);

  auto* heading = dialog->findChild<QLineEdit*>("pt-heading-qty");
  ASSERT_NE(heading, nullptr);
  heading->setFocus();
  QTest::keyClicks(heading, "Nos");
  EXPECT_EQ(cell("qty"), qty);
  EXPECT_EQ(dialog->findChild<QLabel*>("pt-cell-heading-qty")->text(), QString::fromUtf8("\u2261 Nos"));
  EXPECT_TRUE(heading->hasFocus());
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-cancel"), Qt::LeftButton);
  features::testing::BusinessRig::runUntil([&] { return outcome.has_value(); });
}

}  // namespace
}  // namespace tamvio::features::billpage::dialog_testing
