#pragma once
// The item settings panel: which product and bill features the business
// uses, its six own product fields and the batch warning days. It reads the
// stored settings once, when the business record is there, keeps its edits
// and stores them together on Save. Shown by the product settings page and in
// the item form's drawer; editable with the "settings" right on a device that
// may write, else every control is shown disabled and Save is absent.
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "features/common/item_settings_draft.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

class ProductSettingsPanel : public QWidget {
  Q_OBJECT
public:
  // `onSaved` runs after each successful save.
  explicit ProductSettingsPanel(app::PageContext& context, std::function<void()> onSaved = {},
                                QWidget* parent = nullptr);
  ~ProductSettingsPanel() override;

  // A switch, a field's name or use, or the warning days differ from what was
  // loaded or last saved.
  bool changed() const;

private:
  void businessChanged();
  void load();
  void build();
  void showRows();
  bool canEdit() const;
  void save();
  void keepAsLoaded();  // the edits now shown count as unchanged

  app::PageContext& context_;
  std::function<void()> onSaved_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  app::Listening repositoryListening_;
  std::optional<ItemSettingsDraft> draft_;
  std::optional<ItemSettingsDraft> loaded_;  // as loaded or last saved
  std::array<QString, 6> loadedNames_{};
  QString loadedDays_;
  QWidget* loading_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  std::map<std::string, QWidget*, std::less<>> rows_;  // by key, the warning-days box among them
  std::map<std::string, QCheckBox*, std::less<>> switches_;
  QLineEdit* days_ = nullptr;
  QWidget* slotRows_ = nullptr;
  std::array<QLineEdit*, 6> names_{};
  std::array<QCheckBox*, 6> uses_{};
  QPushButton* save_ = nullptr;
  bool saving_ = false;
};

}  // namespace tamvio::features::setup
