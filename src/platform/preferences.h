#pragma once
// This computer's own choices (never synced), as texts by key. The
// application keeps them in a QSettings INI file; tests use InMemoryPreferences.
#include <map>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace tamvio::platform {

class Preferences {
public:
  virtual ~Preferences() = default;
  virtual std::optional<std::string> value(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
};

class InMemoryPreferences : public Preferences {
public:
  std::optional<std::string> value(const std::string& key) const override;
  void setValue(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

private:
  std::map<std::string, std::string> values_;
};

// An INI file: the application's configuration file, or the given path.
class SettingsPreferences : public Preferences {
public:
  SettingsPreferences();
  explicit SettingsPreferences(const std::string& iniPath);
  ~SettingsPreferences() override;

  std::optional<std::string> value(const std::string& key) const override;
  void setValue(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tamvio::platform
