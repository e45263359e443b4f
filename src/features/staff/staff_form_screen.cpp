/*
 * Runs the form that adds a staff member when there is no id and edits one when there is. fields_
 * holds the values: load() fills it, makeForm() builds the widgets from it, the switch, chips,
 * date buttons and user chooser write to it as they are used, and the four text boxes are read
 * into it only when save() starts. The list of app users comes from a separate coroutine that may
 * end before or after the form is built, so whichever comes second shows the result. save() checks
 * the fields, sends the changes to the repository and leaves the page. Coroutines test alive_
 * after a wait before they touch a member.
 */
#include "features/staff/staff_form_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/remote/api_client.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/staff_reads.h"
#include "data/session/active_business.h"
#include "domain/rights/held_rights.h"
#include "features/staff/staff_labels.h"
#include "l10n/areas/staff.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/day_picker.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::staff {
namespace {

using ui::qtext;

// Made empty and hidden, so a field shows no error until save() hands the result of its check to
// showNote().
QLabel* errorLabel(const char* name) {
  auto* label = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  label->setObjectName(name);
  ui::setTone(label, "error");
  label->hide();
  return label;
}

using ui::showNote;

QLineEdit* lineEdit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  return edit;
}

// A field with a fixed text before or after it ("₹ ", "%").
QWidget* withAffix(QLineEdit* edit, const QString& prefix, const QString& suffix) {
  // The edit takes the stretch, so an affix keeps its own width, and an empty affix makes no
  // label. The rate passes only a prefix, the incentive only a suffix.
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix));
  row->addWidget(edit, 1);
  if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix));
  return box;
}

}  // namespace

StaffFormScreen::StaffFormScreen(app::PageContext& context, std::optional<std::string> id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("staff-form-screen");
  new ui::MessageBarHost(this);
  const l10n::StaffTexts& texts = context_.texts();
  QPushButton* remove = nullptr;
  if (id_) {
    remove = ui::iconButton("delete", "delete-staff");
    remove->setToolTip(qtext(texts.delete_()));
    // The local button hides the method of the same name, so the coroutine is called through
    // this->.
    connect(remove, &QPushButton::clicked, this, [this] { app::detached(this->remove(), ui::reportUnhandled); });
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::appBar(qtext(id_ ? texts.editStaff() : texts.addStaff()), [this] { leave(); }, remove));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("staff-form-body");
  column->addWidget(body_, 1);

  // Both rights are settled before load(), because makeForm() reads askUsers_ to decide whether
  // there is a user box and mayLink_ to decide whether its chooser is enabled.
  askUsers_ = domain::rights::holdsRight(context_.graph.rights(), "users");
  mayLink_ = askUsers_ && domain::rights::holdsRight(context_.graph.editRights(), "users");
  // The coroutine runs at once up to its first wait, so it can be finished before load() has built
  // the form. userBox_ is still null then, and makeUsers() shows the stored result later.
  if (askUsers_) app::detached(loadUsers(), ui::reportUnhandled);
  load();
}

// The flag is shared: a coroutine that is still waiting holds its own pointer to it and reads
// false after the members are gone.
StaffFormScreen::~StaffFormScreen() { *alive_ = false; }

// Runs inside the constructor. In both cases fields_ has to be filled before makeForm(), which
// copies its values into the new widgets.
void StaffFormScreen::load() {
  // The first seven characters of the day are its month key: "2025-03-14" gives "2025-03".
  const std::string today = core::BusinessDate::today(context_.clock);
  if (!id_) {
    fields_ = newMemberFields(today);
    body_->showData(makeForm());
    // The zero delay sets the focus once control is back in the event loop, after the constructor.
    // The edit is the timer's context object, so the call is dropped if the edit is destroyed
    // first.
    QTimer::singleShot(0, name_, [name = QPointer<QLineEdit>(name_)] {
      if (name) name->setFocus();
    });
    return;
  }
  try {
    // Read once: the form does not follow later changes of the member.
    const auto month = app::runOnce(context_.graph.queries().staff().staffMonth(*id_, today.substr(0, 7), today));
    if (!month) return;  // no such member: the progress indicator stays
    // Kept as it was read: save() compares the edited values with this copy to find what changed.
    loaded_ = month->staff;
    fields_ = fieldsOf(*loaded_);
    body_->showData(makeForm());
  } catch (...) {
    body_->showError(std::current_exception());
  }
}

// Creates the widgets from the top of the page to the bottom and returns them without a parent,
// for body_->showData(). The member pointers set here stay null until this has run, which is how
// save() and remove() tell that there is no form yet.
QWidget* StaffFormScreen::makeForm() {
  const l10n::StaffTexts& texts = context_.texts();
  auto* form = new QWidget;
  form->setObjectName("staff-form");
  QVBoxLayout* column = ui::pageColumn(form, 640);

  column->addWidget(
      ui::plainLabel(texts.colName(), {.style = "labelLarge", .wraps = true, .name = "staff-name-label"}));
  name_ = lineEdit("staff-name");
  name_->setText(qtext(fields_.name));
  column->addWidget(name_);
  nameError_ = errorLabel("staff-name-error");
  column->addWidget(nameError_);

  column->addWidget(ui::plainLabel(texts.phone() + " " + texts.optional(),
                                   {.style = "labelLarge", .wraps = true, .name = "staff-phone-label"}));
  phone_ = lineEdit("staff-phone");
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phone_->setText(qtext(fields_.phone));
  column->addWidget(phone_);

  payType_ = new ui::SegmentedSwitch({{"monthly", qtext(texts.payMonthly())}, {"daily", qtext(texts.payDaily())}});
  payType_->setObjectName("staff-pay-type");
  // Set before valueChanged is connected, so the first value does not run the handler below.
  payType_->setValue(qtext(fields_.payType));
  column->addWidget(payType_);
  rateLabel_ = ui::plainLabel(QString(), {.style = "labelLarge", .wraps = true, .name = "staff-rate-label"});
  column->addWidget(rateLabel_);
  rate_ = lineEdit("staff-rate");
  // Only a hint to on-screen keyboards: Qt still accepts other characters, so the rate is judged
  // by checkFields() at save.
  rate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  rate_->setText(qtext(fields_.rate));
  column->addWidget(withAffix(rate_, QStringLiteral("₹ "), {}));
  rateError_ = errorLabel("staff-rate-error");
  column->addWidget(rateError_);
  // Used for the first showing and for each later change. It fetches the texts itself because the
  // connection keeps it after makeForm() has returned. A pay type other than "daily" gets the
  // monthly label.
  const auto showRateLabel = [this] {
    const l10n::StaffTexts& t = context_.texts();
    rateLabel_->setText(qtext(fields_.payType == "daily" ? t.wagePerDay() : t.salaryPerMonth()));
  };
  showRateLabel();
  connect(payType_, &ui::SegmentedSwitch::valueChanged, this, [this, showRateLabel](const QString& value) {
    // Stored first, since showRateLabel() reads the pay type from fields_ and not from the switch.
    fields_.payType = value.toStdString();
    showRateLabel();
  });

  column->addWidget(ui::plainLabel(texts.colIncentive() + " " + texts.optional(),
                                   {.style = "labelLarge", .wraps = true, .name = "staff-incentive-label"}));
  incentive_ = lineEdit("staff-incentive");
  incentive_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  incentive_->setText(qtext(fields_.incentive));
  column->addWidget(withAffix(incentive_, {}, QStringLiteral("%")));
  auto* incentiveHint = ui::plainLabel(texts.incentiveHint(), {.style = "bodySmall", .wraps = true});
  incentiveHint->setObjectName("staff-incentive-hint");
  ui::setTone(incentiveHint, "muted");
  column->addWidget(incentiveHint);
  incentiveError_ = errorLabel("staff-incentive-error");
  column->addWidget(incentiveError_);

  column->addWidget(
      ui::plainLabel(texts.weeklyOffDay(), {.style = "labelLarge", .wraps = true, .name = "staff-off-label"}));
  offHint_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  offHint_->setObjectName("staff-off-hint");
  ui::setTone(offHint_, "muted");
  column->addWidget(offHint_);
  auto* chips = new QWidget;
  auto* flow = new ui::FlowLayout(chips, 8, ui::FlowRows::fromLeft);
  // Day n sits at index n - 1, Monday at 0 and Sunday at 6. showOffDays() relies on this order, so
  // the list has to start empty.
  offDays_.clear();
  for (int day = 1; day <= 7; ++day) {
    auto* chip = ui::makeButton(qtext(weekdayName(texts, day)), "chip", nullptr);
    chip->setObjectName(QString("off-day-%1").arg(day));
    chip->setCheckable(true);
    // toggled fires for setChecked() as well as for a click, which is why showOffDays() blocks it
    // while it sets a chip.
    connect(chip, &QPushButton::toggled, this, [this, day](bool on) {
      if (on) fields_.offDays.insert(day);
      else fields_.offDays.erase(day);
      showOffDays();
    });
    flow->addWidget(chip);
    offDays_.push_back(chip);
  }
  column->addWidget(chips);
  // Only after the loop: it reads all seven entries of offDays_.
  showOffDays();

  column->addWidget(
      ui::plainLabel(texts.joinedOn(), {.style = "labelLarge", .wraps = true, .name = "staff-joined-label"}));
  joined_ = ui::makeButton({}, "outlined", "staff-joined");
  ui::setGlyphIcon(joined_, "calendar_today");
  connect(joined_, &QPushButton::clicked, this, [this] { pickDate(true); });
  column->addWidget(joined_, 0, Qt::AlignLeft);
  // A new member has no leaving date to enter, so left_ and clearLeft_ stay null and showDates()
  // has to test for that.
  if (id_) {
    column->addWidget(
        ui::plainLabel(texts.leftOn(), {.style = "labelLarge", .wraps = true, .name = "staff-left-label"}));
    auto* leftRow = new QHBoxLayout;
    left_ = ui::makeButton({}, "outlined", "staff-left");
    ui::setGlyphIcon(left_, "calendar_today");
    connect(left_, &QPushButton::clicked, this, [this] { pickDate(false); });
    clearLeft_ = ui::iconButton("close", "staff-left-clear");
    clearLeft_->setToolTip(qtext(texts.notSet()));
    connect(clearLeft_, &QPushButton::clicked, this, [this] {
      // The only way back to an unset leaving date, as the picker's callback always stores a day.
      fields_.leftOn.reset();
      showDates();
    });
    leftRow->addWidget(left_);
    leftRow->addWidget(clearLeft_);
    leftRow->addStretch(1);
    column->addLayout(leftRow);
  }
  showDates();

  if (askUsers_) makeUsers(column);

  saveButton_ = ui::makeButton(qtext(texts.save()), nullptr, "save-staff");
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
  column->addWidget(saveButton_);
  column->addStretch(1);
  for (QLineEdit* edit : {name_, phone_, rate_, incentive_}) {
    connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
  }
  return form;
}

// Brings the chips in line with fields_.offDays, which is the record of the choice. With offDays
// holding only 7, the chip at index 6 is checked, the others are not, and the hint is the one for
// a set off day.
void StaffFormScreen::showOffDays() {
  const l10n::StaffTexts& texts = context_.texts();
  for (int day = 1; day <= 7; ++day) {
    QPushButton* chip = offDays_[static_cast<std::size_t>(day - 1)];
    const bool on = fields_.offDays.contains(day);
    if (chip->isChecked() != on) {
      // Without the blocker setChecked() would emit toggled, whose handler changes fields_.offDays
      // and calls this method again. After a click the chip already agrees with the set, so this
      // branch is skipped.
      const QSignalBlocker quiet(chip);
      chip->setChecked(on);
    }
  }
  offHint_->setText(qtext(fields_.offDays.empty() ? texts.noWeeklyOff() : texts.weeklyOffHint()));
}

// Called after each change of a date, since the buttons' texts are not tied to fields_. The clear
// button shows only while there is a leaving date to clear.
void StaffFormScreen::showDates() {
  const l10n::StaffTexts& texts = context_.texts();
  const auto shown = [&texts](const std::optional<std::string>& day) {
    return qtext(day ? core::DateText::shown(*day) : texts.notSet());
  };
  joined_->setText(shown(fields_.joinedOn));
  if (left_ != nullptr) {
    left_->setText(shown(fields_.leftOn));
    clearLeft_->setVisible(fields_.leftOn.has_value());
  }
}

// Opens on the field's own day, or on today when it is unset. Days run from 2000-01-01 to 366 days
// after today: on 2025-03-14 the last one is 2026-03-15.
void StaffFormScreen::pickDate(bool joining) {
  const std::string today = core::BusinessDate::today(context_.clock);
  QPushButton* anchor = joining ? joined_ : left_;
  const std::optional<std::string>& current = joining ? fields_.joinedOn : fields_.leftOn;
  // The picker can answer after the screen is destroyed; the guarded pointer is null then and the
  // day is dropped.
  QPointer<StaffFormScreen> self(this);
  ui::pickDay(
      anchor, context_.texts().localeName(), current.value_or(today), "2000-01-01", addDays(today, 366),
      [self, joining](const std::string& day) {
        if (!self) return;
        (joining ? self->fields_.joinedOn : self->fields_.leftOn) = day;
        self->showDates();
      },
      joining ? "staff-joined-picker" : "staff-left-picker");
}

// Ends as failed or listed, unless the screen goes first. A missing api or business counts as
// failed without a request, and an error of the request is not passed on: it shows only as the
// offline text.
QCoro::Task<void> StaffFormScreen::loadUsers() {
  const auto alive = alive_;
  users_ = Users::loading;
  const auto business = context_.graph.activeBusiness();
  std::vector<Json> users;
  bool failed = context_.api == nullptr || business == nullptr;
  if (!failed) {
    try {
      users = co_await context_.api->users(business->id, business->deviceId);
    } catch (...) {
      failed = true;
    }
  }
  // Between the wait and this test only locals are touched, because the screen may have been
  // destroyed meanwhile.
  if (!*alive) co_return;
  users_ = failed ? Users::failed : Users::listed;
  userChoices_ = userChoices(users);
  // Without a form the result stays in users_ and userChoices_ until makeUsers() calls showUsers()
  // itself.
  if (userBox_ != nullptr) showUsers();
}

// The user box's parts are made once with the form; the list's answer only
// switches which of them show, and fills the chooser when it comes.
void StaffFormScreen::makeUsers(QVBoxLayout* column) {
  const l10n::StaffTexts& texts = context_.texts();
  userBox_ = new QWidget;
  userBox_->setObjectName("staff-user-box");
  auto* layout = new QVBoxLayout(userBox_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QProgressBar;
  bar->setObjectName("staff-users-loading");
  // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumHeight(4);
  usersLoading_ = bar;
  usersOffline_ = ui::plainLabel(texts.linkUserOffline(), {.style = "bodySmall", .wraps = true});
  usersOffline_->setObjectName("staff-users-offline");
  ui::setTone(usersOffline_, "muted");
  userLabel_ = ui::plainLabel(texts.appUser(), {.style = "labelLarge", .wraps = true, .name = "staff-user-label"});
  user_ = new QComboBox;
  user_->setObjectName("staff-user");
  user_->setEnabled(mayLink_);
  // activated fires only when the user picks an entry, so filling the chooser from code leaves
  // fields_.userId alone.
  connect(user_, &QComboBox::activated, this, [this](int index) {
    const QVariant id = user_->itemData(index);
    // The entry for no app user carries a null QVariant, which becomes an unset userId; the others
    // carry the user's id as text.
    fields_.userId = id.isNull() ? std::nullopt : std::optional(id.toString().toStdString());
  });
  userHint_ = ui::plainLabel(texts.appUserHint(), {.style = "bodySmall", .wraps = true});
  userHint_->setObjectName("staff-user-hint");
  ui::setTone(userHint_, "muted");
  for (QWidget* part : std::initializer_list<QWidget*>{usersLoading_, usersOffline_, userLabel_, user_, userHint_}) {
    part->hide();
    layout->addWidget(part);
  }
  column->addWidget(userBox_);
  showUsers();
}

// Shows the parts that fit users_: the bar for none and loading, the offline text for failed, the
// label, chooser and hint for listed.
void StaffFormScreen::showUsers() {
  const bool listed = users_ == Users::listed;
  // Filled once only: the entry for no app user is always added, so the count is never 0 again and
  // a later call keeps the user's choice.
  if (listed && user_->count() == 0) {
    const QSignalBlocker quiet(user_);
    const l10n::StaffTexts& texts = context_.texts();
    user_->addItem(qtext(texts.noAppUser()), QVariant());
    for (const auto& [id, label] : userChoices_) user_->addItem(qtext(label), qtext(id));
    // findData() gives -1 for a linked user who is not in the list. The chooser then stands on the
    // first entry, while fields_.userId keeps the old id until the user picks something.
    const int at = fields_.userId ? user_->findData(qtext(*fields_.userId)) : 0;
    user_->setCurrentIndex(at < 0 ? 0 : at);
  }
  usersLoading_->setVisible(users_ == Users::none || users_ == Users::loading);
  usersOffline_->setVisible(users_ == Users::failed);
  for (QWidget* part : std::initializer_list<QWidget*>{userLabel_, user_, userHint_}) part->setVisible(listed);
}

// Only the text boxes need this; the other values are already in fields_ through their handlers.
void StaffFormScreen::readFields() {
  fields_.name = name_->text().toStdString();
  fields_.phone = phone_->text().toStdString();
  fields_.rate = rate_->text().toStdString();
  fields_.incentive = incentive_->text().toStdString();
}

void StaffFormScreen::save() {
  // name_ is null while no form was built, as when the member could not be read. saving_ stops a
  // second call from starting during the first.
  if (saving_ || name_ == nullptr) return;
  const l10n::StaffTexts& texts = context_.texts();
  readFields();
  const StaffFormErrors errors = checkFields(texts, fields_);
  // All three results are handed over before the return below, so that one attempt shows each
  // failing field and not just the first.
  showNote(nameError_, errors.name);
  showNote(rateError_, errors.rate);
  showNote(incentiveError_, errors.incentive);
  if (errors.any()) return;
  Json changes = changeSet(fields_, mayLink_);
  // An existing member is cut down to the differences from loaded_; when none are left, the page
  // closes without a write. A new member is sent with the whole change set.
  if (loaded_) {
    changes = changedFrom(changes, *loaded_);
    if (changes.empty()) return leave();
  }
  saving_ = true;
  saveButton_->setEnabled(false);
  try {
    // id_ is unset for a new member and names the one to change otherwise.
    context_.graph.repository()->staff().saveStaff(changes, id_);
  } catch (...) {
    // After a failed write the form stays open with what was typed and can be saved again.
    saving_ = false;
    saveButton_->setEnabled(true);
    ui::showError(this, texts, std::current_exception());
    return;
  }
  saving_ = false;
  saveButton_->setEnabled(true);
  leave();
}

// Shows the question, waits for the answer and deletes only on yes. The question uses the name as
// it stands in the text box, or an empty one when there is no form.
QCoro::Task<void> StaffFormScreen::remove() {
  const auto alive = alive_;
  const l10n::StaffTexts& texts = context_.texts();
  auto asking = ui::ask(
      this, {.key = "delete-staff-dialog",
             .title = qtext(texts.delete_()),
             .no = qtext(texts.filesCancel()),
             .yes = qtext(texts.delete_()),
             .lines = {{.text = qtext(texts.deleteStaffConfirm(name_ ? name_->text().toStdString() : "")),
                        .name = "delete-staff-text"}},
             .heading = ui::QuestionHeading::none,
             .noName = "delete-staff-cancel",
             .yesName = "delete-staff-confirm"});
  const bool yes = co_await std::move(asking);
  // alive comes first in the test: id_ is a member and may be read only while the screen exists.
  if (!*alive || !yes || !id_) co_return;
  try {
    context_.graph.repository()->staff().deleteStaff(*id_);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  // Goes to the list and not through leave(): the member page pushes this form on top of itself,
  // so going back would open the page of a member that was just deleted.
  context_.router().go("/staff");
}

// The frame's Escape goes back as well; this serves a form shown without it.
void StaffFormScreen::keyPressEvent(QKeyEvent* event) {
  // Escape ends here and is not passed on; other keys get QWidget's usual handling.
  if (event->key() == Qt::Key_Escape) return leave();
  QWidget::keyPressEvent(event);
}

void StaffFormScreen::leave() {
  // The list is the fallback when back() reports that it did not go anywhere.
  if (!context_.router().back()) context_.router().go("/staff");
}

}  // namespace tamvio::features::staff
