#pragma once
// What the home screens are built from: the graph of the open business, this
// computer's preferences, the texts and the router, the background work, and
// the parts that other screen areas give (each may be left empty: the home
// then goes without it).
#include <functional>

#include "core/clock.h"
#include "ui/charts/chart_motion.h"

class QWidget;

namespace tamvio::app {
class BackgroundWork;
class ProviderGraph;
class Router;
}
namespace tamvio::l10n {
class ShellHomeTexts;
}
namespace tamvio::platform {
class Preferences;
}

namespace tamvio::features::home {

struct HomeContext {
  app::ProviderGraph& graph;
  platform::Preferences& preferences;
  std::function<const l10n::ShellHomeTexts&()> texts;
  std::function<app::Router&()> router;
  core::Clock clock;
  app::BackgroundWork* background = nullptr;
  // How the dashboard's charts grow in.
  ui::charts::ChartMotion motion{};
  // The notice of a newer version, for the alert column.
  std::function<QWidget*(QWidget* parent)> versionBanner{};
  // Opens the new-document menu of the phone shell from the widget.
  std::function<void(QWidget* from)> showNewMenu{};
  // Whether that menu has an option for the user now; empty: it has none.
  std::function<bool()> offersNew{};
  // The parties list of the phone home's second segment; empty: no segments, the bills alone.
  std::function<QWidget*(QWidget* parent)> partiesList{};
  // Whether the window of the widget takes the desktop layout; empty: at least 900 wide.
  std::function<bool(const QWidget*)> wideLayout{};
};

}  // namespace tamvio::features::home
