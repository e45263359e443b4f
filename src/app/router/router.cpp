#include "app/router/router.h"

namespace tamvio::app {
namespace {

int tabOf(const Location& location) {
  const auto match = matchRoute(location);
  return match && match->route->area == RouteArea::tab ? match->route->tab : -1;
}

}  // namespace

Router::Router(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) { settle(); }

Resolution Router::resolve(const Location& location) const { return app::resolve(location, sources_.context()); }

void Router::go(std::string_view path) {
  saveTab();
  stack_ = {Location::parse(path)};
  settle();
  emit changed();
}

void Router::push(std::string_view path) {
  stack_.push_back(Location::parse(path));
  settle();
  emit changed();
}

void Router::replace(std::string_view path) {
  stack_.back() = Location::parse(path);
  settle();
  emit changed();
}

bool Router::back() {
  if (stack_.size() < 2) return false;
  stack_.pop_back();
  settle();
  emit changed();
  return true;
}

void Router::refresh() {
  const auto before = stack_;
  settle();
  if (stack_ != before) emit changed();
}

void Router::switchTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabStacks_.size())) return;
  saveTab();
  const auto& saved = tabStacks_[static_cast<std::size_t>(index)];
  if (!saved.empty()) {
    stack_ = saved;
  } else {
    for (const Route& route : routeTable()) {
      if (route.area == RouteArea::tab && route.tab == index) stack_ = {Location{std::string(route.path), {}}};
    }
  }
  settle();
  emit changed();
}

int Router::currentTab() const { return tabOf(stack_.front()); }

void Router::saveTab() {
  const int tab = currentTab();
  if (tab >= 0) tabStacks_[static_cast<std::size_t>(tab)] = stack_;
}

// A redirect replaces the whole stack by its bare target; leaving the signed-in
// pages (a lock, a logout, another business) forgets the tabs' stacks too.
void Router::settle() {
  if (auto target = redirect(sources_.session(), stack_.back().path)) {
    stack_ = {Location{std::move(*target), {}}};
    if (isEntryPage(stack_.back().path)) tabStacks_ = {};
  }
}

}  // namespace tamvio::app
