#pragma once
// The services falling due ("/service-due"): every final sale line of a
// product sold with a service interval that is overdue or due within the
// week, the earliest first, with its customer, product, due day and bill.
// Each can be marked done, put off a week or to a day chosen, and opens its
// bill.
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "data/repositories/service_due.h"
#include "features/expenses/expenses_rules.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class EmptyState;
}

namespace tamvio::features::expenses {

struct ServiceRow : ServiceLine {
  int kind = 0;
  friend bool operator==(const ServiceRow&, const ServiceRow&) = default;
};

class ServiceList : public ui::LookList {
  Q_OBJECT
public:
  ServiceList(const l10n::ExpensesTexts& texts, bool mayDecide, Press press, QWidget* parent = nullptr);
  void show(const std::vector<ServiceLine>& lines);
  const std::vector<ServiceRow>& rows() const { return model_.rows(); }

private:
  ui::LookRowsModel<ServiceRow> model_;
};

class ServiceDueScreen : public QWidget {
  Q_OBJECT
public:
  explicit ServiceDueScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~ServiceDueScreen() override;

private:
  void redraw();
  QWidget* makeContent();
  void pressed(const ServiceRow& row, const QString& part);
  // Done (a day) or put off until a day.
  void decide(const std::string& lineId, std::optional<std::string> doneOn, std::optional<std::string> until);

  app::PageContext& context_;
  std::string today_;
  ui::AsyncView* body_ = nullptr;
  QPointer<QWidget> content_;
  ServiceList* list_ = nullptr;
  ui::EmptyState* empty_ = nullptr;
  app::ViewPtr<std::vector<data::repositories::ServiceDue>> due_;
  app::Listening listening_;
};

}  // namespace tamvio::features::expenses
