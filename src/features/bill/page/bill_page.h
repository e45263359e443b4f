#pragma once
// The tabbed bill editor: one tab per open draft, the top bar, the five
// blocks around the grid and the buttons bar. The drafts live in the provider
// graph and outlive the page; the page opens or reuses one when shown, fills
// it from a saved bill to edit or from another document, works out the tax
// preview on every change and has every block show the active draft again.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "app/providers/cells.h"
#include "features/bill/page/bill_page_host.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace tamvio::domain::billing {
struct AdditionalCharge;
}
namespace tamvio::domain::tax {
struct InvoiceResult;
}
namespace tamvio::ui {
class SegmentedSwitch;
}
namespace tamvio::features::margins {
class ShowMargins;
}

namespace tamvio::features::billpage {

// What the route asks of the page; fixed for its life.
struct BillPageArgs {
  domain::documents::DocumentKind kind = domain::documents::DocumentKind::sale;
  std::optional<std::string> id{};     // a saved bill to edit
  std::optional<std::string> party{};  // put on the draft
  std::optional<std::string> from{};   // a saved document to fill a new draft from
  std::optional<bool> cash{};          // none: the draft's own rule
};

class BillPage : public QWidget, public BillPageHost {
public:
  BillPage(app::PageContext& context, BillPageArgs args, QWidget* parent = nullptr);
  ~BillPage() override;

  app::PageContext& context() override { return context_; }
  OpenBills& bills() override;
  BillDraft* draft() override;
  void touch() override;
  const domain::tax::InvoiceResult* preview() const override;
  RowContext rowContext() override;
  std::optional<std::string> shownNumber() const override { return number_; }
  void loadNumber() override;
  bool saving() const override { return saving_; }
  void setSaving(bool running) override;
  bool shown() const override { return !hidden_; }
  bool marginsShown() const override;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Parts;
  QCoro::Task<void> start();
  // The keyboard to the product cell of the active bill's first empty row.
  void focusFirstEmptyRow();
  void chainBlocks();
  QCoro::Task<void> fillForEditing(std::string id);
  // The bill of the edit route is not opened: says why, in place of the page
  // or, while other tabs are open, over them.
  void refuseEditing(std::string why);
  QCoro::Task<void> fillFromDocument(BillDraft* draft, std::string id);
  QCoro::Task<void> closeTab(std::size_t index);
  void run(QCoro::Task<void> task);
  std::vector<std::pair<std::size_t, domain::billing::AdditionalCharge>> activeCharges(const BillDraft& draft);
  void build();
  void watch();
  void showTabs();
  void showTopBar();
  void place();
  void save(BillAction action);
  void leave();
  std::string kindTitle(domain::documents::DocumentKind kind) const;
  std::string tabTitle(const BillDraft& draft) const;

  app::PageContext& context_;
  const BillPageArgs args_;
  std::unique_ptr<Parts> parts_;
  std::optional<std::string> number_;
  bool saving_ = false;
  bool hidden_ = false;
  bool building_ = false;
  std::optional<std::string> refusal_;  // why the bill of the edit route is not shown
};

}  // namespace tamvio::features::billpage
