#pragma once
// The rules of a report screen's filters and of its drawn document, without
// widgets: which sale filter choosers a report offers (their thresholds are
// counts of choice entries), the sale filter in words, the firm a report is
// scoped to (never the whole business for a user limited to some firms), the
// party suggestions, the rows a search leaves, the 300-row cap, the summary
// cards' columns and the run numbers that keep only the latest run shown.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/business_position.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/sale_filter.h"
#include "domain/reports/report_doc.h"

namespace tamvio::l10n {
class ReportscreenTexts;
}

namespace tamvio::features::reportscreen {

namespace repo = data::repositories;

// An entry of a chooser: the value it sets and its label.
struct ChoiceEntry {
  std::string value;
  std::string label;

  friend bool operator==(const ChoiceEntry&, const ChoiceEntry&) = default;
};

// One entry per firm the user may work with, in that order: "firm1:" for the
// business's first firm, "firm:" for the others; none for fewer than two.
struct FirmRow {
  std::string id;
  std::string name;
};
std::vector<ChoiceEntry> firmPlaces(const std::vector<FirmRow>& myFirms, const std::string& firstFirmId);

// Who looks at the firms: the firms of the user as chooser entries (none
// below two), and, when their rights grid names firms, every one of their
// firm keys: "All firms" then means all of theirs, never the whole business.
struct FirmSight {
  std::vector<ChoiceEntry> places;
  bool limited = false;
  std::vector<std::string> scope{};  // a limited user's firm keys, one or more
};

// The firm the report's queries are narrowed to: the chosen firm when it is
// offered; else the first firm for a "gst" report; else none (every firm the
// user may see).
std::optional<std::string> reportFirm(const std::optional<std::string>& chosen, const FirmSight& sight,
                                      std::string_view reportKey);
// The firms the queries are narrowed to when no one firm is: a limited
// user's own; empty for the whole business.
std::vector<std::string> firmScope(const std::optional<std::string>& reportFirm, const FirmSight& sight);
// Whether the chooser offers "All firms": not for "gst" reports.
bool offersAllFirms(std::string_view reportKey);

// The sale filter choosers shown, in order.
enum class SaleControl { counter, firm, place, salesman, person, mode, account, kind, clear };
struct ChoiceCounts {
  std::size_t counters = 0;
  std::size_t firmPlaces = 0;
  std::size_t places = 0;
  std::size_t salesmen = 0;
  std::size_t people = 0;
  std::size_t modes = 0;
  std::size_t moneyAccounts = 0;  // plain cash and bank included
};
// Without choices (not loaded, or failed) nothing is shown; `accountOnly`
// shows the account chooser alone. The clear button follows while any part
// is set.
std::vector<SaleControl> saleControls(const std::optional<repo::SaleFilterChoices>& choices, const ChoiceCounts& counts,
                                      const repo::SaleFilter& filter, bool accountOnly);
ChoiceCounts countsOf(const repo::SaleFilterChoices& choices, std::size_t firmPlaces, std::size_t moneyAccounts);
// Any part but the counter's series is set.
bool anySet(const repo::SaleFilter& filter);

// "UPI", "Bank", else "Cash".
std::string modeName(const l10n::ReportscreenTexts& texts, std::string_view mode);
// A counter chooser's label: "Counter B", with "(this device)" for this device's letter.
std::string counterLabel(const l10n::ReportscreenTexts& texts, const std::string& letter,
                         const std::optional<std::string>& seriesCode);
// The value by which the account filter knows a money account: its id, else its kind.
std::string accountValue(const repo::MoneyAccountBalance& account);

// The set parts in words, joined by " · " (the firm is not named); empty when none is set.
std::string filterLabel(const l10n::ReportscreenTexts& texts, const repo::SaleFilter& filter,
                        const repo::SaleFilterChoices& choices, const std::vector<repo::MoneyAccountBalance>& accounts);

// At most 30 parties whose lower-cased name holds the trimmed, lower-cased
// text or whose phone holds it, in the given order; all (up to 30) for no text.
std::vector<const repo::PartyBalance*> partySuggestions(const std::vector<repo::PartyBalance>& parties,
                                                        std::string_view typed);

// The lower-cased shown and CSV texts of every row of a table, made once per
// document so that a keystroke in a search only scans them.
class RowTexts {
public:
  explicit RowTexts(const domain::reports::ReportSection& section);
  std::size_t size() const { return rows_.size(); }
  // The rows (their indexes) in which a cell's shown or CSV text holds the
  // trimmed, lower-cased search; every row for an empty search.
  std::vector<std::size_t> matching(std::string_view search) const;

private:
  std::vector<std::string> rows_;  // the cells' texts, each ended by a unit separator
};
inline constexpr std::size_t kShownRows = 300;
// The search texts of every table of a document, in the order of its
// sections (a year's register has 10^5 rows: made where the document is).
std::vector<std::shared_ptr<const RowTexts>> searchTexts(const domain::reports::ReportDoc& doc);

// Summary cards for 1 to 6 lines on the embedded page; a list card otherwise.
bool summaryAsCards(bool embedded, std::size_t lines);
// Columns of the cards at a width: width / 200, at least 1, at most the lines.
int cardColumns(int width, std::size_t lines);

// Numbers runs so that a finished run is shown only when no later one started.
class RunNumbers {
public:
  std::uint64_t start() { return ++latest_; }
  bool isLatest(std::uint64_t run) const { return run == latest_; }

private:
  std::uint64_t latest_ = 0;
};

}  // namespace tamvio::features::reportscreen
