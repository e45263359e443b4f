/*
 * Lays the found records out as one flat list of rows, in the fixed order bills, parties, items,
 * serials. A section adds its heading only when rows follow it. Each row's key joins a prefix for
 * its kind with the record's id or serial, so a bill and an item with the same id still differ and
 * the dialog can match rows between two lists.
 */
#include "features/shell/search/search_rows.h"

#include <algorithm>

#include "core/money.h"
#include "l10n/areas/shell_search.h"
#include "l10n/date_texts.h"

namespace tamvio::features::search {

namespace {
// A few of each kind, so that the parties and products found stand in view
// under the bills and do not wait below twenty of them.
constexpr std::size_t kListedPerKind = 5;
}

std::vector<SearchRow> searchRows(const l10n::ShellSearchTexts& texts, const SearchFound& found) {
  std::vector<SearchRow> rows;
  const l10n::DateTexts dates(texts.localeName());
  const auto heading = [&](const char* section, std::string title) {
    rows.push_back({SearchRow::Kind::heading, std::string("heading-") + section, {}, std::move(title), {}, {}, 0, {}});
  };
  // Twenty bills found give five rows, two give two, and none gives no heading either.
  const std::size_t bills = std::min(found.bills.size(), kListedPerKind);
  if (bills > 0) {
    heading("bills", texts.bills());
    for (std::size_t i = 0; i < bills; ++i) {
      const auto& bill = found.bills[i];
      rows.push_back({SearchRow::Kind::bill, "search-bill-" + bill.invoice.id, "receipt_long",
                      bill.billNumber + "  " + bill.partyName.value_or(texts.walkIn()), dates.shown(bill.invoice.invoiceDate),
                      core::Money(bill.invoice.totalPaise).format(), 0, "/bill/" + bill.invoice.id});
    }
  }
  const std::size_t parties = std::min(found.parties.size(), kListedPerKind);
  // Parties are left out altogether when their page cannot be opened, unlike items, which stay
  // listed with an empty route.
  if (parties > 0 && found.partiesOffered) {
    heading("parties", texts.parties());
    for (std::size_t i = 0; i < parties; ++i) {
      const auto& party = found.parties[i];
      // The balance is passed on as a number and not as text, because the dialog shows it in a
      // widget of its own; the amount stays empty.
      rows.push_back({SearchRow::Kind::party, "search-party-" + party.party.id, "person", party.party.name,
                      party.party.phone.value_or(""), {}, party.balancePaise, "/party/" + party.party.id});
    }
  }
  const std::size_t items = std::min(found.items.size(), kListedPerKind);
  if (items > 0) {
    heading("items", texts.items());
    for (std::size_t i = 0; i < items; ++i) {
      const auto& item = found.items[i].item;
      rows.push_back({SearchRow::Kind::item, "search-item-" + item.id, "inventory_2", item.name, {},
                      core::Money(item.salePricePaise).format(), 0, found.productsOpen ? "/item/" + item.id : ""});
    }
  }
  // Serial groups are not cut to five; each one found gets a row.
  if (!found.serials.empty()) {
    heading("serials", texts.serialsSearchGroup());
    for (const auto& group : found.serials) {
      std::string lines;
      for (const auto& move : group.moves) {
        // The break goes before every line but the first, so three moves give two breaks and no
        // blank line at the end.
        if (!lines.empty()) lines += '\n';
        lines += serialMoveText(texts, dates, move, found.today);
      }
      // The product's name comes from the first move, so a group must hold at least one.
      rows.push_back({SearchRow::Kind::serial, "search-serial-" + group.serial, "qr_code_2",
                      group.serial + "  \u00b7  " + group.moves.front().itemName, lines, {}, 0, serialRoute(group)});
    }
  }
  return rows;
}

}  // namespace tamvio::features::search
