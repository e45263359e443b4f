// Repeat bills and the maker of their due bills.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/queries.h"
#include "domain/repeat/repeat_schedule.h"
#include "document_actions_fixture.h"

namespace tamvio::data::repositories::testing {
namespace {

using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

// Today is Wednesday 2026-04-01.
RepeatSchedule mondays(std::string start = "2026-03-04") {
  // The weekday 1 is Monday. The default start, 2026-03-04, is a Wednesday, so the first due date
  // is 2026-03-09 and four dates have come due by today: 9, 16, 23 and 30 March.
  return RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 1, .monthDay = std::nullopt,
                        .startOn = std::move(start), .endOn = std::nullopt};
}

// Works on the fixture's database. The tests save templates through a repository, let the maker
// run and then read the resulting invoices back with plain SQL.
class RepeatBillsTest : public DocumentActionsFixture {
public:
  // Covers the bills of every template together and keeps duplicates, so a date made twice shows
  // up twice and fails an exact comparison.
  std::vector<std::string> madeDates() {
    std::vector<std::string> dates;
    // Bills made by hand have no repeat_bill_id, so this filter leaves them out.
    sql::Statement select(db(), "SELECT invoice_date FROM invoices WHERE repeat_bill_id IS NOT NULL ORDER BY invoice_date");
    while (select.step()) dates.push_back(select.text(0));
    return dates;
  }
};

// A template line is a pattern for later bills, so whatever ties a line to one particular bill
// must not survive: its own id, the order line it came from and the serials sold.
TEST_F(RepeatBillsTest, TemplateLinesKeepOnlyWhatTheyNeed) {
  BillLine plain = line(1, 2);
  plain.id = "line-1";
  plain.sourceLineId = "order-line";
  plain.serials = {"S1"};
  // An empty details object counts as no details: it is left out of the JSON and comes back unset.
  plain.details = core::JsonObject::object();
  // Comparing the dumped text pins the key order as well as the values, and shows that unset
  // optional fields are omitted rather than written as null.
  EXPECT_EQ(DocumentCommands::templateLineJson(plain).dump(),
            R"({"item_id":")" + itemId(1) +
                R"(","name":"Item 1","hsn_sac":"8471","unit":"pcs","qty_milli":2000,"unit_price_paise":10000,)"
                R"("discount_paise":0,"tax_rate_bp":1800,"price_includes_tax":false})");
  // The opposite case: no item and no HSN code, but a unit size, a batch and non-empty details,
  // all of which must survive the round trip unchanged.
  BillLine box = line(2);
  box.itemId.reset();
  box.hsnSac.reset();
  box.unitSizeMilli = 12000;
  box.details = core::JsonObject{{"mrp_paise", 900}};
  box.batchId = "b1";
  const std::string text = "[" + DocumentCommands::templateLineJson(plain).dump() + "," +
                           DocumentCommands::templateLineJson(box).dump() + "]";
  const std::vector<BillLine> back = DocumentCommands::templateLines(text);
  // Only the fields dropped on writing are cleared here. Any other field lost on the way through
  // JSON makes the comparison fail.
  BillLine expected = plain;
  expected.id.reset();
  expected.sourceLineId.reset();
  expected.serials.clear();
  expected.details.reset();
  EXPECT_EQ(back, (std::vector<BillLine>{expected, box}));
  // Three malformed shapes: a name that is not text, an object where the array should be, and an
  // array element that is not an object. Each must throw rather than yield a partly filled line.
  for (const char* bad : {R"([{"name":1}])", R"({"name":"x"})", R"([1])"}) {
    EXPECT_THROW(DocumentCommands::templateLines(bad), core::FormatError) << bad;
  }
}

TEST_F(RepeatBillsTest, SavingPausingMovingAndDeletingATemplate) {
  const auto repository = this->repository();
  // An empty line list is refused at saving, before a template exists that could only produce
  // empty bills.
  EXPECT_EQ(
      reasonOf([&] { repository->documents().saveRepeatBill(std::nullopt, {}, std::nullopt, customerId, mondays()); }),
      "A repeat bill needs at least one line.");
  // The orders right alone does not allow saving a template, even a valid one.
  EXPECT_EQ(reasonOf([&] {
              this->repository({.rights = {"orders"}})
                  ->documents()
                  .saveRepeatBill(std::nullopt, {line(1)}, {}, customerId, mondays());
            }),
            "not_allowed");
  const std::string id =
      repository->documents().saveRepeatBill(std::nullopt, {line(1)}, "monthly pens", customerId, mondays());
  const Json created = lastPayload("repeat_bill");
  // A weekly schedule sends its unused month_day, and the open end, as explicit nulls, so the
  // payload states the whole schedule.
  EXPECT_EQ(created["weekday"], 1);
  EXPECT_TRUE(created["month_day"].is_null());
  EXPECT_TRUE(created["end_on"].is_null());
  EXPECT_EQ(created["active"], true);
  // The device that saves a template becomes its maker until the template is moved.
  EXPECT_EQ(created["maker_device_id"], "device-1");
  EXPECT_TRUE(created["lines"].is_array());
  EXPECT_EQ(text("SELECT frequency || ' ' || notes || ' ' || active FROM repeat_bills WHERE id = ?", {id}),
            "weekly monthly pens 1");

  // Passing an existing id edits that template in place. Here weekly turns into monthly; monthDay
  // 0 stands for the last day of the month, as the month-end dates in the next test show.
  repository->documents().saveRepeatBill(id, {line(1), line(2)}, std::nullopt, customerId,
                             RepeatSchedule{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 0,
                                            .startOn = "2026-01-01", .endOn = std::nullopt});
  // An edit does not send the active flag, so changing lines or schedule says nothing about
  // whether the template is paused.
  EXPECT_FALSE(lastPayload("repeat_bill").contains("active"));
  repository->documents().setRepeatBillActive(id, false);
  // Pausing sends just the one changed field, so it carries no old copy of the lines or schedule
  // along with it.
  EXPECT_EQ(lastPayload("repeat_bill").dump(), R"({"active":false})");
  repository->documents().moveRepeatBill(id, "device-2");
  EXPECT_EQ(lastPayload("repeat_bill").dump(), R"({"maker_device_id":"device-2"})");
  repository->documents().deleteRepeatBill(id);
  EXPECT_EQ(lastRow("repeat_bill").opType, "delete");
  // The row can still be read after the delete, with the results of the earlier steps in it: month
  // end (0), paused (0) and the new maker device.
  EXPECT_EQ(text("SELECT month_day || ' ' || active || ' ' || maker_device_id FROM repeat_bills WHERE id = ?", {id}),
            "0 0 device-2");
}

TEST_F(RepeatBillsTest, TheMakerMakesEachDueDateOnce) {
  run("UPDATE business SET payment_terms_days = 15");
  const auto repository = this->repository();
  const std::string weekly =
      repository->documents().saveRepeatBill(std::nullopt, {line(1)}, std::nullopt, customerId, mondays());
  // Both ends of the range matter here. January's month end falls after the start on the 15th, and
  // the end date 2026-02-28 is itself still due, which gives exactly two bills.
  RepeatSchedule monthEnds{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 0,
                           .startOn = "2026-01-15",
                           .endOn = "2026-02-28"};
  repository->documents().saveRepeatBill(std::nullopt, {line(2)}, std::nullopt, customerId, monthEnds);
  const std::vector<std::string> made = repository->documents().makeDueRepeatBills();
  // Two month ends and four Mondays.
  EXPECT_EQ(made.size(), 6u);
  EXPECT_EQ(madeDates(), (std::vector<std::string>{"2026-01-31", "2026-02-28", "2026-03-09", "2026-03-16",
                                                  "2026-03-23", "2026-03-30"}));
  // The due date counts from the bill's own date and not from today: 30 March plus 15 days is 14
  // April.
  EXPECT_EQ(text("SELECT due_date FROM invoices WHERE invoice_date = '2026-03-30'"), "2026-04-14");
  EXPECT_EQ(text("SELECT repeat_bill_id FROM invoices WHERE invoice_date = '2026-03-30'"), weekly);
  // Running the maker again is harmless, because a date that already has its bill is not due.
  EXPECT_TRUE(repository->documents().makeDueRepeatBills().empty());

  // Paused, moved away, or the party binned: nothing.
  run("DELETE FROM invoices WHERE invoice_date = '2026-03-30'");
  // Removing the 30 March bill above made that date due again. Without that, the empty results
  // below would prove nothing, as there would be no work to refuse.
  run("UPDATE parties SET deleted_at = 1");
  EXPECT_TRUE(repository->documents().makeDueRepeatBills().empty());
  run("UPDATE parties SET deleted_at = NULL");
  // A repository that cannot write, or lacks the billing right, makes nothing and reports no
  // error. The maker can therefore be called without checking rights first.
  EXPECT_TRUE(this->repository({.canWrite = false})->documents().makeDueRepeatBills().empty());
  EXPECT_TRUE(this->repository({.rights = {"orders"}})->documents().makeDueRepeatBills().empty());
  // With the party restored and full rights, the one missing date is made, so the empty runs
  // before it did not use it up.
  EXPECT_EQ(repository->documents().makeDueRepeatBills().size(), 1u);
}

TEST_F(RepeatBillsTest, ARefusedDateDoesNotStopTheOthers) {
  // Closing the books until 2026-03-10 puts the first Monday, 9 March, out of reach and leaves the
  // other three open.
  const auto repository = this->repository({.booksClosedUntil = "2026-03-10"});
  BillLine broken = line(1);
  // Saving accepts the negative quantity; it is refused only when a bill is made from the
  // template. That gives a template that fails on every date.
  broken.qtyMilli = -1000;
  const std::string bad =
      repository->documents().saveRepeatBill(std::nullopt, {broken}, std::nullopt, customerId, mondays());
  const std::string good =
      repository->documents().saveRepeatBill(std::nullopt, {line(1)}, std::nullopt, customerId, mondays());
  std::vector<std::string> refusals;
  // The callback receives each failure with its template id and date, and the run then goes on to
  // the next date or template.
  const auto made = repository->documents().makeDueRepeatBills(
      [&](const std::string& id, const std::string& date, const std::exception&) { refusals.push_back(id + " " + date); });
  // 2026-03-09 lies in the closed books: refused too, and kept due.
  EXPECT_EQ(refusals, (std::vector<std::string>{bad + " 2026-03-09", bad + " 2026-03-16", bad + " 2026-03-23",
                                                bad + " 2026-03-30", good + " 2026-03-09"}));
  // The sound template loses only 9 March to the closed books, so 16, 23 and 30 March are made.
  EXPECT_EQ(made.size(), 3u);
  EXPECT_EQ(integer("SELECT count(*) FROM invoices WHERE repeat_bill_id = ?", {good}), 3);
}

TEST_F(RepeatBillsTest, ARefusedDateStaysDueUntilMadeOrDismissed) {
  const auto closed = this->repository({.booksClosedUntil = "2026-03-10"});
  const std::string weekly =
      closed->documents().saveRepeatBill(std::nullopt, {line(1)}, std::nullopt, customerId, mondays());
  // Day 5 from February on gives 5 February and 5 March. Both lie in the closed books, and 5 April
  // is still ahead of today.
  RepeatSchedule monthly{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 5,
                         .startOn = "2026-02-01", .endOn = std::nullopt};
  const std::string monthlyId =
      closed->documents().saveRepeatBill(std::nullopt, {line(2)}, std::nullopt, customerId, monthly);
  // No callback is passed here. The refused dates are skipped without an exception reaching the
  // caller.
  closed->documents().makeDueRepeatBills();
  EXPECT_EQ(madeDates(), (std::vector<std::string>{"2026-03-16", "2026-03-23", "2026-03-30"}));
  const std::string customer = text("SELECT name FROM parties WHERE id = ?", {customerId});
  // Refused again while the books stay closed; still owed.
  closed->documents().makeDueRepeatBills();
  // The list is grouped by template and then runs by date, which is why 9 March comes before 5
  // February.
  EXPECT_EQ(closed->documents().owedRepeatDates(),
            (std::vector<RepeatOwedDate>{{weekly, customer, "2026-03-09"},
                                         {monthlyId, customer, "2026-02-05"},
                                         {monthlyId, customer, "2026-03-05"}}));
  // Dismissing gives up a bill for good, so the orders right is not enough for it.
  EXPECT_EQ(reasonOf([&] {
              this->repository({.rights = {"orders"}})->documents().dismissRepeatDate(monthlyId, "2026-02-05");
            }),
            "not_allowed");

  // The books open again: the date behind the newest bill is made, the
  // dismissed one never is.
  const auto open = this->repository();
  // A dismissal covers one date of one template: 5 March of the same monthly template is still
  // made below.
  open->documents().dismissRepeatDate(monthlyId, "2026-02-05");
  // Three dates were owed and one was dismissed, which leaves 5 March and 9 March.
  EXPECT_EQ(open->documents().makeDueRepeatBills().size(), 2u);
  EXPECT_EQ(madeDates(), (std::vector<std::string>{"2026-03-05", "2026-03-09", "2026-03-16", "2026-03-23", "2026-03-30"}));
  EXPECT_TRUE(open->documents().owedRepeatDates().empty());
  EXPECT_TRUE(open->documents().makeDueRepeatBills().empty());
}

// Two copies of the same data must give bills and lines with identical ids, so that the same due
// date made in two places is one bill and not two.
TEST_F(RepeatBillsTest, TwoDevicesMakeTheSameBills) {
  const auto repository = this->repository();
  repository->documents().saveRepeatBill(std::nullopt, {line(1, 2), line(3)}, "rent", customerId, mondays());
  // The process id keeps test processes that run at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("tamvio-repeat-copy-" + std::to_string(::getpid()) + ".sqlite");
  // VACUUM INTO fails if the target already exists with content, so a leftover from an earlier run
  // has to go first.
  std::filesystem::remove(path);
  // The copy is taken after the template is saved and before either side makes bills, so both
  // start from the same template and no invoices.
  run("VACUUM INTO ?", {path.string()});
  std::vector<std::string> other;
  {
    // The inner scope ends the life of the copy and its repository before the file is removed.
    local::AppDatabase copy(path.string());
    BillingRepository::Options options;
    // The second device differs in clock and in hybrid logical clock node. An id derived from
    // either would come out different and fail the comparison.
    const core::Clock later = [] { return fixedNow() + std::chrono::seconds(5); };
    options.hlc = std::make_shared<core::Hlc>("b", later);
    // The device id is the one recorded as the template's maker, so this copy is entitled to make
    // the bills as well.
    BillingRepository device(businessId, true, copy, "device-1", "B", "Ravi", {"billing"}, {}, later,
                             std::move(options));
    device.documents().makeDueRepeatBills();
    // Date and position give a fixed row order, since each date has one bill. The ids are in the
    // selected columns, so equal amounts alone are not enough.
    sql::Statement lines(copy.connection(),
                         "SELECT i.id, i.total_paise, l.id, l.position, l.qty_milli, l.total_paise FROM invoices i "
                         "JOIN invoice_lines l ON l.invoice_id = i.id ORDER BY i.invoice_date, l.position");
    while (lines.step()) {
      std::string row;
      for (int c = 0; c < 6; ++c) row += lines.text(c) + " ";
      other.push_back(row);
    }
    copy.close();
  }
  std::filesystem::remove(path);
  repository->documents().makeDueRepeatBills();
  std::vector<std::string> here;
  sql::Statement lines(db(),
                       "SELECT i.id, i.total_paise, l.id, l.position, l.qty_milli, l.total_paise FROM invoices i "
                       "JOIN invoice_lines l ON l.invoice_id = i.id ORDER BY i.invoice_date, l.position");
  while (lines.step()) {
    std::string row;
    for (int c = 0; c < 6; ++c) row += lines.text(c) + " ";
    here.push_back(row);
  }
  // Four Mondays with two lines each. The count also rules out a match between two empty lists.
  EXPECT_EQ(here.size(), 8u);
  EXPECT_EQ(here, other);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing

// ---- Bills from orders, open bills, prices from bill lines

namespace tamvio::data::repositories::testing {
namespace {

// Orders are created through the same createBill call as sales, told apart by their type, and
// later bills point back to them through sourceDocumentId.
class OrdersTest : public DocumentActionsFixture {
public:
  std::string order(BillingRepository& repository, std::vector<BillLine> lines) {
    BillRequest request;
    request.type = "sale_order";
    request.partyId = customerId;
    return repository.documents().createBill(lines, request);
  }
  // The index counts from zero in position order, so 0 is the first line of the bill.
  std::string lineIdOf(const std::string& bill, int index) {
    return text("SELECT id FROM invoice_lines WHERE invoice_id = ? ORDER BY position LIMIT 1 OFFSET ?",
                {bill, std::int64_t(index)});
  }
};

TEST_F(OrdersTest, BillsTakeWhatIsStillPendingOnEachOrder) {
  const auto repository = this->repository();
  // The discounts show how a line's discount is shared out when only part of its quantity is left
  // to bill.
  BillLine five = line(1, 5);
  five.discountPaise = 100;
  BillLine three = line(2, 3);
  three.discountPaise = 100;
  const std::string first = order(*repository, {five, three});
  // 2 of item 1 billed already from the order.
  BillRequest partial;
  partial.partyId = customerId;
  partial.sourceDocumentId = first;
  repository->documents().createBill({line(1, 2)}, partial);
  // Three documents that must yield nothing follow: an order billed in full, a cancelled order and
  // a plain sale that is not an order at all.
  const std::string done = order(*repository, {line(3)});
  partial.sourceDocumentId = done;
  repository->documents().createBill({line(3)}, partial);
  const std::string cancelled = order(*repository, {line(4)});
  repository->documents().cancelBill(cancelled, "");
  const std::string sale = repository->documents().createBill({line(5)});

  const auto made = repository->documents().billsFromOrders({sale, done, first, cancelled});
  // An assertion that stops the test, because made[0] is read next.
  ASSERT_EQ(made.size(), 1u);
  sql::Statement lines(db(), "SELECT qty_milli, discount_paise, source_line_id IS NULL FROM invoice_lines "
                             "WHERE invoice_id = ? ORDER BY position");
  lines.bind(1, made[0]);
  std::vector<std::string> got;
  while (lines.step()) got.push_back(lines.text(0) + " " + lines.text(1) + " " + lines.text(2));
  EXPECT_EQ(got, (std::vector<std::string>{"3000 60 1", "3000 100 1"}));
  EXPECT_EQ(text("SELECT source_document_id FROM invoices WHERE id = ?", {made[0]}), first);
  EXPECT_TRUE(repository->documents().billsFromOrders({first}).empty());  // nothing pending any more
  // This order has nothing pending, yet the call is refused instead of returning an empty list:
  // the right is checked whatever the order's state.
  EXPECT_EQ(reasonOf([&] { this->repository({.rights = {"orders"}})->documents().billsFromOrders({first}); }),
            "not_allowed");
}

// A charge typed on an order (a line without an item) goes on the first bill
// made from the order and never again, however the order is billed.
TEST_F(OrdersTest, AChargeLineOfAnOrderIsBilledOnce) {
  const auto repository = this->repository();
  BillLine shipping = line(1);
  shipping.itemId.reset();
  shipping.name = "Shipping / packing";
  shipping.unitPricePaise = 5000;
  const std::string first = order(*repository, {line(1, 5), shipping});
  const auto made = repository->documents().billsFromOrders({first});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_lines WHERE invoice_id = ? AND item_id IS NULL", {made[0]}), 1);
  EXPECT_TRUE(repository->documents().billsFromOrders({first}).empty());  // the charge is not billed a second time
  // Once the goods and the charge are both billed, the order no longer counts as open.
  EXPECT_TRUE(Queries(database).documents().openOrders().empty());

  // Billed by hand from the order with only part of the goods: the charge
  // that went on that bill is used up, the rest of the goods stay pending.
  const std::string second = order(*repository, {line(2, 4), shipping});
  BillRequest partial;
  partial.partyId = customerId;
  partial.sourceDocumentId = second;
  repository->documents().createBill({line(2, 1), shipping}, partial);
  const auto rest = repository->documents().billsFromOrders({second});
  ASSERT_EQ(rest.size(), 1u);
  // The name stands in where there is no item, so a charge billed again would appear as an extra
  // row here.
  sql::Statement lines(db(), "SELECT coalesce(item_id, name), qty_milli FROM invoice_lines WHERE invoice_id = ?");
  lines.bind(1, rest[0]);
  std::vector<std::string> got;
  while (lines.step()) got.push_back(lines.text(0) + " " + lines.text(1));
  // Of 4 pieces ordered, 1 was billed by hand, which leaves 3.
  EXPECT_EQ(got, (std::vector<std::string>{itemId(2) + " 3000"}));
}

// Amounts are in paise. One piece costs 10000 plus 18% tax, 11800; two cost 23600.
TEST_F(OrdersTest, OpenBillsOweTheirTotalLessPaymentsAndReturns) {
  const auto repository = this->repository({.rights = {"billing", "owner"}});
  BillRequest paid;
  paid.partyId = customerId;
  paid.receivedNowPaise = 5000;
  const std::string bill = repository->documents().createBill({line(1, 2)}, paid);  // 23600
  paid.receivedNowPaise = 11800;
  const std::string settled = repository->documents().createBill({line(1)}, paid);
  // The first bill owes 23600 - 5000 = 18600. The second was paid in full and drops out of the
  // list rather than appearing with zero.
  EXPECT_EQ(repository->documents().openBills(customerId, "sale"),
            (std::vector<std::pair<std::string, std::int64_t>>{{bill, 18600}}));
  // Returns one of the two pieces, given as 1000 thousandths.
  const std::string note =
      repository->documents().createReturn(bill, {{lineIdOf(bill, 0), 1000}}, "", std::nullopt, std::nullopt);
  EXPECT_EQ(integer("SELECT total_paise FROM invoices WHERE id = ?", {note}), 11800);
  // The return counts against its bill like a payment: 18600 - 11800 = 6800.
  EXPECT_EQ(repository->documents().openBills(customerId, "sale"),
            (std::vector<std::pair<std::string, std::int64_t>>{{bill, 6800}}));
  // Deleting the payment that settled the second bill must bring it back with its full total, so
  // what is owed follows the payments that still stand.
  repository->money().deletePayment(
      text("SELECT p.id FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
           "WHERE a.invoice_id = ?",
           {settled}));
  EXPECT_EQ(repository->documents().openBills(customerId, "sale"),
            (std::vector<std::pair<std::string, std::int64_t>>{{bill, 6800}, {settled, 11800}}));
  EXPECT_TRUE(repository->documents().openBills(customerId, "purchase").empty());
}

TEST_F(OrdersTest, APriceFromALineIsScaledToTheItemsPriceUnit) {
  local::Item item;
  item.salePricePaise = 6000;
  item.priceIncludesTax = true;
  item.baseUnit = "box";
  item.baseSizeMilli = 100;
  // The line's price is for 1000 thousandths and the item's price is for 100, so 5000 * 100 / 1000
  // = 500. The tax setting already agrees and is left out.
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(item, true, 5000, false, 1000).dump(),
            R"({"sale_price_paise":500})");
  local::Item loose;
  loose.salePricePaise = 100;
  loose.priceIncludesTax = true;
  loose.saleMrpDiscountBp = 500;
  // 1200 for 12 pieces is 100 a piece, the price the item already has. An empty result means there
  // is nothing to write, and the discount off MRP stays.
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(loose, true, 1200, false, 12000).dump(), "{}");
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(loose, false, 1200, false, 12000).dump(),
            R"({"price_includes_tax":false})");
  // A new sale price of 2400 / 12 = 200 also clears the discount off MRP, which would otherwise
  // remain beside a price it no longer matches. The tax change before this one left the discount
  // alone.
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(loose, true, 2400, false, 12000).dump(),
            R"({"sale_price_paise":200,"sale_mrp_discount_bp":null})");
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(loose, false, 2400, true, 12000).dump(),
            R"({"purchase_price_paise":200,"purchase_price_includes_tax":false})");
  loose.purchasePricePaise = 200;
  loose.purchasePriceIncludesTax = false;
  // The fourth argument picks the purchase price, which is compared with its own stored price and
  // tax setting, apart from the sale side.
  EXPECT_EQ(DocumentCommands::priceChangesFromLine(loose, false, 2400, true, 12000).dump(), "{}");
}

TEST_F(OrdersTest, APriceKeptFromALineGoesThroughTheItemsRights) {
  // A column name cannot be a bound parameter, so it is joined into the SQL; callers here pass
  // fixed literals.
  const auto price = [&](const char* column) {
    return integer(std::string("SELECT ") + column + " FROM items WHERE id = ?", {itemId(1)});
  };
  // A dozen typed at 1,800 on a line of 12 pieces: 150 a piece.
  this->repository({.rights = {"items"}})->documents().setPriceFromLine(itemId(1), false, 1800, false, 12000);
  EXPECT_EQ(price("sale_price_paise"), 150);
  EXPECT_EQ(lastRow("item").opType, "update");

  // The counts are taken before the three failing calls, so the later comparison shows that none
  // of them left a row behind.
  const auto counts = rowCounts();
  EXPECT_EQ(
      reasonOf([&] {
        this->repository({.rights = {"billing"}})->documents().setPriceFromLine(itemId(1), false, 900, false, 1000);
      }),
      "not_allowed");
  // The same right allowed the sale price above, but the purchase price needs more than it.
  EXPECT_EQ(reasonOf([&] {
              this->repository({.rights = {"items"}})->documents().setPriceFromLine(itemId(1), false, 900, true, 1000);
            }),
            "not_allowed");
  EXPECT_THROW(
      this->repository({.rights = {"items"}})->documents().setPriceFromLine("no-such-item", false, 900, false, 1000),
      sql::MissingRow);
  EXPECT_EQ(rowCounts(), counts);
  EXPECT_EQ(price("sale_price_paise"), 150);
}

}  // namespace
}  // namespace tamvio::data::repositories::testing
