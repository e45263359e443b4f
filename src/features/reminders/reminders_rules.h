#pragma once
// What the payment reminders page shows and sends, without Qt: which
// customers are listed and in what order, each one's detail line, and the
// message a reminder carries. Amounts are paise; dates are "yyyy-MM-dd".
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/party_balance_rows.h"
#include "data/repositories/party_rows.h"

namespace tamvio::l10n {
class RemindersTexts;
}

namespace tamvio::features::reminders {

// At most this many bills are named in one message; the rest are counted.
inline constexpr std::size_t kBillsInMessage = 10;

// The parties a reminder may go to: customers (and those who are both)
// outside the recycle bin. A supplier's positive balance is an advance the
// shop paid, not money to ask for.
std::set<std::string> remindable(const std::vector<data::repositories::PartyBalance>& parties);

// Only the remindable who owe (a positive balance): those with something
// overdue first, then the larger amount owed first, then by name.
std::vector<data::repositories::AgeingRow> whoOwes(std::vector<data::repositories::AgeingRow> rows,
                                                   const std::set<std::string>& remindable);

// Whole days from the oldest bill the balance lies on to `today`; none when
// no bill explains it (an opening balance alone).
std::optional<int> oldestBillDays(const data::repositories::AgeingRow& row, std::string_view today);

// The bills due, the oldest bill's age and when the customer was last
// reminded, joined by " · ". `lastReminded` is a "yyyy-MM-dd" date or none.
std::string detailLine(const l10n::RemindersTexts& texts, const data::repositories::AgeingRow& row,
                       std::string_view today, const std::optional<std::string>& lastReminded);

// The business that sends a reminder: its name and UPI id (none or empty: no link).
struct Shop {
  std::string name;
  std::optional<std::string> upiId;
};

// The message, one line each: the greeting with the amount owed, then
// "Bills:" with the due bills oldest first (number, date, amount due), at
// most ten and a count of the rest, then the UPI link for the amount owed
// when the shop has a UPI id. Sections are parted by an empty line.
std::string reminderMessage(const l10n::RemindersTexts& texts, const data::repositories::AgeingRow& row,
                            const Shop& shop);

// The link that opens the message in WhatsApp, the message percent-encoded
// as UTF-8 (unreserved characters stay).
std::string whatsAppLink(std::string_view message);

// The key of this computer's preferences that keeps when a party was last reminded.
std::string remindedKey(std::string_view partyId);

}  // namespace tamvio::features::reminders
