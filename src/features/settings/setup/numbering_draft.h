#pragma once
// The numbering page's edits of the eleven numbered kinds: the prefixes and
// "Start from" numbers as saved and as edited, and what follows from them
// (the clash line, the sample number, whether Save can run). Qt-free.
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

}  // namespace tamvio::features::setup
