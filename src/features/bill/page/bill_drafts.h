#pragma once
// The bill page's open drafts, kept by the provider graph for the whole run
// (never stored): opening another business, or closing the open one, closes
// them all, and the pages hear `changed` before the closed drafts are freed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "app/providers/provider_graph.h"
#include "features/bill/rules/open_bills.h"

namespace tamvio::features::billpage {

class BillDrafts : public app::BusinessKept {
public:
  BillDrafts() {
    bills.onChange([this] { changed.tell(); });
  }

  std::shared_ptr<void> businessOpened(const std::optional<std::string>& businessId) override {
    auto closed = std::make_shared<std::vector<std::unique_ptr<BillDraft>>>(bills.businessOpened(businessId));
    return closed->empty() ? nullptr : closed;
  }

  OpenBills bills;
  app::Notice changed;  // a draft opened, chosen, closed or changed in place
};

}  // namespace tamvio::features::billpage
