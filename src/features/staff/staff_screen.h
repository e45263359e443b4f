#pragma once
// The attendance page ("/staff"): one day at a time, every member employed
// that day with the day's mark, four chips to mark each one and "Mark the
// rest present". The members are a list view over the live list of the day
// (StaffDayList): nothing is made per member, and a mark redraws one row.
#include <memory>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/staff_rows.h"


namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::staff {

class StaffDayList;

class StaffScreen : public QWidget {
  Q_OBJECT
public:
  explicit StaffScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~StaffScreen() override;

  const std::string& day() const { return day_; }
  // Marks every unmarked member not on a weekly off, one after another;
  // done when the last mark was recorded (or a refusal stopped it).
  QCoro::Task<void> markRest();

private:
  void move(int days);
  void pick();
  void showDay(std::string day);
  void redraw();
  void mark(const std::string& staffId, const std::string& status);
  QWidget* makeList();

  app::PageContext& context_;
  std::string today_;
  std::string day_;
  QPushButton* previous_ = nullptr;
  QPushButton* dayButton_ = nullptr;
  QPushButton* next_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  // The list, made once the day has rows and kept while it has.
  QWidget* list_ = nullptr;
  QPointer<StaffDayList> members_;
  QPointer<QPushButton> markRest_;
  app::ViewPtr<std::vector<data::repositories::StaffDayRow>> rows_;
  app::Listening listening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::staff
