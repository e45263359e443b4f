/*
 * Composes the question asked before a removal and the small chip label. The wording of the action
 * serves as both the title and the yes button, and yes is the default answer. The chip is marked
 * by its "kind" property.
 */
#include "features/settings/admin_widgets.h"

#include <QtWidgets/QLabel>

#include "l10n/areas/settings.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {

ui::Question removal(const char* key, const std::string& action, const std::string& sentence,
                     const l10n::SettingsTexts& texts) {
  return {.key = key,
          .title = ui::qtext(action),
          .text = ui::qtext(sentence),
          .no = ui::qtext(texts.filesCancel()),
          .yes = ui::qtext(action),
          .yesByDefault = true,
          .minWidth = 360,
          .maxWidth = 520};
}

QLabel* chipLabel(const QString& text, const QString& objectName) {
  auto* chip = ui::plainLabel(text, {.style = "labelMedium"});
  chip->setObjectName(objectName);
  chip->setProperty("kind", "chip");
  chip->setContentsMargins(8, 2, 8, 2);
  return chip;
}

}  // namespace tamvio::features::settings
