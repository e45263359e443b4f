#include "ui/empty_state.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/icon_glyph.h"

namespace tamvio::ui {

EmptyState::EmptyState(const QString& message, const QString& icon, QAbstractButton* action, QWidget* parent)
    : QWidget(parent) {
  setObjectName("empty-state");
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(12);
  auto* glyph = iconLabel(icon, 56, "outline", this);
  glyph->setObjectName("empty-state-icon");
  column->addWidget(glyph, 0, Qt::AlignHCenter);
  auto* text = new QLabel(message, this);
  text->setObjectName("empty-state-message");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  setTextStyle(text, "bodyLarge");
  column->addWidget(text);
  if (action != nullptr) column->addWidget(action, 0, Qt::AlignHCenter);
}

}  // namespace tamvio::ui
