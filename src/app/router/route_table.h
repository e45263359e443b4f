#pragma once
// The map of every page: an ordered list of path patterns, matched first hit
// in table order (so each ".../new" comes before its ".../:id" sibling), each
// with the rights a user needs to see it and the rule that turns the matched
// path and its query into the page to show and that page's arguments. Pure
// values and functions: the router and its tests share them.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::app {

using TextMap = std::map<std::string, std::string>;

// A path with its query, as the router keeps it.
struct Location {
  std::string path;  // "/bill/5", always beginning "/"
  TextMap query;     // decoded; an absent parameter is not given

  // "/reports/sales?from=2024-04-01&to=..." (a missing path is "/"), its path normal.
  static Location parse(std::string_view text);
  // One form of a path, so that entry pages compare as they match: a leading
  // "/", no empty segments ("lock/" and "//lock" are "/lock"), "" is "/".
  static std::string normalPath(std::string_view path);
  std::string text() const;

  friend bool operator==(const Location&, const Location&) = default;
};

// Where a page stands: a whole-window page, one inside the desktop frame, or
// one of the six tabs of the home shell (each tab keeps its own stack).
enum class RouteArea { entry, frame, tab };

// What the router asks to be shown: the page by name (the screen's class
// name), its arguments (absent ones left out) and its identity key: a
// page whose request differs in name, arguments or key is built afresh.
struct PageRequest {
  std::string page;
  TextMap args{};
  std::string key{};
  RouteArea area = RouteArea::frame;
  int tab = -1;  // the tab index for a tab page

  // The argument of that name, none when the route gave none.
  std::optional<std::string> arg(const std::string& name) const {
    const auto found = args.find(name);
    if (found == args.end()) return std::nullopt;
    return found->second;
  }

  friend bool operator==(const PageRequest&, const PageRequest&) = default;
};

// What a route builder may read besides the path and the query.
struct RouteContext {
  std::string today;                 // the business date, yyyy-MM-dd
  std::vector<std::string> rights;   // the user's visible rights
};

struct RouteMatch;
using RouteBuilder = PageRequest (*)(const RouteMatch&, const RouteContext&);
// The rights of which at least one is needed (none: every user), given the match.
using RouteRights = std::vector<std::string_view> (*)(const RouteMatch&);

struct Route {
  std::string_view path;  // segments; ":name" takes one segment as a parameter
  RouteArea area;
  int tab;  // tab index for a tab route, else -1
  RouteBuilder build;
  RouteRights rights;
  // False for the areas this application leaves out (pricing and labels;
  // parties, payments, money accounts and expenses): their pages are never
  // made, so no menu entry, shortcut, tile or link leads there.
  bool offered = true;
};

struct RouteMatch {
  const Route* route = nullptr;
  TextMap params;  // path parameters, unchanged
  TextMap query;
};

// The routes in matching order: the entry pages, the frame's pages, the tabs.
std::span<const Route> routeTable();

// The first route matching the path, or none.
std::optional<RouteMatch> matchRoute(const Location& location);

// Whether an entry, shortcut or link may lead to the target (a path with or
// without its query): a route takes it and that route is offered.
bool isOffered(std::string_view target);

// The outcome of a location: its page, "not found", or "not allowed" for a
// user who holds none of the rights the page needs (whatever way the path was
// reached: the menu, a link, a search result).
struct Resolution {
  enum class Kind { page, notFound, notAllowed };
  Kind kind = Kind::notFound;
  PageRequest page{};  // for `page`; for the others the area of the match, if any
};

Resolution resolve(const Location& location, const RouteContext& context);

// The pages a user never stays on once signed in, unlocked and in a business.
bool isEntryPage(std::string_view path);

// The device session as the redirect sees it.
struct SessionState {
  bool loading = true;        // no value has arrived yet
  bool hasValue = false;      // a session, possibly an earlier one while reloading
  bool pendingLogin = false;  // a verified login waiting for its PIN
  bool hasUsers = false;      // signed-in users on this device
  bool locked = false;
  bool activeUser = false;
  bool businessOpen = false;
};

// Where the person must go from the matched path, or none to stay. The rules
// run in order and the first that applies decides: still loading -> "/splash";
// no session -> "/login"; a pending login -> "/pin"; no users -> "/login";
// locked or nobody active -> "/lock" ("/login" stays reachable); no business
// -> "/start"; an open business leaves the entry pages for "/".
std::optional<std::string> redirect(const SessionState& session, std::string_view path);

}  // namespace tamvio::app
