/*
 * Builds the text boxes and labelled fields of a form. The helpers name the labels they add after
 * the control's object name, so that name has to be set before affixed or addField is called.
 */
#include "features/stepeditor/line_form_parts.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "features/pickers/picker_parts.h"

namespace tamvio::features::stepeditor {

QLineEdit* decimalBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return box;
}

// Limits the characters, not the shape of the number: 12.5, 1..2 and an empty text all pass, so
// the reader of the value still has to parse it.
void digitsAndDot(QLineEdit* box) {
  static const QRegularExpression allowed(QStringLiteral("[0-9.]*"));
  box->setValidator(new QRegularExpressionValidator(allowed, box));
}

// An empty prefix or suffix still gets its label, only hidden, so it can be found by name and
// shown later.
QHBoxLayout* affixed(QLineEdit* box, const QString& prefix, const QString& suffix) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* before = pickers::plainLabel(prefix, "bodyLarge", nullptr, box->parentWidget());
  before->setWordWrap(false);
  before->setObjectName(box->objectName() + "-prefix");
  before->setVisible(!prefix.isEmpty());
  auto* after = pickers::plainLabel(suffix, "bodyLarge", "muted", box->parentWidget());
  after->setWordWrap(false);
  after->setObjectName(box->objectName() + "-suffix");
  after->setVisible(!suffix.isEmpty());
  row->addWidget(before);
  row->addWidget(box, 1);
  row->addWidget(after);
  return row;
}

// Pass row when the control already sits in a layout such as the one from affixed; the row is then
// added in place of the bare control. The returned error label starts hidden and empty, for the
// caller to fill.
QLabel* addField(QVBoxLayout* column, const QString& label, QWidget* control, QHBoxLayout* row, QWidget* parent) {
  auto* heading = pickers::plainLabel(label, "bodySmall", "muted", parent);
  heading->setObjectName(control->objectName() + "-label");
  heading->setBuddy(control);
  control->setAccessibleName(label);
  column->addWidget(heading);
  if (row != nullptr)
    column->addLayout(row);
  else
    column->addWidget(control);
  auto* error = pickers::plainLabel({}, "bodySmall", "error", parent);
  error->setObjectName(control->objectName() + "-error");
  error->hide();
  column->addWidget(error);
  return error;
}

}  // namespace tamvio::features::stepeditor
