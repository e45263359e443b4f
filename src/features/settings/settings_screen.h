#pragma once
// The settings page ("/settings", optionally "?q=" a search text): a search
// field over the tiles of every settings and administration page, those the
// user's rights and the business allow, in a fixed order. Each tile opens its
// page (pushed, so going back returns here with the search), opens a dialog,
// or changes a choice in place; the page also holds the language, Sync now,
// Switch business and Log out. The tiles are made once and shown or hidden
// as the rules of settings_tiles say; every watched source redraws them.
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "app/providers/live_views.h"
#include "data/local/tables/business_table.h"
#include "features/settings/settings_tiles.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
class LookNotifier;
}

namespace tamvio::features::settings {

class BarcodeScannerNotifier;
class RefusedRowsView;
class ScaleFormatNotifier;
class TileRow;

class SettingsScreen : public QWidget {
  Q_OBJECT
public:
  // `openPrinterSettings` opens this computer's printer settings; empty: the Printing tile is left out.
  SettingsScreen(app::PageContext& context, std::string query,
                 std::function<void(QWidget*)> openPrinterSettings = {}, QWidget* parent = nullptr);
  ~SettingsScreen() override;

  QLineEdit* searchField() const { return search_; }

private:
  void watch();
  void redraw();
  void showFound();  // shows the allowed tiles the search text leaves
  void build();
  TileRow* routeTile(TileId id, const char* icon, const std::string& title, const std::string& subtitle,
                     int maxLines = 0);
  bool mayEditSettings() const;
  void open(const std::string& route);
  QCoro::Task<void> choosePaymentTerms();
  QCoro::Task<void> confirmLogout();
  QCoro::Task<void> editProfile();

  app::PageContext& context_;
  std::string query_;
  std::function<void(QWidget*)> openPrinterSettings_;
  std::unique_ptr<app::LookNotifier> ownLook_;  // where the application gave none
  std::unique_ptr<BarcodeScannerNotifier> scanner_;
  std::unique_ptr<ScaleFormatNotifier> scale_;

  QLineEdit* search_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QLabel* nothing_ = nullptr;
  std::map<TileId, QWidget*> tiles_;
  std::map<TileId, QWidget*> dividers_;
  QWidget* attentionRows_ = nullptr;
  TileRow* attentionTile_ = nullptr;
  QLabel* businessEditMark_ = nullptr;
  std::unique_ptr<RefusedRowsView> refusedRows_;  // under the attention tile, one per refused change
  QComboBox* language_ = nullptr;
  std::vector<SettingsTile> allowed_;

  app::ViewPtr<std::optional<data::local::BusinessData>> business_;
  app::ViewPtr<std::int64_t> pending_;
  app::ViewPtr<std::vector<data::local::SyncRejection>> rejections_;
  std::vector<app::Listening> listenings_;
  app::Listening businessListening_, pendingListening_, rejectionsListening_;
};

}  // namespace tamvio::features::settings
