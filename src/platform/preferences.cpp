/*
 * Keeps texts by key behind one interface, either in a map that lives as long as its object or in
 * an INI file through QSettings; both stores answer an absent key with nullopt, which a caller can
 * tell from a stored empty text.
 */
#include "platform/preferences.h"

#include <QtCore/QSettings>

namespace tamvio::platform {

std::optional<std::string> InMemoryPreferences::value(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void InMemoryPreferences::setValue(const std::string& key, const std::string& value) { values_[key] = value; }

void InMemoryPreferences::remove(const std::string& key) { values_.erase(key); }

SettingsPreferences::SettingsPreferences()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Tamvio", "Tamvio")) {}

SettingsPreferences::SettingsPreferences(const std::string& iniPath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it. QSettings writes its pending changes out when destroyed.
SettingsPreferences::~SettingsPreferences() = default;

std::optional<std::string> SettingsPreferences::value(const std::string& key) const {
  const QVariant stored = settings_->value(QString::fromStdString(key));
  // An invalid QVariant means that the key is absent.
  if (!stored.isValid()) return std::nullopt;
  return stored.toString().toStdString();
}

void SettingsPreferences::setValue(const std::string& key, const std::string& value) {
  settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void SettingsPreferences::remove(const std::string& key) { settings_->remove(QString::fromStdString(key)); }

}  // namespace tamvio::platform
