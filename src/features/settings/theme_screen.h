#pragma once
// This computer's look: the theme tile of the settings page (the look, the
// mode and the text size in one line), and the theme page ("/settings/theme")
// with the six looks as small windows drawn in each look's own colours, the
// light, dark or automatic mode and the text size steps. Every change goes
// through LookNotifier, which the whole interface follows.
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "app/providers/look_notifier.h"
#include "features/settings/tile_row.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tamvio::l10n {
class SettingsTexts;
}
namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::settings {

std::string lookName(const l10n::SettingsTexts& texts, ui::theme::AppLook look);
std::string lookModeText(const l10n::SettingsTexts& texts, app::LookMode mode);
// "Royal blue and gold · Automatic · Text size 100%".
std::string lookSummary(const l10n::SettingsTexts& texts, const app::LookSettings& settings);

class ThemeSettingsTile : public TileRow {
  Q_OBJECT
public:
  ThemeSettingsTile(app::LookNotifier& look, const l10n::SettingsTexts& texts, QWidget* parent = nullptr);

private:
  app::LookNotifier& look_;
  const l10n::SettingsTexts& texts_;
  app::Listening listening_;
};

// The body of the theme page: heading, swatches, mode and text size.
class LookTile : public QWidget {
  Q_OBJECT
public:
  LookTile(app::LookNotifier& look, const l10n::SettingsTexts& texts, QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void refresh();

  app::LookNotifier& look_;
  const l10n::SettingsTexts& texts_;
  std::vector<QWidget*> swatches_;
  ui::SegmentedSwitch* mode_ = nullptr;
  std::vector<QPushButton*> modeParts_;
  QLabel* size_ = nullptr;
  QToolButton* smaller_ = nullptr;
  QToolButton* bigger_ = nullptr;
  QPushButton* normal_ = nullptr;
  QWidget* sizeControls_ = nullptr;
  QWidget* sizeRow_ = nullptr;
  QWidget* sizeLine_ = nullptr;
  bool narrow_ = false;
  app::Listening listening_;
};

class ThemeScreen : public QWidget {
  Q_OBJECT
public:
  explicit ThemeScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~ThemeScreen() override;

private:
  std::unique_ptr<app::LookNotifier> ownLook_;  // where the application gave none
};

}  // namespace tamvio::features::settings
