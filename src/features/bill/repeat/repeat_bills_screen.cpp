/*
 * Shows the repeat templates as a list of tiles and runs the actions in each tile's menu. The
 * constructor builds the frame and calls watch(), which listens to the live query, to repository
 * changes and to the bill maker; each of these ends in redraw(). That turns the rows into
 * RepeatTile values through repeatTiles() and hands them to KeptRows, which uses makeTile() to
 * build a card and syncTile() to fill it. A menu entry looks up its row in shownRows_ and passes
 * it to act(), which writes through the repository and does not touch the tiles itself.
 */
#include "features/bill/repeat/repeat_bills_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/session/active_business.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "l10n/areas/bill_repeat.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::repeat {
namespace {

using data::repositories::RepeatBillRow;
using ui::qtext;

// A template's card, kept while the template is listed: a click opens the
// template when the user may change it.
class RepeatTileCard : public ui::Card {
public:
  RepeatTileCard(std::function<void()> tapped, QWidget* parent) : ui::Card(parent), tapped_(std::move(tapped)) {}

  // Does nothing when the state is unchanged, as syncTile() calls this on each sync. unsetCursor()
  // gives the card its parent's cursor again instead of forcing an arrow.
  void setTappable(bool tappable) {
    if (tappable == tappable_) return;
    tappable_ = tappable;
    if (tappable) {
      setCursor(Qt::PointingHandCursor);
    } else {
      unsetCursor();
    }
  }

  // These stay null until makeTile() sets them; syncTile() then relies on all five being there.
  QLabel* party = nullptr;
  QLabel* subtitle = nullptr;
  QLabel* owed = nullptr;
  QLabel* total = nullptr;
  QToolButton* menuButton = nullptr;
  // The entries the menu was last built from. syncTile() compares them with the tile's menu and
  // rebuilds only on a difference.
  std::vector<std::pair<RepeatAction, std::string>> entries;

protected:
  // A press that is dragged off the card and released elsewhere does not count as a click, hence
  // the test against rect().
  void mouseReleaseEvent(QMouseEvent* event) override {
    ui::Card::mouseReleaseEvent(event);
    if (tappable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tapped_();
  }

private:
  std::function<void()> tapped_;
  bool tappable_ = false;
};

// texts is read only while the question is being built, before the wait, so the reference is not
// needed once the coroutine is suspended.
QCoro::Task<bool> confirmStopRepeat(QWidget* screen, const l10n::BillRepeatTexts& texts) {
  auto asking = ui::ask(screen, {.key = "delete-repeat-dialog",
                                 .title = qtext(texts.delete_()),
                                 .no = qtext(texts.repeatCancel()),
                                 .yes = qtext(texts.delete_()),
                                 .lines = {{.text = qtext(texts.deleteRepeatBillConfirm()),
                                            .name = "delete-repeat-text"}},
                                 .heading = ui::QuestionHeading::none,
                                 .noName = "delete-repeat-cancel",
                                 .yesName = "delete-repeat-confirm"});
  co_return co_await std::move(asking);
}

}  // namespace

// watch() has to come last: it may call redraw() or show an error at once, and both use body_ and
// newButton_.
RepeatBillsScreen::RepeatBillsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("repeat-bills-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* title =
      ui::plainLabel(l10n::BillRepeatTexts::of(context_.texts()).repeatBills(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("repeat-bills-title");
  column->addWidget(title);
  body_ = new ui::AsyncView(context_.texts());
  body_->setObjectName("repeat-bills-body");
  column->addWidget(body_, 1);
  // Parented to the screen and left out of the column, so it lies over the list instead of taking
  // a row of its own.
  auto* add = new ui::FloatingActionButton("+", qtext(l10n::BillRepeatTexts::of(context_.texts()).newRepeatBill()), this);
  add->setObjectName("new-repeat-bill");
  connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/repeat-bills/new"); });
  newButton_ = add;
  watch();
}

RepeatBillsScreen::~RepeatBillsScreen() = default;

// Asked afresh at each redraw() rather than stored, so a change of rights shows with the next one.
bool RepeatBillsScreen::mayChange() const {
  const auto& rights = context_.graph.editRights();
  return std::find(rights.begin(), rights.end(), "billing") != rights.end();
}

// Empty when no business is active. A template made by a named device then counts as made on
// another counter.
std::string RepeatBillsScreen::thisDevice() const {
  const auto business = context_.graph.activeBusiness();
  return business ? business->deviceId : std::string();
}

// If repeatBills() throws, no listener has been added yet, so redraw() cannot be reached through
// one while rows_ is unset. The error is shown and the first redraw() is skipped for the same
// reason.
void RepeatBillsScreen::watch() {
  try {
    rows_ = context_.graph.views().repeatBills();
    listenings_.push_back(rows_->changed.listen([this] { redraw(); }));
    listenings_.push_back(context_.graph.repositoryChanged.listen([this] {
      // The totals are keyed by party and lines only, so a repository change would not be noticed
      // by the key. They must go before redraw(), which would otherwise show the old ones.
      totals_.clear();
      redraw();
    }));
    // The refused dates are the maker's, read after each of its runs.
    if (context_.background != nullptr) {
      listenings_.push_back(context_.background->repeatMakerChanged.listen([this] {
        // The maker object itself may have been replaced: listen to the new one first, then draw
        // its owed dates.
        followMaker();
        redraw();
      }));
      followMaker();
    }
  } catch (...) {
    newButton_->setVisible(false);
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// Needs a background that is not null; both callers check it. The single slot holds the listening
// of the current maker, and an empty one when there is no maker.
void RepeatBillsScreen::followMaker() {
  const auto maker = context_.background->repeatMaker();
  makerListening_ = maker ? maker->changed.listen([this] { redraw(); }) : app::Listening();
}

// Runs on every change, so it must be repeatable. An error is tested before the value and wins
// over it; with neither, the loading state is shown. The button follows the user's rights in all
// three cases.
void RepeatBillsScreen::redraw() {
  newButton_->setVisible(mayChange());
  const auto& value = rows_->value();
  if (value.error()) return body_->showError(value.error());
  if (!value.hasValue()) return body_->showLoading();
  try {
    const std::vector<RepeatBillRow>& rows = *value.value();
    const l10n::BillRepeatTexts& texts = context_.texts();
    const auto maker = context_.background != nullptr ? context_.background->repeatMaker() : nullptr;
    const std::vector<RepeatTile> tiles =
        repeatTiles(texts, weekdayNames(texts), rows, thisDevice(), mayChange(),
                    [this](const RepeatBillRow& row) { return total(row); },
                    maker ? maker->owed() : std::vector<data::repositories::RepeatOwedDate>{});
    // Filled before the tiles are shown, so that a menu entry finds the row its tile was made
    // from.
    shownRows_.clear();
    for (const RepeatBillRow& row : rows) shownRows_.emplace(row.repeatBill.id, row);
    // list_ turns null by itself if the list is deleted, and differs from shown() after an error
    // or the loading state. In both cases a new list is made, and this must precede the next
    // lines, which use the pointers makeList() sets.
    if (!list_ || body_->shown() != list_) makeList();
    ui::setShown(empty_, rows.empty());
    tiles_->show(tiles);
    // Qt's tab order follows creation by default, so a card added later between older ones would
    // be reached out of turn without this.
    ui::chainFocusInLayout(listColumn_);
  } catch (...) {
    body_->showError(std::current_exception());
  }
}

// The order of the column matters: the hint is at index 0 and the empty state at 1, so the tiles
// start at index 2, the last argument given to KeptRows. A widget added above the tiles must raise
// that number.
void RepeatBillsScreen::makeList() {
  const l10n::BillRepeatTexts& texts = context_.texts();
  auto* content = new QWidget;
  listColumn_ = new QVBoxLayout(content);
  listColumn_->setContentsMargins(0, 0, 0, 0);
  auto* hint = ui::plainLabel(texts.repeatBillsHint(), {.style = "bodySmall", .wraps = true});
  hint->setObjectName("repeat-bills-hint");
  ui::setTone(hint, "muted");
  listColumn_->addWidget(hint);
  empty_ = new ui::EmptyState(qtext(texts.nothingYet()), "event_repeat");
  listColumn_->addWidget(empty_);
  listColumn_->addSpacing(80);  // room for the floating button
  // Takes the spare height, so that a few tiles stay at the top instead of spreading out.
  listColumn_->addStretch(1);
  // The tiles go between the empty state and the room for the button.
  tiles_ = std::make_unique<ui::KeptRows<RepeatTile, std::string>>(
      listColumn_, [](const RepeatTile& tile) { return tile.id; },
      [this](const RepeatTile& tile) { return makeTile(tile); },
      [this](QWidget* widget, const RepeatTile& tile) { syncTile(widget, tile); }, 2);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("repeat-bills-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the width of the view, so the labels wrap; with the horizontal bar
  // off, wider content could not be reached by one.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  list_ = scroll;
  body_->showData(scroll);
}

// Works out a template's total by previewing its document, once for each pair of party and lines;
// two templates alike in both share the entry. A failure is stored as well, as an empty value, so
// it is not tried again at each redraw() but only after a repository change has cleared totals_.
std::optional<std::string> RepeatBillsScreen::total(const RepeatBillRow& row) {
  const auto key = std::make_pair(row.repeatBill.partyId, row.repeatBill.lines);
  // Tests for the entry and not for its value: an empty value found here means the preview has
  // already failed.
  if (const auto found = totals_.find(key); found != totals_.end()) return found->second;
  std::optional<std::string> text;
  try {
    const auto repository = context_.graph.repository();
    const auto result = repository->documents().preview(row.repeatBill.partyId,
                                            data::repositories::DocumentCommands::templateLines(row.repeatBill.lines));
    text = core::Money(result.totalPaise).format();
  } catch (const std::exception&) {
    text.reset();  // left out of the tile
  }
  totals_[key] = text;
  return text;
}

// Sets only what depends on the id, which stays the same for the life of the card: object names
// and the edit path. The labels start empty, and their text comes from syncTile().
QWidget* RepeatBillsScreen::makeTile(const RepeatTile& tile) {
  const std::string id = tile.id;
  // The callback keeps a copy of the id, since the tile belongs to one redraw() and the card
  // outlives it.
  auto* card = new RepeatTileCard([this, id] { context_.router().push("/repeat-bills/" + id + "/edit"); }, nullptr);
  auto* line = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  card->party = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true});
  card->party->setObjectName(qtext("repeat-party-" + id));
  words->addWidget(card->party);
  card->subtitle = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  card->subtitle->setObjectName(qtext("repeat-subtitle-" + id));
  ui::setTone(card->subtitle, "muted");
  words->addWidget(card->subtitle);
  card->owed = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  card->owed->setObjectName(qtext("repeat-owed-" + id));
  ui::setTone(card->owed, "error");
  words->addWidget(card->owed);
  line->addLayout(words, 1);
  card->total = ui::plainLabel(QString(), {.style = "bodyLarge"});
  card->total->setObjectName(qtext("repeat-total-" + id));
  card->total->setStyleSheet("font-weight: 600;");
  line->addWidget(card->total, 0, Qt::AlignVCenter);
  auto* menuButton = new QToolButton;
  menuButton->setObjectName(qtext("repeat-menu-" + id));
  ui::setGlyphIcon(menuButton, "more_vert");
  // One click opens the menu, as the button has no action of its own. The style sheet below hides
  // the arrow Qt would draw beside the glyph.
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setAutoRaise(true);
  menuButton->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0; }");
  auto* menu = new QMenu(menuButton);
  menu->setObjectName(qtext("repeat-menu-list-" + id));
  menuButton->setMenu(menu);
  card->menuButton = menuButton;
  line->addWidget(menuButton, 0, Qt::AlignVCenter);
  card->content()->addLayout(line);
  return card;
}

// The cast relies on makeTile() being what builds the widgets of tiles_. The card's own name
// follows its position, so the first tile is "repeat-0" and the name changes when the order does,
// while the labels keep names made from the id.
void RepeatBillsScreen::syncTile(QWidget* widget, const RepeatTile& tile) {
  auto* card = static_cast<RepeatTileCard*>(widget);
  ui::setShownName(card, QString("repeat-%1").arg(tile.position));
  card->setTappable(tile.mayChange);
  ui::setShownText(card->party, qtext(tile.party));
  ui::setShownText(card->subtitle, qtext(tile.subtitle));
  ui::setShown(card->owed, !tile.owed.empty());
  ui::setShownText(card->owed, qtext(tile.owed));
  ui::setShown(card->total, tile.total.has_value());
  if (tile.total) ui::setShownText(card->total, qtext(*tile.total));
  ui::setShown(card->menuButton, tile.mayChange);
  // The texts are compared too, so pausing a template, which swaps the pause text for the resume
  // text, rebuilds the menu although the actions are the same.
  if (card->entries == tile.menu) return;
  // The entry that was just run may be what brought this change: freed later.
  QMenu* menu = card->menuButton->menu();
  // actions() returns the list by value, so removing entries inside the loop does not disturb it.
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    old->deleteLater();
  }
  const std::string id = tile.id;
  for (const auto& [action, text] : tile.menu) {
    QAction* entry = menu->addAction(qtext(text));
    entry->setObjectName(qtext("repeat-" + std::string(actionValue(action)) + "-" + id));
    entry->setData(qtext(std::string(actionValue(action))));
    connect(entry, &QAction::triggered, this, [this, id, action = action] {
      // Looked up at the click rather than captured, so the toggle works from the latest active
      // flag. If the template has left the list while its menu was open, the click does nothing.
      const auto found = shownRows_.find(id);
      if (found == shownRows_.end()) return;
      const RepeatBillRow row = found->second;  // the change it makes redraws the rows
      act(row, action);
    });
  }
  card->entries = tile.menu;
}

// Runs inside a Qt signal handler, where an exception must not escape; failures end in the message
// bar. After a successful write nothing is redrawn here, as the live query reports the change.
void RepeatBillsScreen::act(const RepeatBillRow& row, RepeatAction action) {
  const std::string id = row.repeatBill.id;
  try {
    switch (action) {
      case RepeatAction::edit:
        context_.router().push("/repeat-bills/" + id + "/edit");
        return;
      case RepeatAction::toggle:
        // The new state is the opposite of the one in the given row, so a stale row would set the
        // state the template already has.
        context_.graph.repository()->documents().setRepeatBillActive(id, !row.repeatBill.active);
        return;
      case RepeatAction::move: {
        // The move is written before the maker runs, so that the run finds this device as the
        // template's maker.
        context_.graph.repository()->documents().moveRepeatBill(id, thisDevice());
        // Bills already due are made on this counter at once.
        if (context_.background != nullptr) {
          if (const auto maker = context_.background->repeatMaker()) maker->run();
        }
        return;
      }
      case RepeatAction::remove:
        // The question waits for the user, so the removal goes on after act() has returned. The
        // guard is tested before this is used, because the screen may be gone by the time an error
        // arrives.
        app::detached(removeNow(id), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
          if (guard) ui::showError(this, context_.texts(), error);
        });
        return;
    }
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Takes the id by value: the coroutine outlives the caller's string. A failed delete is reported
// here, while an error from the question itself goes to the handler given in act().
QCoro::Task<void> RepeatBillsScreen::removeNow(std::string templateId) {
  QPointer<RepeatBillsScreen> guard(this);
  const bool yes = co_await confirmStopRepeat(this, context_.texts());
  // The screen may have been closed during the question, so the guard is tested before any member
  // is touched.
  if (!guard || !yes) co_return;
  try {
    context_.graph.repository()->documents().deleteRepeatBill(templateId);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::repeat
