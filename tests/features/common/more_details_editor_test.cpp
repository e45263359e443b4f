// The extra details editor as a person uses it: chips that add rows and
// follow the typed names, the checks shown when the caller validates,
// removing, and changing the order by dragging the handle or by keys.
#include "features/common/more_details_editor.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/theme/app_theme.h"
#include "../../widget_test_application.h"
#include "l10n/areas/settings_setup_tests.h"

namespace tamvio::features::setup {
namespace {

// Drives the real editor widget on an offscreen page with mouse and key events, then checks both
// what is visible and what the rows object holds. Each test first opens the page from stored JSON,
// then finds widgets by object names that contain the row's current place, acts on them and lets
// the events settle before looking again. The rows object is shared between the fixture and the
// editor, so edits made in the widgets can be read back from it directly. Because names follow
// places, a widget has to be looked up again after rows move or go, unless the test is about that
// very pointer.
void settle() {
  for (int i = 0; i < 3; ++i) {
    // Three rounds, since handling one event can post more work that only the next round picks up.
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletes alone when no event loop is running, so they are sent
    // by hand; otherwise widgets released with deleteLater would linger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class MoreDetailsEditorTest : public ::testing::Test {
protected:
  // Has to come first in a test: until it has run, the editor pointer that the helpers search
  // through is null.
  void open(std::optional<std::string> stored) {
    tamvio::testing::offscreenApplication();
    rows = std::make_unique<MoreDetailsRows>(stored);
    page = std::make_unique<QWidget>();
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*page);
    auto* column = new QVBoxLayout(page.get());
    // The page is the editor's parent and owns it, so the fixture keeps only a plain pointer.
    editor =
        new MoreDetailsEditor(*texts, *rows, qtext(l10n::SettingsSetupTestsTexts::of(*texts).moreDetailsHint()), page.get());
    column->addWidget(editor);
    column->addStretch(1);
    page->resize(640, 600);
    // Without this every lookup would come back empty, as a child is not visible while its window
    // is hidden.
    page->show();
    settle();
  }
  static QString qtext(const std::string& text) { return QString::fromStdString(text); }
  template <typename T = QWidget>
  T* shown(const QString& name) const {
    // Several children may carry the same name, some of them hidden, so the first visible one is
    // taken; null means nothing of that name is on screen.
    for (T* found : editor->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  std::vector<std::string> chips() const {
    std::vector<std::string> texts;
    // Looks one place beyond the six suggestions, so a surplus chip would show up in the
    // comparison. The chip for an own detail always comes last.
    for (int i = 0; i < 7; ++i) {
      if (auto* chip = shown<QPushButton>("more-detail-suggest-" + QString::number(i))) texts.push_back(chip->text().toStdString());
    }
    if (auto* own = shown<QPushButton>("more-detail-add")) texts.push_back(own->text().toStdString());
    return texts;
  }
  void click(const QString& name) {
    auto* button = shown<QPushButton>(name);
    // A failed assertion leaves only this helper, not the calling test, so the test runs on and
    // may report further failures.
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void type(const QString& name, const QString& text) {
    auto* box = shown<QLineEdit>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    // Clearing goes through a real key press, so an empty text also works: the box is emptied as a
    // person would do it and nothing is typed after.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    settle();
  }
  QString error(const QString& name) const {
    auto* label = shown<QLabel>(name);
    // A missing label and an empty one read the same, so tests can ask for "no error" without
    // caring which it is.
    return label != nullptr ? label->text() : QString();
  }
  std::string order() const {
    std::string out;
    // Built from the value that would be saved, so a row with neither name nor value does not
    // appear here.
    for (const auto& detail : rows->value()) out += (out.empty() ? "" : ",") + detail.name;
    return out;
  }

  // Members are destroyed in reverse order: the page with the editor goes first, and only then the
  // rows and texts that the editor was given.
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  std::unique_ptr<MoreDetailsRows> rows;
  std::unique_ptr<QWidget> page;
  MoreDetailsEditor* editor = nullptr;
};

TEST_F(MoreDetailsEditorTest, ChipsAddRowsAndFollowTheTypedNames) {
  open(std::nullopt);
  EXPECT_EQ(shown("more-details-legend"), nullptr) << "no legend without rows";
  EXPECT_EQ(chips(), (std::vector<std::string>{"PAN No.", "FSSAI No.", "Drug Licence No.", "Udyam (MSME) No.", "CIN",
                                               "IEC", l10n::SettingsSetupTestsTexts::of(*texts).moreDetailAdd()}));
  click("more-detail-suggest-0");
  EXPECT_EQ(shown<QLineEdit>("more-detail-0-name")->text(), "PAN No.");
  EXPECT_TRUE(shown<QLineEdit>("more-detail-0-value")->hasFocus()) << "straight on to the number";
  EXPECT_NE(shown("more-details-legend"), nullptr);
  // The chips close up when a suggestion is used, so FSSAI No. now carries number 0.
  EXPECT_EQ(chips().front(), "FSSAI No.");
  click("more-detail-add");
  type("more-detail-1-name", "pan no.");
  // Renaming the first row leaves the second, "pan no.", as the only one that keeps the PAN chip
  // away.
  type("more-detail-0-name", "Shop licence");
  EXPECT_EQ(chips().front(), "FSSAI No.") << "the lower-case name in the second row still counts";
  type("more-detail-1-name", "");
  EXPECT_EQ(chips().front(), "PAN No.") << "cleared, the chip is back";
}

TEST_F(MoreDetailsEditorTest, SixStoredRowsLeaveNoChipAtAll) {
  open(R"([{"name":"A","value":"1"},{"name":"B","value":"2"},{"name":"C","value":"3"},)"
       R"({"name":"D","value":"4"},{"name":"E","value":"5"},{"name":"F","value":"6"}])");
  // Six rows is the limit, so even the chip for an own detail goes. Removing C makes room and
  // brings chips back.
  EXPECT_TRUE(chips().empty());
  click("more-detail-2-remove");
  EXPECT_EQ(order(), "A,B,D,E,F");
  EXPECT_FALSE(chips().empty());
}

TEST_F(MoreDetailsEditorTest, ChecksShowWhenTheCallerValidatesAndClearAsTheyAreFixed) {
  // The PAN lacks its last letter and the FSSAI number is right apart from the spaces around it,
  // so only the first may raise an error.
  open(R"([{"name":"PAN No.","value":"pqrsx9876"},{"name":"FSSAI No.","value":" 12345678901234 "}])");
  click("more-detail-add");
  type("more-detail-2-name", "Drug Licence No.");
  EXPECT_TRUE(error("more-detail-0-value-error").isEmpty()) << "nothing shows before the caller checks";
  EXPECT_FALSE(editor->validate());
  EXPECT_EQ(error("more-detail-0-value-error").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).moreDetailPanError());
  EXPECT_TRUE(error("more-detail-1-value-error").isEmpty());
  EXPECT_EQ(error("more-detail-2-value-error").toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).moreDetailValueRequired());
  // From the first check on, messages follow the typing: completing the PAN clears its error
  // without a second validate call.
  type("more-detail-0-value", "pqrsx9876k");
  EXPECT_TRUE(error("more-detail-0-value-error").isEmpty());
  type("more-detail-2-value", "20B-1234");
  EXPECT_TRUE(editor->validate());
  // The box was filled in lower case and the stored FSSAI number had spaces; both are tidied in
  // the value.
  EXPECT_EQ(rows->value().front().value, "PQRSX9876K");
  EXPECT_EQ(rows->value()[1].value, "12345678901234");
  shown<QCheckBox>("more-detail-2-print")->click();
  EXPECT_FALSE(rows->value()[2].print) << "kept, off the bills";
}

// A drag of the second row's handle let go over the first row moves it to
// the front; Up and Down on a focused handle do the same from the keyboard.
TEST_F(MoreDetailsEditorTest, DraggingOrKeysChangeThePrintedOrder) {
  const char* stored = R"([{"name":"A","value":"1"},{"name":"B","value":"2"},{"name":"C","value":"3"}])";
  open(stored);
  QWidget* handle = shown("more-detail-1-drag");
  ASSERT_NE(handle, nullptr);
  QWidget* first = shown("more-detail-0");
  // A point two pixels below the top edge of the first row, taken in window coordinates because
  // the handle and the row have different origins.
  const QPoint over = first->mapTo(handle->window(), QPoint(first->width() / 2, 2));
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
  // The release goes to the handle that took the press, so the drop point is converted to its
  // coordinates, where it lies above the handle.
  QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(handle->window(), over));
  settle();
  EXPECT_EQ(order(), "B,A,C");
  EXPECT_TRUE(rows->changedFrom(stored));

  // B has moved to the front, so its handle is now found under place 0.
  QWidget* moved = shown("more-detail-0-drag");
  ASSERT_NE(moved, nullptr);
  moved->setFocus();
  QTest::keyClick(moved, Qt::Key_Down);
  settle();
  EXPECT_EQ(order(), "A,B,C");
  // Down took B from place 0 to 1. The focus must go along, or a second key press would move
  // nothing or another row.
  QWidget* again = shown("more-detail-1-drag");
  ASSERT_TRUE(again != nullptr && again->hasFocus()) << "the handle keeps the focus as the row moves";
  QTest::keyClick(again, Qt::Key_Down);
  settle();
  EXPECT_EQ(order(), "A,C,B");
  EXPECT_FALSE(MoreDetailsRows(stored).changedFrom(stored));
}

// A row keeps its widgets while the rows around it go and the caller checks
// them: the field being typed into stays the same, focused, with its text,
// and takes the name of its new place.
TEST_F(MoreDetailsEditorTest, ARowKeepsItsWidgetsAsOtherRowsGoAndTheChecksShow) {
  open(R"([{"name":"A","value":"1"},{"name":"B","value":"2"},{"name":"PAN No.","value":"pqrsx"}])");
  // Kept as raw pointers on purpose: comparing them later proves that the widgets survived and
  // were not rebuilt with the same text.
  auto* value = shown<QLineEdit>("more-detail-2-value");
  auto* handle = shown("more-detail-2-drag");
  ASSERT_NE(value, nullptr);
  click("more-detail-0-remove");
  EXPECT_EQ(order(), "B,PAN No.");
  EXPECT_EQ(shown<QLineEdit>("more-detail-1-value"), value) << "the same field, named for its new place";
  EXPECT_EQ(shown("more-detail-1-drag"), handle);
  EXPECT_EQ(shown("more-detail-2"), nullptr);

  value->setFocus();
  // A place in the middle shows up any refill of the field, since setting a text again would throw
  // the cursor to its end.
  value->setCursorPosition(2);
  EXPECT_FALSE(editor->validate());
  EXPECT_EQ(shown<QLineEdit>("more-detail-1-value"), value);
  EXPECT_TRUE(value->hasFocus());
  EXPECT_EQ(value->cursorPosition(), 2);
  EXPECT_EQ(error("more-detail-1-value-error").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).moreDetailPanError());
  // Keys go straight to the field, because the type helper would select and clear it first.
  // Inserted after "pq", "9876k" turns "pqrsx" into "pq9876krsx".
  QTest::keyClicks(value, "9876k");
  settle();
  EXPECT_EQ(value->text(), "pq9876krsx") << "typed where the cursor was";
  EXPECT_TRUE(value->hasFocus());
}

}  // namespace
}  // namespace tamvio::features::setup
