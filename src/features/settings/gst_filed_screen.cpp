/*
 * Lists the filed marks as cards that are kept between refreshes, and runs the dialogs that add a
 * mark or take one back. watch() follows the filings query; a change of its value, of the rights
 * or of the business leads to fill(), which computes shown_ afresh and passes it to the cards.
 * mark() and unmark() leave the cards alone: they write through the repository, and the page
 * follows the query. Both wait on a dialog, so they hold a copy of alive_ and look at it before
 * touching the screen again.
 */
#include "features/settings/gst_filed_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/settings_reads.h"
#include "features/settings/gst_filed_rules.h"
#include "features/settings/settings_parts.h"
#include "l10n/areas/settings.h"
#include "l10n/date_texts.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/day_picker.h"
#include "ui/dialog_frame.h"
#include "ui/floating_action_button.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::settings {

using ui::qtext;

namespace {
constexpr char unmarkName[] = "gst-unmark-confirm";

// A mark's card: the tick, the month and return over the day and ARN, and the undo.
class FiledCard : public ui::Card {
public:
  // The labels start empty because show() alone writes the row's words, for a new card and for a
  // kept one alike.
  FiledCard(const l10n::SettingsTexts& texts, std::function<void()> undo) {
    auto* row = new QHBoxLayout;
    row->addWidget(ui::iconLabel("check_circle", 24, "muted", nullptr), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    title_ = ui::plainLabel(std::string(), {.style = "bodyLarge", .wraps = true});
    words->addWidget(title_);
    line_ = ui::plainLabel(std::string(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    words->addWidget(line_);
    row->addLayout(words, 1);
    undo_ = new QToolButton;
    undo_->setObjectName("gst-unmark");
    ui::setGlyphIcon(undo_, "undo");
    undo_->setToolTip(qtext(texts.gstUnmark()));
    undo_->setAccessibleName(qtext(texts.gstUnmark()));
    QObject::connect(undo_, &QToolButton::clicked, this, std::move(undo));
    row->addWidget(undo_, 0, Qt::AlignVCenter);
    content()->addLayout(row);
  }
  // A kept card gets this call on refreshes too, so each text is compared first and an unchanged
  // row causes no new layout.
  void show(const FiledRow& shown, bool mayChange) {
    const QString name = qtext("gst-filed-" + shown.key);
    if (objectName() != name) setObjectName(name);
    if (title_->text() != qtext(shown.title)) title_->setText(qtext(shown.title));
    if (line_->text() != qtext(shown.line)) line_->setText(qtext(shown.line));
    undo_->setVisible(mayChange);  // a no-op when it already is
  }
  QToolButton* undo() const { return undo_; }

private:
  QLabel* title_;
  QLabel* line_;
  QToolButton* undo_;
};

}  // namespace

GstFiledScreen::GstFiledScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("gst-filed-screen");
  const l10n::SettingsTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  QScrollArea* scroll = nullptr;
  QVBoxLayout* rows = settingsPage(this, qtext(texts.gstFiledTitle()), &scroll);
  auto* hint = ui::plainLabel(texts.gstFiledHint(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  hint->setObjectName("gst-filed-hint");
  rows->addWidget(hint);
  none_ = ui::plainLabel(texts.gstFiledNone(), {.style = "bodyLarge", .wraps = true});
  none_->setObjectName("gst-filed-none");
  rows->addWidget(none_);
  // The cards have a layout of their own, so the kept rows manage nothing but cards while the hint
  // and the line for none stay outside it.
  list_ = new QWidget;
  listRows_ = new QVBoxLayout(list_);
  listRows_->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(list_);
  // The update function reads shown_.mayChange and not an argument, so shown_ must be assigned
  // before cards_->show() runs. Its cast holds because makeCard() creates nothing but FiledCard.
  cards_ = std::make_unique<ui::KeptRows<FiledRow, std::string>>(
      listRows_, [](const FiledRow& row) { return row.key; }, [this](const FiledRow& row) { return makeCard(row); },
      [this](QWidget* card, const FiledRow& row) { static_cast<FiledCard*>(card)->show(row, shown_.mayChange); });
  rows->addSpacing(88);  // room for the floating button under the last row
  rows->addStretch(1);
  add_ = new ui::FloatingActionButton("+", qtext(texts.gstMarkFiled()), this);
  add_->setObjectName("gst-mark-filed");
  connect(add_, &QPushButton::clicked, this, [this] { app::detached(mark(), ui::reportUnhandled); });
  // A new repository means a new query to follow, so this one calls watch(); the two listeners
  // below only need a redraw.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { watch(); });
  // The rights and the grid are the session's: they change without a new repository.
  rightsListening_ = context_.graph.session().changed.listen([this] { fill(); });
  sessionListening_ = context_.graph.businessChanged.listen([this] { fill(); });
  watch();
}

// A coroutine still waiting on its dialog shares this flag and finds it false after the screen is
// gone.
GstFiledScreen::~GstFiledScreen() { *alive_ = false; }

// Three conditions must hold together: the "owner" right, an open business, and leave for this
// device to write to it.
bool GstFiledScreen::mayChange() const {
  const auto business = context_.graph.activeBusiness();
  return holds(context_.graph.rights(), "owner") && business && business->canWrite;
}

// Replaces the followed query together with its listener, then draws at once from whatever value
// is there already.
void GstFiledScreen::watch() {
  filings_ = app::watched<app::LiveView<std::vector<data::local::GstFiling>>>(
      [&] {
        return std::make_shared<app::LiveView<std::vector<data::local::GstFiling>>>(
            [this] { return context_.graph.queries().settings().gstFilings(); });
      },
      filingsListening_, [this] { fill(); });
  fill();
}

void GstFiledScreen::fill() {
  // Until the query has a value the page is drawn from this empty list. It is static so that the
  // reference below can bind to it without copying the marks.
  static const std::vector<data::local::GstFiling> nothing;
  const auto& marks = filings_ && filings_->value().hasValue() ? *filings_->value().value() : nothing;
  // Assigned before the cards are shown: their update function and the undo handlers both read
  // from it.
  shown_ = filedPage(context_.texts(), marks, mayChange());
  add_->setVisible(shown_.mayChange);
  none_->setVisible(shown_.none);
  cards_->show(shown_.rows);
  // The cards are looked up only after cards_->show(), which makes those for new keys. The add
  // button holds the first place here, so the card loops start at begin() + 1.
  std::vector<QWidget*> cards{add_};
  for (const FiledRow& row : shown_.rows) cards.push_back(cards_->find(row.key));
  ui::stackInOrder({cards.begin() + 1, cards.end()});
  // Focus goes from the add button through the undo buttons in row order. It is chained anew on
  // each fill, since a card made later may belong above older ones.
  std::vector<QWidget*> controls{add_};
  for (auto it = cards.begin() + 1; it != cards.end(); ++it) controls.push_back(static_cast<FiledCard*>(*it)->undo());
  ui::chainFocus(controls);
}

QWidget* GstFiledScreen::makeCard(const FiledRow& row) {
  // The card stays while its key does; an undo takes the mark the card shows then.
  return new FiledCard(context_.texts(), [this, key = row.key] {
    // The id and month are copied into the coroutine's parameters, so a fill() during the question
    // cannot change which mark is taken back. A key no longer shown does nothing.
    for (const FiledRow& each : shown_.rows) {
      if (each.key == key) app::detached(unmark(each.id, each.month), ui::reportUnhandled);
    }
  });
}

QCoro::Task<void> GstFiledScreen::mark() {
  const auto alive = alive_;
  const std::optional<FiledMark> chosen = co_await askFiledMark(this, context_);
  // The flag is tested first, as everything below reaches through this. A dismissed dialog writes
  // nothing.
  if (!*alive || !chosen) co_return;
  try {
    context_.graph.repository()->settings().markGstFiled(chosen->arn, chosen->filedOn, chosen->period,
                                                         chosen->returnType);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Both parameters are taken by value because the coroutine outlives the click that started it, and
// with it the row they came from.
QCoro::Task<void> GstFiledScreen::unmark(std::string id, std::string month) {
  const auto alive = alive_;
  const l10n::SettingsTexts& texts = context_.texts();
  const QString title = qtext(texts.gstUnmark());
  const QString question = qtext(texts.gstUnmarkAsk(month));
  auto asking = ui::ask(
      this, {.key = unmarkName, .title = title, .text = question, .no = qtext(texts.filesCancel()), .yes = title});
  const bool yes = co_await std::move(asking);
  // Any answer but yes leaves the mark in place.
  if (!*alive || !yes) co_return;
  // A failure here reaches the application's handler of uncaught errors.
  context_.graph.repository()->settings().unmarkGstFiled(id);
}

// Builds the dialog, waits for it to close and returns the choices. The values are copied out by
// the accepted handler, so no widget is read after the wait.
QCoro::Task<std::optional<FiledMark>> askFiledMark(QWidget* screen, app::PageContext& context) {
  const l10n::SettingsTexts& texts = context.texts();
  // One value serves as the base of the month choices, the day first shown and the last day the
  // picker allows, so the three agree even if midnight passes while the dialog is open.
  const std::string today = core::BusinessDate::today(context.clock);
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "gst-mark-dialog", qtext(texts.gstMarkFiled()), &column);
  column->addWidget(ui::plainLabel(texts.gstMarkFiled(), {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.bhMonth(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  auto* month = new QComboBox;
  month->setObjectName("gst-mark-month");
  month->setAccessibleName(qtext(texts.bhMonth()));
  // Each entry shows the label and carries the period as its data: "Mar 2026" carries "2026-03".
  // The first one added, the newest month, is selected at the start.
  for (const std::string& period : filedMonthChoices(today)) {
    month->addItem(qtext(filedMonthLabel(texts.localeName(), period)), qtext(period));
  }
  column->addWidget(month);
  // The keys are the stored return types and go into the mark unchanged; only the second texts are
  // for reading.
  auto* type = new ui::SegmentedSwitch({{"gstr1", "GSTR-1"}, {"gstr3b", "GSTR-3B"}});
  type->setObjectName("gst-mark-type");
  column->addWidget(type);
  // Shared by the picker's callback and the accepted handler. Plain copies in the lambdas would
  // leave the saved day at today whatever was picked.
  auto day = std::make_shared<std::string>(today);
  auto* filedOn = ui::makeButton(qtext(texts.gstFiledOn(core::DateText::shown(*day))), "outlined",
                                     "gst-mark-filed-on");
  ui::setGlyphIcon(filedOn, "calendar_today");
  column->addWidget(filedOn, 0, Qt::AlignLeft);
  // The picker's callback may come after the dialog is gone; this pointer is then null and only
  // the shared day is written.
  QPointer<QPushButton> button(filedOn);
  QObject::connect(filedOn, &QPushButton::clicked, dialog, [&context, filedOn, day, button, today] {
    ui::pickDay(
        filedOn, context.texts().localeName(), *day, "2020-01-01", today,
        [&context, day, button](const std::string& picked) {
          // The calendar day itself: reading it as a moment and back would
          // give the day before on a computer east of India.
          *day = picked;
          if (button)
            button->setText(qtext(l10n::SettingsTexts::of(context.texts()).gstFiledOn(core::DateText::shown(picked))));
        },
        "gst-mark-picker");
  });
  const QString arnLabel = qtext(texts.gstArn() + " " + texts.optional());
  column->addWidget(ui::plainLabel(arnLabel, {.style = "labelMedium", .tone = "muted", .wraps = true}));
  auto* arn = new QLineEdit;
  arn->setObjectName("gst-mark-arn");
  arn->setAccessibleName(arnLabel);
  arn->setMaxLength(30);
  column->addWidget(arn);
  const auto buttons = ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), "gst-mark-cancel",
                                                 qtext(texts.save()), "gst-mark-save");
  const auto yes = ui::answerOf(dialog, buttons);
  // The handler captures by copy, but what it copies is the shared pointer, so it fills the same
  // object that is returned below.
  auto result = std::make_shared<FiledMark>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [=] {
    *result = FiledMark{month->currentData().toString().toStdString(), type->value().toStdString(), *day,
                        arn->text().toStdString()};
  });
  month->setFocus();
  // 420 wide, or wider where the day's button needs it (large text in Bengali);
  // then as tall as the wrapped title's lines need at this text size.
  dialog->ensurePolished();
  // The size hint is taken after polishing, so it counts the style's font and padding. With
  // margins of 24 on each side, a hint of 300 needs 348 and the width stays 420; a hint of 430
  // gives 478.
  const QMargins sides = dialog->layout()->contentsMargins();
  dialog->setFixedWidth(std::max(420, filedOn->sizeHint().width() + sides.left() + sides.right()));
  ui::fitHeight(dialog);
  co_await ui::openUntilClosed(dialog);
  if (!*yes) co_return std::nullopt;
  co_return *result;
}

}  // namespace tamvio::features::settings
