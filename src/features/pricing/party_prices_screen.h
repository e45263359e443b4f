#pragma once
// The party-wise prices page ("/items/party-prices?party=…&item=…"): by
// customer, every product with the universal price beside the customer's own;
// by product, every customer with an own price for it. Prices are typed in
// the table, "% of the universal price" sets the ticked rows, and Save hands
// what changed to the repository in one go. A sheet of prices can be read in,
// shown first as a preview. The rows are a model under a table view.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::pricing {

class PartyPricesScreen : public QWidget {
  Q_OBJECT
public:
  PartyPricesScreen(app::PageContext& context, std::optional<std::string> party, std::optional<std::string> item,
                    QWidget* parent = nullptr);
  ~PartyPricesScreen() override;

  // Asks for the percent and sets the ticked rows; done when answered.
  QCoro::Task<void> percent();
  // Picks a sheet, previews it and saves its prices when told to.
  QCoro::Task<void> importSheet();
  // Previews the sheet's rows (the first holding the headings) and saves
  // their prices when told to.
  QCoro::Task<void> importRows(std::vector<std::vector<std::string>> rows);

private:
  struct Parts;
  void takeItems();
  void takeParties();
  void chooseMode(bool byProduct);
  void choose(const std::string& id);
  void watchChosen();
  void refresh();
  void save();

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::pricing
