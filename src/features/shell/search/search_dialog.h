#pragma once
// The global search: one dialog that finds, while the person types, the
// bills, parties, products and serial numbers matching the text, and opens
// the chosen one (Enter opens the first). The party, product and serial
// lists are live; the bill search runs again once the typing pauses, so that
// no key waits on a query (Enter first searches what was typed). Bills are
// shown only to a user who may see them, narrowed like the bill lists.
#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/party_balance_rows.h"
#include "ui/kept_rows_fwd.h"
#include "ui/message_bar.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::search {

struct SearchRow;

// How long the search waits for the next key before it reads again.
inline constexpr std::chrono::milliseconds kTypingPause{250};

class SearchDialog : public QDialog {
  Q_OBJECT
public:
  // `open` is handed the route of the chosen row, after the dialog closed.
  using Open = std::function<void(const std::string& route)>;
  // The pause in typing is timed by the context's typing pauses, else by the event loop.
  SearchDialog(app::PageContext& context, Open open, QWidget* parent);
  ~SearchDialog() override;

  // The routes Enter goes through, in order; the first one is opened.
  const std::vector<std::string>& routes() const { return routes_; }

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void retranslate();
  void queryChanged(const QString& text);
  void search();
  void showRows();
  QWidget* makeRow(const SearchRow& row);
  void syncRow(QWidget* widget, const SearchRow& row);
  void choose(const std::string& route);
  void place();

  app::PageContext& context_;
  Open open_;
  std::unique_ptr<ui::DismissTimer> pause_;
  bool waiting_ = false;  // typed text not searched yet
  std::string query_;
  std::vector<data::repositories::BillSummary> bills_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::PartyBalance>>> parties_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::ItemStock>>> items_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::SerialMove>>> serials_;
  std::vector<app::Listening> listenings_;
  std::vector<std::string> routes_;
  QLineEdit* field_ = nullptr;
  QLabel* nothing_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::vector<SearchRow> shown_;
  std::unique_ptr<ui::KeptRows<SearchRow, std::string>> rows_;
};

// Shows the search modally over the window of `parent` (without waiting for
// it to close); it goes when closed, and the next one starts empty.
SearchDialog* openSearch(app::PageContext& context, QWidget* parent);

}  // namespace tamvio::features::search
