#pragma once
// The rights grid editor: one grid of rights shown against one role
// definition, as a preset switch or as grouped rows of ticks (with the scope
// choice for billing and custom roles). It holds no grid of its own: every
// change the user makes goes to its owner once, whole, with the scope, and the
// owner shows the grid it keeps with `present`. Locked ticks are only shown.
#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "features/settings/rights_grid_rules.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace tamvio::l10n {
class SettingsTexts;
}
namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::settings {

// The labels of a role, a row key, a group key, an action and a preset.
std::string roleLabel(const l10n::SettingsTexts& texts, const std::string& role);
std::string rowLabel(const l10n::SettingsTexts& texts, const std::string& key);
std::string groupLabel(const l10n::SettingsTexts& texts, const std::string& key);
std::string actionLabel(const l10n::SettingsTexts& texts, const std::string& action);
std::string presetLabel(const l10n::SettingsTexts& texts, const std::string& preset);
std::string presetHint(const l10n::SettingsTexts& texts, const std::string& preset);

class RightsGridEditor : public QWidget {
  Q_OBJECT
public:
  using Changed = std::function<void(Json grid, std::string scope)>;

  RightsGridEditor(const l10n::SettingsTexts& texts, RoleDefinition definition, Json grid, std::string scope,
                   Changed changed, QWidget* parent = nullptr);

  // The owner's grid and scope after a change (or any other time).
  void present(Json grid, std::string scope);

private:
  struct TickBox {
    const GridRow* row;
    std::string action;
    QCheckBox* box;
  };
  struct AccessSwitch {
    const GridRow* row;
    ui::SegmentedSwitch* control;
  };

  void buildPresets();
  void buildRows();
  void refresh();

  const l10n::SettingsTexts& texts_;
  RoleDefinition definition_;
  Json grid_;
  std::string scope_;
  Changed changed_;
  bool refreshing_ = false;  // controls set from the grid: their signals are not the user's

  ui::SegmentedSwitch* presets_ = nullptr;
  QLabel* presetHint_ = nullptr;
  ui::SegmentedSwitch* scopeSwitch_ = nullptr;
  QLabel* scopeHint_ = nullptr;
  std::vector<TickBox> ticks_;
  std::vector<AccessSwitch> switches_;
};

}  // namespace tamvio::features::settings
