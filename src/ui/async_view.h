#pragma once
// The view of a value that is loading, has failed or holds data: a busy
// indicator, the error view of the failure, or the data's own view.
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>

class QVBoxLayout;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

class AsyncView : public QWidget {
  Q_OBJECT
public:
  explicit AsyncView(const l10n::UiTexts& texts, QWidget* parent = nullptr);

  enum class State { loading, failed, data };
  State state() const { return state_; }
  // What is shown now: the indicator, the error view or the data's view.
  QWidget* shown() const { return shown_.data(); }

  void showLoading();
  void showError(const std::exception_ptr& error);
  // The view takes the data's view as its child.
  void showData(QWidget* view);

private:
  void replace(QWidget* next, State state);
  const l10n::UiTexts& texts_;
  QVBoxLayout* column_;
  QPointer<QWidget> shown_;
  State state_ = State::loading;
};

}  // namespace tamvio::ui
