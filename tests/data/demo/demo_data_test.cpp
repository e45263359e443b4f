/*
 * Fills empty in-memory shops with sample data under a fixed clock and checks the result by plain
 * SQL. Each test builds its own Shop, whose constructor inserts the business row, opens a
 * repository on it and prepares the business; fill() then runs the generator. Query results come
 * back as text through rows() and text(), so an expectation compares whole rows at once. The last
 * test leaves the database out and checks the random number source by itself.
 */
#include "data/demo/demo_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/local/sql/connection.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"

namespace tamvio::data::demo {
namespace {

using Json = nlohmann::ordered_json;

// 2026-04-15T06:30:00Z: business date 2026-04-15, a Wednesday.
core::Moment startMoment() { return core::fromMillis(1776234600000); }

// One empty business, prepared as a new test copy is, with every right.
struct Shop {
  // The default state is 27. Passing std::nullopt leaves the state_code key out of the profile
  // altogether, which is not the same as an empty code.
  explicit Shop(std::optional<std::string> stateCode = "27") {
    Json profile{{"name", "Trial Shop"}, {"gst_mode", "regular"}};
    if (stateCode) profile["state_code"] = *stateCode;
    // The row has to be there before the business is prepared; it carries the same businessId that
    // the repository is given below.
    sql::Statement row(database.connection(), "INSERT INTO business (id, name) VALUES (?, 'Trial Shop')");
    row.bindAll({std::string(businessId)});
    row.run();
    repository = std::make_unique<repositories::BillingRepository>(
        businessId, true, database, "0190a1b2-0000-7000-8000-0000000000de", "A", "Owner",
        session::Rights::all(), domain::rights::UserGrid{}, core::fixedClock(startMoment()));
    repository->settings().prepareNewBusiness(profile);
  }

  // The generator gets its own clock, set to the same moment as the repository's, so both agree on
  // what today is. A second call on the same shop throws DemoDataRefused.
  void fill() { DemoData::addTo(*repository, database, core::fixedClock(startMoment())); }

  // Each row of the query as one line, columns joined by "|".
  std::string rows(const std::string& sql) {
    sql::Statement statement(database.connection(), sql);
    std::string text;
    while (statement.step()) {
      for (int column = 0; column < statement.columnCount(); ++column) {
        if (column > 0) text += "|";
        // NULL prints as "-", which keeps it apart from an empty string and makes a missing value
        // visible in a comparison.
        text += statement.isNull(column) ? "-" : statement.text(column);
      }
      text += "\n";
    }
    return text;
  }

  // The books without ids or clock stamps, which differ between runs.
  std::string canonicalDump() {
    // Joins put names in place of ids, and every query with several rows is ordered by such
    // readable values, as SQLite promises no order without ORDER BY. The left joins keep bills and
    // payments that have no party.
    return rows("SELECT name, address, pincode, phone, state_code, gstin, gst_mode, upi_id FROM business") +
           rows("SELECT name, unit, sale_price_paise, purchase_price_paise, track_stock, hsn_sac FROM items ORDER BY name") +
           rows("SELECT name, phone, state_code, gstin, address, pincode FROM parties ORDER BY name") +
           rows("SELECT i.type, i.number, i.invoice_date, p.name, i.status, i.total_paise, i.cancel_reason, "
                "i.supplier_bill_number FROM invoices i LEFT JOIN parties p ON p.id = i.party_id "
                "ORDER BY i.type, i.number") +
           rows("SELECT i.type, i.number, l.position, l.name, l.qty_milli, l.unit_price_paise, l.total_paise "
                "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id ORDER BY i.type, i.number, l.position") +
           rows("SELECT y.direction, y.mode, y.amount_paise, y.paid_on, y.reference, p.name, y.status FROM payments y "
                "LEFT JOIN parties p ON p.id = y.party_id ORDER BY y.paid_on, y.direction, y.amount_paise, y.mode") +
           rows("SELECT s.name, a.date, a.status, a.in_time FROM attendance a JOIN staff s ON s.id = a.staff_id "
                "ORDER BY a.date, s.name") +
           rows("SELECT category, amount_paise, paid_on, mode, note FROM expenses ORDER BY paid_on, category") +
           rows("SELECT i.name, sum(m.qty_delta_milli) FROM stock_movements m JOIN items i ON i.id = m.item_id "
                "GROUP BY i.name ORDER BY i.name") +
           rows("SELECT account, sum(debit_paise), sum(credit_paise) FROM ledger_entries GROUP BY account "
                "ORDER BY account");
  }

  // Drops only the final newline, so one row "4|25000|25000\n" reads "4|25000|25000". Several rows
  // keep the newlines between them, and no rows give an empty string.
  std::string text(const std::string& sql) {
    const std::string all = rows(sql);
    return all.empty() ? std::string() : all.substr(0, all.size() - 1);
  }

  static constexpr const char* businessId = "0190a1b2-0000-7000-8000-0000000000b1";
  // Declared before the repository, which holds on to it: members are destroyed in reverse order,
  // so the repository goes first. Each ":memory:" database is separate, so two shops share
  // nothing.
  local::AppDatabase database{":memory:"};
  std::unique_ptr<repositories::BillingRepository> repository;
};

TEST(DemoData, SameBusinessEveryTime) {
  Shop first;
  first.fill();
  Shop second;
  second.fill();
  const std::string dump = first.canonicalDump();
  EXPECT_EQ(dump, second.canonicalDump());
  // Two empty dumps would also be equal; the count of lines shows that there was something to
  // compare.
  EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 300);
}

TEST(DemoData, FillsTheShopAsDescribed) {
  Shop shop;
  shop.fill();
  // Books balance, in total and per journal.
  EXPECT_EQ(shop.text("SELECT sum(debit_paise) - sum(credit_paise) FROM ledger_entries"), "0");
  // Errors in two journals can cancel out in the total, so each journal is checked too. An empty
  // ledger already fails the check above, where the sum is NULL and reads "-".
  EXPECT_EQ(shop.text("SELECT count(*) FROM (SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                      "HAVING sum(debit_paise) <> sum(credit_paise))"),
            "0");

  EXPECT_EQ(shop.text("SELECT purchase_price_paise FROM items WHERE name = 'Basmati Rice'"), "9142");
  EXPECT_EQ(shop.text("SELECT count(*) FROM items"), "14");
  // Opening stock for every tracked item; none for the milk.
  EXPECT_EQ(shop.text("SELECT group_concat(i.name) FROM items i WHERE NOT EXISTS (SELECT 1 FROM stock_movements m "
                      "WHERE m.item_id = i.id AND m.kind = 'opening')"),
            "Toned Milk 500 ml");
  // The purchase: 25 kg of each item sold by weight, 24 of every other.
  EXPECT_EQ(shop.text("SELECT group_concat(l.unit || ':' || l.qty_milli, ' ') FROM invoice_lines l JOIN invoices i "
                      "ON i.id = l.invoice_id WHERE i.type = 'purchase' GROUP BY l.unit = 'kg' ORDER BY l.unit = 'kg'")
                .find("kg:24000"),
            std::string::npos);
  // Equal minimum and maximum mean that every line has the same quantity: 25000 thousandths are 25
  // kg.
  EXPECT_EQ(shop.text("SELECT count(*), min(l.qty_milli), max(l.qty_milli) FROM invoice_lines l JOIN invoices i ON "
                      "i.id = l.invoice_id WHERE i.type = 'purchase' AND l.unit = 'kg'"),
            "4|25000|25000");
  // With the 4 lines above this makes 14 lines, as many as there are items.
  EXPECT_EQ(shop.text("SELECT count(*), min(l.qty_milli), max(l.qty_milli) FROM invoice_lines l JOIN invoices i ON "
                      "i.id = l.invoice_id WHERE i.type = 'purchase' AND l.unit <> 'kg'"),
            "10|24000|24000");
  // The cancelled bill is the other-state store's sale of day 9.
  EXPECT_EQ(shop.text("SELECT p.name, i.invoice_date, i.cancel_reason FROM invoices i JOIN parties p ON "
                      "p.id = i.party_id WHERE i.status = 'cancelled'"),
            "Patel Provision Store|2026-04-06|Wrong quantity");
  EXPECT_EQ(shop.text("SELECT count(*) FROM party_prices"), "3");
  // A price of 114.00 in paise. A second party price for the rice would add a second line to the
  // text and fail.
  EXPECT_EQ(shop.text("SELECT price_paise FROM party_prices pp JOIN items i ON i.id = pp.item_id WHERE "
                      "i.name = 'Basmati Rice'"),
            "11400");
  // No attendance on Sundays; the daily worker and the two monthly staff every other day.
  EXPECT_EQ(shop.text("SELECT count(*) FROM attendance WHERE strftime('%w', date) = '0'"), "0");
  // 1 to 14 April is 14 days, less the Sundays 5 and 12 April: 12 days for 3 people, 36 rows. The
  // clock's own day, the 15th, has none.
  EXPECT_EQ(shop.text("SELECT count(*) FROM attendance"), std::to_string(3 * 12));
  EXPECT_EQ(shop.text("SELECT min(date), max(date) FROM attendance"), "2026-04-01|2026-04-14");
}

TEST(DemoData, StatesFollowTheBusinessState) {
  struct Case {
    std::optional<std::string> state;
    const char* expected;  // the shop's, the other-state store's and the supplier's state
  };
  // The three states differ in every case. With no state, or with 25, the shop itself reads 27
  // after filling.
  const Case cases[] = {
      {"27", "27 24 29"}, {"29", "29 27 33"}, {"24", "24 27 29"}, {std::nullopt, "27 24 29"}, {"25", "27 24 29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state.value_or("none"));
    // A new shop for each case, since a filled one refuses to be filled again.
    Shop shop(c.state);
    shop.fill();
    EXPECT_EQ(shop.text("SELECT (SELECT state_code FROM business) || ' ' || "
                        "(SELECT state_code FROM parties WHERE name = 'Patel Provision Store') || ' ' || "
                        "(SELECT state_code FROM parties WHERE name LIKE '% Wholesale (supplier)')"),
              c.expected);
    // A GSTIN begins with its holder's state code, so a party in state 24 needs a number starting
    // with 24.
    EXPECT_EQ(shop.text("SELECT count(*) FROM parties WHERE gstin IS NOT NULL AND substr(gstin, 1, 2) <> state_code"),
              "0");
  }
}

TEST(DemoData, RefusesABusinessWithBills) {
  Shop shop;
  shop.fill();
  const std::string before = shop.canonicalDump();
  // The dump leaves the outbox out, so its rows are counted separately to show that the refused
  // call queued nothing.
  const std::string outbox = shop.text("SELECT count(*) FROM outbox");
  try {
    shop.fill();
    FAIL() << "a business with bills was filled again";
  } catch (const DemoDataRefused& refused) {
    EXPECT_STREQ(refused.what(), "Sample data can only be added to a business without bills.");
    EXPECT_EQ(refused.reason(), "business_has_bills");
  }
  EXPECT_EQ(shop.canonicalDump(), before);
  EXPECT_EQ(shop.text("SELECT count(*) FROM outbox"), outbox);
}

TEST(DemoRandom, DrawsStayBelowTheirBoundAndRepeatWithTheSeed) {
  DemoRandom a(DemoData::seed);
  DemoRandom b(DemoData::seed);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 600; ++i) {
    const int draw = a.below(6);
    // These two must be ASSERT: a draw outside 0 to 5 would index past the end of seen.
    ASSERT_GE(draw, 0);
    ASSERT_LT(draw, 6);
    ++seen[static_cast<std::size_t>(draw)];
    // b draws once per round, in step with a; an extra draw from either would shift the two
    // sequences apart.
    EXPECT_EQ(b.below(6), draw);
  }
  // An even spread gives about 100 of each value in 600 draws, so 50 leaves wide room. The seed is
  // fixed, so the counts don't vary between runs.
  for (const int count : seen) EXPECT_GT(count, 50);  // every value comes up
  EXPECT_NE(DemoRandom(1).next(), DemoRandom(2).next());
}

}  // namespace
}  // namespace tamvio::data::demo
