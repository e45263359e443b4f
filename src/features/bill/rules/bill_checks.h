#pragma once
// The rules of the checks the bill page runs before it saves a draft, and
// of what a typed name stands for when the bill is saved. Plain values: the
// page reads the data each check needs, these rules say what it found, and
// the page words it and asks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/party_balance_rows.h"
#include "domain/batches/batch_stock.h"

namespace tamvio::features::billpage {

class BillDraft;
struct BillRow;

// The row needs serial numbers: its item tracks serials and stock, and the
// draft is a sale, a purchase or a delivery slip.
bool serialRow(const BillDraft& draft, const BillRow& row);

// A row with a free name is made a product when the bill is saved: the user
// may add items or stock. Only those rights may add a product, so a user
// who may only record purchases bills a typed row once, without a product.
bool typedBecomesProduct(const BillDraft& draft, const std::vector<std::string>& rights);

// A product made from a typed row does not track stock: the row's note says
// so, and a sale of it would otherwise leave it below nothing at once.
inline constexpr bool typedProductsTrackStock = false;

// How typed names are matched to parties and products: trimmed, composed and
// lower-cased by the full Unicode case mapping. Compared in C++ only, never
// by the database's case rules, which know only ASCII.
std::string nameKey(std::string_view name);

// ---- 1. Credit limit

struct CreditExcess {
  std::string name;
  std::int64_t owesPaise = 0;    // the balance after this bill
  std::int64_t excessPaise = 0;  // over the limit
  std::int64_t limitPaise = 0;

  friend bool operator==(const CreditExcess&, const CreditExcess&) = default;
};

// A sale with a party whose balance plus what this bill leaves unpaid goes
// over the party's credit limit. `heldPaise` is what the edited bill already
// put on the balance (its saved total; 0 for a new bill): only the change
// counts again.
std::optional<CreditExcess> creditExcess(const BillDraft& draft, const std::vector<data::repositories::PartyBalance>& parties,
                                         std::int64_t totalPaise, std::int64_t paidNowPaise, std::int64_t heldPaise = 0);

// ---- 3. Stock in the bill's place

struct PlaceStock {
  std::int64_t hereMilli = 0;  // in the draft's godown (and firm)
  std::int64_t allMilli = 0;   // over every godown
};

struct PlaceShortage {
  std::string itemId;
  std::string name;
  std::int64_t hereMilli = 0;
  std::int64_t allMilli = 0;

  friend bool operator==(const PlaceShortage&, const PlaceShortage&) = default;
};

// Whether the check applies: a sale or delivery slip on a business with
// several firms or godowns.
bool checksPlace(const BillDraft& draft, bool multiFirm, bool hasGodowns);
// The stock-tracked items the rows need more of than the place holds, in
// first-seen order; rows billed from a delivery slip are left out. `held` is
// what the edited bill's saved lines took out of this place, by item: that
// stock comes back with the edit, so it counts as here.
std::vector<PlaceShortage> placeShortages(const BillDraft& draft, const std::map<std::string, std::int64_t>& held,
                                          const std::function<PlaceStock(const std::string& itemId)>& stockOf);

// ---- 4. Stock reserved by open documents

struct ReservedShortage {
  std::string name;
  std::int64_t freeMilli = 0;
  std::int64_t reservedMilli = 0;

  friend bool operator==(const ReservedShortage&, const ReservedShortage&) = default;
};

// A sale or delivery slip needing more of a stock-tracked item than is free
// of what open documents reserve; rows of the edited bill's own lines are
// left out. `reservedOf` gives the reserved quantity of an item.
std::vector<ReservedShortage> reservedShortages(const BillDraft& draft,
                                                const std::function<std::int64_t(const std::string& itemId)>& reservedOf);

// ---- 5 and 6. Batches

struct BatchFinding {
  bool missing = false;  // a supplier-side row without a batch: the save stops
  std::string name;
  std::string number;    // of an expired batch
  std::string expiryOn;  // yyyy-MM-dd

  friend bool operator==(const BatchFinding&, const BatchFinding&) = default;
};

// In row order; a missing batch ends the list. An expired batch (before
// `today`, yyyy-MM-dd) is found on a sale or delivery slip only.
std::vector<BatchFinding> batchFindings(
    const BillDraft& draft, const std::function<std::vector<domain::batches::BatchStock>(const std::string& itemId)>& batchesOf,
    const std::string& today);

// ---- 7. Serial numbers

struct SerialCheck {
  enum class State { notEntered, countMismatch, entered } state = State::entered;
  std::int64_t pieces = 0;  // the stock quantity in whole units, the fraction dropped
};

// For a row on which serialRow holds.
SerialCheck serialCheck(const BillRow& row);

}  // namespace tamvio::features::billpage
