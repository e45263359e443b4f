/*
 * Turns writes on the connection into a list of touched items, by way of SQL selects that name the
 * item, the kind of touch and the row for each write. The tracker holds the list; `changes`
 * reduces it to distinct items, while `touches` keeps how each was touched. Reading does not clear
 * the list, so a reader works the touches in first and calls `forget` afterwards.
 */
#include "data/repositories/touched_items.h"

#include <algorithm>
#include <set>

namespace tamvio::data::repositories {

namespace {

// Each write and what it touches: `key` the item ('*' for everything),
// `kind` how (see TouchedItems::Touch), `rid` the row.
constexpr ChangeTracker::Write itemTouchingWrites[] = {
    {"stock_movements", "INSERT", "SELECT 'moved' AS kind, NEW.item_id AS key, NEW.id AS rid"},
    {"stock_movements", "UPDATE",
     "SELECT 'reworked' AS kind, OLD.item_id AS key, '' AS rid UNION SELECT 'reworked', NEW.item_id, ''"},
    {"stock_movements", "DELETE", "SELECT 'reworked' AS kind, OLD.item_id AS key, '' AS rid"},
    {"items", "INSERT", "SELECT 'reworked' AS kind, NEW.id AS key, '' AS rid"},
    {"items", "UPDATE", "SELECT 'reworked' AS kind, OLD.id AS key, '' AS rid UNION SELECT 'reworked', NEW.id, ''"},
    {"items", "DELETE", "SELECT 'reworked' AS kind, OLD.id AS key, '' AS rid"},
    {"invoice_lines", "INSERT", "SELECT 'line' AS kind, NEW.item_id AS key, NEW.id AS rid"},
    {"invoice_lines", "UPDATE",
     "SELECT 'line' AS kind, OLD.item_id AS key, OLD.id AS rid UNION SELECT 'line', NEW.item_id, NEW.id"},
    {"invoice_lines", "DELETE", "SELECT 'line' AS kind, OLD.item_id AS key, OLD.id AS rid"},
    // A document's type, status or date decides whether its lines count.
    {"invoices", "UPDATE OF type, status, invoice_date",
     "SELECT DISTINCT 'document' AS kind, l.item_id AS key, '' AS rid FROM main.invoice_lines l "
     "WHERE l.invoice_id = NEW.id"},
    {"tax_rates", "INSERT", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
    {"tax_rates", "UPDATE", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
    {"tax_rates", "DELETE", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
    {"business", "INSERT", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
    {"business", "UPDATE OF id, gst_mode", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
    {"business", "DELETE", "SELECT 'reworked' AS kind, '*' AS key, '' AS rid"},
};

// The closing pair matches the kind and key that tax rate and business writes give, which
// `touches` turns into a rework of everything.
constexpr ChangeTracker::Tracked trackedItems{"items", itemTouchingWrites, "reworked", "*"};

}  // namespace

TouchedItems::TouchedItems(local::AppDatabase& database) : tracker_(database, trackedItems) {}

// The set merges repeats: a movement and a bill line of item A plus a rework of item B give just A
// and B. A "*" stands beside the item ids and does not replace them, so test for it with
// `everything` before going item by item.
std::vector<std::string> TouchedItems::changes() {
  std::set<std::string> changed;
  for (ChangeTracker::Touch& touch : tracker_.touches()) changed.insert(std::move(touch.key));
  return {changed.begin(), changed.end()};
}

std::vector<TouchedItems::Touch> TouchedItems::touches() {
  std::vector<Touch> touched;
  for (ChangeTracker::Touch& touch : tracker_.touches()) {
    // The view stays valid below because only `key` and `row` are moved out of the touch, never
    // `kind`.
    const std::string_view kind = touch.kind;
    // A kind not named here falls to `reworked`, the widest answer for an item, so its figures are
    // worked out again and not merely moved forward.
    touched.push_back(Touch{.item = std::move(touch.key),
                            .what = kind == "moved"      ? Touch::moved
                                    : kind == "line"     ? Touch::line
                                    : kind == "document" ? Touch::document
                                                         : Touch::reworked,
                            .row = std::move(touch.row)});
  }
  return touched;
}

bool TouchedItems::everything(const std::vector<std::string>& changed) {
  return std::find(changed.begin(), changed.end(), "*") != changed.end();
}

// Takes the keys the reader worked in, as `changes` gave them.
void TouchedItems::forget(const std::vector<std::string>& changed) { tracker_.forget(changed); }

}  // namespace tamvio::data::repositories
