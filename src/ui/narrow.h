#pragma once
// Holds a form or list at most a given width on wide windows: the child sits
// at the top centre, as tall as the space.
#include <QtWidgets/QWidget>

namespace tamvio::ui {

class Narrow : public QWidget {
  Q_OBJECT
public:
  // The view takes the child. Screens use 640 (the default), 420, 900, 1000 and 1100.
  explicit Narrow(QWidget* child, int maxWidth = 640, QWidget* parent = nullptr);
};

}  // namespace tamvio::ui
