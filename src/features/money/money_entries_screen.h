#pragma once
// An account's passbook ("/money-accounts/entries?kind=…&id=…"): the
// balance at the start of the chosen period (this month, last month, this
// financial year, all time), then every entry of the period newest first
// with its money in or out and the balance after it, and the period shared
// as a CSV. The entries are a model under a list view that reads their
// rows a page at a time as they are drawn, so a passbook of 10^5 entries
// opens at its newest page at once. An entry opens its bill, its payment
// or the expenses where those pages are offered.
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "features/money/money_rules.h"

class QLabel;
class QListView;
class QStackedWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::money {

class PassbookModel;

class MoneyEntriesScreen : public QWidget {
  Q_OBJECT
public:
  MoneyEntriesScreen(app::PageContext& context, std::string kind, std::optional<std::string> accountId,
                     Period period = Period::thisMonth, QWidget* parent = nullptr);
  ~MoneyEntriesScreen() override;

  void choosePeriod(Period period);
  Period period() const { return period_; }
  // The model of the shown entries (for the tests and the bench).
  PassbookModel* entries() const { return model_; }
  QCoro::Task<void> shareCsv();

private:
  void follow();
  void redraw();
  void open(int row);

  app::PageContext& context_;
  std::string kind_;
  std::optional<std::string> accountId_;
  std::string today_;
  Period period_ = Period::thisMonth;
  PeriodRange range_;
  QLabel* title_ = nullptr;
  ui::SegmentedSwitch* periods_ = nullptr;
  QLabel* opening_ = nullptr;
  QLabel* moneyIn_ = nullptr;
  QLabel* moneyOut_ = nullptr;
  QLabel* closing_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QListView* list_ = nullptr;
  PassbookModel* model_ = nullptr;
  app::ViewPtr<std::vector<data::repositories::MoneyAccountBalance>> accounts_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::MoneyEntryKey>>> keys_;
  app::ViewPtr<std::int64_t> openingView_;
  app::Listening accountsListening_;
  app::Listening keysListening_;
  app::Listening openingListening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::money
