/*
 * Shows up to which day the books are closed and moves or lifts that day. The business record
 * arrives through a live view, and fill() redraws the page from it, from the day picked and from
 * the user's rights. The buttons work on the day that shown() gives at the click; set() asks the
 * user, then writes through the current repository, and the new state comes back by the live view.
 * watch() takes that view afresh for each new repository and must first run when the widgets
 * exist, since it ends in fill().
 */
#include "features/settings/close_year_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/close_year_rules.h"
#include "features/settings/settings_parts.h"
#include "l10n/areas/settings.h"
#include "l10n/date_texts.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::settings {

using ui::qtext;

namespace {

constexpr char confirmName[] = "close-year-confirm";

// A row of the page that is pressed as a whole: an icon, a title with a line
// under it and an icon at the end, drawn on a flat button.
// As tall as its row of labels needs at its width (a push button asks only its text otherwise).
class RowButton : public QPushButton {
public:
  QSize sizeHint() const override { return layout() != nullptr ? layout()->sizeHint() : QPushButton::sizeHint(); }
  // A least width of 0 lets the page narrow the row freely, while the height stays what the labels
  // need at the present width.
  QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }
  bool hasHeightForWidth() const override { return layout() != nullptr; }
  int heightForWidth(int width) const override {
    return layout() != nullptr ? layout()->heightForWidth(width) : QPushButton::heightForWidth(width);
  }
};

// The caller gets the label under the title back through line, to name it and set its text. The
// button has no text of its own, the title being a child label, so the accessible name is set by
// hand.
QPushButton* rowButton(const char* name, const QString& icon, const QString& title, const QString& endIcon,
                       QLabel** line) {
  auto* button = new RowButton;
  button->setObjectName(name);
  button->setProperty("kind", "text");
  button->setAccessibleName(title);
  button->setMinimumHeight(56);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  button->setSizePolicy(policy);
  auto* row = iconRow(icon, title, line);
  row->addWidget(ui::iconLabel(endIcon, 20, "muted", nullptr));
  button->setLayout(row);
  return button;
}

}  // namespace

CloseYearScreen::CloseYearScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("close-year-screen");
  const l10n::SettingsTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  QScrollArea* scroll = nullptr;
  QVBoxLayout* outer = nullptr;
  QVBoxLayout* rows = settingsPage(this, qtext(texts.closeYearTitle()), &scroll, &outer);
  scroll_ = scroll;
  loading_ = new ui::BusyIndicator;
  loading_->setObjectName("close-year-loading");
  // Put into the outer column and not among the rows: fill() hides the scroll area while this is
  // shown, and would hide it too if it lay inside.
  outer->insertWidget(1, loading_, 0, Qt::AlignCenter);

  auto* status = new QHBoxLayout;
  statusIcon_ = ui::iconLabel("lock_open", 28, "", nullptr);
  status->addWidget(statusIcon_, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  statusTitle_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true});
  statusTitle_->setObjectName("close-year-status");
  statusLine_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  statusLine_->setObjectName("close-year-status-hint");
  words->addWidget(statusTitle_);
  words->addWidget(statusLine_);
  status->addLayout(words, 1);
  rows->addLayout(status);

  day_ = rowButton("close-year-day", "calendar_today", qtext(texts.closeYearUpTo()), "edit_calendar", &dayLine_);
  dayLine_->setObjectName("close-year-shown-day");
  rows->addWidget(day_);
  connect(day_, &QPushButton::clicked, this, [this] { pick(); });

  QLabel* yearEndLine = nullptr;
  yearEnd_ = rowButton("close-year-year-end", "menu_book", qtext(texts.rYearEnd()), "chevron_right", &yearEndLine);
  yearEndLine->setText(qtext(texts.rYearEndHint()));
  rows->addWidget(yearEnd_);
  connect(yearEnd_, &QPushButton::clicked, this, [this] {
    // Read at the click, so a day picked since then counts. With 2024-03-31 shown, the summary
    // opens from 2023-04-01 to 2024-03-31.
    const std::string day = shown();
    context_.router().push("/reports/year-end?from=" + yearStart(day) + "&to=" + day);
  });

  auto* buttons = new QWidget;
  auto* flow = new ui::FlowLayout(buttons, 12, ui::FlowRows::fromLeft);
  close_ = ui::makeButton(qtext(texts.closeYearButton()), "filled", "close-year-close");
  ui::setGlyphIcon(close_, "lock");
  reopen_ = ui::makeButton(qtext(texts.closeYearReopen()), "outlined", "close-year-reopen");
  ui::setGlyphIcon(reopen_, "lock_open");
  flow->addWidget(close_);
  flow->addWidget(reopen_);
  rows->addWidget(buttons);
  rows->addStretch(1);
  connect(close_, &QPushButton::clicked, this, [this] { app::detached(set(shown()), ui::reportUnhandled); });
  connect(reopen_, &QPushButton::clicked, this,
          [this] { app::detached(set(std::nullopt), ui::reportUnhandled); });

  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { watch(); });
  // The rights and the grid are the session's: they change without a new repository.
  rightsListening_ = context_.graph.session().changed.listen([this] { fill(); });
  watch();
}

// set() may still be waiting for an answer; its own copy of the pointer tells it that the page is
// gone.
CloseYearScreen::~CloseYearScreen() { *alive_ = false; }

// fill() also runs at once, without waiting for the first change: a view that has no value yet
// must bring the busy sign up in place of the rows.
void CloseYearScreen::watch() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { fill(); });
  fill();
}

// None stands for open books as well as for a record that is not there yet, so fill() checks the
// loading by itself before it calls the books open.
std::optional<std::string> CloseYearScreen::stored() const {
  if (!business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) return std::nullopt;
  return (*business_->value().value())->booksClosedUntil;
}

// The day picked here wins over the stored one, and that over the last finished year. With nothing
// picked or stored, 2024-05-10 gives 2024-03-31 and 2024-02-10 gives 2023-03-31.
std::string CloseYearScreen::shown() const {
  if (chosen_) return *chosen_;
  if (const auto day = stored()) return *day;
  return lastYearEnd(core::BusinessDate::today(context_.clock));
}

QString CloseYearScreen::show(const std::string& day) const {
  return qtext(l10n::DateTexts(context_.texts().localeName())
                   .format(l10n::DatePattern::yearMonthDay, core::DateText::parse(day)));
}

void CloseYearScreen::fill() {
  const l10n::SettingsTexts& texts = context_.texts();
  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  loading_->setVisible(!loaded);
  scroll_->setVisible(loaded);
  if (!loaded) return;
  const auto closed = stored();
  statusIcon_->setText(closed ? "lock" : "lock_open");
  statusTitle_->setText(closed ? qtext(texts.closeYearClosed(show(*closed).toStdString()))
                               : qtext(texts.closeYearOpen()));
  statusLine_->setText(qtext(closed ? texts.closeYearClosedHint() : texts.closeYearHint()));
  const std::string day = shown();
  dayLine_->setText(show(day));
  yearEnd_->setVisible(holds(context_.graph.rights(), "reports"));
  // Closing is offered only where it would change something. Books closed up to 2024-03-31 with
  // that day shown leave just the reopen button; picking 2024-06-30 brings the close button back
  // beside it. Open books show the close button alone.
  close_->setVisible(!closed || *closed != day);
  reopen_->setVisible(closed.has_value());
}

// A pick changes only the page; the record stays as it is until the close button is pressed and
// confirmed. The choice runs from 2020-01-01 to today, and the picker may answer after the page is
// gone, hence the guarded pointer.
void CloseYearScreen::pick() {
  QPointer<CloseYearScreen> self(this);
  ui::pickDay(
      day_, context_.texts().localeName(), shown(), "2020-01-01", core::BusinessDate::today(context_.clock),
      [self](const std::string& picked) {
        if (!self) return;
        self->chosen_ = picked;
        self->fill();
      },
      "close-year-picker");
}

// A day closes the books up to it, none reopens them. The day is taken by value, so the one named
// in the question is the one written, even if another is picked meanwhile.
QCoro::Task<void> CloseYearScreen::set(std::optional<std::string> day) {
  const auto alive = alive_;
  const l10n::SettingsTexts& texts = context_.texts();
  const bool closing = day.has_value();
  const QString title = closing ? qtext(texts.closeYearConfirmTitle(show(*day).toStdString()))
                                : qtext(texts.closeYearReopen());
  const QString question = qtext(closing ? texts.closeYearConfirm() : texts.closeYearReopenAsk());
  const QString confirm = qtext(closing ? texts.closeYearButton() : texts.closeYearReopen());
  auto asking = ui::ask(
      this, {.key = confirmName, .title = title, .text = question, .no = qtext(texts.filesCancel()), .yes = confirm});
  // The task is held in a variable first, because GCC 12 mishandles temporaries inside a co_await.
  const bool yes = co_await std::move(asking);
  // The flag is tested before any member is touched: after the wait this object may no longer
  // exist, while the copied pointer still does.
  if (!*alive || !yes) co_return;
  try {
    // The repository is fetched only now, after the wait, so the write goes to the one in use at
    // this moment. If it throws, the failure is shown and the message of success is skipped.
    context_.graph.repository()->settings().closeBooks(day);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  ui::showMessage(this, context_.texts(),
                  closing ? qtext(l10n::SettingsTexts::of(context_.texts()).closeYearDone(show(*day).toStdString()))
                          : qtext(l10n::SettingsTexts::of(context_.texts()).closeYearReopened()));
}

}  // namespace tamvio::features::settings
