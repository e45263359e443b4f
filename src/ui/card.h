#pragma once
// A card: a flat, rounded panel that groups what it holds; its fill, border
// and corners come from the theme's style sheet, its focus ring (when it can
// take the focus) from the style.
#include <QtWidgets/QFrame>

#include <functional>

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

// A card that reacts as a whole: a click anywhere on it (outside its own
// buttons) runs the action, and so do Space, Enter and Return while it has
// the focus (it is a Tab stop).
class TapCard : public Card {
  Q_OBJECT
public:
  explicit TapCard(std::function<void()> onTap, QWidget* parent = nullptr);
  void tap();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::function<void()> onTap_;
};

}  // namespace tamvio::ui
