/*
 * Keeps the list of open drafts and the index of the active one, and calls the watcher once the
 * list and index agree again. The list owns its drafts; close and businessOpened move them out to
 * the caller instead of destroying them, so pointers held elsewhere stay valid until the caller
 * frees them.
 */
#include "features/bill/rules/open_bills.h"

#include <algorithm>
#include <set>

namespace tamvio::features::billpage {

// select stores its index unchecked, so the clamp here is what keeps the access within the list.
BillDraft* OpenBills::active() const {
  if (drafts_.empty()) return nullptr;
  return drafts_[std::min(index_, drafts_.size() - 1)].get();
}

BillDraft& OpenBills::open(std::optional<bool> cash, DocumentKind kind, std::optional<std::string> partyId,
                           std::optional<std::string> fromDocumentId) {
  // Tab numbers count per kind and gaps are refilled: with sale tabs 1 and 3 open, the next sale
  // is 2.
  std::set<int> taken;
  for (const auto& draft : drafts_) {
    if (draft->kind == kind) taken.insert(draft->tab);
  }
  int tab = 1;
  while (taken.contains(tab)) ++tab;
  // This reads partyId, so it has to come before the move below.
  auto draft = std::make_unique<BillDraft>(cash.value_or(kind == DocumentKind::sale && !partyId), kind, tab);
  draft->partyId = std::move(partyId);
  draft->fromDocumentId = std::move(fromDocumentId);
  drafts_.push_back(std::move(draft));
  index_ = drafts_.size() - 1;
  notify();
  return *drafts_.back();
}

void OpenBills::select(std::size_t index) {
  index_ = index;
  notify();
}

std::unique_ptr<BillDraft> OpenBills::close(const BillDraft* draft) {
  const auto found =
      std::find_if(drafts_.begin(), drafts_.end(), [draft](const auto& held) { return held.get() == draft; });
  if (found == drafts_.end()) return nullptr;
  const auto at = static_cast<std::size_t>(found - drafts_.begin());
  std::unique_ptr<BillDraft> closed = std::move(*found);
  drafts_.erase(found);
  // With index 2 active, closing tab 0 gives index 1, which is still the same draft.
  if (index_ >= at && index_ > 0) --index_;
  notify();
  return closed;
}

std::vector<std::unique_ptr<BillDraft>> OpenBills::businessOpened(const std::optional<std::string>& businessId) {
  std::vector<std::unique_ptr<BillDraft>> closed;
  if (businessId == businessId_) return closed;
  businessId_ = businessId;
  closed = std::move(drafts_);
  drafts_.clear();
  index_ = 0;
  notify();
  return closed;
}

}  // namespace tamvio::features::billpage
