#pragma once
// The focus ring over a widget whose children cover its own painting (a
// card, a segmented switch, a search box around its field): a see-through
// layer on top of it that the style paints the ring on while the widget, or
// the field that stands for it, has the keyboard focus.
#include <QtWidgets/QWidget>

namespace tamvio::ui::theme {

class FocusRing : public QWidget {
  Q_OBJECT
public:
  // A child of `ringed`; `focused` is the widget whose focus it shows (ringed itself when null).
  explicit FocusRing(QWidget* ringed, QWidget* focused = nullptr);

  // The ring of the widget, made the first time it is asked for.
  static FocusRing* of(QWidget* ringed);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void follow();

  QWidget* ringed_;
  QWidget* focused_;
};

}  // namespace tamvio::ui::theme
