#include "ui/choice_box.h"

#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

namespace tamvio::ui {

void ChoiceBox::addChoice(const QString& menu, const QString& chosen, const QVariant& value) {
  addItem(menu, value);
  setItemData(count() - 1, chosen, shortRole);
}

void ChoiceBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QVariant chosen = currentIndex() >= 0 ? itemData(currentIndex(), shortRole) : QVariant();
  if (chosen.isValid()) option.currentText = chosen.toString();
  // Too long for its box, the text ends in "…" and is the tool tip (the label is drawn a pixel in on each side).
  const QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QString whole = option.currentText;
  option.currentText = fontMetrics().elidedText(whole, Qt::ElideRight, room.width() - 2);
  const QString tip = option.currentText != whole ? whole : QString();
  if (toolTip() != tip && (toolTip().isEmpty() || toolTip() == cutTip_)) setToolTip(tip);
  cutTip_ = tip;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tamvio::ui
