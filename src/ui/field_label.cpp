/*
 * Puts a caption over a form control and makes the control its buddy, so a mnemonic in the caption
 * focuses it.
 */
#include "ui/field_label.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/icon_glyph.h"

namespace tamvio::ui {

void labelAbove(QWidget* owner, const QString& label, QWidget* control) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* text = new QLabel(label, owner);
  // The owner needs its object name before this call; a later one does not reach the label.
  text->setObjectName(owner->objectName() + "-label");
  text->setTextFormat(Qt::PlainText);
  text->setBuddy(control);
  setTextStyle(text, "bodySmall");
  setTone(text, "muted");
  column->addWidget(text);
  column->addWidget(control);
}

}  // namespace tamvio::ui
