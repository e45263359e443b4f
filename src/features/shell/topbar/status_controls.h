#pragma once
// The small status controls of the top bar and the phone app bar: the sync
// badge (refused changes, the engine's phase, changes waiting), the refresh
// button, and the server's version notice as an alert icon or a banner.
// Each follows its sources by itself and copes with their absence.
#include <QFrame>
#include <QToolButton>
#include <QCoro/QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/sync/sync_status.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class ShellTopbarTexts;
}
namespace tamvio::ui {
class BusyIndicator;
}

namespace tamvio::features::topbar {

enum class BadgeState { attention, syncing, offline, error, synced, waiting };

struct BadgeLook {
  BadgeState state;
  const char* icon;  // a glyph of the icon font
  std::string text;
};

// The first rule that holds: refused changes, syncing, offline, error,
// nothing waiting, changes waiting. No status counts as none.
BadgeLook syncBadgeLook(const l10n::ShellTopbarTexts& texts, const std::optional<data::sync::SyncStatus>& status,
                        std::int64_t refused, std::int64_t waiting);

// The message after a refresh, from the engine's status then.
std::string refreshMessage(const l10n::ShellTopbarTexts& texts, const std::optional<data::sync::SyncStatus>& status);

class SyncBadge : public QToolButton {
  Q_OBJECT
public:
  SyncBadge(app::PageContext& context, QWidget* parent = nullptr);
  ~SyncBadge() override;
  BadgeState state() const { return look_.state; }

protected:
  void changeEvent(QEvent* event) override;

private:
  void watchBusiness();
  void redraw();
  void pressed();

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::vector<data::local::SyncRejection>>> rejections_;
  std::shared_ptr<app::LiveView<std::int64_t>> pending_;
  std::vector<app::Listening> listenings_;
  app::Listening businessListening_;
  app::Listening statusListening_;
  BadgeLook look_;
};

class RefreshButton : public QWidget {
  Q_OBJECT
public:
  RefreshButton(app::PageContext& context, QWidget* parent = nullptr);
  bool busy() const { return busy_; }

protected:
  void changeEvent(QEvent* event) override;

private:
  void retranslate();
  QCoro::Task<void> refresh();
  void setBusy(bool busy);

  app::PageContext& context_;
  QToolButton* button_;
  ui::BusyIndicator* spinner_;
  bool busy_ = false;
};

// Shown only when the running version is older than the server's minimum.
class VersionAlertIcon : public QToolButton {
  Q_OBJECT
public:
  VersionAlertIcon(app::PageContext& context, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  app::PageContext& context_;
  app::Listening listening_;
};

// The phone home's card: too old first, else an update available; nothing otherwise.
class VersionBanner : public QFrame {
  Q_OBJECT
public:
  VersionBanner(app::PageContext& context, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  app::PageContext& context_;
  app::Listening listening_;
  QLabel* icon_;
  QLabel* text_;
  QToolButton* download_;
};

}  // namespace tamvio::features::topbar
