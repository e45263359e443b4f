/*
 * Each move runs in three steps: change stack_ and its parallel list waiting_, let settle() test
 * the new top against the session, then emit changed(). The two lists must keep the same length,
 * since a waiter is found by its page's position. back(), go() and switchTab() answer the waiters
 * of the pages they discard with none, and the last two save the current tab's stack before they
 * replace it.
 */
#include "app/router/router.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>

namespace tamvio::app {
namespace {

int tabOf(const Location& location) {
  const auto match = matchRoute(location);
  return match && match->route->area == RouteArea::tab ? match->route->tab : -1;
}

// None is added as a result too, so a finished future still holds a value to read. A null slot
// means that nobody waits.
void answer(const std::shared_ptr<QPromise<std::optional<std::string>>>& waiting, std::optional<std::string> value) {
  if (!waiting) return;
  waiting->addResult(std::move(value));
  waiting->finish();
}

}  // namespace

Router::Router(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) { settle(); }

// A waiter is told before the router goes: a future left unfinished has no value to resume with.
Router::~Router() { dropWaiting(); }

Resolution Router::resolve(const Location& location) const { return app::resolve(location, sources_.context()); }

void Router::go(std::string_view path) {
  saveTab();
  dropWaiting();
  stack_ = {Location::parse(path)};
  waiting_ = {nullptr};
  settle();
  emit changed();
}

void Router::push(std::string_view path) {
  stack_.push_back(Location::parse(path));
  waiting_.push_back(nullptr);
  settle();
  emit changed();
}

QFuture<std::optional<std::string>> Router::pushForValue(std::string_view path) {
  auto waiting = std::make_shared<QPromise<std::optional<std::string>>>();
  waiting->start();
  QFuture<std::optional<std::string>> future = waiting->future();
  stack_.push_back(Location::parse(path));
  waiting_.push_back(waiting);
  settle();  // a redirect away from the page has already told the waiter
  emit changed();
  return future;
}

void Router::handBack(std::string value) {
  if (stack_.size() < 2) return;
  // The waiter leaves its slot first, or back() would answer it with none. It gets the value only
  // after back() has moved the stack.
  const Waiting waiting = waiting_.back();
  waiting_.back() = nullptr;
  back();
  answer(waiting, std::move(value));
}

void Router::replace(std::string_view path) {
  // waiting_ stays as it is: whoever awaited the old page now awaits the one in its place, which
  // can still hand back a value.
  stack_.back() = Location::parse(path);
  settle();
  emit changed();
}

bool Router::back() {
  if (stack_.size() < 2) return false;
  dropWaiting(stack_.size() - 1);
  stack_.pop_back();
  waiting_.pop_back();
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
  dropWaiting();
  const auto& saved = tabStacks_[static_cast<std::size_t>(index)];
  if (!saved.empty()) {
    // A copy, taken before settle(), which may clear tabStacks_ on a redirect to an entry page.
    stack_ = saved;
  } else {
    for (const Route& route : routeTable()) {
      if (route.area == RouteArea::tab && route.tab == index) stack_ = {Location{std::string(route.path), {}}};
    }
  }
  waiting_.assign(stack_.size(), nullptr);
  settle();
  emit changed();
}

int Router::currentTab() const { return tabOf(stack_.front()); }

void Router::saveTab() {
  // The bottom page decides the tab, so pages pushed above a tab's root are saved with it.
  const int tab = currentTab();
  if (tab >= 0) tabStacks_[static_cast<std::size_t>(tab)] = stack_;
}

// A redirect replaces the whole stack by its bare target; leaving the signed-in
// pages (a lock, a logout, another business) forgets the tabs' stacks too.
void Router::settle() {
  if (auto target = redirect(sources_.session(), stack_.back().path)) {
    dropWaiting();
    stack_ = {Location{std::move(*target), {}}};
    waiting_ = {nullptr};
    if (isEntryPage(stack_.back().path)) tabStacks_ = {};
  }
}

void Router::dropWaiting(std::size_t depth) {
  for (std::size_t i = depth; i < waiting_.size(); ++i) {
    answer(waiting_[i], std::nullopt);
    // An emptied slot keeps the lists equally long and prevents a second answer to the same
    // promise.
    waiting_[i] = nullptr;
  }
}

}  // namespace tamvio::app
