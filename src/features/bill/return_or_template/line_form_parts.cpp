/*
 * Builds the labelled fields of a form in up to three steps: the box is made, affixed may wrap it
 * in a row, and addField puts label, box or row, and check text into a column. Each helper label
 * takes its name from the box, so the box must be named first.
 */
#include "features/bill/return_or_template/line_form_parts.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "ui/plain_label.h"

namespace tamvio::features::stepeditor {

QLineEdit* decimalBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return box;
}

void digitsAndDot(QLineEdit* box) {
  // One pattern serves every box; each validator belongs to its box. An empty box or "1.2.3" still
  // passes, so the text must be parsed later.
  static const QRegularExpression allowed(QStringLiteral("[0-9.]*"));
  box->setValidator(new QRegularExpressionValidator(allowed, box));
}

QHBoxLayout* affixed(QLineEdit* box, const QString& prefix, const QString& suffix) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The labels share the box's parent, so that showing one does not open a window.
  auto* before = ui::plainLabel(prefix, {.style = "bodyLarge"}, box->parentWidget());
  before->setObjectName(box->objectName() + "-prefix");
  before->setVisible(!prefix.isEmpty());
  auto* after = ui::plainLabel(suffix, {.style = "bodyLarge", .tone = "muted"}, box->parentWidget());
  after->setObjectName(box->objectName() + "-suffix");
  after->setVisible(!suffix.isEmpty());
  row->addWidget(before);
  row->addWidget(box, 1);
  row->addWidget(after);
  return row;
}

QLabel* addField(QVBoxLayout* column, const QString& label, QWidget* control, QHBoxLayout* row, QWidget* parent) {
  auto* heading = ui::plainLabel(label, {.style = "bodySmall", .tone = "muted", .wraps = true}, parent);
  heading->setObjectName(control->objectName() + "-label");
  heading->setBuddy(control);
  control->setAccessibleName(label);
  column->addWidget(heading);
  // A box with affixes already sits in its row, so the row goes in instead.
  if (row != nullptr)
    column->addLayout(row);
  else
    column->addWidget(control);
  auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, parent);
  error->setObjectName(control->objectName() + "-error");
  error->hide();
  column->addWidget(error);
  return error;
}

}  // namespace tamvio::features::stepeditor
