/*
 * Keeps a page's prefixes and start numbers twice, as saved and as edited, and derives from the
 * two what can be shown and saved. The constructor fills both sets from the stored text;
 * choosePrefix() and typeStart() then change the edited set alone, and changed(), anyClash() and
 * the set of bad starts decide whether a save may run. saved() must follow a successful store, or
 * the edits go on counting as changes. The free functions turn a draft into the text of a cell,
 * the entries of a prefix menu and the state of the switches.
 */
#include "features/settings/setup/numbering_draft.h"

#include "core/regex.h"
#include "core/text.h"
#include "domain/billing/transaction_prefixes.h"
#include "l10n/areas/settings_setup.h"
#include "domain/documents/document_kind.h"
#include "l10n/areas/display.h"
#include "display/document_kind_words.h"

namespace tamvio::features::setup {

using domain::billing::TransactionPrefixes;

std::string documentKindName(const l10n::SettingsSetupTexts& texts, std::string_view kind) {
  if (const auto found = domain::documents::findDocumentKind(kind)) {
    return display::documentKindName(l10n::DisplayTexts::of(texts), *found);
  }
  if (kind == "payment_in") return texts.receivePayment();
  if (kind == "payment_out") return texts.payOut();
  return texts.trKind_debit_note();
}

// The text must be one to six digits once trimmed, so the conversion cannot overflow: " 042 "
// gives 42, while "0", "-3", "1.5" and "1234567" give none.
std::optional<std::int64_t> readStartNumber(std::string_view typed) {
  static const core::Regex digits = core::Regex::whole("[0-9]{1,6}");
  const std::string trimmed = core::trim(typed);
  if (!digits.matches(trimmed)) return std::nullopt;
  const std::int64_t value = std::stoll(trimmed);
  if (value < 1 || value > 999999) return std::nullopt;
  return value;
}

NumberingDraft::NumberingDraft(const std::optional<std::string>& settingsText, std::string seriesCode)
    : seriesCode_(std::move(seriesCode)) {
  // One try covers both reads, so a throw in the first skips the second and leaves the start
  // numbers empty as well.
  try {
    savedPrefixes_ = TransactionPrefixes::parse(settingsText);
    savedStarts_ = TransactionPrefixes::startNumbers(settingsText);
  } catch (const std::exception&) {
    // Text that does not read: default prefixes, every series from 1.
  }
  prefixes_ = savedPrefixes_;
  starts_ = savedStarts_;
}

std::string NumberingDraft::chosen(std::string_view kind) const { return TransactionPrefixes::chosen(kind, prefixes_); }

std::int64_t NumberingDraft::startOf(std::string_view kind) const {
  const auto found = starts_.find(kind);
  return found == starts_.end() ? 1 : found->second;
}

std::optional<std::string> NumberingDraft::clashOf(std::string_view kind) const {
  return TransactionPrefixes::clash(kind, chosen(kind), prefixes_);
}

std::string NumberingDraft::sample(std::string_view kind) const {
  std::string number = std::to_string(startOf(kind));
  // Start 7 gives "0007", while 12345 keeps its five digits.
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return TransactionPrefixes::seriesPrefix(kind, prefixes_, seriesCode_) + "-" + number;
}

void NumberingDraft::choosePrefix(std::string_view kind, std::string prefix) {
  prefixes_[std::string(kind)] = std::move(prefix);
}

// Text that cannot be read leaves the last good start in place: after "12" and then "12x" the
// start is still 12, but the kind is in badStarts_ and saving is blocked until the box is
// corrected or emptied.
void NumberingDraft::typeStart(std::string_view kind, std::string_view typed) {
  const std::string key(kind);
  if (core::trim(typed).empty()) {
    starts_.erase(key);
    badStarts_.erase(key);
  } else if (const auto value = readStartNumber(typed)) {
    starts_[key] = *value;
    badStarts_.erase(key);
  } else {
    badStarts_.insert(key);
  }
}

// Prefixes are compared as whole maps, start numbers through their default of 1. Typing 1 for a
// kind without a saved start is therefore no change, although starts_ has gained an entry.
bool NumberingDraft::changed() const {
  if (prefixes_ != savedPrefixes_) return true;
  for (const auto& kind : TransactionPrefixes::kinds()) {
    const auto saved = savedStarts_.find(kind.kind);
    if ((saved == savedStarts_.end() ? 1 : saved->second) != startOf(kind.kind)) return true;
  }
  return false;
}

bool NumberingDraft::anyClash() const {
  for (const auto& kind : TransactionPrefixes::kinds()) {
    if (clashOf(kind.kind)) return true;
  }
  return false;
}

void NumberingDraft::saved() {
  savedPrefixes_ = prefixes_;
  savedStarts_ = starts_;
}

std::optional<std::string> suggestionNote(const l10n::SettingsSetupTexts& texts, std::string_view kind,
                                          std::string_view prefix, std::string_view businessName) {
  static const core::Regex year(R"([0-9]{2}-[0-9]{2}$)");
  if (prefix.empty()) return std::nullopt;
  // The order matters when the tests overlap: a default prefix that equals the shop's initials is
  // noted as the short name.
  if (prefix == TransactionPrefixes::defaultPrefix(kind)) return texts.trShortName();
  if (prefix == TransactionPrefixes::initials(businessName)) return texts.trInitials();
  if (year.matches(prefix)) return texts.trFinancialYear();
  return std::nullopt;
}

NumberingCell numberingCell(const l10n::SettingsSetupTexts& texts, const NumberingDraft& draft, std::string_view kind,
                            bool started, const std::optional<std::string>& typed) {
  NumberingCell cell;
  const std::string chosen = draft.chosen(kind);
  cell.prefix = chosen.empty() ? texts.trNone() : chosen;
  if (const auto clash = draft.clashOf(kind)) {
    cell.note = texts.trUsedBy(documentKindName(texts, *clash));
    cell.clash = true;
  } else {
    cell.note = texts.trExample(draft.sample(kind));
  }
  // A blank box is no error, as in typeStart(), which reads it as the default start.
  const bool bad = typed && !core::trim(*typed).empty() && !readStartNumber(*typed);
  if (bad) {
    cell.startNote = texts.trStartError("999999");
    cell.startError = true;
  } else if (started) {
    cell.startNote = texts.trStartFixed();
  }
  cell.startFixed = started;
  cell.start = std::to_string(draft.startOf(kind));
  return cell;
}

std::vector<PrefixOffer> prefixOffers(const l10n::SettingsSetupTexts& texts, std::string_view kind,
                                      std::string_view businessName, std::chrono::year_month_day today) {
  std::vector<PrefixOffer> offers;
  for (std::string& offered : domain::billing::TransactionPrefixes::suggestions(kind, businessName, today)) {
    std::string entry = offered.empty() ? texts.trNone() : offered;
    // The note must be made before the next line moves the prefix out of `offered`.
    if (const auto note = suggestionNote(texts, kind, offered, businessName)) entry += "   " + *note;
    offers.push_back({std::move(offered), std::move(entry)});
  }
  return offers;
}

namespace {
// Only a reader that throws gives the fallback; a stored value of none is passed on, and the
// reader decides what it means.
bool readSwitch(const std::optional<std::string>& stored, bool (*reader)(std::optional<std::string_view>),
                bool fallback) {
  try {
    return reader(stored);
  } catch (const std::exception&) {
    return fallback;
  }
}
}  // namespace

bool sharedNumbersOf(const std::optional<std::string>& stored) {
  return readSwitch(stored, &domain::billing::TransactionPrefixes::sharedNumbers, false);
}

std::vector<NumberingSwitch> numberingSwitches(const std::optional<std::string>& stored) {
  using domain::billing::TransactionPrefixes;
  // Each switch is read by itself, so a reader that throws gives only its own switch the default.
  const auto read = [&stored](bool (*reader)(std::optional<std::string_view>), bool fallback) {
    return readSwitch(stored, reader, fallback);
  };
  return {{"shipping_charge", read(&TransactionPrefixes::shippingCharge, true)},
          {"own_purchase_number", read(&TransactionPrefixes::ownPurchaseNumber, true)},
          {"link_payments", read(&TransactionPrefixes::linkPayments, false)},
          {"ask_salesman", read(&TransactionPrefixes::askSalesman, false)}};
}

}  // namespace tamvio::features::setup
