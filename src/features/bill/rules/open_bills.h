#pragma once
// The open drafts of the bill page, in tab order, with the active tab. They
// live as long as the application and belong to the business that is open:
// a change of business closes them all. Never stored.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

class OpenBills {
public:
  const std::vector<std::unique_ptr<BillDraft>>& drafts() const { return drafts_; }
  std::size_t index() const { return index_; }
  // The draft at the active index, clamped; null while none is open.
  BillDraft* active() const;

  // A new draft with the smallest free tab number of its kind from 1, made
  // active. Without `cash`, a sale without a party is a cash sale.
  BillDraft& open(std::optional<bool> cash, DocumentKind kind, std::optional<std::string> partyId = {},
                  std::optional<std::string> fromDocumentId = {});
  void select(std::size_t index);
  // Takes the draft out (the tab on its left becomes active when the active
  // tab or one before it closes) and hands it back, for the caller to free
  // once no widget uses it; null when it is not open here.
  std::unique_ptr<BillDraft> close(const BillDraft* draft);
  // Tells the watchers that the drafts changed in place.
  void touch() { notify(); }
  // The business now open (none: no business). Another business than before
  // closes every draft, so that no draft shows or saves in another business.
  // The closed drafts are handed back to be freed later.
  std::vector<std::unique_ptr<BillDraft>> businessOpened(const std::optional<std::string>& businessId);

  // Called after every change; one watcher, the page's provider.
  void onChange(std::function<void()> watcher) { watcher_ = std::move(watcher); }

private:
  void notify() const {
    if (watcher_) watcher_();
  }

  std::vector<std::unique_ptr<BillDraft>> drafts_;
  std::size_t index_ = 0;
  std::optional<std::string> businessId_;
  std::function<void()> watcher_;
};

}  // namespace tamvio::features::billpage
