#pragma once
// The recycle bin ("/settings/recycle-bin"): what was deleted and may come
// back, in one long list: payments and bills (by the grid's "delete" right,
// a bill's in its firm), then products, customers and suppliers, and staff by the user's
// rights. Every entry comes back with its restore button (or Ctrl+R on the
// entry that has the focus) on a device that may write; a bill or a
// payment opens with Enter or a click. Nothing is removed for good here.
//
// The list is one model under a list view, so ten thousand deleted bills
// are drawn as fast as the screen's visible rows.
#include <QtCore/QAbstractListModel>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/binned_bill.h"
#include "data/repositories/party_balance_rows.h"
#include "l10n/date_texts.h"

class QListView;

namespace tamvio::ui {
class EmptyState;
}
namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::settings {

// One line of the bin's list: a heading or an entry.
struct BinRow {
  enum class Kind { heading, bill, entry, payment };
  Kind kind = Kind::heading;
  std::string title;
  std::string line;      // under the title; empty: none
  std::string lastLine;  // a bill's "Deleted on ... by ..."; empty: none
  std::string id;
  std::string restoreKind;  // "item", "party", "staff" for an entry
  std::string name;         // what the restored message names

  bool operator==(const BinRow&) const = default;
};

class BinModel : public QAbstractListModel {
  Q_OBJECT
public:
  // linesRole: the number of text lines the row shows, without making the
  // texts (the view asks every row's size when it lays the list out).
  enum Role { kindRole = Qt::UserRole + 1, lineRole, lastLineRole, restorableRole, linesRole };
  explicit BinModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  // Rows that differ from the shown ones by one removed row (a restore) are
  // told as that removal, so the view keeps the layout of all the others;
  // any other change resets the model.
  void setRows(std::vector<BinRow> rows, bool restorable);
  const BinRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  std::vector<BinRow> rows_;
  bool restorable_ = false;
};

class RecycleBinScreen : public QWidget {
  Q_OBJECT
public:
  explicit RecycleBinScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~RecycleBinScreen() override;

  // The list, for tests and the keyboard.
  QListView* list() const { return list_; }
  const BinModel& model() const { return *model_; }
  // Brings back the entry of the row (a bill or an entry).
  void restoreRow(int row);
  void openRow(int row);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void watch();
  void fill();
  std::vector<BinRow> rows();

  app::PageContext& context_;
  // The month and day names of the language shown, made again only when it changes.
  std::optional<l10n::DateTexts> dates_;
  std::string datesLocale_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::PaymentSummary>>> payments_;
  std::shared_ptr<app::LiveView<std::vector<data::repositories::BinnedBill>>> bills_;
  std::shared_ptr<app::LiveView<std::vector<data::local::Item>>> items_;
  std::shared_ptr<app::LiveView<std::vector<data::local::Party>>> parties_;
  std::shared_ptr<app::LiveView<std::vector<data::local::StaffMember>>> staff_;
  std::vector<app::Listening> listenings_;
  app::Listening repositoryListening_;
  app::Listening rightsListening_;
  app::Listening businessListening_;
  BinModel* model_ = nullptr;
  QListView* list_ = nullptr;
  QWidget* full_ = nullptr;
  ui::EmptyState* empty_ = nullptr;
};

}  // namespace tamvio::features::settings
