/*
 * Shows one member's month: the attendance calendar, the salary figures and the money given, with
 * actions on each. showMonth() chooses the month and listens to its live view; each change leads
 * to redraw(), which fills the widgets that makeContent() built and keeps the value in current_
 * for the salary dialog and the slip. The actions are coroutines started through run(), which
 * shows their failures. They write to the repository without touching the widgets, so new figures
 * reach the page only through redraw().
 */
#include "features/staff/staff_member_screen.h"

#include <array>

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/money.h"
#include "data/documents/document_pdfs.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/staff_commands.h"
#include "data/session/active_business.h"
#include "domain/rights/held_rights.h"
#include "features/common/sharing/save_or_share.h"
#include "features/staff/month_calendar.h"
#include "features/staff/salary_dialogs.h"
#include "features/staff/staff_labels.h"
#include "features/staff/staff_rules.h"
#include "l10n/areas/staff.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/bottom_sheet.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::staff {
namespace {

namespace repo = data::repositories;
using ui::qtext;
using ui::setShownText;

// A row of a label at the left and an amount at the right.
QWidget* amountRow(const QString& label, QLabel** amount, const char* name, const char* style = "bodyLarge",
                   QLabel** labelOut = nullptr) {
  // The labels belong to the row. The amount, and on request the label at the left, are handed out
  // through the pointers so that redraw() can set their texts later.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* words = ui::plainLabel(label, {.style = style, .wraps = true});
  words->setObjectName(QString(name) + "-label");
  line->addWidget(words, 1);
  *amount = ui::plainLabel(QString(), {.style = style, .wraps = true});
  (*amount)->setObjectName(name);
  (*amount)->setWordWrap(false);
  line->addWidget(*amount, 0, Qt::AlignRight | Qt::AlignVCenter);
  if (labelOut != nullptr) *labelOut = words;
  return row;
}

// A dot of the status colour, for the rows of the mark-day sheet.
QIcon dot(const QColor& colour, int side) {
  QPixmap picture(side, side);
  // A new pixmap has undefined content, so it is cleared first; the corners around the circle then
  // stay transparent.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(0, 0, side, side);
  return QIcon(picture);
}

// The mark-day sheet: the date, then the four statuses; the day's mark is selected.
QCoro::Task<std::optional<std::string>> askStatus(QWidget* page, const l10n::StaffTexts& texts,
                                                  const std::string& date, const std::optional<std::string>& current) {
  // Completes when the sheet closes. The result is empty if it was closed without a choice, and
  // markDay() then writes nothing.
  auto* sheet = new ui::BottomSheet(page->window());
  sheet->setObjectName("mark-day-sheet");
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  auto* title = ui::plainLabel(core::DateText::shown(date), {.style = "titleMedium", .wraps = true});
  title->setObjectName("mark-day-date");
  sheet->content()->addWidget(title);
  // Shared by this coroutine and the rows' handlers. The sheet deletes itself on close, so the
  // choice has to live outside it to be read afterwards.
  auto chosen = std::make_shared<std::optional<std::string>>();
  QPushButton* first = nullptr;
  for (const std::string_view status : kStatuses) {
    auto* row = ui::makeButton(qtext(statusLabel(texts, status)), "text", nullptr);
    row->setObjectName(qtext("mark-day-" + std::string(status)));
    row->setIcon(dot(statusColor(page->palette(), status), 20));
    row->setStyleSheet("text-align: left;");
    const bool selected = current == status;
    row->setProperty("kind", selected ? "outlined" : "text");
    row->setProperty("selected", selected);
    // Ends as the row of the day's mark, or as the first row when the day has none. For "absent"
    // it starts as "present", stays there past "half_day", moves to "absent" and is not replaced
    // by "leave".
    if (selected || first == nullptr) first = row;
    QObject::connect(row, &QPushButton::clicked, sheet, [sheet, chosen, status = std::string(status)] {
      *chosen = status;
      sheet->accept();
    });
    sheet->content()->addWidget(row);
  }
  if (first != nullptr) first->setFocus();
  co_await ui::openUntilClosed(sheet);
  co_return *chosen;
}

// A payment of the list: its title, up to three lines under it, the amount
// and the cancel button, set in place from its row.
class PaymentLine : public QWidget {
public:
  // Sets only what stays fixed for a payment, such as the object names made from its id. The
  // texts, the strike-out and the visible parts come from showRow(), so a line made here is blank
  // until that runs.
  PaymentLine(const PaymentRow& row, const l10n::StaffTexts& texts, std::function<void()> cancel) {
    setObjectName(qtext("payment-" + row.id));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    title_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
    title_->setObjectName(qtext("payment-title-" + row.id));
    words->addWidget(title_);
    // All the detail labels are made now and hidden, so a later row with more lines needs no new
    // widgets.
    for (std::size_t i = 0; i < details_.size(); ++i) {
      details_[i] = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
      details_[i]->setObjectName(qtext("payment-line-" + std::to_string(i) + "-" + row.id));
      ui::setTone(details_[i], "muted");
      details_[i]->hide();
      words->addWidget(details_[i]);
    }
    line->addLayout(words, 1);
    amount_ = ui::plainLabel(QString(), {.style = "bodyLarge"});
    amount_->setObjectName(qtext("payment-amount-" + row.id));
    line->addWidget(amount_, 0, Qt::AlignVCenter);
    cancel_ = ui::iconButton("block", nullptr);
    cancel_->setObjectName(qtext("cancel-payment-" + row.id));
    cancel_->setToolTip(qtext(texts.cancelPayment()));
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, std::move(cancel));
    line->addWidget(cancel_, 0, Qt::AlignVCenter);
  }

  // May be called again and again on the same line, so it also undoes what an earlier row set: it
  // hides spare labels and takes the strike-out away.
  void showRow(const PaymentRow& row) {
    setShownText(title_, qtext(row.title));
    for (std::size_t i = 0; i < details_.size(); ++i) {
      // A row with two lines fills and shows labels 0 and 1 and hides label 2.
      const bool shown = i < row.lines.size();
      if (shown) setShownText(details_[i], qtext(row.lines[i]));
      details_[i]->setVisible(shown);
    }
    setShownText(amount_, qtext(row.amount));
    for (QLabel* struck : {title_, amount_}) {
      // The font is replaced only when the strike-out really changes, which spares the label a
      // needless new layout on each redraw.
      if (struck->font().strikeOut() == row.cancelled) continue;
      QFont font = struck->font();
      font.setStrikeOut(row.cancelled);
      struck->setFont(font);
    }
    cancel_->setVisible(row.cancellable);
  }
  // For redraw(), which puts the buttons into the focus order.
  QPushButton* cancelButton() const { return cancel_; }

private:
  QLabel* title_;
  std::array<QLabel*, 3> details_{};
  QLabel* amount_;
  QPushButton* cancel_;
};

}  // namespace

// The day is read once, here. Its month is the one shown first and also the latest that
// showMonth() allows.
StaffMemberScreen::StaffMemberScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)), today_(core::BusinessDate::today(context.clock)),
      month_(today_.substr(0, 7)), dates_(context.texts().localeName()) {
  setObjectName("staff-member-screen");
  new ui::MessageBarHost(this);
  const l10n::StaffTexts& texts = context_.texts();
  auto* actions = new QWidget;
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  slip_ = ui::iconButton("description", "salary-slip");
  slip_->setToolTip(qtext(texts.salarySlip()));
  edit_ = ui::iconButton("edit", "edit-staff");
  edit_->setToolTip(qtext(texts.edit()));
  actionRow->addWidget(slip_);
  actionRow->addWidget(edit_);
  connect(slip_, &QPushButton::clicked, this, [this] { run([this] { return salarySlip(); }); });
  connect(edit_, &QPushButton::clicked, this, [this] { context_.router().push("/staff/" + id_ + "/edit"); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* bar = ui::appBar(qtext(texts.staff()), [this] {
    if (!context_.router().back()) context_.router().go("/staff");
  }, actions);
  // The title label is made by the app bar, so it is looked up by its object name; redraw() writes
  // the member's name into it.
  title_ = bar->findChild<QLabel*>("app-bar-title");
  column->addWidget(bar);
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("staff-member-body");
  column->addWidget(body_, 1);
  // mayChange() reads the business and the rights from the graph, so the page is also redrawn when
  // the repository changes and not only when the month does.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  showMonth(month_);
}

// The actions wait for dialogs and keep their own pointer to this flag, which tells them
// afterwards that the screen is gone.
StaffMemberScreen::~StaffMemberScreen() { *alive_ = false; }

// Needs all three: an active business, write access to it and the edit right "attendance". The
// result decides whether the edit button shows and is passed on to the calendar and the month's
// figures.
bool StaffMemberScreen::mayChange() const {
  const auto business = context_.graph.activeBusiness();
  return business != nullptr && business->canWrite &&
         domain::rights::holdsRight(context_.graph.editRights(), "attendance");
}

// The page stays as it is from month to month (the month buttons keep the
// keys); only what it shows follows the month's live view.
void StaffMemberScreen::showMonth(std::string month) {
  // Keys of the form "yyyy-MM" sort as text in date order, so the smaller one caps the month at
  // the present: in March 2025 "2025-04" becomes "2025-03".
  month_ = std::min(std::move(month), today_.substr(0, 7));
  try {
    view_ = context_.graph.views().staffMonth({id_, month_});
    listening_ = view_->changed.listen([this] { redraw(); });
  } catch (...) {
    // The error takes the place of the content. With the pointers at null, the next good value
    // makes redraw() build new content.
    content_ = nullptr;
    calendar_ = nullptr;
    body_->showError(std::current_exception());
    return;
  }
  // The view may already hold a value, and the listener reports only later changes, so the first
  // drawing is done here.
  redraw();
}

// Starts an action without waiting for it. Whatever the action throws, before or after its dialog,
// ends in the handler below and is shown on the page.
void StaffMemberScreen::run(std::function<QCoro::Task<void>()> action) {
  // An action can fail after the page is closed; the guarded pointer is null then and nothing is
  // shown.
  QPointer<StaffMemberScreen> self(this);
  app::detached(
      [](std::function<QCoro::Task<void>()> act) -> QCoro::Task<void> { co_await act(); }(std::move(action)),
      [self](std::exception_ptr failure) {
        if (self) ui::showError(self, self->context_.texts(), failure);
      });
}

// Builds the widgets once, mostly without texts, and connects them; redraw() fills them. The
// handlers read month_ when they are clicked, so the same buttons serve whatever month is on show.
QWidget* StaffMemberScreen::makeContent() {
  const l10n::StaffTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 24);
  column->setSpacing(12);

  auto* switcher = new QHBoxLayout;
  auto* previous = ui::iconButton("chevron_left", "month-previous");
  previous->setToolTip(qtext(texts.staffPreviousMonth()));
  monthLabel_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true});
  monthLabel_->setObjectName("month-label");
  monthLabel_->setAlignment(Qt::AlignCenter);
  nextMonth_ = ui::iconButton("chevron_right", "month-next");
  nextMonth_->setToolTip(qtext(texts.staffNextMonth()));
  switcher->addWidget(previous);
  switcher->addWidget(monthLabel_, 1);
  switcher->addWidget(nextMonth_);
  column->addLayout(switcher);
  connect(previous, &QPushButton::clicked, this, [this] { showMonth(shiftMonth(month_, -1)); });
  // A step past the present month is cut back by showMonth(); redraw() also disables the button
  // when the figures allow no next month.
  connect(nextMonth_, &QPushButton::clicked, this, [this] { showMonth(shiftMonth(month_, 1)); });

  std::vector<std::string> heads;
  // Cut as a QString, so two characters are kept and not two bytes, which would split letters
  // outside ASCII. "Monday" gives "Mo".
  for (int day = 1; day <= 7; ++day) heads.push_back(qtext(weekdayName(texts, day)).left(2).toStdString());
  calendar_ = new MonthCalendar(std::move(heads), [this](const DayCell& cell) {
    // The cell is only lent for the call, while the action goes on until the sheet is closed, so
    // the date and status are copied.
    run([this, date = cell.date, status = cell.status] { return markDay(date, status); });
  });
  calendar_->setObjectName("staff-calendar");
  column->addWidget(calendar_);
  summary_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  summary_->setObjectName("days-summary");
  column->addWidget(summary_);

  auto* card = new ui::Card;
  card->setObjectName("salary-card");
  // This row also hands out its left label, whose text comes with the figures; the other rows have
  // fixed labels.
  card->content()->addWidget(amountRow({}, &earned_, "salary-earned", "bodyLarge", &earnedLabel_));
  paidRow_ = amountRow(qtext(texts.salaryPaid()), &paid_, "salary-paid");
  card->content()->addWidget(paidRow_);
  advanceRow_ = amountRow(qtext(texts.advanceLeft()), &advance_, "salary-advance");
  card->content()->addWidget(advanceRow_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  card->content()->addWidget(line);
  card->content()->addWidget(amountRow(qtext(texts.toPay()), &due_, "salary-due", "titleLarge"));
  column->addWidget(card);

  actions_ = new QWidget;
  auto* buttons = new QHBoxLayout(actions_);
  buttons->setContentsMargins(0, 0, 0, 0);
  pay_ = ui::makeButton(qtext(texts.paySalary()), nullptr, "pay-salary");
  advanceButton_ = ui::makeButton(qtext(texts.giveAdvance()), "outlined", "give-advance");
  buttons->addWidget(pay_, 1);
  buttons->addWidget(advanceButton_, 1);
  column->addWidget(actions_);
  connect(pay_, &QPushButton::clicked, this, [this] { run([this] { return paySalary(); }); });
  connect(advanceButton_, &QPushButton::clicked, this, [this] { run([this] { return giveAdvance(); }); });

  auto* heading = ui::plainLabel(texts.moneyGiven(), {.style = "titleMedium", .wraps = true});
  heading->setObjectName("money-given");
  column->addWidget(heading);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  noPayments_ = ui::plainLabel(texts.nothingYet(), {.style = "bodyMedium", .wraps = true});
  noPayments_->setObjectName("no-payments");
  ui::setTone(noPayments_, "muted");
  rows->addWidget(noPayments_);
  // Lines are matched to payments by id. One function makes the line for a new id, the other sets
  // its texts from the row, so a payment that changes keeps its widget.
  payments_ = std::make_unique<ui::KeptRows<PaymentRow, std::string>>(
      rows, [](const PaymentRow& row) { return row.id; },
      [this](const PaymentRow& row) -> QWidget* {
        // The id is copied, because the button's handler lives on after the row passed in here.
        return new PaymentLine(row, context_.texts(), [this, id = row.id] {
          run([this, id] { return cancelPayment(id); });
        });
      },
      [](QWidget* line, const PaymentRow& row) { static_cast<PaymentLine*>(line)->showRow(row); }, 1);
  column->addWidget(list);
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName("staff-member-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  return scroll;
}

// Ends in one of four states: the error, loading, no such member, or the month. Content that is
// already on show is filled in place and not rebuilt, which keeps the scroll position and the
// focus.
void StaffMemberScreen::redraw() {
  const l10n::StaffTexts& texts = context_.texts();
  const auto& value = view_->value();
  const bool change = mayChange();
  edit_->setVisible(change);
  if (value.error()) {
    content_ = nullptr;
    calendar_ = nullptr;
    slip_->setVisible(false);
    return body_->showError(value.error());
  }
  // While another month is loading without a value, content that is already there stays on show;
  // the loading state appears only when there is none. A value that is still loading is used only
  // if there is content to fill.
  if (!value.hasValue() || (value.loading() && content_ == nullptr)) {
    // The slip is made from current_ and month_. Here current_ still holds the earlier value, so
    // the button is hidden until both belong together.
    slip_->setVisible(false);
    if (content_ == nullptr) body_->showLoading();
    return;
  }
  const auto& month = *value.value();
  // A copy for the actions, which start from a click long after this call has ended.
  current_ = month;
  // The view has its answer, but there is no such member.
  if (!month) {
    content_ = nullptr;
    calendar_ = nullptr;
    slip_->setVisible(false);
    setShownText(title_, qtext(texts.staff()));
    // A new empty state is made only if the body shows something else, so repeated changes do not
    // replace it with an equal one.
    if (missing_ == nullptr || body_->shown() != missing_) {
      missing_ = new ui::EmptyState(qtext(texts.somethingWrong()), "inbox");
      body_->showData(missing_);
    }
    return;
  }
  slip_->setVisible(true);
  setShownText(title_, qtext(month->staff.name));
  // Built for the first value, and again when an error or the empty state has taken its place in
  // the body.
  if (content_ == nullptr || body_->shown() != content_) {
    content_ = makeContent();
    body_->showData(content_);
  }
  // All texts and switches of the page are worked out here in one step from the month, today and
  // the right to change; the lines below only hand them to the widgets.
  const MonthFigures shown = monthFigures(texts, dates_, *month, month_, today_, change);
  setShownText(monthLabel_, qtext(shown.monthLabel));
  nextMonth_->setEnabled(shown.nextMonth);
  calendar_->setMonth(leadingBlanks(month_), monthCells(month_, month->staff, month->days, today_), change);
  setShownText(summary_, qtext(shown.summary));
  setShownText(earnedLabel_, qtext(shown.earnedLabel));
  setShownText(earned_, qtext(shown.earned));
  setShownText(paid_, qtext(shown.paid));
  paidRow_->setVisible(shown.showPaid);
  setShownText(advance_, qtext(shown.advance));
  advanceRow_->setVisible(shown.showAdvance);
  setShownText(due_, qtext(shown.due));
  actions_->setVisible(shown.showActions);
  pay_->setEnabled(shown.mayPay);
  noPayments_->setVisible(shown.payments.empty());
  // Has to run before the loop below: find() can return a line for a new payment only once show()
  // has made it.
  payments_->show(shown.payments);
  // The rows' cancel buttons after the actions, in the list's order, however
  // late each row was made.
  std::vector<QWidget*> chain{advanceButton_};
  for (const PaymentRow& row : shown.payments) {
    chain.push_back(static_cast<PaymentLine*>(payments_->find(row.id))->cancelButton());
  }
  ui::chainFocus(chain);
}

// The parameters are taken by value, so they live in the coroutine's frame while the sheet is
// open; askStatus() only holds references to them.
QCoro::Task<void> StaffMemberScreen::markDay(std::string date, std::optional<std::string> current) {
  const auto alive = alive_;
  const auto status = co_await askStatus(this, context_.texts(), date, current);
  // Closing the sheet without a choice leaves the day's mark as it was.
  if (!*alive || !status) co_return;
  context_.graph.repository()->staff().markDay(id_, date, repo::DayMarks{.status = *status});
}

QCoro::Task<void> StaffMemberScreen::paySalary() {
  if (!current_) co_return;
  const auto alive = alive_;
  // Copied before the dialog opens, so the payment is booked for the month it was opened for even
  // if month_ changes while it is open.
  const std::string month = month_;
  const auto payment = co_await askSalary(this, context_, *current_);
  // Leaves before context_ is used: a destroyed screen or a dismissed dialog pays nothing.
  if (!*alive || !payment) co_return;
  context_.graph.repository()->staff().paySalary(payment->accountId, payment->takenOffPaise, payment->handOverPaise,
                                         payment->mode, month, id_);
}

// Needs no month and no current_, as an advance is booked on the member alone.
QCoro::Task<void> StaffMemberScreen::giveAdvance() {
  const auto alive = alive_;
  const auto advance = co_await askAdvance(this, context_);
  if (!*alive || !advance) co_return;
  context_.graph.repository()->staff().giveAdvance(advance->amountPaise, advance->mode, id_, advance->accountId);
}

// Only the confirming answer goes on to the repository. The id is a copy, so it stays valid while
// the question is open, even if the payment's line is removed meanwhile.
QCoro::Task<void> StaffMemberScreen::cancelPayment(std::string paymentId) {
  const auto alive = alive_;
  const l10n::StaffTexts& texts = context_.texts();
  auto asking = ui::ask(this, {.key = "cancel-payment-dialog",
                               .title = qtext(texts.cancelPayment()),
                               .no = qtext(texts.keepPayment()),
                               .yes = qtext(texts.cancelPayment()),
                               .lines = {{.text = qtext(texts.cancelStaffPaymentConfirm()),
                                          .name = "cancel-payment-text"}},
                               .noName = "keep-payment",
                               .yesName = "confirm-cancel-payment"});
  const bool yes = co_await std::move(asking);
  if (!*alive || !yes) co_return;
  context_.graph.repository()->staff().cancelStaffPayment(paymentId);
}

// Whatever depends on the screen is settled before the single wait at the end, and nothing is read
// after it, so no test of alive_ is needed here.
QCoro::Task<void> StaffMemberScreen::salarySlip() {
  if (!current_) co_return;
  const repo::StaffMonth month = *current_;
  const std::string key = month_;
  const auto& business = context_.graph.views().business()->value().require();
  // The exception goes to the failure handler in run(), which shows it to the user.
  if (!business) throw std::runtime_error("The business record is not there.");
  const std::string label = monthLabel(dates_, key);
  const std::string pdf =
      data::documents::DocumentPdfs::salarySlip(context_.graph.printFonts(), *business, month, key, label);
  // The member's name comes from any device: it is cleaned before it names a file.
  const QString name = platform::cleanFileName(qtext("salary-" + month.staff.name + "-" + key + ".pdf"));
  // The byte array copies the PDF with its explicit length, so zero bytes inside the data do not
  // cut it short.
  co_await sharing::saveOrShare(this, context_, QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())),
                                QStringLiteral("application/pdf"), name);
}

}  // namespace tamvio::features::staff
