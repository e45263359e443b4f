#pragma once
// The root of the signed-in interface: the router, driven by the device
// session (every change of the session runs the redirect again), shows its
// pages in the language of the session; around them stands the bootstrap
// wrapper, which keeps the pages of an open business hidden until that
// business's bootstrap has completed once.
#include <memory>
#include <string>

#include <QWidget>

#include "app/providers/cells.h"
#include "app/providers/session_input.h"
#include "app/router/route_table.h"
#include "core/clock.h"


namespace tamvio::l10n {
class AppLocalizations;
class AppRootTexts;
}

namespace tamvio::app {

class BootstrapGate;
class PageFactory;
class ProviderGraph;
class Router;
class RouterView;

// The session as the redirect reads it; an earlier value counts while it reloads.
SessionState sessionStateOf(const AsyncValue<SessionPtr>& session);
// The session's language code; "en" without a session or a code.
std::string localeOf(const AsyncValue<SessionPtr>& session);

// What the bootstrap wrapper shows.
enum class BootstrapShows { pages, progress, failure };
// The pages without an open business or once its bootstrap completed (also
// while it runs again); else a progress page while it runs, the failure when it failed.
BootstrapShows bootstrapShows(bool businessOpen, const AsyncValue<bool>& bootstrap);

// Shows `pages` or, for an open business not ready yet, a progress page or
// the failure with "Try again" (runs the bootstrap again) and "Your
// businesses" (closes the business, so the redirect leads to the start page).
class BootstrapWrapper : public QWidget {
public:
  BootstrapWrapper(ProviderGraph& graph, QWidget* pages, std::function<const l10n::AppLocalizations&()> texts,
                   QWidget* parent = nullptr);
  BootstrapShows showing() const { return showing_; }
  void update();

private:
  ProviderGraph& graph_;
  std::function<const l10n::AppLocalizations&()> texts_;
  BootstrapGate* gate_;
  BootstrapShows showing_ = BootstrapShows::pages;
  Listening businessListening_;
  Listening bootstrapListening_;
};

class BillingRoot : public QWidget {
public:
  BillingRoot(ProviderGraph& graph, const PageFactory& pages, core::Clock clock, QWidget* parent = nullptr);
  ~BillingRoot() override;

  Router& router() { return *router_; }
  const l10n::AppLocalizations& texts() const { return *texts_; }
  BootstrapWrapper& bootstrap() { return *wrapper_; }

private:
  void sessionChanged();

  ProviderGraph& graph_;
  std::unique_ptr<l10n::AppLocalizations> texts_;
  std::string locale_;
  std::unique_ptr<Router> router_;
  RouterView* view_ = nullptr;
  QWidget* framed_ = nullptr;  // the view, or the frame around it
  BootstrapWrapper* wrapper_ = nullptr;
  Listening sessionListening_;
};

}  // namespace tamvio::app
