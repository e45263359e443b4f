/*
 * Fills a combo box with the states' names, keeps each code as its entry's data, and hands the
 * code of the user's pick to the callback.
 */
#include "ui/state_picker.h"

#include <QtWidgets/QComboBox>

#include "domain/places/places.h"
#include "l10n/areas/ui.h"
#include "ui/field_label.h"

namespace tamvio::ui {

StatePicker::StatePicker(const l10n::UiTexts& texts, std::optional<std::string> chosen, bool offerNotSet,
                         OnChange onChange, QWidget* parent)
    : QWidget(parent), field_(new QComboBox(this)) {
  setObjectName("state-picker");
  field_->setObjectName("state-picker-field");
  field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // An entry's data is its code; the not-set entry carries none (a null QVariant).
  if (offerNotSet) field_->addItem(QString::fromStdString(texts.notSet()), QVariant());
  for (const auto& [code, name] : domain::places::indianStates())
    field_->addItem(QString::fromStdString(name), QString::fromStdString(code));
  // Without a chosen code, index 0 is the not-set entry where it is offered, and -1 leaves the
  // field empty.
  const int index = chosen ? field_->findData(QString::fromStdString(*chosen)) : (offerNotSet ? 0 : -1);
  field_->setCurrentIndex(index);
  labelAbove(this, QString::fromStdString(texts.state()), field_);
  // activated fires only when the user picks an entry, so setting the index in code doesn't call
  // onChange.
  connect(field_, &QComboBox::activated, this, [this, onChange = std::move(onChange)](int chosenIndex) {
    if (!onChange) return;
    const QVariant code = field_->itemData(chosenIndex);
    onChange(code.isNull() ? std::nullopt : std::optional(code.toString().toStdString()));
  });
}

}  // namespace tamvio::ui
