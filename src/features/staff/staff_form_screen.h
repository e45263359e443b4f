#pragma once
// The staff form ("/staff/new", "/staff/:id/edit"): name, phone, how the
// member is paid and the rate, the sales incentive, the weekly off days, the
// joining and leaving dates and, for a user who manages users, the app user
// linked to the member. Save sends only what changed; Delete asks first.
// Enter saves, Escape leaves without saving.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "data/local/tables/staff_table.h"
#include "features/staff/staff_rules.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class SegmentedSwitch;
}  // namespace tamvio::ui

namespace tamvio::features::staff {

class StaffFormScreen : public QWidget {
  Q_OBJECT
public:
  StaffFormScreen(app::PageContext& context, std::optional<std::string> id, QWidget* parent = nullptr);
  ~StaffFormScreen() override;

  void save();
  QCoro::Task<void> remove();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void load();
  QWidget* makeForm();
  void readFields();
  void showOffDays();
  void showDates();
  void makeUsers(QVBoxLayout* column);
  void showUsers();
  void pickDate(bool joining);
  QCoro::Task<void> loadUsers();
  void leave();

  app::PageContext& context_;
  std::optional<std::string> id_;
  StaffFormFields fields_;
  std::optional<data::local::StaffMember> loaded_;
  bool askUsers_ = false;
  // Only the user's own right "users" (not a view-only one) may change the
  // link: the repository refuses the rest, so the link is shown read-only
  // and never sent.
  bool mayLink_ = false;
  enum class Users { none, loading, failed, listed } users_ = Users::none;
  std::vector<std::pair<std::string, std::string>> userChoices_;
  bool saving_ = false;

  ui::AsyncView* body_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLineEdit* rate_ = nullptr;
  QLineEdit* incentive_ = nullptr;
  QLabel* nameError_ = nullptr;
  QLabel* rateError_ = nullptr;
  QLabel* incentiveError_ = nullptr;
  QLabel* rateLabel_ = nullptr;
  QLabel* offHint_ = nullptr;
  ui::SegmentedSwitch* payType_ = nullptr;
  std::vector<QPushButton*> offDays_;
  QPushButton* joined_ = nullptr;
  QPushButton* left_ = nullptr;
  QPushButton* clearLeft_ = nullptr;
  QWidget* userBox_ = nullptr;
  QWidget* usersLoading_ = nullptr;
  QLabel* usersOffline_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QComboBox* user_ = nullptr;
  QLabel* userHint_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::staff
