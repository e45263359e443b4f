#pragma once
// The numbering page's edits of the eleven numbered kinds: the prefixes and
// "Start from" numbers as saved and as edited, and what follows from them
// (the clash line, the sample number, whether Save can run), and what the
// page shows of each kind and of its switches. Qt-free.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/billing/transaction_settings.h"

namespace tamvio::l10n {
class SettingsSetupTexts;
}

namespace tamvio::features::setup {

// The display name of a document kind (not the tax component kinds' names).
std::string documentKindName(const l10n::SettingsSetupTexts& texts, std::string_view kind);

// A typed "Start from": a whole number from 1 to 999999, or none.
std::optional<std::int64_t> readStartNumber(std::string_view typed);

class NumberingDraft {
public:
  // From the stored `transaction_settings` (unreadable text reads as empty).
  NumberingDraft(const std::optional<std::string>& settingsText, std::string seriesCode);

  const domain::billing::PrefixMap& prefixes() const { return prefixes_; }
  const domain::billing::StartNumbers& startNumbers() const { return starts_; }
  std::string chosen(std::string_view kind) const;
  std::int64_t startOf(std::string_view kind) const;
  // The other kind the kind's prefix clashes with, or none.
  std::optional<std::string> clashOf(std::string_view kind) const;
  // "INV-A-0001": the series prefix, "-", the start number padded to four digits.
  std::string sample(std::string_view kind) const;

  void choosePrefix(std::string_view kind, std::string prefix);
  // A whole number from 1 to 999999 becomes the start number, an empty text
  // removes it (1), anything else leaves it; remembers whether the text is bad.
  void typeStart(std::string_view kind, std::string_view typed);
  bool badStart() const { return !badStarts_.empty(); }

  bool changed() const;
  bool anyClash() const;
  bool canSave(bool mayEdit) const { return mayEdit && changed() && !anyClash() && !badStart(); }
  // After a successful save the edits are what is saved.
  void saved();

private:
  domain::billing::PrefixMap savedPrefixes_;
  domain::billing::PrefixMap prefixes_;
  domain::billing::StartNumbers savedStarts_;
  domain::billing::StartNumbers starts_;
  std::set<std::string> badStarts_;
  std::string seriesCode_;
};

// The small note beside a suggested prefix: "Short name", "Shop initials",
// "Financial year", or none.
std::optional<std::string> suggestionNote(const l10n::SettingsSetupTexts& texts, std::string_view kind,
                                          std::string_view prefix, std::string_view businessName);

// One numbered kind's cell as the edits stand.
struct NumberingCell {
  std::string prefix;             // the prefix button's text
  std::string note;               // the sample number, or the kind the prefix clashes with
  bool clash = false;
  std::string startNote;          // a bad start or a start fixed by bills; empty: no line
  bool startError = false;
  bool startFixed = false;        // the kind has bills: its start cannot change
  std::string start;              // the start box's text while nothing was typed in it
  bool operator==(const NumberingCell&) const = default;
};
// `typed`: what the person typed in the kind's start box, none when nothing.
NumberingCell numberingCell(const l10n::SettingsSetupTexts& texts, const NumberingDraft& draft, std::string_view kind,
                            bool started, const std::optional<std::string>& typed);

// A prefix offered in a kind's menu and the entry that offers it.
struct PrefixOffer {
  std::string prefix;
  std::string entry;  // the prefix ("None" for none) and its note
  bool operator==(const PrefixOffer&) const = default;
};
std::vector<PrefixOffer> prefixOffers(const l10n::SettingsSetupTexts& texts, std::string_view kind,
                                      std::string_view businessName, std::chrono::year_month_day today);

// The bill page's switches as stored, in the page's order; a text that does
// not read gives each its default.
struct NumberingSwitch {
  const char* key;
  bool on;
};
std::vector<NumberingSwitch> numberingSwitches(const std::optional<std::string>& stored);
// Whether the business numbers on the server; off for settings that cannot be read.
bool sharedNumbersOf(const std::optional<std::string>& stored);

}  // namespace tamvio::features::setup
