/*
 * Wraps one page, the home dashboard or the phone menu, in the desktop frame and returns the whole
 * as a single widget. That widget holds the session, preferences, graph, router and slots the
 * frame works with, so deleting it ends them together. Its constructor sets the route, makes the
 * page and then hands both to the frame. The dashboard page brings its own database, apart from
 * the one the graph here opens.
 */
#include "frame_shots.h"

#include <QVBoxLayout>
#include <memory>

#include "app/providers/provider_graph.h"
#include "app/root/billing_root.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "core/moment.h"
#include "data/session/session.h"
#include "features/shell/desktop_frame.h"
#include "features/shell/phone_menu.h"
#include "home_shots.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "shot_session.h"

namespace tamvio::shots {

namespace {

// Owns everything the frame reads for as long as the shot shows it.
class FrameShot : public QWidget {
public:
  FrameShot(ShotContext& context, const char* location) : texts_(context.texts) {
    router_.go(location);
    // Compared as text: two plain const char pointers would be compared by address.
    const bool menu = std::string_view(location) == "/menu";
    QWidget* page = menu ? static_cast<QWidget*>(new features::PhoneMenu(features::PhoneMenuSource{
                               graph_, [this]() -> const l10n::AppLocalizations& { return texts_; },
                               [](std::string_view) {}, [](std::string_view) {}, nullptr, nullptr, nullptr}))
                         : homeDashboardShot(context);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = features::makeDesktopFrame(
        features::FrameSource{graph_, preferences_, router_, [this]() -> const l10n::AppLocalizations& { return texts_; },
                              &slots_},
        page);
    column->addWidget(frame_);
  }
  // Left to ~QWidget, the frame would be deleted as a child after the members below are already
  // gone.
  ~FrameShot() override { delete frame_; }  // before the graph it reads
  FrameShot(const FrameShot&) = delete;
  FrameShot& operator=(const FrameShot&) = delete;

private:
  const l10n::AppLocalizations& texts_;
  // Declaration order matters from here: graph_ is built from session_ and preferences_, and
  // router_ asks session_ and graph_.
  ShotSession session_{"Sample Shop", "device-1"};
  platform::InMemoryPreferences preferences_;
  app::ProviderGraph graph_{app::ProviderGraph::Services{
      session_, preferences_, core::fixedClock(core::fromMillis(1776234600000)),
      [](const std::string&) { return std::make_shared<data::local::AppDatabase>(":memory:"); }}};
  app::Router router_{{[this] { return app::sessionStateOf(session_.state()); },
                       [this] { return app::RouteContext{"2026-04-15", graph_.rights()}; }}};
  app::ShellSlots slots_;
  QWidget* frame_ = nullptr;
};

}  // namespace

QWidget* frameShot(ShotContext& context) { return new FrameShot(context, "/"); }
// Builds the same widget as frameShot, so a difference between the two pictures has to come from
// outside, such as the size it is rendered at.
QWidget* phoneShellShot(ShotContext& context) { return new FrameShot(context, "/"); }
QWidget* phoneMenuShot(ShotContext& context) { return new FrameShot(context, "/menu"); }

}  // namespace tamvio::shots
