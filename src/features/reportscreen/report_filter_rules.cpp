/*
 * Turns loaded choices, firm access and the current filter into plain values for a report screen:
 * chooser entries, controls, labels and row indexes. The entries of firmPlaces are what a
 * FirmSight carries; reportFirm checks a choice against them, and firmScope then takes its result.
 * Likewise countsOf supplies the counts that saleControls holds against its thresholds. For
 * searching, searchTexts prepares a RowTexts per section once, and matching only reads it.
 */
#include "features/reportscreen/report_filter_rules.h"

#include <algorithm>

#include "core/text.h"
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/reportscreen.h"

namespace tamvio::features::reportscreen {
namespace {

// A prefix test, so "gst-purchases" counts too. reportFirm and offersAllFirms share it, which
// keeps the default firm and the absence of "All firms" in step.
bool isGst(std::string_view reportKey) { return reportKey.starts_with("gst"); }

bool offered(const std::vector<ChoiceEntry>& entries, const std::string& value) {
  return std::any_of(entries.begin(), entries.end(), [&](const ChoiceEntry& entry) { return entry.value == value; });
}

// The first row with the id wins. An unknown id gives an empty string, which filterLabel treats
// like an empty name.
template <typename Row>
std::string nameIn(const std::vector<Row>& rows, const std::string& id) {
  for (const Row& row : rows) {
    if (row.id == id) return row.name;
  }
  return {};
}

}  // namespace

std::vector<ChoiceEntry> firmPlaces(const std::vector<FirmRow>& myFirms, const std::string& firstFirmId) {
  std::vector<ChoiceEntry> entries;
  if (myFirms.size() < 2) return entries;
  for (const FirmRow& firm : myFirms) {
    // With firms a and b and first firm a, the values are "firm1:a" and "firm:b"; reportFirm
    // compares them whole, prefix included.
    entries.push_back({(firm.id == firstFirmId ? "firm1:" : "firm:") + firm.id, firm.name});
  }
  return entries;
}

std::optional<std::string> reportFirm(const std::optional<std::string>& chosen, const FirmSight& sight,
                                      std::string_view reportKey) {
  if (chosen && offered(sight.places, *chosen)) return chosen;
  // This is the first entry in the user's own order, which need not be the "firm1:" one. With no
  // entries, front() would be undefined, hence the check.
  if (isGst(reportKey) && !sight.places.empty()) return sight.places.front().value;
  return std::nullopt;
}

std::vector<std::string> firmScope(const std::optional<std::string>& reportFirm, const FirmSight& sight) {
  // Empty also when one firm is chosen, so the result has to be read together with that firm:
  // alone it does not mean the whole business.
  if (reportFirm || !sight.limited) return {};
  return sight.scope;
}

bool offersAllFirms(std::string_view reportKey) { return !isGst(reportKey); }

ChoiceCounts countsOf(const repo::SaleFilterChoices& choices, std::size_t firmPlaces, std::size_t moneyAccounts) {
  // Filled by position: the order must follow the fields of ChoiceCounts, and as all are
  // std::size_t a swapped pair would still compile.
  return {choices.counters.size(), firmPlaces,          choices.godowns.size(), choices.salesmen.size(),
          choices.users.size(),    choices.modes.size(), moneyAccounts};
}

// A part holding an empty string counts as set; filterLabel reads an empty place as the shop, so
// that choice can be cleared as well.
bool anySet(const repo::SaleFilter& filter) {
  return filter.firm || filter.counter || filter.place || filter.salesman || filter.person || filter.mode ||
         filter.account || filter.kind;
}

std::vector<SaleControl> saleControls(const std::optional<repo::SaleFilterChoices>& choices, const ChoiceCounts& counts,
                                      const repo::SaleFilter& filter, bool accountOnly) {
  std::vector<SaleControl> shown;
  // Tested before the choices, so the account chooser needs neither loaded choices nor a minimum
  // count.
  if (accountOnly) {
    shown.push_back(SaleControl::account);
  } else {
    // This return skips the clear button too, even when parts of the filter are set.
    if (!choices) return shown;
    if (counts.counters >= 2) shown.push_back(SaleControl::counter);
    // firmPlaces gives no entries below two firms, so a count above zero already means a real
    // choice.
    if (counts.firmPlaces > 0) shown.push_back(SaleControl::firm);
    if (counts.places >= 2) shown.push_back(SaleControl::place);
    if (counts.salesmen >= 1) shown.push_back(SaleControl::salesman);
    if (counts.people >= 2) shown.push_back(SaleControl::person);
    if (counts.modes >= 2) shown.push_back(SaleControl::mode);
    if (counts.moneyAccounts >= 3) shown.push_back(SaleControl::account);
    shown.push_back(SaleControl::kind);
  }
  if (anySet(filter)) shown.push_back(SaleControl::clear);
  return shown;
}

std::string modeName(const l10n::ReportscreenTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  // Every other mode reads as cash, so a new one needs its own line above to be named.
  return texts.accountKindCash();
}

std::string counterLabel(const l10n::ReportscreenTexts& texts, const std::string& letter,
                         const std::optional<std::string>& seriesCode) {
  std::string label = texts.counterNamed(letter);
  if (seriesCode && *seriesCode == letter) label += " (" + texts.thisDevice() + ")";
  return label;
}

std::string accountValue(const repo::MoneyAccountBalance& account) { return account.accountId.value_or(account.kind); }

std::string filterLabel(const l10n::ReportscreenTexts& texts, const repo::SaleFilter& filter,
                        const repo::SaleFilterChoices& choices, const std::vector<repo::MoneyAccountBalance>& accounts) {
  std::vector<std::string> parts;
  if (filter.counter) parts.push_back(texts.counterNamed(*filter.counter));
  if (filter.place) {
    // An empty id is a choice of its own, the shop; the optional tells it apart from no place
    // filter.
    if (filter.place->empty()) {
      parts.push_back(texts.godownShop());
    } else {
      std::string name;
      for (const repo::PlaceChoice& place : choices.godowns) {
        // The name is optional here, so nameIn does not fit. Without a break, the last of several
        // equal ids wins.
        if (place.id == *filter.place) name = place.name.value_or("");
      }
      parts.push_back(name);
    }
  }
  if (filter.salesman) {
    const std::string name = nameIn(choices.salesmen, *filter.salesman);
    parts.push_back(name.empty() ? std::string() : texts.salesmanNamed(name));
  }
  if (filter.person) {
    const std::string name = nameIn(choices.users, *filter.person);
    parts.push_back(name.empty() ? std::string() : texts.madeBy(name));
  }
  if (filter.mode) parts.push_back(texts.paidByMode(modeName(texts, *filter.mode)));
  if (filter.account) {
    std::string name;
    for (const repo::MoneyAccountBalance& account : accounts) {
      // Goes through accountValue, so an account without an id is found by its kind.
      if (accountValue(account) == *filter.account) {
        name = pickers::accountLabel(texts, account);
        break;
      }
    }
    parts.push_back(texts.accountNamed(name));
  }
  if (filter.kind) parts.push_back(*filter.kind == "bills" ? texts.billsOnly() : texts.returnsOnly());
  if (parts.empty()) return {};
  return core::join(parts, " · ");
}

// The pointers lead into `parties`, which must outlive them and stay unchanged while they are
// used.
std::vector<const repo::PartyBalance*> partySuggestions(const std::vector<repo::PartyBalance>& parties,
                                                        std::string_view typed) {
  constexpr std::size_t kMost = 30;
  const std::string text = core::lowerCase(core::trim(typed));
  std::vector<const repo::PartyBalance*> found;
  for (const repo::PartyBalance& party : parties) {
    if (found.size() == kMost) break;
    // The phone is searched as stored, so a space or dash inside it has to be typed as well.
    if (text.empty() || core::lowerCase(party.party.name).find(text) != std::string::npos ||
        party.party.phone.value_or("").find(text) != std::string::npos) {
      found.push_back(&party);
    }
  }
  return found;
}

// Each cell lowered on its own, so that a money cell's rupee sign keeps a
// name's letters on the quick path; a CSV text equal to the shown one adds
// nothing to a search and is left out.
RowTexts::RowTexts(const domain::reports::ReportSection& section) {
  rows_.reserve(section.rows.size());
  for (const auto& row : section.rows) {
    std::string text;
    for (const domain::reports::Cell& cell : row) {
      const std::string shown = cell.display();
      text += core::lowerCase(shown);
      // Ending each text keeps a match inside one cell: "ab" and "cd" become "ab\x1fcd\x1f", where
      // "bc" is not found.
      text += '\x1f';
      std::string csv = cell.csv();
      if (csv != shown) {
        text += core::lowerCase(csv);
        text += '\x1f';
      }
    }
    // One text per row, even for a row without cells, so that an index in rows_ is the row's index
    // in the section.
    rows_.push_back(std::move(text));
  }
}

std::vector<std::size_t> RowTexts::matching(std::string_view search) const {
  const std::string text = core::lowerCase(core::trim(search));
  std::vector<std::size_t> rows;
  rows.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // The search is one piece, inner spaces included: "ram lal" must stand like that within a
    // cell.
    if (text.empty() || rows_[i].find(text) != std::string::npos) rows.push_back(i);
  }
  return rows;
}

std::vector<std::shared_ptr<const RowTexts>> searchTexts(const domain::reports::ReportDoc& doc) {
  std::vector<std::shared_ptr<const RowTexts>> texts;
  texts.reserve(doc.sections.size());
  // Each RowTexts owns its strings, so the result may outlive the document.
  for (const auto& section : doc.sections) texts.push_back(std::make_shared<const RowTexts>(section));
  return texts;
}

bool summaryAsCards(bool embedded, std::size_t lines) { return embedded && lines >= 1 && lines <= 6; }

int cardColumns(int width, std::size_t lines) {
  // Zero lines are raised to 1 because std::clamp is undefined when the upper bound is below the
  // lower.
  const int most = static_cast<int>(std::max<std::size_t>(lines, 1));
  // A width of 650 with 5 lines gives 3 columns, 150 gives 1, and 1400 with 4 lines is held to 4.
  return std::clamp(width / 200, 1, most);
}

}  // namespace tamvio::features::reportscreen
