#pragma once
// A stand-in for the bill page around one block under test: the open drafts
// of a BusinessRig's business, the tax preview worked out after every touch,
// and the blocks told to rebuild, as the page does.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "features/common/margin_rules.h"
#include "../../business_rig.h"
#include "l10n/areas/bill_page_tests.h"

namespace tamvio::features::testing {

class TestBillHost : public billpage::BillPageHost {
public:
  explicit TestBillHost(BusinessRig& rig)
      : showMargins(rig.preferences), rig_(rig), marginsFlipped_(showMargins.changed().listen([this] { touch(); })) {}

  // Opens a draft (a cash sale unless told otherwise) and makes it active.
  billpage::BillDraft& open(billpage::DocumentKind kind = billpage::DocumentKind::sale,
                            std::optional<bool> cash = true) {
    auto& draft = bills_.open(cash, kind);
    touch();
    return draft;
  }
  // Blocks told to rebuild after every touch, in order.
  void add(billpage::BillBlock* block) { blocks_.push_back(block); }

  app::PageContext& context() override { return *rig_.context; }
  billpage::OpenBills& bills() override { return bills_; }
  billpage::BillDraft* draft() override { return bills_.active(); }
  void touch() override {
    ++touches;
    if (auto* active = bills_.active()) {
      active->keepEmptyRow();
      preview_ =
          billpage::billPreview(*rig_.graph, *active, l10n::BillPageTestsTexts::of(*rig_.texts).shippingPacking());
    } else {
      preview_.reset();
    }
    for (auto* block : blocks_) block->rebuild();
  }
  const domain::tax::InvoiceResult* preview() const override { return preview_ ? &*preview_ : nullptr; }
  // The page holds the views it reads; so does the rig, and it waits for a view's first answer.
  billpage::RowContext rowContext() override {
    auto& views = rig_.graph->views();
    billpage::PriceSources sources;
    sources.listPrices = [this, &views](const std::string& partyId) {
      return valueOf(views.partyListPrices(partyId));
    };
    sources.lastPrices = [this, &views](const std::string& partyId, bool supplierSide) {
      return valueOf(views.partyLastPrices({partyId, supplierSide}));
    };
    sources.batches = [this, &views](const std::string& itemId) { return valueOf(views.batches(itemId)); };
    return billpage::RowContext::of(*bills_.active(), views.productSettings(), sources);
  }
  std::optional<std::string> shownNumber() const override { return number; }
  void loadNumber() override { ++numberLoads; }
  bool saving() const override { return saving_; }
  void setSaving(bool running) override { saving_ = running; }
  bool shown() const override { return stillShown; }
  // As the page decides it: the signed-in user's rights and grid, and this computer's choice.
  bool marginsShown() const override {
    return margins::marginsOn(margins::seesCost(rig_.graph->grid(), rig_.graph->rights()), showMargins.value());
  }

  int touches = 0;
  int numberLoads = 0;
  std::optional<std::string> number = std::string("1");
  bool stillShown = true;
  margins::ShowMargins showMargins;  // what the page's margin toggle flips; every flip rebuilds

private:
  template <typename T>
  T valueOf(const std::shared_ptr<app::LiveView<T>>& view) {
    held_.push_back(view);
    BusinessRig::runUntil([&view] { return !view->value().loading(); }, std::chrono::seconds(5));
    const auto& value = view->value().value();
    return value ? *value : T{};
  }

  BusinessRig& rig_;
  std::vector<std::shared_ptr<void>> held_;
  billpage::OpenBills bills_;
  std::optional<domain::tax::InvoiceResult> preview_;
  std::vector<billpage::BillBlock*> blocks_;
  bool saving_ = false;
  app::Listening marginsFlipped_;
};

}  // namespace tamvio::features::testing
