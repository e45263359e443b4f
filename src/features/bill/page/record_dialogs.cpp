/*
 * Builds the modal forms that ask for a bill's transport details, a prescription and the shipping
 * address label, and hands back what was typed as a value. Each dialog fills its boxes from the
 * current data, and its confirming button stores `result_` before it accepts, so any other way of
 * closing leaves the result empty. The transport and prescription forms are checked first; a
 * failed check puts notes under the boxes and keeps the dialog open. The functions at the end make
 * a dialog and wait for it through ui::resultOf. The transport dialog can also open a calendar,
 * whose answer arrives while the form stays open.
 */
#include "features/bill/page/record_dialogs.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/text.h"
#include "features/bill/rules/record_forms.h"
#include "features/bill/return_or_template/line_form_parts.h"
#include "l10n/areas/bill_page.h"
#include "l10n/date_texts.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using ui::qtext;

constexpr int kTransportWidth = 440;
constexpr int kPrescriptionWidth = 460;
// Also the width of the calendar dialog in pickDay.
constexpr int kShippingLabelWidth = 360;
constexpr int kTransporterLength = 100;
constexpr int kVehicleLength = 20;
constexpr int kLrLength = 30;
constexpr int kPrescriptionLength = 200;
// The limit the header promises to callers of askShippingLabel; change both together.
constexpr int kShippingLabelLength = 30;

// The limit is set before the callers fill the box, and Qt cuts text set later to it: a vehicle
// number of 25 characters would show its first 20.
QLineEdit* recordBox(const char* name, int maxLength, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  return box;
}

// The scrolling part of a dialog of the given width, as tall as the screen
// lets it be; its column is returned.
QVBoxLayout* scrollingForm(QDialog* dialog, QVBoxLayout* column, int width) {
  auto* scroll = ui::screenTallScroll(dialog, width);
  auto* form = new QWidget(scroll);
  auto* inner = new QVBoxLayout(form);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(4);
  scroll->setWidget(form);
  // The dialog's own background shows through.
  scroll->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget, because QScrollArea turns the background fill of its widget on
  // there.
  form->setAutoFillBackground(false);
  column->addWidget(scroll);
  return inner;
}

// Every box's message goes once its text changes.
void clearNoteOnEdit(QLineEdit* box, QLabel* note) {
  // textEdited is sent for typing only, so filling a box from code leaves its message alone. With
  // the note as context, the connection ends when either widget goes.
  QObject::connect(box, &QLineEdit::textEdited, note, [note] { ui::showNote(note, std::nullopt); });
}


// A calendar in a dialog: Enter or a double click on a day picks it.
QCoro::Task<std::optional<QDate>> pickDay(QWidget* parent, const QString& title, QDate shown, QDate first,
                                          QDate last) {
  QVBoxLayout* column = nullptr;
  auto* dialog = new QDialog(parent);
  QBoxLayout* buttons = nullptr;
  column = ui::pickerFrame(dialog, "tr-lr-date-picker", title, kShippingLabelWidth, &buttons);
  auto* calendar = new QCalendarWidget(dialog);
  calendar->setObjectName("tr-lr-date-calendar");
  calendar->setDateRange(first, last);
  // The calendar opens on a day inside its range. std::clamp needs `first` to be no later than
  // `last`, which is up to the caller.
  calendar->setSelectedDate(std::clamp(shown, first, last));
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  column->addWidget(calendar);
  // Shared with the handler, because the dialog deletes itself on closing and the answer is read
  // after that. It stays empty when the calendar is closed without a pick.
  auto picked = std::make_shared<std::optional<QDate>>();
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, picked](QDate day) {
    *picked = day;
    dialog->accept();
  });
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  calendar->setFocus();
  co_await ui::openUntilClosed(dialog);
  co_return *picked;
}

// Edits a TransportForm, the record as typed text, and makes a Transport of it only once
// checkTransport passes. The LR date goes into form_ as soon as a day is picked, while the other
// fields are read from their boxes in finish().
class TransportDialog : public QDialog {
public:
  TransportDialog(app::PageContext& context, const domain::billing::Transport& current, QWidget* parent)
      : QDialog(parent), context_(context), form_(transportForm(current)) {
    const l10n::BillPageTexts& texts = context_.texts();
    QBoxLayout* buttons = nullptr;
    QVBoxLayout* column =
        ui::pickerFrame(this, "transport-dialog", qtext(texts.transportTitle()), kTransportWidth, &buttons);
    QVBoxLayout* form = scrollingForm(this, column, kTransportWidth);

    transporter_ = recordBox("tr-transporter", kTransporterLength, this);
    transporter_->setText(qtext(form_.transporter));
    stepeditor::addField(form, qtext(texts.transporter()), transporter_, nullptr, this);

    vehicle_ = recordBox("tr-vehicle", kVehicleLength, this);
    vehicle_->setPlaceholderText(qtext(texts.vehicleNoHint()));
    vehicle_->setInputMethodHints(Qt::ImhUppercaseOnly);
    vehicle_->setText(qtext(form_.vehicleNo));
    vehicleNote_ = stepeditor::addField(form, qtext(texts.vehicleNo()), vehicle_, nullptr, this);
    clearNoteOnEdit(vehicle_, vehicleNote_);

    lr_ = recordBox("tr-lr", kLrLength, this);
    lr_->setText(qtext(form_.lrNo));
    // Made without text; showLrDate() fills it in below and again after each pick.
    lrDate_ = ui::pickerButton({}, "outlined", "tr-lr-date", this);
    lrDate_->setIcon(ui::glyphIcon("calendar_today", palette().color(QPalette::ButtonText)));
    auto* lrRow = new QHBoxLayout;
    lrRow->setContentsMargins(0, 0, 0, 0);
    lrRow->addWidget(lr_, 1);
    lrRow->addWidget(lrDate_);
    stepeditor::addField(form, qtext(texts.lrNo()), lr_, lrRow, this);
    connect(lrDate_, &QPushButton::clicked, this, [this] { pickLrDate(); });
    showLrDate();

    mode_ = new QComboBox(this);
    mode_->setObjectName("tr-mode");
    // Empty data stands for no mode, and finish() turns it back into nullopt.
    mode_->addItem(qtext(texts.optional()), QString());
    for (const auto& [label, code] : {std::pair{texts.modeRoad(), "road"}, {texts.modeRail(), "rail"},
                                      {texts.modeAir(), "air"}, {texts.modeShip(), "ship"}}) {
      mode_->addItem(qtext(label), QString::fromLatin1(code));
    }
    // findData gives -1 for a code that is not in the list; max makes that 0, the entry for no
    // mode.
    mode_->setCurrentIndex(form_.mode ? std::max(0, mode_->findData(qtext(*form_.mode))) : 0);
    km_ = recordBox("tr-km", 5, this);
    // Only a hint for on-screen keyboards: letters can still be typed, so checkTransport has to
    // judge the text.
    km_->setInputMethodHints(Qt::ImhDigitsOnly);
    km_->setText(qtext(form_.distance));
    auto* modeColumn = new QVBoxLayout;
    auto* kmColumn = new QVBoxLayout;
    stepeditor::addField(modeColumn, qtext(texts.transportMode()), mode_, nullptr, this);
    kmNote_ = stepeditor::addField(kmColumn, qtext(texts.distanceKm()), km_,
                                   stepeditor::affixed(km_, {}, qtext(texts.kmUnit())), this);
    clearNoteOnEdit(km_, kmNote_);
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addLayout(modeColumn, 1);
    modeRow->addLayout(kmColumn, 1);
    form->addLayout(modeRow);
    form->addStretch(1);

    auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", "tr-cancel", this);
    auto* done = ui::pickerButton(qtext(texts.done()), nullptr, "tr-done", this);
    // Enter in one of the boxes presses the default button and so runs finish().
    done->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(done);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, [this] { finish(); });
  }

  const std::optional<domain::billing::Transport>& result() const { return result_; }

protected:
  // The focus and height are set on showing and not in the constructor, once the form has all its
  // rows.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    transporter_->setFocus();
    ui::fitHeight(this);
  }

private:
  // Shows the chosen date in the user's locale, or the field's name while there is none.
  void showLrDate() {
    lrDate_->setText(form_.lrDate ? qtext(l10n::DateTexts(context_.texts().localeName()).shown(*form_.lrDate))
                                  : qtext(l10n::BillPageTexts::of(context_.texts()).lrDate()));
  }

  void pickLrDate() {
    // Today comes from the app's clock, not from the system's date, so the calendar agrees with
    // the rest of the business dates.
    const QDate today = QDate::fromString(qtext(core::BusinessDate::today(context_.clock)), Qt::ISODate);
    const QPointer<TransportDialog> guard(this);
    // The lambda is a coroutine and takes its state as parameters on purpose. Parameters are kept
    // in the coroutine's frame, whereas captures would die with the lambda at the end of
    // pickLrDate(), while the calendar is still open.
    auto task = [](QPointer<TransportDialog> self, QString title, QDate shown) -> QCoro::Task<void> {
      // The range runs up to 30 days past today: on 10 March the last day on offer is 9 April.
      const auto day = co_await pickDay(self, title, shown, QDate(2020, 1, 1), shown.addDays(30));
      // `self` is null if the transport dialog went away during the wait. Without a picked day the
      // earlier date stays.
      if (!self || !day) co_return;
      self->form_.lrDate = day->toString(Qt::ISODate).toStdString();
      self->showLrDate();
    };
    app::detached(task(guard, qtext(l10n::BillPageTexts::of(context_.texts()).lrDate()), today),
                  [](std::exception_ptr) {});
  }

  // Either leaves the dialog open with its notes or sets result_ and closes. result_ has to be set
  // before accept(), since closing ends the caller's wait.
  void finish() {
    form_.transporter = transporter_->text().toStdString();
    form_.vehicleNo = vehicle_->text().toStdString();
    form_.lrNo = lr_->text().toStdString();
    const QString mode = mode_->currentData().toString();
    form_.mode = mode.isEmpty() ? std::nullopt : std::optional<std::string>(mode.toStdString());
    form_.distance = km_->text().toStdString();
    const TransportChecks checks = checkTransport(form_);
    const l10n::BillPageTexts& texts = context_.texts();
    // Both notes are set on every try, so that nullopt takes away a message whose field has been
    // put right.
    ui::showNote(vehicleNote_, checks.vehicleBad ? std::optional(texts.vehicleNoInvalid()) : std::nullopt);
    ui::showNote(kmNote_, checks.distanceBad ? std::optional(texts.distanceInvalid()) : std::nullopt);
    // When both fields are bad the focus goes to the vehicle box, the upper one. The notes change
    // the height the form needs, so a visible dialog is fitted again.
    if (!checks.pass()) {
      (checks.vehicleBad ? vehicle_ : km_)->setFocus();
      if (isVisible()) ui::fitHeight(this);
      return;
    }
    result_ = transportOf(form_);
    accept();
  }

  app::PageContext& context_;
  TransportForm form_;
  // Empty until Done passes the checks; that is how the caller tells a cancelled dialog from a
  // form left blank.
  std::optional<domain::billing::Transport> result_;
  QLineEdit* transporter_ = nullptr;
  QLineEdit* vehicle_ = nullptr;
  QLabel* vehicleNote_ = nullptr;
  QLineEdit* lr_ = nullptr;
  QPushButton* lrDate_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLineEdit* km_ = nullptr;
  QLabel* kmNote_ = nullptr;
};

// Whether the doctor's registration is needed is worked out once from the schedules. regNeeded_
// then decides both the "optional" in the label and the check in finish(), so the two cannot
// disagree.
class PrescriptionDialog : public QDialog {
public:
  PrescriptionDialog(app::PageContext& context, const domain::medicines::Prescription& current,
                     const std::vector<std::string>& names, const std::set<std::string>& schedules, QWidget* parent)
      : QDialog(parent), context_(context), regNeeded_(registrationNeeded(schedules)) {
    const l10n::BillPageTexts& texts = context_.texts();
    // Needed only to fill the boxes; from then on the boxes hold the text, and finish() builds a
    // new form from them.
    const PrescriptionForm start = prescriptionForm(current);
    QBoxLayout* buttons = nullptr;
    QVBoxLayout* column =
        ui::pickerFrame(this, "prescription-dialog", qtext(texts.rxTitle()), kPrescriptionWidth, &buttons);
    QVBoxLayout* form = scrollingForm(this, column, kPrescriptionWidth);
    auto* needed = ui::plainLabel(texts.rxFor(core::join(names, ", ")), {.style = "bodySmall", .wraps = true}, this);
    needed->setObjectName("rx-for");
    form->addWidget(needed);

    const QString optional = " " + qtext(texts.optional());
    // Adds a labelled box to the form and returns it with its note. `required` affects the label
    // only; what is enforced is decided by checkPrescription.
    const auto field = [&](const char* name, const std::string& label, const std::string& text, bool required) {
      auto* box = recordBox(name, kPrescriptionLength, this);
      box->setText(qtext(text));
      QLabel* note = stepeditor::addField(form, qtext(label) + (required ? QString() : optional), box, nullptr, this);
      clearNoteOnEdit(box, note);
      return std::pair{box, note};
    };
    // Every call adds a line to the form, so the order of these calls is the order on the screen.
    std::tie(doctor_, doctorNote_) = field("rx-doctor", texts.rxDoctor(), start.doctor, true);
    std::tie(doctorReg_, doctorRegNote_) = field("rx-doctor-reg", texts.rxDoctorReg(), start.doctorReg, regNeeded_);
    std::tie(patient_, patientNote_) = field("rx-patient", texts.rxPatient(), start.patient, true);
    // The notes of the address and number are not kept, because finish() has no complaint to show
    // there.
    address_ = field("rx-address", texts.rxPatientAddress(), start.patientAddress, false).first;
    rxNo_ = field("rx-no", texts.rxNo(), start.rxNo, false).first;
    form->addStretch(1);

    auto* keep = ui::pickerButton(qtext(texts.keepEditing()), "text", "rx-keep-editing", this);
    auto* done = ui::pickerButton(qtext(texts.done()), nullptr, "rx-done", this);
    done->setDefault(true);
    buttons->addWidget(keep);
    buttons->addWidget(done);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, [this] { finish(); });
  }

  const std::optional<domain::medicines::Prescription>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    doctor_->setFocus();
    ui::fitHeight(this);
  }

private:
  void finish() {
    // The values go in by position, so they must follow the member order of PrescriptionForm. All
    // are strings, and the compiler would not notice two that were swapped.
    const PrescriptionForm typed{doctor_->text().toStdString(), doctorReg_->text().toStdString(),
                                 patient_->text().toStdString(), address_->text().toStdString(),
                                 rxNo_->text().toStdString()};
    const PrescriptionChecks checks = checkPrescription(typed, regNeeded_);
    const std::optional<std::string> needed = l10n::BillPageTexts::of(context_.texts()).rxNeeded();
    // The flags are true for a box that fails, not for one that is in order. All three notes are
    // set each time, which also clears the old ones.
    ui::showNote(doctorNote_, checks.doctor ? needed : std::nullopt);
    ui::showNote(doctorRegNote_, checks.doctorReg ? needed : std::nullopt);
    ui::showNote(patientNote_, checks.patient ? needed : std::nullopt);
    // The focus goes to the first failing box in the order of the form: doctor, registration,
    // patient.
    if (!checks.pass()) {
      (checks.doctor ? doctor_ : checks.doctorReg ? doctorReg_ : patient_)->setFocus();
      if (isVisible()) ui::fitHeight(this);
      return;
    }
    result_ = prescriptionOf(typed);
    accept();
  }

  app::PageContext& context_;
  bool regNeeded_;
  std::optional<domain::medicines::Prescription> result_;
  QLineEdit* doctor_ = nullptr;
  QLabel* doctorNote_ = nullptr;
  QLineEdit* doctorReg_ = nullptr;
  QLabel* doctorRegNote_ = nullptr;
  QLineEdit* patient_ = nullptr;
  QLabel* patientNote_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* rxNo_ = nullptr;
};

// Takes the text as it stands, with no check. Saving an empty box gives an empty string, which is
// not the same as the nullopt of a cancelled dialog.
class ShippingLabelDialog : public QDialog {
public:
  ShippingLabelDialog(const l10n::BillPageTexts& texts, const std::string& current, QWidget* parent)
      : QDialog(parent) {
    QBoxLayout* buttons = nullptr;
    QVBoxLayout* column = ui::pickerFrame(this, "bp-shipping-label-dialog", qtext(texts.bpRenameShipping()),
                                               kShippingLabelWidth, &buttons);
    label_ = recordBox("bp-shipping-label-text", kShippingLabelLength, this);
    label_->setText(qtext(current));
    column->addWidget(label_);
    auto* hint =
        ui::plainLabel(texts.bpRenameShippingHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
    hint->setObjectName("bp-shipping-label-hint");
    column->addWidget(hint);
    auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", "bp-shipping-label-cancel", this);
    auto* save = ui::pickerButton(qtext(texts.save()), nullptr, "bp-shipping-label-save", this);
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
      result_ = label_->text().toStdString();
      accept();
    });
  }

  const std::optional<std::string>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    label_->setFocus();
    ui::fitHeight(this);
  }

private:
  QLineEdit* label_ = nullptr;
  std::optional<std::string> result_;
};

}  // namespace

// `current` is taken by value so that it lives in the coroutine's frame. The dialog keeps a
// reference to `context`, which therefore has to outlive it.
QCoro::Task<std::optional<domain::billing::Transport>> showTransportDialog(QWidget* parent, app::PageContext& context,
                                                                           domain::billing::Transport current) {
  co_return co_await ui::resultOf(new TransportDialog(context, current, parent));
}

// The names and schedules are used up in the dialog's constructor: the names become one line of
// text and the schedules a yes or no.
QCoro::Task<std::optional<domain::medicines::Prescription>> showPrescriptionDialog(
    QWidget* parent, app::PageContext& context, domain::medicines::Prescription current,
    std::vector<std::string> names, std::set<std::string> schedules) {
  co_return co_await ui::resultOf(new PrescriptionDialog(context, current, names, schedules, parent));
}

// Unlike the other two dialogs, this one needs `texts` only while it is built and keeps no
// reference to it.
QCoro::Task<std::optional<std::string>> askShippingLabel(QWidget* parent, const l10n::BillPageTexts& texts,
                                                         std::string current) {
  co_return co_await ui::resultOf(new ShippingLabelDialog(texts, current, parent));
}

}  // namespace tamvio::features::billpage
