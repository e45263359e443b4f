#pragma once
// One price list ("/price-lists/:id"): its name, renamed or the list deleted
// after a question, and its price for every product, found by a search and
// typed in place; each typed price is stored at once. The products are a
// model under a table view.
#include <memory>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::pricing {

class PriceListScreen : public QWidget {
  Q_OBJECT
public:
  PriceListScreen(app::PageContext& context, std::string id, QWidget* parent = nullptr);
  ~PriceListScreen() override;

  QCoro::Task<void> rename();
  // Asks first; goes back once the list is deleted.
  QCoro::Task<void> remove();

private:
  struct Parts;
  void takeLists();
  void takePrices();
  void refresh();

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::pricing
