// The batch picker as a person uses it over a screen of the sample shop on a
// database file: the batches with their stock and warnings, a tap that
// chooses one, the new-batch form (typed, Enter), "Cancel" and Esc.
#include "features/common/pickers/batch_picker.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/providers/live_views.h"
#include "data/local/sql/table.h"
#include "data/repositories/item_commands.h"
#include "domain/rights/user_grid.h"
#include "../../language_check.h"
#include "picker_rig.h"
#include "ui/message_bar.h"

namespace tamvio::features::pickers {
namespace {


// Drives the real batch dialog with key presses and clicks over one item with six batches, then
// checks what it shows, what the pick returns and what the database holds. A test calls open()
// first, because tiles(), tile() and fill() work on the dialog that it stores; closedWith() then
// waits for the end and gives the id or nothing. Batch ids are made by the repository, so the
// tests know a batch by its number and look the id up through idOf(). Changes made straight
// through books() stand for work done elsewhere while the dialog is open, and need settle() before
// the dialog is read again.
class BatchPickerTest : public testing::PickRig<std::string> {
protected:
  BatchPickerTest() : PickRig("batch-picker") {
    data::repositories::NewItem tablets;
    tablets.name = "Paracetamol 500";
    tablets.unit = "strip";
    tablets.trackStock = true;
    tablets.extra["track_batches"] = true;
    // Today is 2026-04-15; the warning window is 30 days.
    tablets.openingBatches = {{"B-EXP", "2026-04-14", 2000},
                              {"B-TODAY", "2026-04-15", 1000},
                              {"B-30", "2026-05-15", 500},
                              {"B-31", "2026-05-16", 1500},
                              {"B-NOEXP", std::nullopt, 3000}};
    item = {books().items().addItem(tablets), "Paracetamol 500", "strip"};
    // Saved on its own and without any quantity, so the item also has a batch with zero stock. It
    // brings the count to six, which the tests below rely on.
    emptyId = books().items().saveBatch("2027-03-31", item.id, "Z-EMPTY");
  }

  // The batch id in current is the one marked as chosen when the dialog opens; allowNew set to
  // false leaves the new-batch form out.
  QDialog* open(std::optional<std::string> current = std::nullopt, bool allowNew = true) {
    return start(pickBatch(&page, *context, {item, std::move(current), allowNew}));
  }
  std::string idOf(const std::string& number) {
    // Asks the live view again on every call, so batches made during a test are found too. An
    // unknown number gives "(none)", which names no tile, and part() then reports the failure.
    const auto view = graph->views().batches(item.id);
    for (const auto& row : *view->value().value()) {
      if (row.number == number) return row.id;
    }
    return "(none)";
  }
  std::vector<std::string> tiles() {
    std::vector<std::string> shown;
    // Goes through the child widgets, not the layout, so this order says nothing firm once tiles
    // are added later; the test on kept tiles reads the layout for that reason.
    for (QPushButton* tile : dialog->findChildren<QPushButton*>()) {
      if (tile->objectName().startsWith("batch-tile-") && tile->isVisibleTo(dialog))
        shown.push_back(tile->objectName().mid(11).toStdString());
    }
    return shown;
  }
  QPushButton* tile(const std::string& number) {
    return part<QPushButton>(dialog, QString::fromStdString("batch-tile-" + idOf(number)));
  }
  // Counts the rows in the database itself, so a batch that was saved without showing in the
  // dialog is noticed as well.
  std::int64_t batchCount() {
    auto statement = data::sql::Statement(graph->database()->connection(), "SELECT count(*) FROM batches WHERE item_id = ?");
    statement.bind(1, item.id);
    statement.step();
    return statement.integer(0);
  }
  void fill(const QString& number, const QString& expiry) {
    // Both fields are emptied first because one dialog may serve several cases, and key clicks add
    // to the text that is already there.
    part<QLineEdit>(dialog, "batch-new-number")->clear();
    part<QLineEdit>(dialog, "batch-new-expiry")->clear();
    QTest::keyClicks(part<QLineEdit>(dialog, "batch-new-number"), number);
    QTest::keyClicks(part<QLineEdit>(dialog, "batch-new-expiry"), expiry);
  }
  BatchItem item;
  std::string emptyId;
};

TEST_F(BatchPickerTest, EveryBatchShowsItsStockAndWarningInExpiryOrder) {
  open(idOf("B-31"));
  EXPECT_EQ(dialog->windowTitle(), "Choose batch: Paracetamol 500");
  // The earliest expiry comes first and the batch without one comes last. Z-EMPTY is listed
  // despite its zero stock, between B-31 and B-NOEXP, because it expires in 2027.
  EXPECT_EQ(tiles(), (std::vector<std::string>{idOf("B-EXP"), idOf("B-TODAY"), idOf("B-30"), idOf("B-31"), emptyId,
                                               idOf("B-NOEXP")}));
  struct Row {
    std::string number;
    std::string title;
    std::string subtitle;
    std::string icon;
    std::string tone;
  };
  // B-30 expires on 2026-05-15, exactly 30 days after today, and still warns; B-31 is one day
  // later and does not, although both titles read 05/26. A batch that expires today has a warning
  // but does not count as expired.
  const std::vector<Row> rows{
      {"B-EXP", "Batch B-EXP · Exp 04/26", "2 strip in stock · Expired 04/26", "warning", "error"},
      {"B-TODAY", "Batch B-TODAY · Exp 04/26", "1 strip in stock · Expires 04/26", "warning", "warning"},
      {"B-30", "Batch B-30 · Exp 05/26", "0.5 strip in stock · Expires 05/26", "warning", "warning"},
      {"B-31", "Batch B-31 · Exp 05/26", "1.5 strip in stock", "inventory_2", "muted"},
      {"Z-EMPTY", "Batch Z-EMPTY · Exp 03/27", "0 strip in stock", "inventory_2", "muted"},
      {"B-NOEXP", "Batch B-NOEXP", "3 strip in stock", "inventory_2", "muted"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    QPushButton* shown = tile(row.number);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<QLabel*>("card-title")->text().toStdString(), row.title);
    EXPECT_EQ(shown->findChild<QLabel*>("card-subtitle")->text().toStdString(), row.subtitle);
    // The icon label is named after its own tile, with "-icon" added to the tile's object name.
    auto* icon = shown->findChild<QLabel*>(shown->objectName() + "-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text().toStdString(), row.icon);
    EXPECT_EQ(icon->property("tone").toString().toStdString(), row.tone);
    EXPECT_EQ(shown->property("selected").toBool(), row.number == "B-31");
  }
  // The tap is on a batch other than the marked one, so the result has to come from the tap and
  // not from the current choice.
  QTest::mouseClick(tile("B-30"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), idOf("B-30"));
}

TEST_F(BatchPickerTest, TheFormRefusesABlankNumberAndAnExpiryThatIsNoMonth) {
  struct Case {
    QString number;
    QString expiry;
    std::string numberError;
    std::string expiryError;
  };
  // The cases run through one open dialog, so an error must also go away: the second case leaves
  // "Required" at the number, and the third expects that message gone and the expiry refused
  // instead.
  const std::vector<Case> cases{
      {"", "03/27", "Required", ""},   {"  ", "", "Required", ""},     {"N-1", "13/27", "", "Like 03/27"},
      {"N-1", "00/27", "", "Like 03/27"}, {"N-1", "0327", "", "Like 03/27"}, {"N-1", "03/2027", "", "Like 03/27"},
  };
  open();
  EXPECT_EQ(part<QLineEdit>(dialog, "batch-new-expiry")->placeholderText(), "03/27");
  EXPECT_EQ(part<QLabel>(dialog, "batch-new-number-label")->text(), "New batch: Batch no.");
  for (const Case& c : cases) {
    SCOPED_TRACE((c.number + " " + c.expiry).toStdString());
    fill(c.number, c.expiry);
    QTest::mouseClick(part<QPushButton>(dialog, "batch-add"), Qt::LeftButton);
    const auto message = [&](const char* name) {
      auto* label = part<QLabel>(dialog, name);
      // A hidden label counts as no message, whatever text it may still hold from an earlier case.
      return label->isVisibleTo(dialog) ? label->text().toStdString() : std::string();
    };
    EXPECT_EQ(message("batch-new-number-error"), c.numberError);
    EXPECT_EQ(message("batch-new-expiry-error"), c.expiryError);
    EXPECT_EQ(shown<QDialog>("batch-picker"), dialog);
  }
  // Still the five opening batches and Z-EMPTY: no refused form wrote a row. The pick has not
  // ended either, and the fixture closes the dialog when the test is over.
  EXPECT_EQ(batchCount(), 6);
  EXPECT_FALSE(outcome.done);
}

TEST_F(BatchPickerTest, EnterMakesTheBatchWithTheMonthsLastDayOrNoExpiry) {
  struct Case {
    QString number;
    QString expiry;
    std::string stored;  // number and expiry as recorded
  };
  // The number is recorded trimmed, in upper case and with inner runs of spaces made one, so " n
  // 2 " becomes "N 2". The month stands for its last day: 3/27 is kept as 2027-03-31.
  const std::vector<Case> cases{
      {"n-1", "3/27", "N-1 2027-03-31"}, {" n  2 ", "03 / 27", "N 2 2027-03-31"}, {"N-3", "", "N-3 none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    open();
    fill(c.number, c.expiry);
    QTest::keyClick(part<QLineEdit>(dialog, "batch-new-expiry"), Qt::Key_Return);
    const auto id = closedWith();
    // Must stop the test here when there is no id, since the id is dereferenced for the query
    // below.
    ASSERT_TRUE(id.has_value());
    // In SQL, joining text with NULL gives NULL, so a missing expiry is turned into 'none' before
    // it is joined to the number.
    auto statement = data::sql::Statement(graph->database()->connection(),
                                          "SELECT number || ' ' || coalesce(expiry_on, 'none') FROM batches WHERE id = ?");
    statement.bind(1, *id);
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.text(0), c.stored);
  }
}

TEST_F(BatchPickerTest, TheNumberOfABatchInAnotherCaseNamesThatBatch) {
  open();
  // "b-31" differs from the recorded B-31 in case alone. The pick gives back the existing id and
  // the count stays at six, so no second batch is made.
  fill("b-31", "");
  QTest::keyClick(part<QLineEdit>(dialog, "batch-new-number"), Qt::Key_Return);
  EXPECT_EQ(closedWith(), idOf("B-31"));
  EXPECT_EQ(batchCount(), 6);
}

TEST_F(BatchPickerTest, ARefusalOfTheBooksShowsAndTheDialogStaysOpen) {
  // Signed in this way, saving a batch is refused by the books. The form itself is filled in
  // correctly, so the message can't come from the form's own checks.
  signInAs({"billing"}, std::make_shared<const domain::rights::UserGrid>());
  open();
  fill("N-9", "03/27");
  QTest::mouseClick(part<QPushButton>(dialog, "batch-add"), Qt::LeftButton);
  settle();
  auto* bars = dialog->findChild<ui::MessageBarHost*>();
  ASSERT_NE(bars, nullptr);
  ASSERT_NE(bars->current(), nullptr);
  EXPECT_FALSE(bars->current()->text().isEmpty());
  EXPECT_EQ(shown<QDialog>("batch-picker"), dialog);
  // The button must work again after a refusal, or the person could not try once more in the same
  // dialog.
  EXPECT_TRUE(part<QPushButton>(dialog, "batch-add")->isEnabled());
  EXPECT_EQ(batchCount(), 6);
  QTest::keyClick(part<QLineEdit>(dialog, "batch-new-number"), Qt::Key_Escape);
  EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(BatchPickerTest, WithoutNewBatchesThereIsNoFormAndCancelGivesNothing) {
  open(std::nullopt, false);
  // Uses findChild directly because part() records a failure when the widget is missing, and here
  // it has to be missing.
  EXPECT_EQ(dialog->findChild<QLineEdit*>("batch-new-number"), nullptr);
  EXPECT_EQ(dialog->findChild<QPushButton*>("batch-add"), nullptr);
  QTest::mouseClick(part<QPushButton>(dialog, "batch-cancel"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(BatchPickerTest, TheListFollowsTheBooksWhileOpen) {
  open();
  const std::string made = books().items().saveBatch("2026-12-31", item.id, "LATE-1");
  // Adds 4000 thousandths to the opening 3000, which gives the "7 strip in stock" expected below.
  books().items().adjustStock(item.id, 4000, "found", std::nullopt, idOf("B-NOEXP"));
  settle();
  EXPECT_EQ(tiles().size(), 7u);
  EXPECT_EQ(tile("B-NOEXP")->findChild<QLabel*>("card-subtitle")->text(), "7 strip in stock");
  QTest::mouseClick(tile("LATE-1"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), made);
}

// A batch's tile is the same widget while the books change underneath: the
// one the keys are on keeps the focus and shows its new stock, and a batch
// made meanwhile takes its place in the list's order.
TEST_F(BatchPickerTest, TheTilesStayAndKeepTheFocusAsTheBooksChange) {
  open(idOf("B-31"));
  // These pointers are taken before the books change. Finding the same addresses afterwards shows
  // that the tiles were updated and not built anew, which would have lost the focus.
  QPushButton* focused = tile("B-31");
  QPushButton* other = tile("B-EXP");
  ASSERT_NE(focused, nullptr);
  focused->setFocus();
  books().items().adjustStock(item.id, 2500, "found", std::nullopt, idOf("B-31"));
  // Expires on 2026-04-30, between B-TODAY and B-30, so the new tile has to be put into the middle
  // of the list and not at its end.
  const std::string made = books().items().saveBatch("2026-04-30", item.id, "MID-1");
  settle();
  EXPECT_EQ(tile("B-31"), focused);
  EXPECT_EQ(tile("B-EXP"), other);
  EXPECT_TRUE(focused->hasFocus());
  EXPECT_TRUE(focused->property("selected").toBool());
  EXPECT_EQ(focused->findChild<QLabel*>("card-subtitle")->text(), "4 strip in stock");
  std::vector<std::string> laidOut;
  QLayout* column = part<QWidget>(dialog, "batch-list")->layout();
  // Reads the order from the layout, since the tile for MID-1 was made last. Layout items that
  // hold no widget are skipped.
  for (int i = 0; i < column->count(); ++i) {
    if (QWidget* shown = column->itemAt(i)->widget()) laidOut.push_back(shown->objectName().mid(11).toStdString());
  }
  EXPECT_EQ(laidOut, (std::vector<std::string>{idOf("B-EXP"), idOf("B-TODAY"), made, idOf("B-30"), idOf("B-31"),
                                               emptyId, idOf("B-NOEXP")}));
}

TEST_F(BatchPickerTest, EveryTextIsInTheLanguageShown) {
  for (const std::string language : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    // The language is changed before the dialog opens, so that its texts are taken from the new
    // one.
    texts = l10n::localizationsFor(language);
    open(idOf("B-31"));
    // A blank number together with month 13 brings up both error texts, so they are part of the
    // language check too.
    fill("", "13/27");
    QTest::mouseClick(part<QPushButton>(dialog, "batch-add"), Qt::LeftButton);
    const auto left = features::testing::englishLeftIn(features::testing::shownTexts(dialog), language);
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    // Each dialog has to be gone before the next opens, because the rig finds it by object name
    // and could otherwise pick up the old one.
    QTest::mouseClick(part<QPushButton>(dialog, "batch-cancel"), Qt::LeftButton);
    closedWith();
  }
}

}  // namespace
}  // namespace tamvio::features::pickers
