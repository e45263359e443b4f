#pragma once
// What the documents list shows, worked out without any widget: the filters
// of one open list and which source they read, the title and the new-document
// button of each kind, the texts of a row, the chips and the summary line.
// The list itself comes from the live views; this only narrows and words it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/providers/live_views.h"
#include "data/repositories/bill_summary.h"

namespace tamvio::l10n {
class CommonTexts;
class DateTexts;
}

namespace tamvio::features::documents {

namespace repo = data::repositories;

// Two business dates, yyyy-MM-dd, inclusive; the end is never before the start.
struct DayRange {
  std::string start;
  std::string end;

  // The end raised to the start when it lies before it.
  static DayRange of(std::string start, std::string end);
  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// The filter state of one open list; none of it outlives the screen.
struct DocumentFilters {
  std::optional<std::string> partyId;
  std::optional<std::string> partyName;  // none when the chosen party is not in the list yet
  std::optional<DayRange> range;
  std::string search;
  bool dueOnly = false;

  // Any filter on: the list then reads the larger filtered source.
  bool filtered() const;
  // The key of that source for a kind ("cancelled" included).
  app::DocumentsFilterKey key(const std::string& type) const;
  friend bool operator==(const DocumentFilters&, const DocumentFilters&) = default;
};

bool carriesMoney(std::string_view type);
bool supplierSide(std::string_view type);

std::string listTitle(const l10n::CommonTexts& texts, std::string_view type);

// The new-document button of a kind, when the user may make one here.
struct NewDocument {
  std::string route;
  std::string label;
  friend bool operator==(const NewDocument&, const NewDocument&) = default;
};
std::optional<NewDocument> newDocument(const l10n::CommonTexts& texts, std::string_view type,
                                       const std::vector<std::string>& rights, bool canWrite,
                                       std::string_view gstMode);
bool offersRepeatBills(std::string_view type, const std::vector<std::string>& rights);
bool offersBillsFromOrders(std::string_view type, const std::vector<std::string>& editRights, bool canWrite);

// Counts and sums of what the list shows: the live documents (not cancelled)
// and the number of cancelled ones.
struct ListSummary {
  std::int64_t count = 0;
  std::int64_t totalPaise = 0;
  std::int64_t duePaise = 0;
  std::int64_t cancelled = 0;
  friend bool operator==(const ListSummary&, const ListSummary&) = default;
};
ListSummary summarise(const std::vector<repo::BillKey>& documents);
// "2 bills · ₹1,250.00 · ₹250.00 due · Cancelled bills: 1"; a part with nothing to say is left out.
std::string summaryText(const l10n::CommonTexts& texts, const ListSummary& summary);

std::string partyChipText(const l10n::CommonTexts& texts, const DocumentFilters& filters, std::string_view type);
std::string datesChipText(const l10n::CommonTexts& texts, const l10n::DateTexts& dates, const DocumentFilters& filters);

enum class StatusTone { outline, paid, owed };

// The texts of one row of the list.
struct TileWords {
  std::string title;
  std::string subtitle;      // one run of text, a line break after a cash customer's label
  std::string dueNote;       // "Overdue" (red, semi-bold) or "Due by ..."; empty when nothing is due by a date
  bool overdue = false;
  std::string amount;
  bool struck = false;       // cancelled
  std::string status;
  StatusTone statusTone = StatusTone::paid;
  friend bool operator==(const TileWords&, const TileWords&) = default;
};
// Days in the screens' one date form (`dates`).
TileWords tileWords(const l10n::CommonTexts& texts, const l10n::DateTexts& dates, const repo::BillSummary& bill,
                    const std::optional<std::string>& transactionSettings, std::string_view today);

}  // namespace tamvio::features::documents
