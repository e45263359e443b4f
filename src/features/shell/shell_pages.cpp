/*
 * Registers the frame and the phone menu with the page factory, and ties the menu's actions to the
 * router, the shell, the sync engine and the account. The widgets are made later, when the factory
 * runs the stored functions. These hold the context by reference, so it must outlive both the
 * factory and the pages.
 */
#include "features/shell/shell_pages.h"

#include "app/providers/provider_graph.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "data/account/session_notifier.h"
#include "data/sync/sync_engine.h"
#include "features/shell/desktop_frame.h"
#include "features/shell/phone_menu.h"
#include "l10n/areas/shell.h"

namespace tamvio::features {

void addShellPages(app::PageFactory& pages, app::PageContext& context) {
  pages.setFrame([&context](app::Router& router, QWidget* view,
                            std::function<const l10n::ShellTexts&()> texts) -> QWidget* {
    return makeDesktopFrame(
        FrameSource{context.graph, context.preferences, router, std::move(texts), context.shell, context.look}, view);
  });
  pages.add("PhoneMenu", [&context](const app::PageRequest&) -> QWidget* {
    return new PhoneMenu(PhoneMenuSource{
        context.graph, context.texts, [&context](std::string_view path) { context.router().go(path); },
        [&context](std::string_view path) { context.router().push(path); },
        [&context](QWidget* parent) {
          // Tested at the press and not when the page is made; without a shell or its handler the
          // press does nothing.
          if (context.shell && context.shell->showSwitchBusiness) context.shell->showSwitchBusiness(parent);
        },
        [&context] {
          // The engine is asked for anew at each press, and there may be none.
          if (const auto engine = context.graph.syncEngine()) engine->syncNow();
        },
        [&context] { context.account.lock(); }});
  });
}

}  // namespace tamvio::features
