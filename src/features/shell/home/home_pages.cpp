/*
 * Registers the home screen and the phone's dashboard with the page factory, both drawing on one
 * context. That context takes its services from the page context and gets hooks for the new-entry
 * menu, the parties list, the width test and the version banner. Several hooks keep the page
 * context by reference, so it must outlive the pages made here.
 */
#include "features/shell/home/home_pages.h"

#include <memory>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "features/shell/home/home_context.h"
#include "features/shell/home/home_screen.h"
#include "features/common/nav_groups.h"
#include "features/shell/new_menu.h"
#include "features/shell/topbar/status_controls.h"
#include "l10n/areas/shell.h"
#include "l10n/areas/shell_home.h"

namespace tamvio::features {

// One home context for every home page; it lives as long as the page factory's builders.
void addHomePages(app::PageFactory& pages, app::PageContext& context,
                  std::function<QWidget*(QWidget* parent)> partiesList) {
  auto home = std::make_shared<home::HomeContext>(home::HomeContext{
      .graph = context.graph,
      .preferences = context.preferences,
      .texts = context.texts,
      .router = context.router,
      .clock = context.clock,
      .background = context.background,
      .motion = {ui::charts::systemFrameClock(), ui::charts::platformReducedMotion()},
  });
  // Asked again at each use rather than once here, so a shell or an expense sheet set after
  // registration still counts.
  const auto expenseSheet = [&context] { return context.shell && context.shell->showAddExpense; };
  home->showNewMenu = [&context, expenseSheet](QWidget* from) {
    showNewMenu(from, context.texts(), context.graph.editRights(), expenseSheet(),
                [&context, from](const std::string& route) {
                  // A choice without a route stands for the expense sheet, opened from the same
                  // widget.
                  if (!route.empty()) {
                    context.router().push(route);
                  } else if (context.shell && context.shell->showAddExpense) {
                    context.shell->showAddExpense(from);
                  }
                });
  };
  // Built from the same three inputs as the menu, so the offer follows the same rights.
  home->offersNew = [&context, expenseSheet] {
    return !newOptions(context.texts(), context.graph.editRights(), expenseSheet()).empty();
  };
  home->partiesList = std::move(partiesList);
  home->wideLayout = [](const QWidget* widget) { return isWideLayout(*widget); };
  home->versionBanner = [&context](QWidget* parent) { return new topbar::VersionBanner(context, parent); };
  pages.add("HomeScreen", [home](const app::PageRequest&) { return new home::HomeScreen(*home); });
  pages.add("PhoneDashboard", [home](const app::PageRequest&) { return new home::PhoneDashboard(*home); });
}

}  // namespace tamvio::features
