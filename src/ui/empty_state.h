#pragma once
// The view of an empty list or page: a large icon, the message and an
// optional action below it, centred.
#include <QtWidgets/QWidget>

class QAbstractButton;
class QLabel;

namespace tamvio::ui {

class EmptyState : public QWidget {
  Q_OBJECT
public:
  // The icon is a glyph name of the icon font; the view takes the action as its child.
  EmptyState(const QString& message, const QString& icon, QAbstractButton* action = nullptr,
             QWidget* parent = nullptr);
  // Another message in place (a change of language, say).
  void setMessage(const QString& message);

private:
  QLabel* message_ = nullptr;
};

}  // namespace tamvio::ui
