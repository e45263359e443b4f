#pragma once
// Whether the desktop prefers dark, from the desktop portal's appearance
// setting ("color-scheme": 1 prefers dark, 2 prefers light, 0 no preference).
// Light whenever the portal is absent, slow or answers anything else.
#include <QtCore/QObject>

class QDBusMessage;
class QDBusVariant;

namespace tamvio::ui::theme {

// The answer of the portal's Read (or ReadOne) call: dark only for a
// well-formed reply that holds 1.
bool prefersDarkFromReply(const QDBusMessage& reply);

// Asks the session bus' portal once, waiting at most the given time.
bool systemPrefersDark(int timeoutMs = 300);

// Tells when the desktop's preference changes, while it lives.
class SystemModeWatcher : public QObject {
  Q_OBJECT
public:
  explicit SystemModeWatcher(QObject* parent = nullptr);
  bool prefersDark() const { return dark_; }

signals:
  void prefersDarkChanged(bool dark);

private slots:
  void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
  bool dark_;
};

}  // namespace tamvio::ui::theme
