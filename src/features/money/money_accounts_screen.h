#pragma once
// The money accounts ("/money-accounts"): the total of every balance, one
// card per account (the plain cash, the plain bank, then each account the
// user added) that opens its passbook, and the three actions: add an
// account, move money between two, correct a balance to what is really
// there. An added account's menu also removes it; the repository refuses
// while money is in it. The cards are kept per account and set in place.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/business_position.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::money {

class MoneyAccountsScreen : public QWidget {
  Q_OBJECT
public:
  explicit MoneyAccountsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~MoneyAccountsScreen() override;

  QCoro::Task<void> addAccount();
  QCoro::Task<void> moveMoney();
  QCoro::Task<void> correctBalance(std::size_t chosen);
  QCoro::Task<void> removeAccount(data::repositories::MoneyAccountBalance account);

private:
  void redraw();
  void run(std::function<QCoro::Task<void>()> action);
  QWidget* makeCard(const data::repositories::MoneyAccountBalance& account);
  void syncCard(QWidget* card, const data::repositories::MoneyAccountBalance& account);

  app::PageContext& context_;
  ui::AsyncView* body_ = nullptr;
  QLabel* total_ = nullptr;
  QVBoxLayout* cardsColumn_ = nullptr;
  std::unique_ptr<ui::KeptRows<data::repositories::MoneyAccountBalance, std::string, QVBoxLayout>> cards_;
  std::vector<data::repositories::MoneyAccountBalance> shown_;
  app::ViewPtr<std::vector<data::repositories::MoneyAccountBalance>> accounts_;
  app::Listening listening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::money
