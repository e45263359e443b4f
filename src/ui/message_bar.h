#pragma once
// Short messages at the bottom of a page: one bar at a time, floating over
// the page's lower edge, with an optional action and a close button, gone by
// itself after its time. A page that wants bars owns a MessageBarHost; any
// widget inside it finds the host with MessageBarHost::of.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

// A one-shot timer; tests hand in one that they fire themselves.
class DismissTimer {
public:
  virtual ~DismissTimer() = default;
  virtual void start(std::chrono::milliseconds after, std::function<void()> onTimeout) = 0;
  virtual void stop() = 0;
};
using TimerFactory = std::function<std::unique_ptr<DismissTimer>()>;
// Timers of the Qt event loop.
TimerFactory qtTimers();

struct MessageBarAction {
  QString label;
  std::function<void()> onPressed;
};

inline constexpr std::chrono::milliseconds kMessageBarTime{5000};

class MessageBar : public QFrame {
  Q_OBJECT
public:
  // The text is shown as plain text, whatever it holds.
  MessageBar(const QString& text, const QString& closeLabel, std::optional<MessageBarAction> action,
             QWidget* parent);

  QString text() const;
  // Closes the bar now (the close button, the action, the host, the timer).
  void dismiss();

signals:
  void dismissed();

private:
  QLabel* label_;
  bool dismissed_ = false;
};

class MessageBarHost : public QObject {
  Q_OBJECT
public:
  explicit MessageBarHost(QWidget* page, TimerFactory timers = qtTimers());
  ~MessageBarHost() override;

  // Shows a bar over the page, in place of the one shown; it is dismissed
  // after the given time.
  MessageBar* show(const QString& text, const QString& closeLabel, std::optional<MessageBarAction> action = {},
                   std::chrono::milliseconds duration = kMessageBarTime);
  // The bar now shown, if any.
  MessageBar* current() const { return current_.data(); }

  // The host of the nearest page around the widget (the widget's own
  // included), or null when none has one.
  static MessageBarHost* of(QWidget* context);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void place();

  QWidget* page_;
  TimerFactory timers_;
  std::unique_ptr<DismissTimer> timer_;
  QPointer<MessageBar> current_;
};

// A bar with the text, for 5 seconds, on the context's host; null without one.
MessageBar* showMessage(QWidget* context, const l10n::UiTexts& texts, const QString& text);
// A bar with the friendly sentence of the error.
MessageBar* showError(QWidget* context, const l10n::UiTexts& texts, const std::exception_ptr& error);

// A bar over the screen's window (a host made there when it has none), so
// that it stays when the redirect replaces the screen right after.
void showMessageOver(QWidget* screen, const l10n::UiTexts& texts, const QString& text);
void showErrorOver(QWidget* screen, const l10n::UiTexts& texts, const std::exception_ptr& failure);

}  // namespace tamvio::ui
