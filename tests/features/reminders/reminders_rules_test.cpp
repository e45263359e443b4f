// The payment reminders' rules apart from their widgets: who is listed and
// in what order, the detail line in its plural forms, the message with its
// bills and UPI link, and the WhatsApp link that carries it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/moment.h"
#include "features/reminders/reminders_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/reminders.h"

namespace tamvio::features::reminders {
namespace {

namespace repo = data::repositories;

// The static locals keep both sets of texts alive for the whole run, so the returned reference
// stays valid. A language other than "mr" gets English.
const l10n::AppLocalizations& texts(const char* language = "en") {
  static const auto en = l10n::localizationsFor("en");
  static const auto mr = l10n::localizationsFor("mr");
  return std::string_view(language) == "mr" ? *mr : *en;
}

repo::AgeingRow owing(std::string name, std::int64_t balancePaise, std::int64_t overduePaise = 0) {
  repo::AgeingRow row;
  // The id is built before the name is moved out; the other way round it could lose the name.
  // "Late" gets the id "p-Late", which the WhoOwes cases collect into their remindable set.
  row.id = "p-" + name;
  row.name = std::move(name);
  row.balancePaise = balancePaise;
  row.overduePaise = overduePaise;
  return row;
}

// `count` bills of ₹1,000 on the first days of April 2026, newest first as
// the ageing gives them: INV-00NN on 2026-04-NN.
repo::AgeingRow withBills(int count) {
  repo::AgeingRow row = owing("Asha Stores", std::int64_t{100000} * count);
  // Counting down puts the newest bill first, so code that lists the oldest first has to read from
  // the back. The dates hold for up to 30 bills, as April has 30 days.
  for (int day = count; day >= 1; --day) {
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    row.dueBills.push_back({.number = "INV-00" + dd, .date = "2026-04-" + dd, .amountPaise = 100000});
  }
  return row;
}

// The expected lines run oldest first, opposite to withBills(). Each starts with its line break
// and none ends with one, so the text that follows must bring its own.
std::string billLines(int from, int to) {
  std::string lines;
  for (int day = from; day <= to; ++day) {
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    lines += "\nINV-00" + dd + " · " + dd + "/04/2026 · ₹1,000.00";
  }
  return lines;
}

TEST(ReminderMessage, TwelveBillsListTheOldestTenThenCountTheRestThenTheUpiLink) {
  const std::string message =
      reminderMessage(texts(), withBills(12), Shop{.name = "Sharma Kirana", .upiId = "sharma@upi"});
  // Bills 1 to 10 are written out, and 11 and 12 become the count. The link asks for the whole
  // 12000.00, writes the @ as %40 and the space in the shop's name as a plus sign.
  EXPECT_EQ(message,
            "Hello Asha Stores, ₹12,000.00 is pending at Sharma Kirana. Please pay when convenient. Thank you!\n"
            "\nBills:" +
                billLines(1, 10) +
                "\n…and 2 more\n"
                "\nPay by UPI: upi://pay?pa=sharma%40upi&pn=Sharma+Kirana&am=12000.00&cu=INR");
}

// Ten is the largest number listed in full, so no count follows. Both values of the UPI id must
// give the same message, ending right after the last bill line.
TEST(ReminderMessage, TenBillsNeedNoCountAndNoUpiIdGivesNoLink) {
  for (const std::optional<std::string>& upi : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const std::string message = reminderMessage(texts(), withBills(10), Shop{.name = "Sharma Kirana", .upiId = upi});
    EXPECT_EQ(message,
              "Hello Asha Stores, ₹10,000.00 is pending at Sharma Kirana. Please pay when convenient. Thank you!\n"
              "\nBills:" +
                  billLines(1, 10));
  }
}

// An amount owed that no bill explains (an opening balance) is asked for
// without a list of bills; the link asks for what is owed, paise included.
TEST(ReminderMessage, ABalanceWithoutBillsIsAskedForWithoutAList) {
  // 45050 paise must read ₹450.50 in the greeting and 450.50 in the link. With no bills the
  // "Bills:" heading goes too, not just the lines under it.
  const std::string message =
      reminderMessage(texts(), owing("Ravi", 45050), Shop{.name = "Sharma Kirana", .upiId = "sharma@upi"});
  EXPECT_EQ(message,
            "Hello Ravi, ₹450.50 is pending at Sharma Kirana. Please pay when convenient. Thank you!\n"
            "\nPay by UPI: upi://pay?pa=sharma%40upi&pn=Sharma+Kirana&am=450.50&cu=INR");
}

TEST(WhoOwes, OnlyThoseWhoOweOverdueFirstThenByTheAmountOwed) {
  struct Case {
    const char* label;
    std::vector<repo::AgeingRow> rows;
    std::vector<std::string> order;
  };
  // Being overdue decides the group, but the whole balance decides the place within it: B with
  // 90000 owed and just 100 overdue stands before C with 50000 owed and all of it overdue. The
  // equal amounts are given with Zeba first, so keeping the input order would fail.
  const Case cases[] = {
      {"overdue first, however small",
       {owing("Big", 900000), owing("Late", 10000, 10000), owing("Mid", 50000)},
       {"Late", "Big", "Mid"}},
      {"among the overdue, the larger amount owed first",
       {owing("A", 20000, 20000), owing("B", 90000, 100), owing("C", 50000, 50000)},
       {"B", "C", "A"}},
      {"parties we owe and settled ones are left out",
       {owing("WeOwe", -70000), owing("Settled", 0), owing("Owes", 100)},
       {"Owes"}},
      {"equal amounts by name", {owing("Zeba", 5000), owing("Anil", 5000)}, {"Anil", "Zeba"}},
      {"one who may not be reminded", {owing("Supplier", 80000, 80000), owing("Owes", 100)}, {"Owes"}},
      {"nobody owes", {owing("WeOwe", -100)}, {}},
  };
  for (const Case& c : cases) {
    std::set<std::string> remindable;
    for (const auto& row : c.rows) {
      // Everyone but "Supplier" may be reminded, so in the other cases the balance alone decides
      // who is listed. The supplier is overdue with the larger sum and must still be left out.
      if (row.name != "Supplier") remindable.insert(row.id);
    }
    std::vector<std::string> names;
    for (const auto& row : whoOwes(c.rows, remindable)) names.push_back(row.name);
    EXPECT_EQ(names, c.order) << c.label;
  }
}

TEST(WhoOwes, CustomersAndThoseWhoAreBothMayBeRemindedNotSuppliersOrTheBinned) {
  const auto party = [](std::string id, std::string type, bool binned = false) {
    repo::PartyBalance row;
    row.party.id = std::move(id);
    row.party.type = std::move(type);
    // Having a deletion time at all is what marks the party as binned; the time itself is a
    // default one.
    if (binned) row.party.deletedAt = core::Moment{};
    return row;
  };
  // "x" is a customer like "c", so being binned is the one thing that keeps it out. The result is
  // a set, so no order is checked.
  EXPECT_EQ(remindable({party("c", "customer"), party("s", "supplier"), party("b", "both"),
                        party("x", "customer", true)}),
            (std::set<std::string>{"b", "c"}));
}

TEST(DetailLine, TheBillsTheOldestBillsAgeAndTheLastReminder) {
  const auto billsFrom = [](std::vector<std::string> dates) {
    repo::AgeingRow row = owing("Asha", 300000);
    // The dates are stored as given, so a case must write them newest first for the last one to be
    // the oldest bill.
    for (const auto& date : dates) row.dueBills.push_back({.number = "S-1", .date = date, .amountPaise = 100000});
    return row;
  };
  struct Case {
    const char* label;
    const char* language;
    repo::AgeingRow row;
    std::optional<std::string> reminded;
    std::string line;
  };
  // The ages count calendar days up to 15 April: 31 March gives 15, and 13 April gives 2 even when
  // two bills share that date. A row without bills drops both the count and the age, leaving just
  // the reminder.
  const Case cases[] = {
      {"one bill of today", "en", billsFrom({"2026-04-15"}), std::nullopt, "1 bill · oldest bill today · not reminded yet"},
      {"the oldest is the last of the newest-first list, one day old", "en", billsFrom({"2026-04-15", "2026-04-14"}),
       std::nullopt, "2 bills · oldest bill 1 day old · not reminded yet"},
      {"two days, reminded", "en", billsFrom({"2026-04-14", "2026-04-13", "2026-04-13"}), "2026-04-10",
       "3 bills · oldest bill 2 days old · reminded 10/04/2026"},
      {"across a month end", "en", billsFrom({"2026-03-31"}), std::nullopt,
       "1 bill · oldest bill 15 days old · not reminded yet"},
      {"no bill explains the balance", "en", owing("Ravi", 500), "2026-01-02", "reminded 02/01/2026"},
      {"Marathi, other form", "mr", billsFrom({"2026-04-13"}), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Today is passed in, so the ages do not depend on the day the test runs.
    const std::string line = detailLine(texts(c.language), c.row, "2026-04-15", c.reminded);
    if (std::string_view(c.language) == "mr") {
      // For Marathi the phrase for the oldest bill is looked for inside the line, and `c.line` is
      // not used.
      EXPECT_NE(line.find("सर्वात जुने बिल 2 दिवसांचे"), std::string::npos) << c.label << ": " << line;
    } else {
      EXPECT_EQ(line, c.line) << c.label;
    }
  }
}

TEST(WhatsAppLink, TheMessageIsPercentEncodedAsUtf8) {
  // Letters, digits and - _ . ~ stay as they are. A space becomes %20, not the plus sign of the
  // UPI link, and ₹ becomes its three UTF-8 bytes E2 82 B9, followed here by a plain 5. Left as
  // they are, & or # would end the text early.
  EXPECT_EQ(whatsAppLink("Hi A-1_x.~\n₹5 & 6?=#+"),
            "https://wa.me/?text=Hi%20A-1_x.~%0A%E2%82%B95%20%26%206%3F%3D%23%2B");
}

}  // namespace
}  // namespace tamvio::features::reminders
