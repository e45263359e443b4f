/*
 * Chooses and orders the customers to remind and words what is shown and sent. The ids from
 * remindable() filter the rows in whoOwes(); each row left gets a detailLine() for the page and,
 * on request, a reminderMessage(), which whatsAppLink() turns into a link. The functions work from
 * their arguments alone and keep no state.
 */
#include "features/reminders/reminders_rules.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "core/date_text.h"
#include "core/money.h"
#include "core/upi_link.h"
#include "l10n/areas/reminders.h"

namespace tamvio::features::reminders {

namespace repo = data::repositories;

std::set<std::string> remindable(const std::vector<repo::PartyBalance>& parties) {
  std::set<std::string> ids;
  for (const repo::PartyBalance& row : parties) {
    // Only the exact word supplier is turned away, so any other type passes.
    if (row.party.type != "supplier" && !row.party.deletedAt) ids.insert(row.party.id);
  }
  return ids;
}

std::vector<repo::AgeingRow> whoOwes(std::vector<repo::AgeingRow> rows, const std::set<std::string>& remindable) {
  std::erase_if(rows, [&](const repo::AgeingRow& row) { return row.balancePaise <= 0 || !remindable.contains(row.id); });
  std::stable_sort(rows.begin(), rows.end(), [](const repo::AgeingRow& a, const repo::AgeingRow& b) {
    // False sorts before true, so rows with something overdue lead, and the negated balance puts
    // larger debts first. A customer owing 500 paise with 1 overdue comes before one owing 90000
    // with none.
    return std::make_tuple(a.overduePaise <= 0, -a.balancePaise, std::string_view(a.name)) <
           std::make_tuple(b.overduePaise <= 0, -b.balancePaise, std::string_view(b.name));
  });
  return rows;
}

std::optional<int> oldestBillDays(const repo::AgeingRow& row, std::string_view today) {
  if (row.dueBills.empty()) return std::nullopt;
  // Newest first: the oldest is the last.
  const std::string& oldest = row.dueBills.back().date;
  // From 2024-03-01 to 2024-03-10 is 9 days; a bill dated after today would be negative and counts
  // as 0.
  const auto days = std::chrono::sys_days(core::DateText::parse(today)) - std::chrono::sys_days(core::DateText::parse(oldest));
  return std::max(0, static_cast<int>(days.count()));
}

std::string detailLine(const l10n::RemindersTexts& texts, const repo::AgeingRow& row, std::string_view today,
                       const std::optional<std::string>& lastReminded) {
  std::vector<std::string> parts;
  if (!row.dueBills.empty()) parts.push_back(texts.billsCount(static_cast<std::int64_t>(row.dueBills.size())));
  if (const auto days = oldestBillDays(row, today)) parts.push_back(texts.oldestBillDays(*days));
  // Added for every customer, so the line has this part even without bills.
  parts.push_back(lastReminded ? texts.lastReminded(core::DateText::shown(*lastReminded)) : texts.neverReminded());
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  return line;
}

std::string reminderMessage(const l10n::RemindersTexts& texts, const repo::AgeingRow& row, const Shop& shop) {
  const std::string owed = core::Money(row.balancePaise).format();
  std::string message = texts.reminderText(row.name, owed, shop.name);
  if (!row.dueBills.empty()) {
    message += "\n\n" + texts.reminderBills();
    // The oldest first, as a statement reads; the newest are the ones left out.
    std::vector<repo::DueBill> bills(row.dueBills.rbegin(), row.dueBills.rend());
    // With 13 bills due, the ten oldest are listed and the line after them counts 3 more.
    const std::size_t listed = std::min(bills.size(), kBillsInMessage);
    for (std::size_t i = 0; i < listed; ++i) {
      const repo::DueBill& bill = bills[i];
      message += "\n" + bill.number + " · " + core::DateText::shown(bill.date) + " · " +
                 core::Money(bill.amountPaise).format();
    }
    if (bills.size() > listed) {
      message += "\n" + texts.reminderMoreBills(static_cast<std::int64_t>(bills.size() - listed));
    }
  }
  std::optional<std::string_view> upiId;
  // An empty id counts as none. The link asks for the whole balance, not just the overdue part or
  // the bills listed.
  if (shop.upiId && !shop.upiId->empty()) upiId = *shop.upiId;
  if (const auto link = core::upiPayLink(row.balancePaise, shop.name, upiId)) {
    message += "\n\n" + texts.reminderPayUpi(*link);
  }
  return message;
}

std::string whatsAppLink(std::string_view message) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string link = "https://wa.me/?text=";
  for (const char c : message) {
    // Bytes of UTF-8 text above 127 can be negative as char, and the shift below would then index
    // outside the digits. A space becomes %20, a line break %0A, and the three bytes of ₹ become
    // %E2%82%B9.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      link += c;
    } else {
      link += '%';
      link += hex[byte >> 4];
      link += hex[byte & 0x0F];
    }
  }
  return link;
}

// Party p1 gives payment_reminded/p1. The page both writes and reads by this key, so changing its
// form would lose the dates already noted.
std::string remindedKey(std::string_view partyId) { return "payment_reminded/" + std::string(partyId); }

}  // namespace tamvio::features::reminders
