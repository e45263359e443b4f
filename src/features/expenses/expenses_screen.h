#pragma once
// The month's spending ("/expenses"): one month at a time, its total, and
// its expenses grouped by category, each with a way to cancel it; the
// floating button adds one. The expenses are a drawn list over the month's
// live view, so nothing is made per expense and a change redraws in place.
#include <memory>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/money_rows.h"
#include "features/expenses/expenses_rules.h"
#include "l10n/date_texts.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"

class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class EmptyState;
}

namespace tamvio::features::expenses {

// The month's lines as drawn rows: a heading per category, then its expenses.
class ExpenseList : public ui::LookList {
  Q_OBJECT
public:
  explicit ExpenseList(Press press, QWidget* parent = nullptr);
  void show(std::vector<ExpenseLine> lines) { model_.show(std::move(lines)); }
  const std::vector<ExpenseLine>& lines() const { return model_.rows(); }

private:
  ui::LookRowsModel<ExpenseLine> model_;
};

class ExpensesScreen : public QWidget {
  Q_OBJECT
public:
  explicit ExpensesScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~ExpensesScreen() override;

  const std::string& month() const { return month_; }
  // Asks, then cancels the expense; done when answered.
  QCoro::Task<void> cancel(std::string expenseId);

private:
  void showMonth(std::string month);
  void redraw();
  QWidget* makeContent();

  app::PageContext& context_;
  l10n::DateTexts dates_;
  std::string thisMonth_;
  std::string month_;
  std::string monthName_;
  bool mayChange_ = false;  // the "expenses" edit right: add and cancel
  QLabel* monthLabel_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* add_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QPointer<QWidget> content_;
  QLabel* totalLabel_ = nullptr;
  QLabel* total_ = nullptr;
  QWidget* totalRow_ = nullptr;
  ExpenseList* list_ = nullptr;
  ui::EmptyState* empty_ = nullptr;
  app::ViewPtr<data::repositories::ExpenseMonth> expenses_;
  app::ViewPtr<std::vector<data::repositories::MoneyAccountBalance>> accounts_;
  app::Listening listening_;
  app::Listening accountsListening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::expenses
