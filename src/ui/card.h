#pragma once
// A card: a flat, rounded panel that groups what it holds; its fill, border
// and corners come from the theme's style sheet, its focus ring (when it can
// take the focus) from the style.
#include <QtWidgets/QFrame>

class QVBoxLayout;

namespace tamvio::ui {

class Card : public QFrame {
  Q_OBJECT
public:
  explicit Card(QWidget* parent = nullptr);
  // The column the card's content goes into.
  QVBoxLayout* content() const { return content_; }

protected:
  // A card that takes the focus shows the focus ring around it.
  void focusInEvent(QFocusEvent* event) override;

private:
  QVBoxLayout* content_;
};

}  // namespace tamvio::ui
