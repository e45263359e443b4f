#pragma once
// Goods coming back against one saved bill ("/return/:billId"): a customer
// return against a final sale (a credit note) or a return to the supplier
// against a final purchase (a debit note). The person chooses per line how
// much comes back and which serial numbers, a reason and how the money is
// settled; the total shown is the repository's own preview of the note, and
// the save goes through the repository. Nothing is stored before the save;
// after it the new note's bill view takes this screen's place.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "app/providers/live_views.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/returns/return_rules.h"

class QLabel;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::returns {

class ReturnScreen : public QWidget {
  Q_OBJECT
public:
  ReturnScreen(app::PageContext& context, std::string billId, QWidget* parent = nullptr);
  ~ReturnScreen() override;

private:
  void redraw();
  QWidget* page(const data::repositories::BillDetail& detail);
  QWidget* lineCard(const data::repositories::BillDetail& detail, std::size_t index);
  QWidget* refundPart(const data::repositories::BillDetail& detail);
  void setQuantity(const std::string& lineId, std::int64_t quantity);
  QCoro::Task<void> chooseSerials(data::local::InvoiceLine line);
  void save();
  std::optional<domain::tax::InvoiceResult> preview() const;
  std::int64_t canReturn(const std::string& lineId) const;

  app::PageContext& context_;
  std::string billId_;
  QLabel* title_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  QPointer<QScrollArea> scroll_;
  app::ViewPtr<std::optional<data::repositories::BillDetail>> bill_;
  app::Listening billListening_;
  std::optional<Returnable> returnable_;
  ReturnChoices choices_;
  bool saving_ = false;
};

}  // namespace tamvio::features::returns
