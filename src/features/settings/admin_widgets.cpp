#include "features/settings/admin_widgets.h"

#include <QtWidgets/QLabel>

#include "ui/plain_label.h"

namespace tamvio::features::settings {

QLabel* chipLabel(const QString& text, const QString& objectName) {
  auto* chip = ui::plainLabel(text, {.style = "labelMedium"});
  chip->setObjectName(objectName);
  chip->setProperty("kind", "chip");
  chip->setContentsMargins(8, 2, 8, 2);
  return chip;
}

}  // namespace tamvio::features::settings
