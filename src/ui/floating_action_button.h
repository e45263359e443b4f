#pragma once
// A floating action button: the page's one main action, kept over the lower
// right corner of the widget it floats on as that widget resizes.
#include <QtWidgets/QPushButton>

namespace tamvio::ui {

class FloatingActionButton : public QPushButton {
  Q_OBJECT
public:
  // An empty text gives the round button with only its glyph.
  FloatingActionButton(const QString& glyph, const QString& text, QWidget* floatsOn);
  // Another text beside the same glyph (a change of language), placed again.
  void setLabel(const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A larger text size or another look changes the button's own size.
  void changeEvent(QEvent* event) override;

private:
  void place();
  QString glyph_;
};

}  // namespace tamvio::ui
