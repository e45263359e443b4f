/*
 * Fills the sample shop with expenses or with products sold on a service interval, then shows the
 * page that lists them. The records are written through the repository before the page is built.
 * The add-expense sheet is opened over an otherwise bare page, set by clicking its own buttons,
 * and embedded last. The empty shots skip the extra records.
 */
#include "expenses_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include "core/json_object.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/party_commands.h"
#include "features/common/expenses/add_expense.h"
#include "features/expenses/expenses_screen.h"
#include "features/expenses/service_due_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// The sample month with a named UPI account paying one expense and one expense cancelled.
void someMoreExpenses(ShotBusiness& page) {
  auto& money = page.graph().repository()->money();
  // The account comes first, since its id is what the UPI expense names as the payer.
  const std::string upi = money.addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 2000000);
  money.addExpense(125000, "repairs", "2026-04-13", "upi", upi, std::string("Fridge compressor gas refill"));
  // Recorded like any other expense and then cancelled by the id it returned, so the shop holds a
  // cancelled entry.
  const std::string wrong = money.addExpense(45000, "shop_supplies", "2026-04-12", "cash");
  money.cancelExpense(wrong);
}

// Products sold with a service interval: two overdue, one due this week.
void someServices(ShotBusiness& page) {
  auto& books = *page.graph().repository();
  const std::string meena = books.parties().addParty("Meena Stores", std::string("9876543210"), {});
  const std::string ravi = books.parties().addParty("Ravi Kulkarni", std::string("9822012345"), {});
  const struct {
    // Sale day plus interval gives the due day: 5 January and 90 days is 5 April, 20 March and 21
    // days is 10 April, 25 March and 25 days is 19 April. Changing a day or an interval can move a
    // product out of the group it is here to show.
    const char* product;
    const char* day;
    int serviceDays;
    std::optional<std::string> party;
  } sold[] = {{"Aquaguard water purifier RO+UV", "2026-01-05", 90, meena},
              {"Ceiling fan 1200 mm", "2026-03-20", 21, std::nullopt},
              {"Air cooler 40 L", "2026-03-25", 25, ravi}};
  for (const auto& sale : sold) {
    data::repositories::BillLine line;
    line.name = sale.product;
    line.unit = "pcs";
    // Quantities are in thousandths and prices in paise: one piece at ₹14,500.
    line.qtyMilli = 1000;
    line.unitPricePaise = 1450000;
    // The interval travels in the details of the bill line. The line has a name but no item id, so
    // no product has to be added first.
    line.details = core::JsonObject{{"service_days", sale.serviceDays}};
    data::repositories::BillRequest request;
    request.type = "sale";
    // Empty for the fan, which gives the page a sale without a customer.
    request.partyId = sale.party;
    request.date = std::string(sale.day);
    books.documents().createBill({line}, request);
  }
}

}  // namespace

QWidget* expensesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someMoreExpenses(*page);
  page->column()->addWidget(new features::expenses::ExpensesScreen(page->context(), page));
  return page;
}

QWidget* expensesEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::expenses::ExpensesScreen(page->context(), page);
  page->column()->addWidget(screen);
  // Goes back a month with the page's own button, as no month is passed to the screen.
  if (auto* previous = screen->findChild<QAbstractButton*>("expenses-previous-month")) previous->click();
  return page;
}

QWidget* addExpenseShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto& money = page->graph().repository()->money();
  money.addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 0);
  money.addMoneyAccount(std::nullopt, "bank", "Savings", 0);
  // The call returns while the sheet is still open, so the code below can work on it.
  features::askExpense(page, page->context());
  QApplication::processEvents();
  // On UPI, so that the sheet asks which of the two bank accounts paid.
  QDialog* sheet = page->findChild<QDialog*>("add-expense-dialog");
  // The sheet may be a window of its own outside the page's children. Then the top-level windows
  // are searched by the same name, and the first match is kept.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (sheet == nullptr && top->objectName() == "add-expense-dialog") sheet = qobject_cast<QDialog*>(top);
  }
  if (sheet != nullptr) {
    // Both choices are clicked before the sheet is embedded. A button that is not found is
    // skipped, leaving the sheet as it opened.
    if (auto* upi = sheet->findChild<QAbstractButton*>("segment-upi")) upi->click();
    if (auto* chip = sheet->findChild<QAbstractButton*>("expense-category-electricity")) chip->click();
  }
  return embedded(page, "add-expense-dialog", 440);
}

QWidget* serviceDueShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someServices(*page);
  page->column()->addWidget(new features::expenses::ServiceDueScreen(page->context(), page));
  return page;
}

QWidget* serviceDueEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // No services are added here, which is all that sets this apart from the filled page.
  page->column()->addWidget(new features::expenses::ServiceDueScreen(page->context(), page));
  return page;
}

}  // namespace tamvio::shots
