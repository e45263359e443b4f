/*
 * Works out what home may show and what its cards say, as plain states with their texts already
 * chosen and formatted. Each function reads its arguments alone and keeps nothing for the next
 * call, so their order does not matter. Missing data falls back step by step to a default text,
 * colour or offer.
 */
#include "features/shell/home/home_cards.h"

#include <array>
#include <utility>

#include "core/date_text.h"
#include "core/money.h"
#include "core/text.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/shell_home.h"
#include "l10n/date_texts.h"

namespace tamvio::features::home {

FiguresShown figuresShown(const std::vector<std::string>& rights, const domain::rights::UserGrid& grid) {
  FiguresShown shown;
  shown.tiles = !grid.ownOnly();
  // Each flag builds on the one before it, so a grid limited to its own documents turns off all
  // three, whatever the rights say.
  shown.business = shown.tiles && domain::rights::holdsRight(rights, "reports") && grid.can("reports", "view");
  shown.partyTotals = shown.business && grid.can("party_balance", "view");
  return shown;
}

MyDayState myDayState(const l10n::ShellHomeTexts& texts, const data::repositories::StaffDayRow& row) {
  MyDayState state;
  state.staffId = row.staff.id;
  state.title = texts.markYourDay();
  const auto& day = row.attendance;
  if (day) {
    static const std::array<std::pair<const char*, std::uint32_t>, 4> colours{
        {{"present", 0x2E7D32}, {"half_day", 0xEF6C00}, {"absent", 0xC62828}, {"leave", 0x1565C0}}};
    state.title = day->status == "present"    ? texts.present()
                  : day->status == "half_day" ? texts.halfDay()
                  : day->status == "absent"   ? texts.absent()
                  : day->status == "leave"    ? texts.leaveDay()
                                              : texts.notMarked();
    // A status outside these four matches no colour and keeps the default badge, just as its title
    // falls to the not marked text.
    for (const auto& [status, colour] : colours) {
      if (day->status == status) state.badge = colour;
    }
  }
  if (day && day->inTime) state.times = texts.inAt(*day->inTime);
  if (day && day->outTime) state.times += (state.times.empty() ? "" : " · ") + texts.outAt(*day->outTime);
  // The in time is tested first: a day with an out time but no in time still offers clockIn.
  state.offer = !day || !day->inTime ? MyDayState::Offer::clockIn
                : !day->outTime      ? MyDayState::Offer::clockOut
                                     : MyDayState::Offer::none;
  return state;
}

std::optional<ExpiringState> expiringState(const l10n::ShellHomeTexts& texts,
                                           const std::vector<data::repositories::ExpiringBatch>& batches) {
  if (batches.empty()) return std::nullopt;
  ExpiringState state;
  state.title = texts.batchesExpireSoon(std::int64_t(batches.size()));
  // The title counts the whole list while the names stop at three: five batches give a count of 5
  // and three names.
  for (std::size_t i = 0; i < batches.size() && i < 3; ++i) {
    if (i > 0) state.firstThree += ", ";
    state.firstThree += batches[i].itemName + " " + batches[i].batch.number;
  }
  return state;
}

BillCardState billCardState(const l10n::ShellHomeTexts& texts, const l10n::DateTexts& dates,
                            const data::repositories::BillSummary& bill) {
  BillCardState state;
  state.id = bill.invoice.id;
  state.name = bill.partyName.value_or("");
  // Trimming makes a name of blanks empty, so it falls through to the walk-in text.
  if (state.name.empty()) state.name = core::trim(bill.invoice.cashCustomerName.value_or(""));
  if (state.name.empty()) state.name = texts.walkIn();
  state.cancelled = bill.invoice.status == "cancelled";
  state.badge = state.cancelled ? texts.cancelled() : texts.saleBill();
  state.number = bill.billNumber;
  state.date = dates.format(l10n::DatePattern::dayMonthYear, core::DateText::parse(bill.invoice.invoiceDate));
  state.total = core::Money(bill.invoice.totalPaise).format();
  state.due = core::Money(bill.duePaise()).format();
  // A due of zero or below does not count as owing.
  state.owes = bill.duePaise() > 0;
  return state;
}

}  // namespace tamvio::features::home
