/*
 * Holds the decisions and wording of the documents list, apart from its widgets. Filters become a
 * query key, rights and document traits decide which actions are offered, and bills are reduced to
 * totals and to the words of a tile. The functions keep no state: they work on what is passed in
 * and return plain values. Document types arrive as text, and one that is not a known kind falls
 * to a plain answer instead of failing.
 */
#include "features/common/documents_rules.h"

#include <algorithm>

#include "core/date_text.h"
#include "core/money.h"
#include "core/text.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/documents/document_kind.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/common.h"
#include "l10n/areas/display.h"
#include "l10n/date_texts.h"
#include "display/document_kind_words.h"

namespace tamvio::features::documents {

using domain::documents::DocumentKind;
using domain::documents::findDocumentKind;
using domain::rights::holdsAnyRight;

namespace {

std::string money(std::int64_t paise) { return core::Money(paise).format(); }

}  // namespace

// A start of 2024-05-20 with an end of 2024-05-03 becomes the single day 2024-05-20.
DayRange DayRange::of(std::string start, std::string end) {
  // Dates as yyyy-MM-dd compare as text.
  if (end < start) end = start;
  return DayRange{std::move(start), std::move(end)};
}

bool DocumentFilters::filtered() const {
  return partyId.has_value() || range.has_value() || !core::trim(search).empty() || dueOnly;
}

// Unset filters stay unset in the key. The search is trimmed, so " ram " and "ram" give the same
// key and spaces alone give none.
app::DocumentsFilterKey DocumentFilters::key(const std::string& type) const {
  app::DocumentsFilterKey key;
  key.type = type;
  key.partyId = partyId;
  if (range) {
    key.from = range->start;
    key.to = range->end;
  }
  const std::string trimmed = core::trim(search);
  if (!trimmed.empty()) key.search = trimmed;
  key.dueOnly = dueOnly;
  return key;
}

bool carriesMoney(std::string_view type) {
  const auto* traits = domain::documents::traitsOf(type);
  // An unknown type has no traits and counts as carrying no money.
  return traits != nullptr && traits->carriesMoney;
}

bool supplierSide(std::string_view type) { return domain::documents::isPurchaseSide(type); }

std::string listTitle(const l10n::CommonTexts& texts, std::string_view type) {
  // "cancelled" is a list of its own, tested only after the known kinds; any other text gets the
  // title of recent bills.
  if (const auto kind = findDocumentKind(type))
    return display::documentListTitle(l10n::DisplayTexts::of(texts), *kind);
  if (type == "cancelled") return texts.bhCancelled();
  return texts.recentBills();
}

// Each test can only withdraw the offer: write access, a known kind, a label, a route, and then
// the rights.
std::optional<NewDocument> newDocument(const l10n::CommonTexts& texts, std::string_view type,
                                       const std::vector<std::string>& rights, bool canWrite,
                                       std::string_view gstMode) {
  const auto kind = findDocumentKind(type);
  if (!canWrite || !kind) return std::nullopt;
  const auto& traits = domain::documents::traitsOf(*kind);
  auto label = display::newDocumentLabel(l10n::DisplayTexts::of(texts), *kind);
  if (!label || traits.newRoute.empty()) return std::nullopt;
  const auto holds = [&rights](std::string_view right) { return domain::rights::holdsRight(rights, right); };
  // One of the listed rights is enough; a kind that lists none is never offered.
  if (!std::ranges::any_of(traits.makeRights, holds)) return std::nullopt;
  // A GST-regular business starts its customer returns from a bill.
  if (*kind == DocumentKind::creditNote && gstMode == "regular") return std::nullopt;
  return NewDocument{std::string(traits.newRoute), std::move(*label)};
}

bool offersRepeatBills(std::string_view type, const std::vector<std::string>& rights) {
  // An unknown type gives an empty optional, which never equals a kind, so the answer is false.
  return findDocumentKind(type) == DocumentKind::sale && holdsAnyRight(rights, {"billing"});
}

bool offersBillsFromOrders(std::string_view type, const std::vector<std::string>& editRights, bool canWrite) {
  return findDocumentKind(type) == DocumentKind::saleOrder && canWrite && holdsAnyRight(editRights, {"billing"});
}

// Cancelled bills are counted apart and add no money: 10000 with 4000 due, 5000 paid and a
// cancelled 7000 give count 2, total 15000, due 4000, cancelled 1.
ListSummary summarise(const std::vector<repo::BillKey>& documents) {
  ListSummary summary;
  for (const repo::BillKey& bill : documents) {
    if (bill.cancelled) {
      ++summary.cancelled;
      continue;
    }
    ++summary.count;
    summary.totalPaise += bill.totalPaise;
    summary.duePaise += bill.duePaise;
  }
  return summary;
}

std::string summaryText(const l10n::CommonTexts& texts, const ListSummary& summary) {
  std::string text = texts.docsCount(summary.count) + " · " + money(summary.totalPaise);
  // The due and cancelled parts are left out at zero, so a fully paid list shows just its count
  // and total.
  if (summary.duePaise > 0) text += " · " + texts.dueAmount(money(summary.duePaise));
  if (summary.cancelled > 0) text += " · " + texts.bhCancelled() + ": " + std::to_string(summary.cancelled);
  return text;
}

std::string partyChipText(const l10n::CommonTexts& texts, const DocumentFilters& filters, std::string_view type) {
  // The name decides here, not the id: a filter with only an id still reads as any party.
  if (filters.partyName) return *filters.partyName;
  return supplierSide(type) ? texts.filterAnySupplier() : texts.filterAnyCustomer();
}

std::string datesChipText(const l10n::CommonTexts& texts, const l10n::DateTexts& dates, const DocumentFilters& filters) {
  if (!filters.range) return texts.filterAllDates();
  return texts.periodRange(dates.shown(filters.range->start), dates.shown(filters.range->end));
}

// Fills the tile from the top down: who, number and day, due note, amount, status. A party's name
// goes before a typed cash name, and without either the title is the walk-in text.
TileWords tileWords(const l10n::CommonTexts& texts, const l10n::DateTexts& dates, const repo::BillSummary& bill,
                    const std::optional<std::string>& transactionSettings, std::string_view today) {
  const auto& invoice = bill.invoice;
  TileWords words;
  const std::string cashName = core::trim(invoice.cashCustomerName.value_or(""));
  if (bill.partyName) {
    words.title = *bill.partyName;
  } else if (!cashName.empty()) {
    words.title = cashName;
    // Ends in a line break because the number and day are appended below, on the second line.
    words.subtitle = texts.walkIn() + "\n";
  } else {
    words.title = texts.walkIn();
  }
  const std::string number = bill.shownNumber(transactionSettings ? std::optional<std::string_view>(*transactionSettings) : std::nullopt);
  const std::string day = dates.shown(invoice.invoiceDate);
  // Without a number the day stands alone, with no separator.
  words.subtitle += number.empty() ? day : number + " · " + day;
  const std::int64_t due = bill.duePaise();
  // A due date matters only while money is still owed.
  if (invoice.dueDate && due > 0) {
    words.overdue = bill.overdueOn(today);
    words.dueNote = words.overdue ? texts.overdue() : texts.dueBy(dates.shown(*invoice.dueDate));
  }
  words.amount = money(invoice.totalPaise);
  // Cancelled goes before every other status, so such a bill never reads as paid or due.
  if (invoice.status == "cancelled") {
    words.struck = true;
    words.status = texts.cancelled();
    words.statusTone = StatusTone::outline;
    return words;
  }
  // Stays null for an unknown kind, which then takes the plain paid or due wording.
  const auto* traits = bill.kind() ? &domain::documents::traitsOf(*bill.kind()) : nullptr;
  if (traits != nullptr && traits->returnNote) {
    // A return without a bill reads as the return it is on its own side.
    words.status = bill.sourceNumber ? texts.againstBill(*bill.sourceNumber)
                                     : display::documentKindName(l10n::DisplayTexts::of(texts), *bill.kind());
  } else if (traits != nullptr && traits->awaitsBill) {
    words.status = bill.billedAs ? texts.billedAs(*bill.billedAs) : texts.notBilledYet();
  } else {
    words.status = due < 1 ? texts.paid() : texts.dueAmount(money(due));
  }
  // The tone follows the amount in all three cases, whatever the words say: 0 paise is paid, 1 is
  // owed.
  words.statusTone = due < 1 ? StatusTone::paid : StatusTone::owed;
  return words;
}

}  // namespace tamvio::features::documents
