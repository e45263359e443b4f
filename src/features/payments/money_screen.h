#pragma once
// The payments of one direction ("/money/in" or "/money/out"), newest first,
// as a long list drawn row by row; each opens its payment. A button records a
// new one; an empty list says how to start.
#include <string>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"

class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class EmptyState;
}

namespace tamvio::features::money {

class MoneyList;

class MoneyScreen : public QWidget {
  Q_OBJECT
public:
  MoneyScreen(app::PageContext& context, std::string direction, QWidget* parent = nullptr);
  ~MoneyScreen() override;

  MoneyList* list() const { return list_; }
  // Asks for a new payment of the list's direction.
  void recordNew();

private:
  void redraw();
  QWidget* makeContent();
  bool mayRecord() const;

  app::PageContext& context_;
  std::string direction_;
  QPushButton* record_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QPointer<QWidget> content_;
  MoneyList* list_ = nullptr;
  ui::EmptyState* empty_ = nullptr;
  app::ViewPtr<std::vector<data::repositories::PaymentSummary>> view_;
  app::Listening listening_;
  app::Listening repositoryListening_;
};

}  // namespace tamvio::features::money
