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
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tamvio::ui
