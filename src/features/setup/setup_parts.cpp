/*
 * Builds the pickers' plain label and turns word wrap on, so that long setup texts break into
 * lines.
 */
#include "features/setup/setup_parts.h"

#include <QtWidgets/QLabel>

#include "features/pickers/picker_parts.h"

namespace tamvio::features::setup {

QLabel* setupLabel(const QString& text, const char* textStyle, const char* tone) {
  QLabel* made = pickers::plainLabel(text, textStyle, tone, nullptr);
  made->setWordWrap(true);
  return made;
}

}  // namespace tamvio::features::setup
