// The service-due page over the sample shop on 2026-04-15: three bills of
// products sold with a service interval, one overdue, one due within the
// week and one due next month.
#include "expenses_rig.h"

#include <QtWidgets/QCalendarWidget>

#include "data/local/sql/connection.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "features/expenses/service_due_screen.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using data::repositories::BillRequest;

// Sells products whose bill lines carry a service interval, then checks what the service-due page
// lists and what each decision writes. Each sale returns the id of its bill line; that id ends the
// name of every part of the row and is also the key of its reminder in the database. A test
// therefore sells first, opens the page, taps a part by that id, and compares both the list on
// screen and the stored reminder. The bill ids are kept by product name, so a test that checks the
// opened bill needs product names that differ.
class ServiceDuePage : public ExpensesRig {
protected:
  // A final sale of one product due for service that many days after the bill day; the line's id.
  std::string sold(const std::string& product, const std::string& day, int serviceDays,
                   std::optional<std::string> partyId) {
    BillLine line;
    line.name = product;
    line.unit = "pcs";
    line.qtyMilli = 1000;
    line.unitPricePaise = 150000;
    line.details = core::JsonObject{{"service_days", serviceDays}};
    BillRequest request;
    request.type = "sale";
    request.partyId = std::move(partyId);
    request.date = day;
    const std::string billId = books().documents().createBill({line}, request);
    bills[product] = billId;
    // The bill has a single line, so the front one is the line just sold; its id exists only after
    // the bill is created, hence the read back.
    return graph->queries().documents().billNow(billId)->lines.front().id;
  }
  // The products listed, top to bottom.
  std::string listed() {
    // A missing list reads "(no list)" and a list without rows reads as empty text, so a test can
    // tell the two apart.
    auto* list = find<expenses::ServiceList>("service-list");
    if (list == nullptr) return "(no list)";
    std::string out;
    for (const auto& row : list->rows()) out += (out.empty() ? "" : ", ") + row.product;
    return out;
  }
  std::pair<std::string, std::string> reminder(const std::string& lineId) {
    // Read straight from the table, not from the page. A date not set reads "-", while "(none)"
    // twice means that no reminder row exists for the line at all.
    data::sql::Statement read(graph->database()->connection(),
                              "SELECT coalesce(done_on, '-'), coalesce(snoozed_until, '-') FROM service_reminders "
                              "WHERE invoice_line_id = ?");
    read.bind(1, data::sql::SqlValue(lineId));
    if (!read.step()) return {"(none)", "(none)"};
    return {read.text(0), read.text(1)};
  }

  std::map<std::string, std::string> bills;
};

// Without billing or collection the services are listed and their bills open, and nothing is decided.
TEST_F(ServiceDuePage, WithoutBillingOrCollectionOnlyTheBillOpens) {
  // 1 April plus 14 days is 15 April: due today, so the row is listed and the missing buttons are
  // not just a missing row.
  const std::string fan = sold("Ceiling fan", "2026-04-01", 14, std::nullopt);
  signInAs({"reports"}, nullptr);
  letItSettle();
  open("/service-due");
  EXPECT_EQ(listed(), "Ceiling fan");
  for (const char* part : {"service-done-", "service-later-", "service-day-"}) {
    EXPECT_EQ(partText("service-list", part + fan), "(not shown)") << part;
  }
  tap("service-list", "service-open-" + fan);
  EXPECT_EQ(where(), "/bill/" + bills["Ceiling fan"]);
}

// Sold in the order filter, fan, cooler, geyser but listed by due day: 31/03, 09/04, 21/04. The
// cooler, due 10/05, stays out.
TEST_F(ServiceDuePage, OverdueFirstAndEachDecisionTakesTheServiceOffTheList) {
  const std::string meena = books().parties().addParty("Meena Stores", std::string("9876543210"), {});
  const std::string filter = sold("Water filter", "2026-03-10", 30, meena);  // due 09/04, overdue
  const std::string fan = sold("Ceiling fan", "2026-04-01", 20, std::nullopt);  // due 21/04, this week
  const std::string cooler = sold("Air cooler", "2026-04-10", 30, meena);     // due 10/05, not yet
  const std::string geyser = sold("Geyser", "2026-03-01", 30, meena);         // due 31/03, overdue
  open("/service-due");
  ASSERT_EQ(shownPage(), "service-due-screen");
  EXPECT_EQ(listed(), "Geyser, Water filter, Ceiling fan");
  EXPECT_EQ(partText("service-list", "service-customer-" + filter), "Meena Stores · 9876543210");
  EXPECT_EQ(partText("service-list", "service-due-" + filter), "Due 09/04/2026");
  EXPECT_EQ(partText("service-list", "service-customer-" + fan), "Walk-in customer");
  EXPECT_EQ(partText("service-list", "service-due-" + fan), "Due 21/04/2026");
  auto* list = find<expenses::ServiceList>("service-list");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->rows()[0].overdue);
  EXPECT_FALSE(list->rows()[2].overdue);

  tap("service-list", "service-done-" + filter);
  EXPECT_EQ(listed(), "Geyser, Ceiling fan");
  // Done is stored as today's date, with no put-off day beside it.
  EXPECT_EQ(reminder(filter), (std::pair<std::string, std::string>{"2026-04-15", "-"}));

  tap("service-list", "service-later-" + geyser);
  EXPECT_EQ(listed(), "Ceiling fan");
  // Later puts the service off by a week from today, 15 to 22 April, not from its own due day of
  // 31/03.
  EXPECT_EQ(reminder(geyser), (std::pair<std::string, std::string>{"-", "2026-04-22"}));
  // Decisions on the other lines leave no row for the cooler.
  EXPECT_EQ(reminder(cooler).first, "(none)");

  // Opening the bill comes last because it leads away from the list.
  tap("service-list", "service-open-" + fan);
  EXPECT_EQ(where(), "/bill/" + bills["Ceiling fan"]);
}

TEST_F(ServiceDuePage, AServicePutOffToAChosenDayLeavesUntilThenAndAnEmptyListSaysSo) {
  const std::string fan = sold("Ceiling fan", "2026-04-01", 14, std::nullopt);
  open("/service-due", 420);
  EXPECT_EQ(listed(), "Ceiling fan");
  EXPECT_EQ(find("service-empty"), nullptr);
  tap("service-list", "service-day-" + fan);
  auto* calendar = root->findChild<QCalendarWidget*>("service-day-picker");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(2026, 4, 16)) << "put off to a later day only";
  EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 16));
  // The key presses go to the calendar's focused child, so the focus has to be set before that
  // child is asked for.
  calendar->setFocus();
  // A week on from tomorrow.
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Down);
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
  letItSettle();
  // From the preselected 16 April one row down is 23 April, and the service is put off, not done.
  EXPECT_EQ(reminder(fan), (std::pair<std::string, std::string>{"-", "2026-04-23"}));
  // With its last row gone the list itself is taken away and the empty notice stands in its place.
  EXPECT_EQ(listed(), "(no list)");
  EXPECT_NE(find("service-empty"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
