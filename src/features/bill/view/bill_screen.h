#pragma once
// The read-only view of one saved document ("/bill/:id"): its status, header,
// lines, totals and profit, and the follow-up actions the user may take. It
// keeps no copy of the document: it follows the live bill detail and sets its
// page, made once, to each change in place; every change goes through the
// repository.
// Ctrl+P prints and Ctrl+Shift+S shares as soon as the detail has loaded; the
// share goes through the same gate as the Share button.
#include <memory>
#include <optional>
#include <string>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "features/bill/view/bill_view_rules.h"
#include "features/common/sharing/bill_printing.h"

class QLabel;
class QScrollArea;
class QShortcut;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
}

namespace tamvio::features::billview {

class BillScreen : public QWidget {
  Q_OBJECT
public:
  // `share`: the address asked for the bill to be shared once on arrival.
  BillScreen(app::PageContext& context, sharing::BillPdfMakers makers, std::string id, bool share,
             QWidget* parent = nullptr);
  ~BillScreen() override;

  // The actions behind the buttons and keys; each checks what it needs itself.
  void share();
  void print();
  void preview();

protected:
  // The view takes the keyboard focus, so that its keys work at once.
  void showEvent(QShowEvent* event) override;

private:
  void watch();
  void redraw();
  // What the page needs besides the detail, from the providers; follows the referrer and the order's lines.
  PageFacts pageFacts(const BillDetail& detail);
  QWidget* actionWidget(const ShownAction& shown);
  void runAction(BillAction action);
  std::optional<BillDetail> detail() const;
  Viewer viewer() const;
  BillFlags flags() const;
  std::string when(core::Moment moment) const;

  QCoro::Task<void> shareNow();
  QCoro::Task<void> previewNow();
  QCoro::Task<void> takePayment();
  QCoro::Task<void> cancelNow();
  QCoro::Task<void> removeNow();
  void restore();

  app::PageContext& context_;
  sharing::BillPdfMakers makers_;
  std::string id_;
  bool shareAsked_ = false;
  bool shareServed_ = false;
  QLabel* title_ = nullptr;
  ui::AsyncView* body_ = nullptr;
  // The loaded page, made once while the bill shows.
  QPointer<QScrollArea> page_;
  QShortcut* printKey_ = nullptr;
  QShortcut* shareKey_ = nullptr;
  app::ViewPtr<std::optional<BillDetail>> bill_;
  app::ViewPtr<std::optional<data::repositories::BillProfit>> profit_;
  app::ViewPtr<std::vector<data::repositories::OrderPending>> pending_;
  app::ViewPtr<std::optional<data::local::Party>> referrer_;
  std::string referrerId_;
  std::optional<std::string> renumberedFrom_;
  std::vector<app::Listening> listenings_;
  app::Listening referrerListening_;
  app::Listening pendingListening_;
};

}  // namespace tamvio::features::billview
