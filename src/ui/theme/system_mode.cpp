/*
 * Asks the desktop portal over D-Bus for the colour scheme once, then listens for its change
 * signal. Reply and signal value both pass through isDarkValue(), so a failed call, a foreign type
 * or a number other than 1 comes out as not dark. SystemModeWatcher keeps the last answer and
 * emits when a new one differs.
 */
#include "ui/theme/system_mode.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace tamvio::ui::theme {
namespace {

const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";
const char* const kGroup = "org.freedesktop.appearance";
const char* const kKey = "color-scheme";

// Read wraps the value in one variant more than ReadOne does: unwrap all.
QVariant unwrapped(QVariant value) {
  // At most four layers come off in one pass, which bounds the loop however deeply the value is
  // nested.
  for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>();
       ++depth)
    value = value.value<QDBusVariant>().variant();
  if (value.userType() == qMetaTypeId<QDBusArgument>()) {
    // A variant still packed as an argument: read it as one.
    const QDBusArgument argument = value.value<QDBusArgument>();
    QDBusVariant inner;
    argument >> inner;
    return unwrapped(inner.variant());
  }
  return value;
}

bool isDarkValue(const QVariant& raw) {
  const QVariant value = unwrapped(raw);
  // The type is checked first because toUInt() would also turn a string "1" into 1.
  if (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int) return false;
  return value.toUInt() == 1;
}

}  // namespace

bool prefersDarkFromReply(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return false;
  return isDarkValue(reply.arguments().front());
}

bool systemPrefersDark(int timeoutMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
  call << QString(kGroup) << QString(kKey);
  return prefersDarkFromReply(bus.call(call, QDBus::Block, timeoutMs));
}

// Blocks for up to the default timeout, so prefersDark() has its answer as soon as the object
// exists.
SystemModeWatcher::SystemModeWatcher(QObject* parent) : QObject(parent), dark_(systemPrefersDark()) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected())
    bus.connect(kService, kPath, kInterface, "SettingChanged", this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void SystemModeWatcher::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  if (group != kGroup || key != kKey) return;
  const bool dark = isDarkValue(value.variant());
  // A move between no preference and light (0 and 2) is no change here, since both count as not
  // dark.
  if (dark == dark_) return;
  dark_ = dark;
  emit prefersDarkChanged(dark);
}

}  // namespace tamvio::ui::theme
