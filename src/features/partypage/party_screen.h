#pragma once
// One customer or supplier ("/party/:id"): the name with its phone and
// GSTIN, the balance with the credit-limit line, the money button that fits
// the party, the statement shared as a PDF for a chosen period, the party's
// last prices, and every bill and payment of its ledger, newest first, each
// opening its own page. All of it follows the live party and statement; the
// page only shows them and hands the user's actions on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "features/partypage/party_page_rules.h"

class QLabel;
class QHBoxLayout;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class BalanceText;
class PageList;
template <typename Row>
class LookRowsModel;
}  // namespace tamvio::ui

namespace tamvio::features::partypage {

struct LedgerRow;

class PartyScreen : public QWidget {
  Q_OBJECT
public:
  PartyScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~PartyScreen() override;

  // The page's actions, each through the one wrapper that shows a failure.
  QCoro::Task<void> takeMoney(bool incoming);
  QCoro::Task<void> shareStatement();
  QCoro::Task<void> showPrices();

  ui::PageList* ledger() const { return ledger_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void redraw();
  QWidget* makeContent();
  bool mayWrite() const;
  bool mayOpen(const std::string& path) const;
  // The user's visible rights reach the route's page, offered or not.
  bool allowed(const std::string& path) const;
  void open(const QModelIndex& index);
  void run(std::function<QCoro::Task<void>()> action);

  app::PageContext& context_;
  std::string id_;

  QLabel* title_ = nullptr;
  QPushButton* edit_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* contact_ = nullptr;
  QHBoxLayout* balanceRow_ = nullptr;
  ui::BalanceText* balance_ = nullptr;
  std::optional<std::int64_t> balanceShown_;
  QLabel* creditLimit_ = nullptr;
  QPushButton* moneyIn_ = nullptr;
  QPushButton* moneyOut_ = nullptr;
  QPushButton* statement_ = nullptr;
  QPushButton* prices_ = nullptr;
  QLabel* empty_ = nullptr;
  ui::PageList* ledger_ = nullptr;
  ui::LookRowsModel<LedgerRow>* rows_ = nullptr;
  QWidget* missing_ = nullptr;

  app::ViewPtr<std::optional<data::local::Party>> party_;
  app::ViewPtr<std::vector<data::repositories::StatementRow>> statementView_;
  app::Listening partyListening_;
  app::Listening statementListening_;
  app::Listening repositoryListening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::partypage
