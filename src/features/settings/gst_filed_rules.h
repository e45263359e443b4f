#pragma once
// What the GST filed page offers and shows, apart from its widgets.
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/gst_filings_table.h"

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

inline constexpr int filedMonthCount = 18;

// The months a return may be marked for: the 18 before the month of
// `today` ("yyyy-MM-dd"), newest first, as "yyyy-MM". The current month is
// never offered: its return cannot have been filed yet.
std::vector<std::string> filedMonthChoices(std::string_view today);

// "GSTR-1" for "gstr1", "GSTR-3B" for any other stored type.
std::string returnTypeLabel(std::string_view returnType);

// The month "yyyy-MM" as the page shows it: the short month name and the year.
std::string filedMonthLabel(const std::string& localeName, const std::string& period);

// One mark as its card shows it.
struct FiledRow {
  std::string key;    // "yyyy-MM-" and the return type: the card is named "gst-filed-" and the key
  std::string id;     // the mark taken back by the card's undo
  std::string month;  // as the undo question names it
  std::string title;  // "Mar 2026 · GSTR-1"
  std::string line;   // "Filed on 15/04/2026 · ARN AB1"
  bool operator==(const FiledRow&) const = default;
};

// What the page shows: the marks in the order read (newest first), the line
// for none, and whether the person may mark and take marks back.
struct FiledPage {
  std::vector<FiledRow> rows;
  bool none = true;
  bool mayChange = false;
};
FiledPage filedPage(const l10n::SettingsTexts& texts, const std::vector<data::local::GstFiling>& marks,
                    bool mayChange);

}  // namespace tamvio::features::settings
