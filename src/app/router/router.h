#pragma once
// The one router of the application: a stack of locations (the page shown is
// the top one), moved by going to a path (the stack becomes that page) or by
// pushing one above the current page. After every navigation, and whenever
// the session changes (refresh), the redirect decides on the top location's
// path: a page that stays keeps its query, a redirect target is a bare path
// that replaces the stack. The six tabs of the home shell keep their own
// stacks while another tab is shown. One thread; no widgets.
//
// A page may be pushed for a value (a new party's id for the bill that asked
// for it): the pusher awaits the future, which gets the value the page hands
// back, or none once the page goes without one (back, another path, a
// redirect, another tab).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

// The router is included widely; only the pages that await a value need these whole.
template <typename T>
class QFuture;
template <typename T>
class QPromise;

#include "app/router/route_table.h"

namespace tamvio::app {

class Router : public QObject {
  Q_OBJECT

public:
  struct Sources {
    std::function<SessionState()> session;            // read, not watched, on each redirect
    std::function<RouteContext()> context;            // today and the visible rights, at each resolve
  };

  explicit Router(Sources sources, QObject* parent = nullptr);
  ~Router() override;

  const Location& location() const { return stack_.back(); }
  const std::vector<Location>& stack() const { return stack_; }
  // The page of each location of the stack, bottom first.
  Resolution resolve(const Location& location) const;

  void go(std::string_view path);
  void push(std::string_view path);
  // Pushes a page whose value the caller awaits.
  QFuture<std::optional<std::string>> pushForValue(std::string_view path);
  // The current page goes back, handing its value to whoever pushed it for one.
  void handBack(std::string value);
  // The current page gives way to another at the same depth (a saved form to its result).
  void replace(std::string_view path);
  // False when there is nothing to go back to.
  bool back();
  // Runs the redirect again for the current location (a change of the session).
  void refresh();
  // Shows the tab with its own stack as it was left (its root page the first time).
  void switchTab(int index);
  // The tab of the bottom page, or -1 outside the tab shell.
  int currentTab() const;

signals:
  void changed();

private:
  using Waiting = std::shared_ptr<QPromise<std::optional<std::string>>>;

  void settle();
  void saveTab();
  // Tells the pages' waiters from `depth` up that no value comes, and forgets them.
  void dropWaiting(std::size_t depth = 0);

  Sources sources_;
  std::vector<Location> stack_{Location{"/", {}}};
  std::vector<Waiting> waiting_{nullptr};  // one per location of the stack: who awaits its value
  std::array<std::vector<Location>, 6> tabStacks_{};
};

}  // namespace tamvio::app
