// The expenses and service pages and their dialogs in each language at 420,
// 640 and 1100 pixels: no text cut off, and none left in English where the
// language has words.
#include "expenses_rig.h"

#include "../layout_check.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/document_commands.h"

namespace tamvio::features::testing {
namespace {

class ExpensesLayout : public ExpensesRig, public ::testing::WithParamInterface<const char*> {
protected:
  void fits(const std::string& what, QWidget* top) { expectFitsIn(what, top, GetParam()); }
  // Checks the open dialog of that name, then closes it.
  void fitsDialog(const std::string& what, const char* name) {
    QDialog* shown = dialog(name);
    letItSettle();
    fits(what, shown);
    if (shown != nullptr) shown->reject();
    letItSettle();
  }
  QWidget* page() const { return root->findChild<app::RouterView*>()->currentPage(); }
};

TEST_P(ExpensesLayout, NoTextIsCutOffOnTheExpensePagesOrTheirDialogs) {
  books().money().addMoneyAccount(std::string("0042"), "bank", "Shop UPI", 0);
  books().money().addMoneyAccount(std::nullopt, "bank", "Savings", 0);
  const std::string id = books().money().addExpense(12300, "repairs", "2026-04-14", "cash");
  data::repositories::BillLine fan;
  fan.name = "Ceiling fan";
  fan.unit = "pcs";
  fan.qtyMilli = 1000;
  fan.unitPricePaise = 150000;
  fan.details = core::JsonObject{{"service_days", 10}};
  data::repositories::BillRequest sale;
  sale.type = "sale";
  sale.date = std::string("2026-04-01");
  books().documents().createBill({fan}, sale);
  speak(GetParam());
  for (const int width : {420, 640, 1100}) {
    const std::string at = " at " + std::to_string(width);
    open("/expenses", width);
    fits("the expenses page" + at, page());
    tap("expenses-list", "cancel-expense-" + id);
    fitsDialog("the cancel question" + at, "cancel-expense-dialog");
    click("add-expense");
    QDialog* sheet = dialog("add-expense-dialog");
    ASSERT_NE(sheet, nullptr);
    click("segment-upi", sheet);
    click("save-expense", sheet);  // with its messages under the fields
    fitsDialog("the add-expense sheet" + at, "add-expense-dialog");
    click("expenses-previous-month");
    fits("an empty month" + at, page());

    open("/service-due", width);
    fits("the service-due page" + at, page());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ExpensesLayout, ::testing::Values("en", "hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing
