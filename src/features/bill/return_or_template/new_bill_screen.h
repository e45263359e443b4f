#pragma once
// The step-style editor: first the party, then products tapped, scanned or
// searched onto the document, with the running total and the save button at
// the bottom. It makes a customer return without a bill ("/return/new", a
// credit note) or a repeat-bill template ("/repeat-bills/new" and
// "/repeat-bills/:id/edit"). Its state lives in a StepEditor; the screen
// shows it again after every change and saves through the repository.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "app/providers/live_views.h"
#include "features/bill/return_or_template/step_editor_model.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::domain::tax {
struct InvoiceResult;
}
namespace tamvio::domain::billing {
struct LineMargin;
}
namespace tamvio::features::margins {
class ShowMargins;
}

namespace tamvio::features::stepeditor {

class ItemList;
class PartyList;
struct ItemRow;

class NewBillScreen : public QWidget {
  Q_OBJECT
public:
  // `mode` is "credit_note" or "repeat"; `id` the template changed, if any.
  NewBillScreen(app::PageContext& context, std::string mode, std::optional<std::string> party,
                std::optional<std::string> id, QWidget* parent = nullptr);
  ~NewBillScreen() override;

  // Back: asks before throwing away what was entered.
  // With lines on the document, asks whether they may be dropped.
  QCoro::Task<bool> mayLeave();
  QCoro::Task<void> leave();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void watch();
  void loadTemplate();
  void redraw();
  void drawParties();
  void drawItems();
  // A part of a row of the items list was pressed.
  void pressed(const ItemRow& row, const QString& part);
  struct Bar;
  void makeBars();
  void showBars(const std::vector<BillLine>& lines);

  const ItemStockList& products() const;
  std::vector<domain::batches::BatchStock> batchesOf(const std::string& itemId);
  std::vector<BillLine> currentLines();
  std::optional<domain::tax::InvoiceResult> preview(const std::vector<BillLine>& lines, std::exception_ptr* failure);
  // Margins show on templates to a user who sees costs, unless this computer hides them.
  bool showsMargin() const;
  std::vector<std::optional<domain::billing::LineMargin>> marginsOf(const std::vector<BillLine>& lines,
                                                                    const domain::tax::InvoiceResult& preview);

  void run(QCoro::Task<void> task);
  // True when the tap put one unit on (no picker closed, no serial count set the quantity).
  QCoro::Task<bool> tap(ItemStock product);
  QCoro::Task<void> scan(QString text);
  // Opens the item form; a product made there goes on the bill as if tapped.
  QCoro::Task<void> addProduct(std::string path);
  QCoro::Task<bool> chooseBatch(ItemStock product);
  QCoro::Task<std::optional<std::vector<std::string>>> chooseSerials(ItemStock product);
  QCoro::Task<void> editLine(ItemStock product);
  QCoro::Task<void> addCustom();
  QCoro::Task<void> editNote();
  // The new-party page; the party it hands back is chosen as if tapped.
  QCoro::Task<void> addParty();
  void chooseParty(const std::string& partyId);
  QCoro::Task<void> save();
  QCoro::Task<void> saveReturn(std::vector<BillLine> lines, std::int64_t totalPaise);
  QCoro::Task<void> saveTemplate(std::vector<BillLine> lines);

  app::PageContext& context_;
  StepEditor editor_;
  std::optional<std::string> templateId_;
  bool saving_ = false;
  bool scanner_ = false;

  app::ViewPtr<std::shared_ptr<const ItemStockList>> sellable_;
  app::ViewPtr<std::vector<data::repositories::PartyBalance>> allParties_;
  app::ViewPtr<std::vector<data::repositories::PartyBalance>> foundParties_;
  app::ViewPtr<std::vector<data::repositories::RepeatBillRow>> templates_;
  std::map<std::string, app::ViewPtr<std::vector<domain::batches::BatchStock>>> batches_;
  std::vector<app::Listening> listenings_;
  app::Listening foundListening_;
  app::Listening templateListening_;
  bool seesCost_ = false;
  std::unique_ptr<margins::ShowMargins> showMargins_;
  app::ViewPtr<std::map<std::string, std::int64_t>> costs_;  // per stock unit; empty while loading

  QStackedWidget* steps_ = nullptr;
  QLineEdit* partySearch_ = nullptr;
  PartyList* partyList_ = nullptr;
  QLineEdit* itemSearch_ = nullptr;
  QWidget* partyTileHolder_ = nullptr;
  QWidget* notFoundHolder_ = nullptr;
  ItemList* itemList_ = nullptr;
  QWidget* noItems_ = nullptr;
  QWidget* barHolder_ = nullptr;
  std::unique_ptr<Bar> bar_;
};

}  // namespace tamvio::features::stepeditor
