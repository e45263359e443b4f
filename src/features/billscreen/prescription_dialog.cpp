/*
 * Asks for the prescription details in a modal dialog and hands them back through a coroutine. One
 * lambda builds every input row and puts a hidden warning under those that must be filled. The
 * done button's handler walks over these warnings before it lets the dialog close. The answer
 * travels in a shared optional that only this handler fills, so any other way of closing gives
 * none.
 */
#include "features/billscreen/prescription_dialog.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/text.h"
#include "features/sharing/modal_dialog.h"
#include "l10n/app_localizations.h"
#include "ui/icon_glyph.h"

namespace tamvio::features::billpage {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Both pointers belong to the dialog through Qt parentage, so a Field can be copied freely into
// the click handler.
struct Field {
  QLineEdit* edit;
  QLabel* needed;  // null: not checked
};

}  // namespace

QCoro::Task<std::optional<domain::medicines::Prescription>> showPrescriptionDialog(
    QWidget* page, const l10n::AppLocalizations& texts, domain::medicines::Prescription current,
    std::vector<std::string> names, std::set<std::string> schedules) {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = sharing::modalDialog(page, "bp-prescription", qt(texts.rxTitle()), &column);
  dialog->setFixedWidth(460);
  auto* title = new QLabel(qt(texts.rxTitle()), dialog);
  ui::setTextStyle(title, "titleMedium");
  column->addWidget(title);
  auto* forWhat = new QLabel(qt(texts.rxFor(core::join(names, ", "))), dialog);
  forWhat->setWordWrap(true);
  forWhat->setTextFormat(Qt::PlainText);
  column->addWidget(forWhat);
  // Decided before the rows are built, because a row gets its warning label only at creation:
  // {"H", "X"} makes the number required, {"H"} does not.
  const bool regNeeded = schedules.contains("X") || schedules.contains("N");
  const auto field = [&](const char* key, const std::string& label, const std::optional<std::string>& value,
                         bool checked) {
    auto* caption = new QLabel(qt(label), dialog);
    column->addWidget(caption);
    auto* edit = new QLineEdit(qt(value.value_or("")), dialog);
    edit->setObjectName(key);
    edit->setMaxLength(200);
    caption->setBuddy(edit);
    column->addWidget(edit);
    QLabel* needed = nullptr;
    if (checked) {
      needed = new QLabel(qt(texts.rxNeeded()), dialog);
      needed->setObjectName(QString(key) + "-needed");
      ui::setTone(needed, "negative");
      needed->hide();
      column->addWidget(needed);
    }
    return Field{edit, needed};
  };
  const Field doctor = field("rx-doctor", texts.rxDoctor(), current.doctor, true);
  const Field reg = field("rx-doctor-reg", texts.rxDoctorReg(), current.doctorReg, regNeeded);
  const Field patient = field("rx-patient", texts.rxPatient(), current.patient, true);
  const Field address = field("rx-address", texts.rxPatientAddress(), current.patientAddress, false);
  const Field number = field("rx-no", texts.rxNo(), current.rxNo, false);
  const auto [keep, done] =
      sharing::addAnswerButtons(dialog, column, qt(texts.keepEditing()), "rx-keep-editing", qt(texts.done()), "rx-done");
  done->setDefault(true);
  auto chosen = std::make_shared<std::optional<domain::medicines::Prescription>>();
  QObject::connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(done, &QPushButton::clicked, dialog, [=] {
    bool complete = true;
    // The loop does not stop at the first blank, so one click shows or hides each warning
    // together. Text of spaces alone counts as blank.
    for (const Field& checked : {doctor, reg, patient}) {
      if (checked.needed == nullptr) continue;
      const bool blank = core::trim(checked.edit->text().toStdString()).empty();
      checked.needed->setVisible(blank);
      complete = complete && !blank;
    }
    if (!complete) return;
    // The trim above serves the check only: text is handed on as typed, and an unfilled optional
    // row becomes an empty string, not a missing value.
    const auto text = [](const Field& typed) { return std::optional<std::string>(typed.edit->text().toStdString()); };
    *chosen = domain::medicines::Prescription{text(doctor), text(reg), text(patient), text(address), text(number)};
    // Comes after the answer is stored, since closing the dialog lets the waiting coroutine read
    // it.
    dialog->accept();
  });
  doctor.edit->setFocus();
  co_await sharing::openUntilClosed(dialog);
  co_return *chosen;
}

}  // namespace tamvio::features::billpage
