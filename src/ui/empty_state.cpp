/*
 * Stacks an icon, a message and an optional button between two equal stretches, which keep the
 * group in the middle of the height. Only the message can change later, through setMessage().
 */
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
  column->setSpacing(12);
  column->addStretch(1);
  auto* glyph = iconLabel(icon, 56, "outline", this);
  glyph->setObjectName("empty-state-icon");
  column->addWidget(glyph, 0, Qt::AlignHCenter);
  message_ = new QLabel(message, this);
  message_->setObjectName("empty-state-message");
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  setTextStyle(message_, "bodyLarge");
  // Added without an alignment, unlike the icon and the action, so it gets the full width to wrap
  // in.
  column->addWidget(message_);
  if (action != nullptr) column->addWidget(action, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

void EmptyState::setMessage(const QString& message) {
  // An unchanged message causes no new layout.
  if (message_->text() != message) message_->setText(message);
}

}  // namespace tamvio::ui
