#pragma once
// A drop-down whose closed box shows a short text of the chosen entry ("18%",
// "kg") while its list shows the long one ("GST 18%", "Kilograms (kg)"); a
// text too long for the box ends in "…" and is the box's tool tip.
#include <QtWidgets/QComboBox>

#include <string>
#include "ui/qt_text.h"

namespace tamvio::ui {

class ChoiceBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  static constexpr int shortRole = Qt::UserRole + 1;

  // Adds an entry: `menu` in the list, `chosen` in the closed box.
  void addChoice(const QString& menu, const QString& chosen, const QVariant& value);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString cutTip_;  // the tool tip the cut text set, so that one set by the screen stays
};

}  // namespace tamvio::ui
