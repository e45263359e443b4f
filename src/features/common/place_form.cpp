/*
 * Builds a small form dialog in steps: placeForm makes the frame, formField and formNote append to
 * its column, and finish adds the buttons. The PlaceForm passed between them holds bare pointers
 * into the dialog, which deletes itself on closing, so they must not be used after that.
 * fitButtons reads both buttons and can run only once finish has made them.
 */
#include "features/common/place_form.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "l10n/areas/common.h"
#include "ui/dialog_frame.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::godowns {

PlaceForm placeForm(QWidget* view, const char* name, const QString& title, int width) {
  PlaceForm form;
  form.dialog = new QDialog(view);
  form.column = ui::pickerFrame(form.dialog, name, title, width, &form.buttons);
  form.dialog->setAttribute(Qt::WA_DeleteOnClose);
  new ui::MessageBarHost(form.dialog);
  return form;
}

// Only Cancel is connected here; what Save does is left to the caller, through form.save.
void finish(PlaceForm& form, const l10n::CommonTexts& texts) {
  const QString name = form.dialog->objectName();
  form.cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", name + "-cancel", form.dialog);
  form.save = ui::pickerButton(ui::qtext(texts.save()), nullptr, name + "-save", form.dialog);
  form.save->setDefault(true);
  form.buttons->addWidget(form.cancel);
  form.buttons->addWidget(form.save);
  QObject::connect(form.cancel, &QPushButton::clicked, form.dialog, &QDialog::reject);
  fitButtons(form);
}

void fitButtons(PlaceForm& form) {
  // Too wide side by side (a narrow window, a long word, a large text size), they stand one above the other.
  form.dialog->ensurePolished();
  const QMargins margins = form.dialog->layout()->contentsMargins();
  const int room = form.dialog->width() - margins.left() - margins.right();
  // With a width of 360 and side margins of 24 the room is 312: buttons of 120 and 180 with a
  // spacing of 8 take 308 and stay side by side, while 130 and 180 take 318 and are stacked.
  const bool fit = form.cancel->sizeHint().width() + form.buttons->spacing() + form.save->sizeHint().width() <= room;
  form.buttons->setDirection(fit ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  ui::fitHeight(form.dialog);  // wrapped hints get the lines they need
}

QLineEdit* formField(PlaceForm& form, const char* name, const QString& label, const std::optional<std::string>& start,
                     int most) {
  auto* edit = new QLineEdit(start ? ui::qtext(*start) : QString(), form.dialog);
  edit->setObjectName(name);
  edit->setPlaceholderText(label);
  edit->setAccessibleName(label);
  // With 0 the field keeps Qt's own length limit.
  if (most > 0) edit->setMaxLength(most);
  form.column->addWidget(edit);
  return edit;
}

// The note starts empty and hidden; the caller sets its text and shows it.
QLabel* formNote(PlaceForm& form, const char* name) {
  auto* label = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, form.dialog);
  label->setObjectName(name);
  label->hide();
  form.column->addWidget(label);
  return label;
}

void typeInCapitals(QLineEdit* field) {
  // textEdited comes from the user's edits and not from setText, so the replacement below does not
  // call this handler again.
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    if (text == text.toUpper()) return;
    // Read before setText, which moves the cursor to the end; otherwise typing in the middle of
    // the text would jump there.
    const int at = field->cursorPosition();
    field->setText(text.toUpper());
    field->setCursorPosition(at);
  });
}

}  // namespace tamvio::features::godowns
