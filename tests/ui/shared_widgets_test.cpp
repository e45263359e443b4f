/*
 * Checks widgets and layouts for errors, empty and loading states, wrapping rows, limited width,
 * state choice, balances and category names, by their texts, geometry and reaction to keys. Inner
 * parts are found by object name, so those names are part of what is checked. Flow layouts are
 * given a rectangle directly; other geometry tests show the widget first, because its children may
 * not be laid out before that. Every test builds on one fixture that holds the English texts.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "ui/theme/app_theme.h"
#include "core/api_exception.h"
#include "core/domain_error.h"
#include "domain/rights/user_grid.h"
#include "l10n/areas/ui_tests.h"
#include "ui/async_view.h"
#include "ui/balance_text.h"
#include "ui/busy_indicator.h"
#include "ui/category_field.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/flow_layout.h"
#include "ui/narrow.h"
#include "ui/state_picker.h"

namespace tamvio::ui {
namespace {

// The texts are a member, so they outlive the widgets that a test builds from *en on its stack.
class SharedWidgets : public ::testing::Test {
protected:
  l10n::OwnedTexts<l10n::UiTestsTexts> en = l10n::lookupAppLocalizations("en");
};

// A missing label reads as "(none)", which fails the comparison without following a null pointer
// and stays distinct from a label with empty text.
QString labelText(const QWidget& widget, const char* name) {
  const auto* label = widget.findChild<QLabel*>(name);
  return label ? label->text() : QString("(none)");
}

// The server's own sentence is shown word for word. The detail and the row of actions must not
// exist at all, which is stricter than being hidden.
TEST_F(SharedWidgets, ErrorViewOfAServerFailureShowsOnlyItsSentence) {
  ErrorView view(*en, std::make_exception_ptr(core::ApiException(500, "The server is down")));
  EXPECT_EQ(labelText(view, "error-view-message"), "The server is down");
  EXPECT_EQ(view.findChild<QLabel*>("error-view-message")->textFormat(), Qt::PlainText);
  EXPECT_EQ(view.findChild<QLabel*>("error-view-detail"), nullptr);
  EXPECT_EQ(view.findChild<QWidget*>("error-view-actions"), nullptr);
}

// An error of this kind gets a general sentence, and its own message moves to the detail, where it
// can be selected with the mouse. The markup in the message must stay visible as typed, hence the
// check for plain text.
TEST_F(SharedWidgets, ErrorViewOfAnUnexpectedFailureAddsItsDetailAndActions) {
  auto* retry = new QPushButton("Try again");
  ErrorView view(*en, std::make_exception_ptr(core::DomainError("bad_state", "state <b>bad</b>")), {retry});
  EXPECT_EQ(labelText(view, "error-view-message"), "Something went wrong. Please try again.");
  const auto* detail = view.findChild<QLabel*>("error-view-detail");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->text(), "state <b>bad</b>");
  EXPECT_EQ(detail->textFormat(), Qt::PlainText);
  EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
  auto* actions = view.findChild<QWidget*>("error-view-actions");
  ASSERT_NE(actions, nullptr);
  // The button is created without a parent; the view places it in its actions row, which then owns
  // and deletes it.
  EXPECT_EQ(retry->parentWidget(), actions);
}

// Two buttons take 200 pixels plus a gap and fit into 230; a third would need at least 300, so it
// starts a second row.
TEST_F(SharedWidgets, ErrorViewActionsWrapOntoMoreRows) {
  std::vector<QWidget*> buttons;
  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QString("Action %1").arg(i));
    button->setFixedSize(100, 30);
    buttons.push_back(button);
  }
  ErrorView view(*en, std::make_exception_ptr(core::DomainError("x")), buttons);
  view.resize(230, 400);
  view.show();
  // Two to a row in 230 pixels, each row centred.
  EXPECT_EQ(buttons[0]->y(), buttons[1]->y());
  EXPECT_GT(buttons[2]->y(), buttons[1]->y());
  // QRect::right() is x + width - 1, so this comes out one pixel short of the real width; the
  // tolerance of 1 below absorbs that and the rounding of the half.
  const int rowWidth = buttons[1]->geometry().right() - buttons[0]->x();
  auto* actions = view.findChild<QWidget*>("error-view-actions");
  EXPECT_NEAR(buttons[0]->x(), (actions->width() - rowWidth) / 2, 1);
}

// The icon is a label whose text is the icon's name, so it can be checked as text. Without an
// action there must be no button at all; a given one becomes a child of the view itself.
TEST_F(SharedWidgets, EmptyStateWithAndWithoutAction) {
  EmptyState plain("No bills yet", "receipt_long");
  EXPECT_EQ(labelText(plain, "empty-state-message"), "No bills yet");
  EXPECT_EQ(labelText(plain, "empty-state-icon"), "receipt_long");
  EXPECT_EQ(plain.findChild<QLabel*>("empty-state-icon")->font().pixelSize(), 56);
  EXPECT_TRUE(plain.findChildren<QPushButton*>().isEmpty());
  auto* action = new QPushButton("New bill");
  EmptyState withAction("No bills yet", "receipt_long", action);
  EXPECT_EQ(action->parentWidget(), &withAction);
}

// Follows one view through its three states; shown() gives the widget of the current state, and
// its type tells which one it is.
TEST_F(SharedWidgets, AsyncViewShowsLoadingFailureOrData) {
  AsyncView view(*en);
  EXPECT_EQ(view.state(), AsyncView::State::loading);
  EXPECT_NE(qobject_cast<BusyIndicator*>(view.shown()), nullptr);
  // Status 0 is shown as the translated no-internet sentence, not as the exception's own text
  // "offline".
  view.showError(std::make_exception_ptr(core::ApiException(0, "offline")));
  EXPECT_EQ(view.state(), AsyncView::State::failed);
  auto* error = qobject_cast<ErrorView*>(view.shown());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(labelText(*error, "error-view-message").toStdString(), en->noInternet());
  EXPECT_EQ(error->findChild<QWidget*>("error-view-actions"), nullptr);
  auto* data = new QLabel("42 bills");
  view.show();
  view.showData(data);
  EXPECT_EQ(view.shown(), data);
  EXPECT_EQ(data->parentWidget(), &view);
  // The old error view can still be asked because no event loop has run since showData(), so its
  // deletion is still pending.
  EXPECT_FALSE(error->isVisible());  // out of sight at once, though deleted only later
}

// With a gap of 12, two tiles take 100 + 12 + 100 = 212 of the 300 pixels, and a third would need
// 324. The first row is as high as its highest tile, 80, and the 40 high tile is stretched to
// that. The next row starts at 80 + 12 = 92 and has its own height of 60.
TEST_F(SharedWidgets, AFlowFromTheLeftGivesEveryItemOfARowItsHeight) {
  QWidget row;
  auto* flow = new FlowLayout(&row, 12, FlowRows::fromLeft);
  std::vector<QWidget*> tiles;
  for (const int height : {40, 80, 60}) {
    auto* tile = new QWidget;
    tile->setMinimumSize(100, height);
    flow->addWidget(tile);
    tiles.push_back(tile);
  }
  flow->setGeometry(QRect(0, 0, 300, flow->heightForWidth(300)));
  // Two fit the first row, from the left edge, as high as its highest; the third starts the next row.
  EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, 100, 80));
  EXPECT_EQ(tiles[1]->geometry(), QRect(112, 0, 100, 80));
  EXPECT_EQ(tiles[2]->geometry(), QRect(0, 92, 100, 60));
}

// A hidden item takes neither room nor a gap: the next one sits where it would have.
TEST_F(SharedWidgets, AFlowLeavesNoGapForAHiddenItem) {
  QWidget row;
  auto* flow = new FlowLayout(&row, 12, FlowRows::fromLeft);
  std::vector<QWidget*> tiles;
  for (int i = 0; i < 4; ++i) {
    auto* tile = new QWidget(&row);
    tile->setMinimumSize(100, 40);
    flow->addWidget(tile);
    tiles.push_back(tile);
  }
  // One hidden tile at the start and one between the visible two: the first must not push the row
  // to the right, the other must not double the gap. The size hint counts the same way: 100 + 12 +
  // 100 = 212.
  tiles[0]->hide();
  tiles[2]->hide();
  flow->setGeometry(QRect(0, 0, 300, flow->heightForWidth(300)));
  EXPECT_EQ(tiles[1]->geometry(), QRect(0, 0, 100, 40));
  EXPECT_EQ(tiles[3]->geometry(), QRect(112, 0, 100, 40));
  EXPECT_EQ(flow->sizeHint().width(), 212);
}

// Three items and two gaps take 300 + 16 = 316, so in 400 pixels the row starts at 84. Unlike rows
// from the left, items keep their own height and are centred in the row: a 30 high one in a 40
// high row sits at 5.
TEST_F(SharedWidgets, AFlowToTheRightEndsEachRowAtTheRightEdge) {
  QWidget row;
  auto* flow = new FlowLayout(&row, 8, FlowRows::toRight);
  std::vector<QWidget*> buttons;
  for (const int height : {30, 40, 30}) {
    auto* button = new QWidget;
    button->setMinimumSize(100, height);
    flow->addWidget(button);
    buttons.push_back(button);
  }
  flow->setGeometry(QRect(0, 0, 400, flow->heightForWidth(400)));
  EXPECT_EQ(buttons[0]->geometry(), QRect(84, 5, 100, 30));
  EXPECT_EQ(buttons[1]->geometry(), QRect(192, 0, 100, 40));
  EXPECT_EQ(buttons[2]->geometry(), QRect(300, 5, 100, 30));
  // Too narrow for all three: the last wraps, still against the right edge.
  flow->setGeometry(QRect(0, 0, 250, flow->heightForWidth(250)));
  // In 250 pixels two items fit with 208, and the second ends at the right edge, at 250 - 100 =
  // 150. The last one starts its row at 40 + 8 = 48, with no offset because nothing in that row is
  // higher.
  EXPECT_EQ(buttons[1]->geometry(), QRect(150, 0, 100, 40));
  EXPECT_EQ(buttons[2]->geometry(), QRect(150, 48, 100, 30));
}

// The child takes the full height but at most 420 of the width, centred; the tolerance of 1 covers
// the rounding of QRect::center(). In a space below the limit it takes all the width there is.
TEST_F(SharedWidgets, NarrowLimitsTheWidthAndCentres) {
  auto* child = new QWidget;
  Narrow narrow(child, 420);
  narrow.resize(1000, 500);
  narrow.show();
  EXPECT_EQ(child->width(), 420);
  EXPECT_NEAR(child->geometry().center().x(), 500, 1);
  EXPECT_EQ(child->y(), 0);
  EXPECT_EQ(child->height(), 500);
  narrow.resize(300, 500);
  // Lets the pending layout work of the resize finish before the child is measured.
  QApplication::processEvents();
  EXPECT_EQ(child->width(), 300);
}

// The list has 38 states, and one more entry when "not set" is offered. Without that entry and
// without a code, nothing is selected and the index is -1.
TEST_F(SharedWidgets, StatePickerEntriesAndChoice) {
  std::vector<std::optional<std::string>> chosen;
  // The three pickers share this callback, so the count of 2 further down also proves that
  // building them, even with a code preselected, reports no choice.
  const auto record = [&chosen](std::optional<std::string> code) { chosen.push_back(std::move(code)); };
  StatePicker withNotSet(*en, std::nullopt, true, record);
  QComboBox* field = withNotSet.field();
  ASSERT_EQ(field->count(), 39);
  EXPECT_EQ(field->currentText(), "Not set");
  EXPECT_EQ(labelText(withNotSet, "state-picker-label"), "State");

  StatePicker without(*en, std::nullopt, false, record);
  EXPECT_EQ(without.field()->count(), 38);
  EXPECT_EQ(without.field()->currentIndex(), -1);
  StatePicker maharashtra(*en, "27", false, record);
  EXPECT_EQ(maharashtra.field()->currentText(), "Maharashtra");

  withNotSet.show();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Down);  // the first state
  QTest::keyClick(field, Qt::Key_Up);    // back to not set
  ASSERT_EQ(chosen.size(), 2u);
  // The callback gets the state's code, not its name, and an empty optional for "not set".
  EXPECT_EQ(chosen[0], "35");
  EXPECT_EQ(chosen[1], std::nullopt);
}

// Grants the given actions on party_balance and nothing else, so a test controls exactly what
// decides whether a balance is shown.
domain::rights::UserGrid gridWith(std::vector<std::string> balanceActions) {
  domain::rights::UserGrid grid;
  grid.permissions = domain::rights::Permissions{{"party_balance", std::move(balanceActions)}};
  return grid;
}

// Amounts are in paise: -150 shows as ₹1.50. The sign does not appear in the amount; the caption
// tells who owes whom. Zero has a label of its own and no amount label at all.
TEST_F(SharedWidgets, BalanceTextNamesWhoOwesWhom) {
  const auto viewer = gridWith({"view"});
  BalanceText settled(*en, 0, false, viewer);
  EXPECT_EQ(labelText(settled, "balance-settled"), "Settled");
  EXPECT_EQ(settled.findChild<QLabel*>("balance-amount"), nullptr);

  BalanceText give(*en, -150, false, viewer);
  EXPECT_EQ(labelText(give, "balance-amount").toStdString(), "₹1.50");
  EXPECT_EQ(labelText(give, "balance-caption"), "You'll give");

  BalanceText get(*en, 12345, true, viewer);
  EXPECT_EQ(labelText(get, "balance-amount").toStdString(), "₹123.45");
  EXPECT_EQ(labelText(get, "balance-caption"), "You'll get");

  // Red and green as the theme's page shows them: #c62828 and #1b7f3b on a
  // light page, lighter shades of them that read on a dark one.
  std::vector<std::unique_ptr<QWidget>> pages;  // alive together: each page's widgets are styled anew
  for (const ui::theme::AppTheme& theme :
       {ui::theme::AppTheme::light(ui::theme::AppLook::royal), ui::theme::AppTheme::dark(ui::theme::AppLook::royal)}) {
    QWidget& page = *pages.emplace_back(std::make_unique<QWidget>());
    theme.applyTo(page);
    const auto colourOf = [&](std::int64_t paise) {
      // Made as a child of the page, which deletes it and whose style it takes over.
      QLabel* amount = (new BalanceText(*en, paise, false, viewer, &page))->findChild<QLabel*>("balance-amount");
      // Applies the style without showing the widget; before that the palette need not hold the
      // tone's colour.
      amount->ensurePolished();
      return amount->palette().color(QPalette::WindowText).rgba();
    };
    EXPECT_EQ(colourOf(-150), theme.tones().negative);
    EXPECT_EQ(colourOf(12345), theme.tones().positive);
  }
  // The loop compares with the theme's own tones and would follow a change there, so the light
  // colours are fixed here as numbers.
  EXPECT_EQ(ui::theme::AppTheme::light(ui::theme::AppLook::royal).tones().negative, 0xFFC62828u);
  EXPECT_EQ(ui::theme::AppTheme::light(ui::theme::AppLook::royal).tones().positive, 0xFF1B7F3Bu);

  // The lowest value has no positive counterpart in 64 bits, so negating it would overflow. The
  // check is that the text still begins with the currency sign and not with a minus.
  BalanceText lowest(*en, INT64_MIN, false, viewer);
  EXPECT_EQ(labelText(lowest, "balance-amount").left(1).toStdString(), "₹");
}

// The edit action alone does not include viewing. The labels exist but are hidden, and the empty
// size hint makes the widget take no room in a layout. The widget is shown first, since
// isVisible() is false for any child of a hidden parent.
TEST_F(SharedWidgets, BalanceTextShowsNothingWithoutTheViewRight) {
  BalanceText balance(*en, -150, false, gridWith({"edit"}));
  balance.show();
  EXPECT_EQ(balance.sizeHint(), QSize(0, 0));
  EXPECT_FALSE(balance.findChild<QLabel*>("balance-amount")->isVisible());
  EXPECT_FALSE(balance.findChild<QLabel*>("balance-caption")->isVisible());
  // A new grid takes effect at once on the existing widget; "full" includes viewing.
  balance.setGrid(gridWith({"full"}));
  EXPECT_TRUE(balance.findChild<QLabel*>("balance-amount")->isVisible());
  EXPECT_NE(balance.sizeHint(), QSize(0, 0));
}

// Matching ignores case and surrounding spaces and looks anywhere in the name: "s" finds Snacks
// and also Dry fruits by its last letter. A name equal to the typed text is left out, so "grocery"
// offers nothing, while empty text offers the whole list in its order.
TEST_F(SharedWidgets, CategorySuggestionsHoldTheTypedTextButAreNotIt) {
  const QStringList names{"Grocery", "Snacks", "Dry fruits"};
  const struct {
    const char* typed;
    QStringList offered;
  } rows[] = {{"grocery", {}},
              {"gro", {"Grocery"}},
              {" GRO ", {"Grocery"}},
              {"", {"Grocery", "Snacks", "Dry fruits"}},
              {"s", {"Snacks", "Dry fruits"}},
              {"tea", {}}};
  for (const auto& row : rows) EXPECT_EQ(categorySuggestions(names, row.typed), row.offered) << row.typed;
}

// Without a label of its own the field is called Category; either label gets "(optional)" added.
// The length limit is handed to the line edit.
TEST_F(SharedWidgets, CategoryFieldOffersNamesAsThePersonTypes) {
  CategoryField category(*en, {"Grocery", "Snacks"}, std::nullopt, 50);
  EXPECT_EQ(labelText(category, "category-field-label"), "Category (optional)");
  EXPECT_EQ(category.edit()->maxLength(), 50);
  CategoryField brand(*en, {}, QString("Brand"), 60);
  EXPECT_EQ(labelText(brand, "category-field-label"), "Brand (optional)");

  category.resize(600, 80);
  category.show();
  QTest::keyClicks(category.edit(), "gro");
  EXPECT_EQ(category.offered(), QStringList{"Grocery"});
  // Completes the word to "grocery", which now equals the name, so the offer disappears.
  QTest::keyClicks(category.edit(), "cery");
  EXPECT_TRUE(category.offered().isEmpty());
}

}  // namespace
}  // namespace tamvio::ui
