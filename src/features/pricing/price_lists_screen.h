#pragma once
// The price lists ("/price-lists"): every list by name, a new one named in a
// dialog and opened at once, and a list opened by Enter or a click.
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::pricing {

class PriceListsScreen : public QWidget {
  Q_OBJECT
public:
  explicit PriceListsScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~PriceListsScreen() override;

  // Asks for the new list's name, makes it and opens it.
  QCoro::Task<void> add();

private:
  struct Parts;
  void take();

  std::unique_ptr<Parts> p_;
};

// Asks for a list's name in the dialog "price-list-name-dialog" (its box
// "price-list-name"); none when closed or left blank.
QCoro::Task<std::optional<std::string>> askListName(QWidget* over, app::PageContext& context, std::string title,
                                                    std::string name);

}  // namespace tamvio::features::pricing
