#include "topbar_shots.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>

#include "app/providers/live_views.h"
#include "app/providers/version_notice.h"
#include "data/local/sql/table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/repositories/document_commands.h"
#include "features/shell/attention/needs_attention.h"
#include "features/bill/view/bill_screen.h"
#include "features/shell/search/search_dialog.h"
#include "features/shell/side_menu.h"
#include "features/shell/topbar/status_controls.h"
#include "features/shell/topbar/top_bar.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// A pause in typing that is over at once, so that the shot shows what the search found.
class PauseOverAtOnce : public ui::DismissTimer {
public:
  void start(std::chrono::milliseconds, std::function<void()> onTimeout) override { onTimeout(); }
  void stop() override {}
};

// Refused changes of the kinds the list tells apart.
void refuse(app::ProviderGraph& graph) {
  struct Row {
    const char* opId;
    const char* entity;
    const char* opType;
    const char* reason;
    std::optional<std::string> payload;
  };
  const Row rows[] = {
      {"op-1", "payment", "create", "forbidden", R"({"direction": "out", "amount_paise": 125000})"},
      {"op-2", "invoice", "finalize", "number_out_of_sequence", R"({"type": "sale", "total_paise": 48250})"},
      {"op-3", "money_account", "update", "period_closed", std::nullopt},
  };
  for (const Row& row : rows) {
    data::sql::insert(graph.database()->connection(),
                      data::local::SyncRejectionsCompanion{.opId = std::string(row.opId),
                                                           .entity = std::string(row.entity),
                                                           .entityId = std::string("doc-") + row.opId,
                                                           .opType = std::string(row.opType),
                                                           .reason = std::string(row.reason), .at = shotMoment(),
                                                           .payload = row.payload});
  }
}

}  // namespace

QWidget* topBarShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::topbar::TopBar(page->context(), page));
  auto* banner = new features::topbar::VersionBanner(page->context(), page);
  page->column()->addWidget(banner);
  page->column()->addStretch(1);
  return page;
}

// The top bar as the desktop frame places it, right of the side menu, under a
// shop name too long for it: two lines, the second cut with an ellipsis.
QWidget* topBarLongNameShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot, "Shree Ganesh General Stores and Wholesale Suppliers of Pune");
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addSpacing(features::SideMenu::kWidth);
  row->addWidget(new features::topbar::TopBar(page->context(), page), 1);
  page->column()->addLayout(row);
  page->column()->addStretch(1);
  return page;
}

QWidget* searchDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::topbar::TopBar(page->context(), page));
  page->column()->addStretch(1);
  page->context().typingPauses = [] { return std::unique_ptr<ui::DismissTimer>(new PauseOverAtOnce); };
  auto* dialog = new features::search::SearchDialog(page->context(), {}, nullptr);
  page->embed(dialog, QRect(220, 64, 560, 560));
  dialog->findChild<QLineEdit*>("search-field")->setText("ra");
  return page;
}

QWidget* needsAttentionShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  refuse(page->graph());
  auto* dialog = new features::attention::NeedsAttentionDialog(page->context(), {}, nullptr);
  page->embed(dialog, QRect(0, 0, 640, 560));
  return page;
}

}  // namespace tamvio::shots

namespace tamvio::shots {

namespace {

// The bill view of the sample shop's newest sale to a party in its status
// ("final", "cancelled" or "deleted"), without the bill layouts.
ShotBusiness* billViewOf(ShotContext& shot, const std::string& status) {
  auto* page = new ShotBusiness(shot);
  data::repositories::BillFilter filter;
  filter.status = status;
  std::string id;
  for (const auto& bill : app::runOnce(page->graph().queries().documents().bills(filter))) {
    if (bill.partyName) {
      id = bill.invoice.id;
      break;
    }
  }
  if (id.empty()) {
    for (const auto& bill : app::runOnce(page->graph().queries().documents().bills({}))) {
      if (!bill.partyName) continue;
      id = bill.invoice.id;
      if (status == "deleted") page->graph().repository()->documents().deleteBill(id);
      break;
    }
  }
  page->column()->addWidget(new features::billview::BillScreen(page->context(), {}, id, false, page));
  return page;
}

}  // namespace

QWidget* billViewShot(ShotContext& shot) { return billViewOf(shot, "final"); }
QWidget* billViewCancelledShot(ShotContext& shot) { return billViewOf(shot, "cancelled"); }
QWidget* billViewBinnedShot(ShotContext& shot) { return billViewOf(shot, "deleted"); }

// Print pressed on a computer with no printer: the offer to save a PDF instead.
QWidget* billViewNoPrinterShot(ShotContext& shot) {
  ShotBusiness* page = billViewOf(shot, "final");
  page->services().noPrinter = true;
  showFirst(page, {1248, 900});
  if (auto* print = page->findChild<QAbstractButton*>("print-bill")) print->click();
  return askedOver(page, "print-save-instead");
}

}  // namespace tamvio::shots
