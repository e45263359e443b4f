#pragma once
// One payment ("/payment/:id"): who paid or was paid, the amount, mode,
// account, date, note and discount, the bills it settled (each opens its
// bill), cancelling and deleting it, and its receipt or voucher as a PDF to
// preview, print or share. It follows the live payment and sets its page,
// made once, in place; every change goes through the repository.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/payment_detail.h"
#include "ui/kept_rows_fwd.h"
#include "ui/question.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::money {

class SettledList;
struct PaymentField;

class PaymentScreen : public QWidget {
  Q_OBJECT
public:
  PaymentScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~PaymentScreen() override;

  // The receipt's actions; each does nothing while the payment is not shown.
  void preview();
  void print();
  void share();
  // The bytes of the receipt of the payment as shown now.
  QByteArray receiptPdf() const;

private:
  void redraw();
  QWidget* makeContent();
  bool mayChange() const;
  QCoro::Task<void> previewNow();
  QCoro::Task<void> shareNow();
  // Asks; on yes makes the change, then says `done` when given.
  QCoro::Task<void> changeAfterAsking(ui::Question question, std::function<void()> change,
                                      std::optional<std::string> done);
  QCoro::Task<void> cancelNow();
  QCoro::Task<void> deleteNow();

  app::PageContext& context_;
  std::string id_;
  std::optional<data::repositories::PaymentDetail> shown_;

  QWidget* actions_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QPointer<QScrollArea> content_;
  QPointer<QWidget> missing_;
  QLabel* status_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* amount_ = nullptr;
  QLabel* party_ = nullptr;
  QLabel* madeBy_ = nullptr;
  QWidget* settledBox_ = nullptr;
  SettledList* settled_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* delete_ = nullptr;
  std::unique_ptr<ui::KeptRows<PaymentField, std::string>> fields_;
  app::ViewPtr<std::optional<data::repositories::PaymentDetail>> view_;
  app::ViewPtr<std::vector<data::repositories::MoneyAccountBalance>> accounts_;
  app::Listening listening_;
  app::Listening accountsListening_;
  app::Listening repositoryListening_;
};

}  // namespace tamvio::features::money
