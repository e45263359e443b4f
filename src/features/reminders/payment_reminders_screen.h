#pragma once
// The payment reminders page ("/reminders"): every customer who owes, those
// with something overdue first, each with what they owe, their bills and
// when they were last reminded; "Copy text" puts the reminder message on the
// clipboard and "Send" opens it in WhatsApp and notes the day on this
// computer. The customers are a drawn list over a model: a shop with
// hundreds who owe costs the widgets of one row.
//
// The parts of a row: "reminder-" then the party id (the row), and
// "reminder-copy-", "reminder-send-" then the id (its buttons).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/party_rows.h"
#include "ui/look_list.h"

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class EmptyState;
}  // namespace tamvio::ui

namespace tamvio::features::reminders {

class RemindersModel;

class PaymentRemindersScreen : public QWidget {
  Q_OBJECT
public:
  explicit PaymentRemindersScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~PaymentRemindersScreen() override;

  // The list while customers owe; null otherwise.
  ui::LookList* list() const { return list_; }
  // The party ids in the order shown.
  std::vector<std::string> shownIds() const;

  void copyText(const std::string& partyId);
  void send(const std::string& partyId);

private:
  void watch();
  void redraw();
  QWidget* makeList();
  const data::repositories::AgeingRow* owing(const std::string& partyId) const;
  std::string messageFor(const data::repositories::AgeingRow& row);

  app::PageContext& context_;
  std::string today_;
  ui::AsyncView* body_ = nullptr;
  QPointer<QWidget> content_;  // the list, made once the customers are loaded
  QPointer<ui::LookList> list_;
  std::unique_ptr<RemindersModel> model_;
  std::vector<data::repositories::AgeingRow> owing_;  // as shown
  std::shared_ptr<app::LiveView<std::vector<data::repositories::AgeingRow>>> ageing_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::PartyBalance>>> parties_;
  app::Listening ageingListening_;
  app::Listening partiesListening_;
  app::Listening repositoryListening_;
};

}  // namespace tamvio::features::reminders
