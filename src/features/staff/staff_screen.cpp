#include "features/staff/staff_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/repository_errors.h"
#include "features/signin/sign_in_widgets.h"
#include "features/staff/staff_labels.h"
#include "features/staff/staff_rules.h"
#include "l10n/app_localizations.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/day_picker.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"

namespace tamvio::features::staff {

namespace repo = data::repositories;
using signin::qtext;

// The round badge of a member: the name's first character in white on the
// colour of the day's mark; sized from the font so it follows the text size.
class StaffAvatar : public QWidget {
public:
  explicit StaffAvatar(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(sizeHint());
  }
  QSize sizeHint() const override {
    const int side = fontMetrics().height() * 2 + 4;
    return {side, side};
  }
  void set(const QString& letter, const QColor& colour) {
    if (letter == letter_ && colour == colour_) return;
    letter_ = letter;
    colour_ = colour;
    update();
  }
  QColor colour() const { return colour_; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    // White on the status colours; on a pale not-marked circle white cannot
    // be read, so the letter takes the text colour there.
    painter.setPen(colour_.lightnessF() > 0.7 ? palette().color(QPalette::WindowText) : QColor(Qt::white));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(rect(), Qt::AlignCenter, letter_);
  }

private:
  QString letter_;
  QColor colour_;
};

// One member's card: avatar, name, the day's subtitle, a chevron, and the
// four chips. Updated in place from each new row.
class StaffCard : public ui::TapCard {
public:
  using Mark = std::function<void(const std::string& status)>;

  StaffCard(const l10n::AppLocalizations& texts, const std::string& id, std::function<void()> open, Mark mark)
      : ui::TapCard(std::move(open)) {
    setObjectName(qtext("staff-card-" + id));
    auto* line = new QHBoxLayout;
    avatar_ = new StaffAvatar;
    avatar_->setObjectName(qtext("staff-avatar-" + id));
    line->addWidget(avatar_, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    name_ = signin::textLabel({}, "titleMedium");
    name_->setObjectName(qtext("staff-name-" + id));
    words->addWidget(name_);
    subtitle_ = signin::textLabel({}, "bodySmall");
    subtitle_->setObjectName(qtext("staff-subtitle-" + id));
    ui::setTone(subtitle_, "muted");
    words->addWidget(subtitle_);
    line->addLayout(words, 1);
    line->addWidget(ui::iconLabel("chevron_right", 24, "outline", this), 0, Qt::AlignVCenter);
    content()->addLayout(line);
    // The chips wrap onto a second row where the card is narrow.
    auto* chipBox = new QWidget;
    auto* chips = new ui::FlowLayout(chipBox, 8, ui::FlowRows::fromLeft);
    for (const std::string_view status : kStatuses) {
      auto* chip = signin::makeButton(qtext(statusLabel(texts, status)), "chip", nullptr);
      chip->setObjectName(qtext("mark-" + std::string(status) + "-" + id));
      chip->setProperty("status", qtext(std::string(status)));  // its tint comes from the list's sheet
      chip->setCheckable(true);
      // A tap marks, the chosen chip included; the check follows the record.
      connect(chip, &QPushButton::clicked, this, [this, chip, mark, status = std::string(status)] {
        chip->setChecked(status == status_);
        mark(status);
      });
      chips->addWidget(chip);
      chips_.push_back(chip);
    }
    content()->addWidget(chipBox);
  }

  void present(const l10n::AppLocalizations& texts, const repo::StaffDayRow& row, int weekday) {
    const QString name = qtext(row.staff.name);
    if (name_->text() != name) name_->setText(name);
    const std::optional<std::string> status =
        row.attendance ? std::optional(row.attendance->status) : std::optional<std::string>();
    avatar_->set(name.left(1).toUpper(), statusColor(palette(), status));
    const auto subtitle = cardSubtitle(texts, row, weekday);
    const QString subtitleText = subtitle ? qtext(*subtitle) : QString();
    if (subtitle_->text() != subtitleText) subtitle_->setText(subtitleText);
    subtitle_->setVisible(subtitle.has_value());
    status_ = status.value_or("");
    // Only the check changes: the tint is a rule of the list's sheet, so a
    // mark repaints the chip without restyling it or laying out the list.
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
      const bool on = kStatuses[i] == status_;
      if (chips_[i]->isChecked() != on) chips_[i]->setChecked(on);
    }
  }

private:
  StaffAvatar* avatar_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* subtitle_ = nullptr;
  std::vector<QPushButton*> chips_;
  std::string status_;
};

StaffScreen::StaffScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), today_(core::BusinessDate::today(context.clock)), day_(today_) {
  setObjectName("staff-screen");
  new ui::MessageBarHost(this);
  const auto& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  auto* title = signin::textLabel(qtext(texts.rightAttendance()), "titleLarge");
  title->setObjectName("staff-title");
  column->addWidget(title);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  previous_ = signin::iconButton("chevron_left", "staff-previous-day");
  previous_->setToolTip(qtext(texts.staffPreviousDay()));
  dayButton_ = signin::makeButton({}, "text", "staff-day");
  dayButton_->setIcon(ui::glyphIcon("calendar_today", dayButton_->palette().color(QPalette::ButtonText)));
  next_ = signin::iconButton("chevron_right", "staff-next-day");
  next_->setToolTip(qtext(texts.staffNextDay()));
  bar->addWidget(previous_);
  bar->addWidget(dayButton_, 1);
  bar->addWidget(next_);
  auto* barBox = new QWidget;
  barBox->setLayout(bar);
  column->addWidget(new ui::Narrow(barBox, 640));
  connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { move(1); });
  connect(dayButton_, &QPushButton::clicked, this, [this] { pick(); });

  body_ = new ui::AsyncView(texts);
  body_->setObjectName("staff-body");
  column->addWidget(body_, 1);
  auto* add = new ui::FloatingActionButton("+", qtext(texts.addStaff()), this);
  add->setObjectName("add-staff");
  connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/staff/new"); });
  showDay(day_);
}

StaffScreen::~StaffScreen() { *alive_ = false; }

void StaffScreen::move(int days) { showDay(addDays(day_, days)); }

void StaffScreen::pick() {
  QPointer<StaffScreen> self(this);
  ui::pickDay(
      dayButton_, context_.texts().localeName(), day_, "2020-01-01", today_,
      [self](const std::string& picked) {
        if (self) self->showDay(picked);
      },
      "staff-day-picker");
}

void StaffScreen::showDay(std::string day) {
  day_ = std::min(std::move(day), today_);  // never after today
  dayButton_->setText(qtext(dayButtonText(context_.texts(), day_, today_)));
  next_->setEnabled(day_ < today_);
  shown_.clear();  // another weekday: every card is shown afresh
  try {
    rows_ = context_.graph.views().staffDay(day_);
    listening_ = rows_->changed.listen([this] { redraw(); });
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// The tint of a chosen chip, one rule per status for every card at once:
// its status's colour at 25 %.
static QString chipTints(const QPalette& palette) {
  QString sheet;
  for (const std::string_view status : kStatuses) {
    const QColor tint = statusColor(palette, status);
    sheet += QString("QPushButton[kind=\"chip\"][status=\"%1\"]:checked { background: rgba(%2, %3, %4, 25%); }\n")
                 .arg(qtext(std::string(status)))
                 .arg(tint.red())
                 .arg(tint.green())
                 .arg(tint.blue());
  }
  return sheet;
}

QWidget* StaffScreen::makeList() {
  auto* content = new QWidget;
  content->setStyleSheet(chipTints(palette()));
  cards_ = new QVBoxLayout(content);
  cards_->setContentsMargins(0, 0, 0, 0);
  markRest_ = signin::makeButton(qtext(context_.texts().markRestPresent()), "text", "mark-rest");
  markRest_->setIcon(ui::glyphIcon("done_all", markRest_->palette().color(QPalette::ButtonText)));
  connect(markRest_, &QPushButton::clicked, this, [this] {
    app::detached(markRest(), signin::reportUnhandled);
  });
  cards_->addWidget(markRest_, 0, Qt::AlignRight);
  cards_->addSpacing(80);  // room for the floating button
  cards_->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("staff-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  return scroll;
}

void StaffScreen::redraw() {
  const auto& value = rows_->value();
  if (value.error()) {
    list_ = nullptr;
    cardsById_.clear();
    return body_->showError(value.error());
  }
  if (!value.hasValue()) {
    if (list_ == nullptr) body_->showLoading();
    return;
  }
  const auto& texts = context_.texts();
  const auto& rows = *value.value();
  if (rows.empty()) {
    list_ = nullptr;
    cardsById_.clear();
    shown_.clear();
    body_->showData(new ui::EmptyState(qtext(texts.noStaffYet()), "badge"));
    return;
  }
  if (list_ == nullptr || body_->shown() != list_) {
    cardsById_.clear();
    shown_.clear();
    list_ = makeList();
    body_->showData(list_);
  }
  const int weekday = weekdayOf(day_);
  const bool sameMembers =
      cardsById_.size() == rows.size() && std::equal(rows.begin(), rows.end(), shown_.begin(), shown_.end(),
                                                     [](const repo::StaffDayRow& now, const repo::StaffDayRow& was) {
                                                       return now.staff.id == was.staff.id;
                                                     });
  if (sameMembers) {
    // The usual change, a mark: the same members in the same order, and only
    // the cards whose row changed are touched.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!(rows[i] == shown_[i])) cardsById_.at(rows[i].staff.id)->present(texts, rows[i], weekday);
    }
  } else {
    placeCards(rows, weekday);
  }
  shown_ = rows;
  markRest_->setVisible(!restToMark(rows, weekday).empty());
}

// Members came, went or moved: cards of members no longer listed go, the
// others are kept, put in list order and shown afresh where their row changed.
void StaffScreen::placeCards(const std::vector<repo::StaffDayRow>& rows, int weekday) {
  const auto& texts = context_.texts();
  std::map<std::string, const repo::StaffDayRow*> before;
  for (const auto& row : shown_) before.emplace(row.staff.id, &row);
  std::map<std::string, StaffCard*> kept;
  for (const auto& row : rows) {
    if (auto found = cardsById_.find(row.staff.id); found != cardsById_.end()) {
      kept.emplace(row.staff.id, found->second);
      cardsById_.erase(found);
    }
  }
  for (auto& [id, card] : cardsById_) card->deleteLater();
  cardsById_ = std::move(kept);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    StaffCard*& card = cardsById_[row.staff.id];
    const bool fresh = card == nullptr;
    if (fresh) {
      const std::string id = row.staff.id;
      card = new StaffCard(
          texts, id, [this, id] { context_.router().push("/staff/" + id); },
          [this, id](const std::string& status) { mark(id, status); });
    }
    // Index 0 is "Mark the rest present": the cards follow it in list order.
    const int at = static_cast<int>(i) + 1;
    QLayoutItem* there = cards_->itemAt(at);
    if (there == nullptr || there->widget() != card) cards_->insertWidget(at, card);
    const auto was = before.find(row.staff.id);
    if (fresh || was == before.end() || !(*was->second == row)) card->present(texts, row, weekday);
  }
}

void StaffScreen::mark(const std::string& staffId, const std::string& status) {
  try {
    context_.graph.repository()->markDay(staffId, day_, repo::DayMarks{.status = status});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<void> StaffScreen::markRest() {
  const auto alive = alive_;
  const std::string day = day_;
  const std::vector<std::string> ids = restToMark(shown_, weekdayOf(day));
  if (markRest_) markRest_->setEnabled(false);
  bool refusedShown = false;
  for (const std::string& id : ids) {
    // A member marked by a tap meanwhile keeps that mark.
    const bool markedMeanwhile = std::any_of(shown_.begin(), shown_.end(), [&id](const repo::StaffDayRow& row) {
      return row.staff.id == id && row.attendance;
    });
    if (!markedMeanwhile && day == day_) {
      try {
        context_.graph.repository()->markDay(id, day, repo::DayMarks{.status = std::string("present")});
      } catch (const repo::ReadOnlyDevice&) {
        // Refused for every member alike: said once, and no member after is tried.
        ui::showError(this, context_.texts(), std::current_exception());
        break;
      } catch (const repo::PeriodClosed&) {
        ui::showError(this, context_.texts(), std::current_exception());
        break;
      } catch (const repo::NotAllowed&) {
        // Without the right only the user's own member may be marked: the others are refused alike.
        if (!refusedShown) ui::showError(this, context_.texts(), std::current_exception());
        refusedShown = true;
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
      }
    }
    // Lets the list redraw the mark before the next.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!*alive) co_return;
  }
  if (markRest_) markRest_->setEnabled(true);
}

}  // namespace tamvio::features::staff
