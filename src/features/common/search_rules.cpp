/*
 * Pure functions over rights and serial movements: groupSerials gathers a flat list into groups,
 * and serialMoveText and serialRoute turn a movement into a line and a group into a route. They
 * keep no state, and today's date is passed in.
 */
#include "features/common/search_rules.h"

#include <algorithm>

#include "domain/service/warranty.h"
#include "l10n/areas/common.h"
#include "l10n/date_texts.h"

namespace tamvio::features::search {

namespace {

bool holdsAny(const std::vector<std::string>& rights, std::initializer_list<const char*> wanted) {
  return std::any_of(wanted.begin(), wanted.end(),
                     [&](const char* right) { return std::find(rights.begin(), rights.end(), right) != rights.end(); });
}

}  // namespace

bool billsVisible(const std::vector<std::string>& visibleRights) {
  return holdsAny(visibleRights, {"billing", "collection", "reports"});
}

bool productsOpen(bool canWrite, const std::vector<std::string>& visibleRights) {
  return canWrite && holdsAny(visibleRights, {"items", "stock"});
}

std::vector<SerialGroup> groupSerials(const std::vector<data::repositories::SerialMove>& moves, std::size_t most) {
  std::vector<SerialGroup> groups;
  for (const auto& move : moves) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const SerialGroup& g) {
      return g.itemId == move.itemId && g.serial == move.serial;
    });
    if (group == groups.end()) {
      // Skips the movement instead of ending the loop, since later ones may belong to a kept
      // group: with most at 2 and serials A, B, C, A, the C is dropped and the last A still joins
      // the first.
      if (groups.size() >= most) continue;
      groups.push_back(SerialGroup{move.itemId, move.serial, {}});
      // push_back may move the vector's storage, so the iterator is taken anew.
      group = std::prev(groups.end());
    }
    group->moves.push_back(move);
  }
  return groups;
}

std::string serialMoveText(const l10n::CommonTexts& texts, const l10n::DateTexts& dates,
                           const data::repositories::SerialMove& move, const std::string& today) {
  std::vector<std::string> parts;
  if (move.kind == "opening") {
    parts.push_back(texts.serialOpening());
  } else if (move.kind == "adjustment") {
    parts.push_back(texts.serialAdjusted());
  } else {
    // A direction of 0 counts as out, here and in the warranty test below.
    parts.push_back(move.direction <= 0 ? texts.serialOut() : texts.serialIn());
  }
  if (move.number) parts.push_back(*move.number);
  if (move.party) parts.push_back(*move.party);
  parts.push_back(dates.shown(move.occurredOn));
  if (move.direction <= 0 && move.docType == domain::documents::DocumentKind::sale && move.warrantyMonths &&
      *move.warrantyMonths > 0) {
    const std::string until = domain::service::Warranty::until(move.occurredOn, static_cast<int>(*move.warrantyMonths));
    const std::string shown = dates.shown(until);
    // Dates written year first compare correctly as text. On the last day itself the two are
    // equal, and the warranty still holds.
    parts.push_back(until < today ? texts.warrantyOver(shown) : texts.warrantyTill(shown));
  }
  std::string line;
  for (const auto& part : parts) {
    if (!line.empty()) line += " \u00b7 ";
    line += part;
  }
  return line;
}

std::string serialRoute(const SerialGroup& group) {
  if (group.moves.empty()) return "/item/" + group.itemId;
  // Searches from the back for a movement with both an invoice id and a number. When none has
  // both, the last movement is taken, fails the same test below and leads to the product page.
  auto taken = std::find_if(group.moves.rbegin(), group.moves.rend(),
                            [](const auto& move) { return move.invoiceId && move.number; });
  const auto& move = taken != group.moves.rend() ? *taken : group.moves.back();
  if (!move.invoiceId || !move.number) return "/item/" + move.itemId;
  return "/bill/" + *move.invoiceId;
}

}  // namespace tamvio::features::search
