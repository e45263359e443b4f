#pragma once
// The customers-and-suppliers list ("/parties", the parties tab; the phone
// home shows it in its second segment): a search by name or phone that
// answers as the user types, the customers/suppliers switch, "Add party",
// the import of parties, and the parties with their balances as a lazy list.
// A row opens the party's page where that page is offered.
#include <QtWidgets/QWidget>

#include <memory>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::parties {

class PartiesScreen : public QWidget {
  Q_OBJECT
public:
  explicit PartiesScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~PartiesScreen() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Parts;
  void take();
  void refresh();
  void fillMenu();
  void open(const QModelIndex& index);

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::parties
