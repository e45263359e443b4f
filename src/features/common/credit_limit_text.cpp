/*
 * Brings a label in line with a credit-limit result, and can be called again on the same label as
 * the balance changes.
 */
#include "features/common/credit_limit_text.h"

#include <QtWidgets/QLabel>

#include "ui/icon_glyph.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features {

void showCreditLimit(QLabel* label, const std::optional<CreditLimitLine>& line) {
  ui::setShown(label, line.has_value());
  if (!line) return;
  // Style, tone and weight are compared first, so a repeated call with the same result restyles
  // nothing.
  if (label->property("textStyle").toString() != QStringLiteral("bodySmall")) ui::setTextStyle(label, "bodySmall");
  ui::setShownText(label, ui::qtext(line->text));
  const char* tone = line->over ? "negative" : "muted";
  if (label->property("tone").toString() != QLatin1String(tone)) ui::setTone(label, tone);
  // The empty sheet takes the bold away again once the balance is back within the limit.
  const QString weight = line->over ? QStringLiteral("font-weight: 600;") : QString();
  if (label->styleSheet() != weight) label->setStyleSheet(weight);
}

}  // namespace tamvio::features
