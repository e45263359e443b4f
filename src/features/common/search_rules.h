#pragma once
// The rules of the global search that need no widgets: who sees which
// section, how serial-number movements are grouped and told, and where a
// serial opens.
#include <string>
#include <vector>

#include "data/repositories/batch_serial.h"

namespace tamvio::l10n {
class CommonTexts;
class DateTexts;
}

namespace tamvio::features::search {

// Bills are shown to a user with a visible right among billing, collection and reports.
bool billsVisible(const std::vector<std::string>& visibleRights);
// Products open only on a device that may write, for a user with items or stock among the visible rights.
bool productsOpen(bool canWrite, const std::vector<std::string>& visibleRights);

// The movements of one serial of one item, in the order they came.
struct SerialGroup {
  std::string itemId;
  std::string serial;
  std::vector<data::repositories::SerialMove> moves;
};

// Grouped by (item, serial) in order of first appearance, at most `most`
// groups; the movements of a group already kept are all kept.
std::vector<SerialGroup> groupSerials(const std::vector<data::repositories::SerialMove>& moves, std::size_t most = 5);

// The line of one movement: what happened, the document number, the party,
// the date and, for a sale out with a warranty, whether it still holds on
// `today` (yyyy-MM-dd).
// Days are written in the screens' one date form (`dates`).
std::string serialMoveText(const l10n::CommonTexts& texts, const l10n::DateTexts& dates,
                           const data::repositories::SerialMove& move, const std::string& today);

// The last document the serial appeared on with a number, else its product.
std::string serialRoute(const SerialGroup& group);

}  // namespace tamvio::features::search
