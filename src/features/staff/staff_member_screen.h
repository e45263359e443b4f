#pragma once
// A member's month ("/staff/:id"): the month switcher, the attendance
// calendar (a tap marks a day), the day counts, the salary card, paying the
// salary and giving an advance, every payment made to the member with its
// cancelling, and the salary slip. All figures come from the live StaffMonth;
// the page only shows them and sends the user's actions to the repository.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/staff_rows.h"
#include "l10n/date_texts.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}  // namespace tamvio::ui

namespace tamvio::features::staff {

class MonthCalendar;
struct DayCell;
struct PaymentRow;

class StaffMemberScreen : public QWidget {
  Q_OBJECT
public:
  StaffMemberScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~StaffMemberScreen() override;

  const std::string& month() const { return month_; }
  MonthCalendar* calendar() const { return calendar_; }

  // The page's actions, each through the one wrapper that shows a failure.
  QCoro::Task<void> markDay(std::string date, std::optional<std::string> current);
  QCoro::Task<void> paySalary();
  QCoro::Task<void> giveAdvance();
  QCoro::Task<void> cancelPayment(std::string paymentId);
  QCoro::Task<void> salarySlip();

private:
  void showMonth(std::string month);
  void redraw();
  QWidget* makeContent();
  bool mayChange() const;
  void run(std::function<QCoro::Task<void>()> action);

  app::PageContext& context_;
  std::string id_;
  std::string today_;
  std::string month_;
  l10n::DateTexts dates_;
  std::optional<data::repositories::StaffMonth> current_;

  QLabel* title_ = nullptr;
  QPushButton* slip_ = nullptr;
  QPushButton* edit_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QWidget* content_ = nullptr;
  QPushButton* nextMonth_ = nullptr;
  QLabel* monthLabel_ = nullptr;
  MonthCalendar* calendar_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* earnedLabel_ = nullptr;
  QLabel* earned_ = nullptr;
  QWidget* paidRow_ = nullptr;
  QLabel* paid_ = nullptr;
  QWidget* advanceRow_ = nullptr;
  QLabel* advance_ = nullptr;
  QLabel* due_ = nullptr;
  QWidget* actions_ = nullptr;
  QPushButton* pay_ = nullptr;
  QPushButton* advanceButton_ = nullptr;
  QWidget* noPayments_ = nullptr;
  // One row per payment, kept by its id while the month changes underneath.
  std::unique_ptr<ui::KeptRows<PaymentRow, std::string>> payments_;
  QPointer<QWidget> missing_;  // the view of a member that is not there
  app::ViewPtr<std::optional<data::repositories::StaffMonth>> view_;
  app::Listening listening_;
  app::Listening repositoryListening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::staff
