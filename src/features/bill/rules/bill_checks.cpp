/*
 * Works out what stands in the way of saving a draft: credit, stock, batches and serial numbers.
 * Each check reads the draft plus figures or lookups handed in by the caller, changes neither, and
 * gives back plain findings. The two stock checks first add up the draft's rows per item through a
 * shared helper, so two rows of 2 units each are held together against a stock of 3.
 */
#include "features/bill/rules/bill_checks.h"

#include <algorithm>

#include "core/text.h"
#include "domain/rights/held_rights.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/details_rules.h"

namespace tamvio::features::billpage {

namespace {

// A stock-tracked item's need per item id over the rows that `counts`, in
// first-seen order, with the first row of each item.
struct Need {
  std::string itemId;
  const BillRow* row;
  std::int64_t milli;
};

template <typename Counts>
std::vector<Need> needs(const BillDraft& draft, Counts counts) {
  std::vector<Need> result;
  for (const BillRow* row : draft.filled()) {
    if (!row->item || !row->item->item.trackStock || !counts(*row)) continue;
    // A quantity the unit conversion refuses counts as 0 here, so the check goes on instead of
    // throwing.
    const std::int64_t milli = row->stockQtyIfAny().value_or(0);
    const std::string& id = row->item->item.id;
    const auto found = std::ranges::find(result, id, &Need::itemId);
    if (found == result.end()) {
      result.push_back({id, row, milli});
    } else {
      found->milli += milli;
    }
  }
  return result;
}

bool sellsFromStock(const BillDraft& draft) {
  return draft.traits().side == domain::documents::DocumentSide::sales &&
         draft.traits().stock == domain::documents::StockEffect::out;
}

}  // namespace

bool serialRow(const BillDraft& draft, const BillRow& row) {
  if (!row.item || !row.item->item.trackSerials || !row.item->item.trackStock) return false;
  return godownKind(draft.kind);  // the kinds that move a tracked unit
}

bool typedBecomesProduct(const BillDraft&, const std::vector<std::string>& rights) {
  const auto holds = [&rights](const char* right) { return domain::rights::holdsRight(rights, right); };
  return holds("items") || holds("stock");
}

// Composing before lower-casing lets a letter typed with a separate combining mark match its
// single-character form.
std::string nameKey(std::string_view name) { return core::lowerCase(core::normalizeNfc(core::trim(name))); }

std::optional<CreditExcess> creditExcess(const BillDraft& draft, const std::vector<data::repositories::PartyBalance>& parties,
                                         std::int64_t totalPaise, std::int64_t paidNowPaise, std::int64_t heldPaise) {
  if (draft.kind != DocumentKind::sale || !draft.partyId) return std::nullopt;
  const auto found = std::ranges::find(parties, *draft.partyId, [](const auto& row) { return row.party.id; });
  if (found == parties.end() || !found->party.creditLimitPaise) return std::nullopt;
  const std::int64_t unpaid = totalPaise - paidNowPaise - heldPaise;
  // An edit that leaves the balance the same or lower is not reported, even for a party already
  // over the limit.
  if (unpaid < 1) return std::nullopt;
  // With a balance of 80000, a total of 50000, 10000 paid now and nothing held, 40000 is unpaid
  // and 120000 owed; a limit of 100000 is exceeded by 20000. Owing exactly the limit passes.
  const std::int64_t owes = found->balancePaise + unpaid;
  const std::int64_t limit = *found->party.creditLimitPaise;
  if (owes <= limit) return std::nullopt;
  return CreditExcess{found->party.name, owes, owes - limit, limit};
}

bool checksPlace(const BillDraft& draft, bool multiFirm, bool hasGodowns) {
  return sellsFromStock(draft) && (multiFirm || hasGodowns);
}

// Does not test the document kind itself, unlike reservedShortages; checksPlace answers that
// separately.
std::vector<PlaceShortage> placeShortages(const BillDraft& draft, const std::map<std::string, std::int64_t>& held,
                                          const std::function<PlaceStock(const std::string& itemId)>& stockOf) {
  std::vector<PlaceShortage> result;
  for (const Need& need : needs(draft, [](const BillRow& row) { return !row.sourceLineId; })) {
    PlaceStock stock = stockOf(need.itemId);
    if (const auto back = held.find(need.itemId); back != held.end()) {
      // Added to both figures, since stock that returns to this place also returns to the total
      // over every godown.
      stock.hereMilli += back->second;
      stock.allMilli += back->second;
    }
    if (stock.hereMilli < need.milli) {
      result.push_back({need.itemId, need.row->item->item.name, stock.hereMilli, stock.allMilli});
    }
  }
  return result;
}

std::vector<ReservedShortage> reservedShortages(const BillDraft& draft,
                                                const std::function<std::int64_t(const std::string& itemId)>& reservedOf) {
  std::vector<ReservedShortage> result;
  if (!sellsFromStock(draft)) return result;
  for (const Need& need : needs(draft, [](const BillRow& row) { return !row.lineId; })) {
    const std::int64_t reserved = reservedOf(need.itemId);
    // Without a reservation there is no finding, even when the stock itself falls short.
    if (reserved < 1) continue;
    // A stock of 10000 with 4000 reserved leaves 6000 free, so a need of 7000 is reported. Free
    // goes below zero when more is reserved than held.
    const std::int64_t free = need.row->item->stockMilli - reserved;
    if (free < need.milli) result.push_back({need.row->item->item.name, free, reserved});
  }
  return result;
}

std::vector<BatchFinding> batchFindings(
    const BillDraft& draft, const std::function<std::vector<domain::batches::BatchStock>(const std::string& itemId)>& batchesOf,
    const std::string& today) {
  std::vector<BatchFinding> result;
  for (const BillRow* row : draft.filled()) {
    if (!row->item || !row->item->item.trackBatches) continue;
    const std::string& name = row->item->item.name;
    if (draft.supplierSide()) {
      if (!row->batchId) {
        result.push_back({true, name, {}, {}});
        return result;
      }
      continue;
    }
    if (!row->batchId || !sellsFromStock(draft)) continue;
    const auto batches = batchesOf(row->item->item.id);
    const auto batch = std::ranges::find(batches, *row->batchId, &domain::batches::BatchStock::id);
    // Dates in yyyy-MM-dd order correctly as text. A batch expiring today still passes, as does
    // one that is not found or has no expiry date.
    if (batch == batches.end() || !batch->expiryOn || *batch->expiryOn >= today) continue;
    result.push_back({false, name, batch->number, *batch->expiryOn});
  }
  return result;
}

SerialCheck serialCheck(const BillRow& row) {
  const std::int64_t milli = row.stockQtyIfAny().value_or(0);
  const std::int64_t pieces = milli / 1000;
  if (row.serials.empty()) return {SerialCheck::State::notEntered, pieces};
  const bool whole = milli % 1000 == 0;
  // A quantity of 2500 gives 2 pieces, yet two serials are still a mismatch because the quantity
  // is not whole.
  if (!whole || static_cast<std::int64_t>(row.serials.size()) != pieces) return {SerialCheck::State::countMismatch, pieces};
  return {SerialCheck::State::entered, pieces};
}

}  // namespace tamvio::features::billpage
