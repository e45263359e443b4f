/*
 * Builds a vertical layout holding only the wrapped, muted caption, ready for the caller to add
 * the control below it.
 */
#include "features/items/caption_block.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/plain_label.h"

namespace tamvio::features::items {

QVBoxLayout* captionBlock(const QString& caption, const QString& name, QWidget* buddy, QWidget* parent) {
  // Created without a parent, so the caller must place it in one.
  auto* block = new QVBoxLayout;
  block->setSpacing(4);
  auto* label = ui::plainLabel(caption, {.style = "bodySmall", .tone = "muted", .wraps = true}, parent);
  label->setObjectName(name + "-label");
  label->setBuddy(buddy);
  block->addWidget(label);
  return block;
}

}  // namespace tamvio::features::items
