/*
 * Works out the figures, wording and file contents of the money screens from plain values, keeping
 * no state between calls. Days travel as yyyy-MM-dd text and are parsed only to find the ends of a
 * period. Amounts stay whole paise until they are formatted or put in a cell, and a negative
 * amount is money out. Entries come newest first, so the running balances are built from the back
 * of the list.
 */
#include "features/money/money_rules.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/money.h"
#include "l10n/areas/money.h"

namespace tamvio::features::money {
namespace {

using namespace std::chrono;

year_month_day parseDay(std::string_view text) {
  int y = 0;
  unsigned m = 0, d = 0;
  // The text is copied into a std::string because sscanf needs a terminating zero, which a
  // string_view does not promise.
  if (text.size() != 10 || std::sscanf(std::string(text).c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) {
    throw std::invalid_argument("not a date: " + std::string(text));
  }
  const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
  // sscanf checks only the shape: "2026-02-30" gets this far and is turned away by the calendar
  // check.
  if (!day.ok()) throw std::invalid_argument("not a date: " + std::string(text));
  return day;
}

std::string dayText(year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
  return text;
}

PeriodRange monthOf(year_month month) {
  // The calendar finds the last day, so February 2024 ends on the 29th and February 2026 on the
  // 28th.
  return {dayText(month / std::chrono::day{1}), dayText(year_month_day_last{month / last})};
}

constexpr std::string_view cancelEnd = "_cancel";

}  // namespace

std::int64_t totalMoney(const std::vector<repo::MoneyAccountBalance>& accounts) {
  // Adding whole paise keeps the sum exact, with no rounding; an empty list gives 0.
  std::int64_t total = 0;
  for (const auto& account : accounts) total += account.balancePaise;
  return total;
}

std::string cardKey(const repo::MoneyAccountBalance& account) { return account.accountId.value_or(account.kind); }

std::vector<AccountCard> accountCards(const std::vector<repo::MoneyAccountBalance>& accounts) {
  std::vector<AccountCard> cards;
  cards.reserve(accounts.size());
  for (const auto& account : accounts) {
    cards.push_back({cardKey(account), core::Money(account.balancePaise).format(), account.accountId.has_value()});
  }
  return cards;
}

std::string passbookPath(const repo::MoneyAccountBalance& account) {
  std::string path = "/money-accounts/entries?kind=" + account.kind;
  if (account.accountId) path += "&id=" + *account.accountId;
  return path;
}

PeriodRange periodRange(Period period, std::string_view today) {
  const year_month_day day = parseDay(today);
  const year_month month = day.year() / day.month();
  switch (period) {
    case Period::thisMonth:
      return monthOf(month);
    case Period::lastMonth:
      // Taking a month off a year_month carries over the year: January 2026 gives December 2025.
      // Doing it on a full day could land on one that does not exist, as 31 March would on 31
      // February.
      return monthOf(month - months{1});
    case Period::thisFinancialYear: {
      // January to March belong to the year that began the April before.
      const year start = day.month() >= April ? day.year() : day.year() - years{1};
      // On 2026-02-10 start is 2025, giving 2025-04-01 to 2026-03-31. On 2026-04-01 it is 2026,
      // giving 2026-04-01 to 2027-03-31.
      return {dayText(start / April / 1), dayText((start + years{1}) / March / 31)};
    }
    case Period::allTime:
      return {};
  }
  return {};
}

std::string periodLabel(const l10n::MoneyTexts& texts, Period period) {
  switch (period) {
    case Period::thisMonth:
      return texts.thisMonth();
    case Period::lastMonth:
      return texts.lastMonth();
    case Period::thisFinancialYear:
      return texts.thisFinancialYear();
    case Period::allTime:
      return texts.allTime();
  }
  return {};
}

// The period switch uses these as its values and the screen compares them to get the Period back,
// so they must stay distinct. They also go into the CSV's file name.
std::string periodKey(Period period) {
  switch (period) {
    case Period::thisMonth:
      return "this-month";
    case Period::lastMonth:
      return "last-month";
    case Period::thisFinancialYear:
      return "financial-year";
    case Period::allTime:
      return "all-time";
  }
  return {};
}

std::string entryLabel(const l10n::MoneyTexts& texts, const repo::MoneyEntry& entry) {
  std::string_view source = entry.sourceType;
  const bool cancelled = source.ends_with(cancelEnd);
  // "invoice_cancel" becomes "invoice", so a cancelled entry takes the wording of its original and
  // is marked as cancelled only at the end.
  if (cancelled) source.remove_suffix(cancelEnd.size());
  std::string label;
  if (source == "invoice") {
    label = texts.entrySale();
  } else if (source == "opening") {
    label = texts.entryOpening();
  } else if (source == "money_movement") {
    label = entry.movementKind == "correction" ? texts.entryCorrected() : texts.entryMoved();
  } else if (source == "payment") {
    // A payment is named by its party, and by the general word for a payment when no party is
    // known.
    label = entry.partyName.value_or(texts.actPayment());
  } else if (source == "expense") {
    label = texts.kindExpense();
  } else if (source == "staff_payment") {
    label = texts.actSalaryPayment();
  } else if (source == "purchase") {
    label = texts.purchaseBill();
  } else if (source == "credit_note") {
    label = texts.customerReturn();
  } else if (source == "debit_note") {
    label = texts.returnToSupplier();
  } else {
    // A source type with no branch above still gets a label, the general one for a payment.
    label = texts.actPayment();
  }
  return cancelled ? texts.entryCancelled(label) : label;
}

std::optional<std::string> entryPath(const repo::MoneyEntry& entry) {
  std::string_view source = entry.sourceType;
  // A cancelled entry opens the same page as the one it cancels.
  if (source.ends_with(cancelEnd)) source.remove_suffix(cancelEnd.size());
  if (source == "invoice" || source == "purchase" || source == "credit_note" || source == "debit_note" ||
      source == "tds" || source == "tcs" || source == "commission") {
    return "/bill/" + entry.sourceId;
  }
  if (source == "payment") return "/payment/" + entry.sourceId;
  if (source == "expense") return std::string("/expenses");
  // Opening balances, money movements, staff payments and unknown types end here and open nothing.
  return std::nullopt;
}

std::string shownDate(std::string_view date) {
  // A shorter text is returned as it is, since substr throws when it starts beyond the end.
  if (date.size() < 10) return std::string(date);
  return std::string(date.substr(8, 2)) + "/" + std::string(date.substr(5, 2)) + "/" + std::string(date.substr(0, 4));
}

std::vector<std::int64_t> balancesAfter(std::int64_t opening, const std::vector<repo::MoneyEntryKey>& keys) {
  std::vector<std::int64_t> balances(keys.size());
  std::int64_t balance = opening;
  // Walks from the oldest entry, at the back, to the newest. With an opening of 1000 and amounts
  // {200, -300}, the balance is 700 after the older entry and 900 after the newer, giving {900,
  // 700}. The index is tested before it is lowered, so an empty list never enters the loop and the
  // unsigned index is not used after wrapping.
  for (std::size_t at = keys.size(); at-- > 0;) {
    balance += keys[at].amountPaise;
    balances[at] = balance;
  }
  return balances;
}

data::exporting::XlsxSheet passbookSheet(const l10n::MoneyTexts& english, const std::string& account,
                                         Period period, const PeriodRange& range, std::int64_t opening,
                                         const std::vector<repo::MoneyEntry>& entries,
                                         const std::vector<std::int64_t>& balances) {
  using data::exporting::XlsxCell;
  using data::exporting::XlsxNumber;
  using data::exporting::XlsxText;
  using Row = std::vector<std::optional<XlsxCell>>;
  const auto text = [](std::string value) { return std::optional<XlsxCell>(XlsxText{std::move(value)}); };
  const auto money = [](std::int64_t paise) { return std::optional<XlsxCell>(XlsxNumber::paise(paise)); };
  data::exporting::XlsxSheet sheet{.name = account, .rows = {}, .widths = {{0, 12}, {1, 32}, {2, 14}, {3, 14}, {4, 14}}};
  std::string when = periodLabel(english, period);
  // Only a period with both ends adds its dates, as in ": 2026-04-01 to 2026-04-30"; all time
  // shows its label alone.
  if (range.from && range.to) when += ": " + *range.from + " to " + *range.to;
  sheet.rows.push_back({text(account)});
  sheet.rows.push_back({text(when)});
  sheet.rows.push_back({});
  sheet.rows.push_back({text(english.date()), text(english.colDetails()), text(english.moneyIn()),
                        text(english.moneyOut()), text(english.bpBalance())});
  // The opening line fills the same five columns as the headings, with both money cells left
  // empty. For all time there is no first day, so its date is an empty text.
  sheet.rows.push_back({text(range.from.value_or("")), text(english.balanceAtStart()), {}, {}, money(opening)});
  for (std::size_t at = 0; at < entries.size(); ++at) {
    const repo::MoneyEntry& entry = entries[at];
    Row row{text(entry.date), text(entryLabel(english, entry)), {}, {},
            at < balances.size() ? money(balances[at]) : std::nullopt};
    // Each entry fills one money column, and money out is written without its sign: -25000 paise
    // goes into the fourth column as 25000. Zero counts as money in, as it does in the model.
    if (entry.amountPaise >= 0) {
      row[2] = money(entry.amountPaise);
    } else {
      row[3] = money(-entry.amountPaise);
    }
    sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

std::string passbookFileName(const repo::MoneyAccountBalance& account, Period period) {
  std::string name = "passbook-" + account.kind;
  if (account.last4) {
    // Digits only: the name of a file never takes outside text as it is.
    std::string digits;
    for (const char c : *account.last4) {
      if (c >= '0' && c <= '9') digits += c;
    }
    // An account with last4 "1234" gives "passbook-bank-1234-last-month.csv"; if no digits are
    // left, the extra hyphen is dropped too.
    if (!digits.empty()) name += "-" + digits;
  }
  return name + "-" + periodKey(period) + ".csv";
}

}  // namespace tamvio::features::money
