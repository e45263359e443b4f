#pragma once
// The side menu of the desktop frame: the logo, the new-bill button, the
// menu search, the collapsible groups and the settings entry at the bottom.
// One menu serves every page while the person moves between them; it keeps
// its search text and its open groups (written to the preference
// "menu_open_groups" on every toggle).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "ui/kept_rows_fwd.h"
#include "ui/theme/app_theme.h"
#include "features/common/nav_groups.h"
#include "features/shell/side_menu_rules.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tamvio::platform {
class Preferences;
}
namespace tamvio::features {

struct SideMenuSource {
  std::function<const l10n::ShellTexts&()> texts;
  platform::Preferences& preferences;
  // The groups and the settings entries for the current rights.
  std::function<std::vector<NavGroup>()> groups;
  std::function<std::vector<NavDestination>()> settings;
  std::function<void(std::string_view path)> go;
  std::function<void(std::string_view path)> push;
  // None: drawn in the colours of the window's palette.
  std::optional<ui::theme::SidebarColors> colours;
};

class SideMenu : public QWidget {
public:
  static constexpr int kWidth = 240;

  explicit SideMenu(SideMenuSource source, QWidget* parent = nullptr);
  ~SideMenu() override;

  // The path of the page shown (without its query), and whether the new-bill button is offered.
  void setLocation(const std::string& path, bool canBill);
  // Shows the menu again in place: the rights, the business or the language changed.
  void refresh();
  void setColours(std::optional<ui::theme::SidebarColors> colours);

  void open(const NavDestination& entry);
  void toggle(const std::string& groupId);
  // Insertion-ordered.
  const std::vector<std::string>& openGroups() const { return openGroups_; }
  // What Tab stops at in the menu, in its order: the new-bill button, the search and the rows shown.
  std::vector<QWidget*> tabStops() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  void readPreferences();
  void buildFixedParts();
  void showRows();
  void queryEdited();
  void openFirst();
  void clearQuery();
  QWidget* makeRow(const SideMenuRow& row, QWidget* parent);
  void syncRow(QWidget* widget, const SideMenuRow& row);
  void pressed(const std::string& key);
  void applyColours();
  bool isOpen(const std::string& id) const;
  void addOpen(const std::string& id);

  SideMenuSource source_;
  std::vector<std::string> openGroups_;
  std::optional<std::string> lastSection_;
  std::string location_ = "/";
  bool canBill_ = false;
  std::string query_;

  QWidget* logoSlot_ = nullptr;
  QPushButton* newBill_ = nullptr;
  QWidget* gap_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* clear_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  QVBoxLayout* bottomLayout_ = nullptr;
  QWidget* bottomEntry_ = nullptr;
  SideMenuState state_;  // what the rows show now
  std::unique_ptr<ui::KeptRows<SideMenuRow, std::string>> rows_;
  QVBoxLayout* column_ = nullptr;
};

}  // namespace tamvio::features
