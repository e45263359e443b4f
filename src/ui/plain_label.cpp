#include "ui/plain_label.h"

#include <QtWidgets/QLabel>

#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::ui {

QLabel* plainLabel(const QString& text, const LabelLook& look, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Named before the style and tone repolish it, so that rules on the name apply from the start.
  if (look.name != nullptr) label->setObjectName(look.name);
  label->setTextFormat(Qt::PlainText);
  if (look.wraps) label->setWordWrap(true);
  if (look.style != nullptr) setTextStyle(label, look.style);
  if (look.tone != nullptr) setTone(label, look.tone);
  return label;
}

QLabel* plainLabel(const std::string& text, const LabelLook& look, QWidget* parent) {
  return plainLabel(qtext(text), look, parent);
}

}  // namespace tamvio::ui
