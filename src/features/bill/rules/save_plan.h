#pragma once
// The checks before a draft is saved as a plan: the questions the page puts,
// worded, and the refusal that stops the save, in the order the page meets
// them. Plain values: the page gathers the facts, asks each question, stops
// at the first "no" or refusal; nothing here waits, draws or writes.
//
// The checks, in order: 1 credit limit, 2 below cost while margins show,
// 3 stock in the bill's place, 4 stock reserved by open documents, 5 a batch
// missing on the supplier side (a refusal), 6 an expired batch on a sale,
// 7 serial numbers (a count that does not match is a refusal; numbers not
// entered and warnings about them are one question).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/local/tables/invoice_lines_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/party_balance_rows.h"
#include "domain/batches/batch_stock.h"
#include "domain/billing/margins.h"
#include "features/bill/rules/bill_checks.h"

namespace tamvio::l10n {
class BillRulesTexts;
}

namespace tamvio::features::billpage {

class BillDraft;

// A question before saving, answered yes to go on. Its object names are the
// ones the keyboard and the tests find its parts by.
struct SaveQuestion {
  std::string key{};  // the dialog's
  std::string title{};  // the window's title and the heading
  std::string tone{};  // of the warning sign: "negative" or "warning"
  // One paragraph, or else a list of findings, each line named "<linesName>-<index>".
  std::string text{};
  std::string textName{};  // empty: the question kit's own
  std::vector<std::string> lines{};
  std::string linesName{};
  std::string no{};
  std::string noName{};
  std::string yes{};
  std::string yesName{};

  friend bool operator==(const SaveQuestion&, const SaveQuestion&) = default;
};

// Lines sold below their cost, by name in line order: the margins' own
// question asks about them, as it does on every bill screen.
struct BelowCostQuestion {
  std::vector<std::string> names{};

  friend bool operator==(const BelowCostQuestion&, const BelowCostQuestion&) = default;
};

// What stops the save with no question: told, and the plan ends with it.
struct SaveRefusal {
  std::string text{};

  friend bool operator==(const SaveRefusal&, const SaveRefusal&) = default;
};

using SaveStep = std::variant<SaveQuestion, BelowCostQuestion, SaveRefusal>;

// What the checks read. The values are read once before the checks; each
// lookup when its check runs, so that a check after a question sees the data
// as it is once answered.
struct SaveFacts {
  // The bill as the draft would save it and what is paid now.
  std::vector<data::repositories::BillLine> lines{};
  std::int64_t totalPaise = 0;
  std::int64_t paidNowPaise = 0;
  std::string today{};  // yyyy-MM-dd

  // 1. Every party with its limit and balance.
  std::vector<data::repositories::PartyBalance> parties{};

  // 2. The user sees costs and this computer shows margins; the margin of
  // each of the lines (none for a line without a known cost), by position.
  bool marginsShown = false;
  std::function<std::vector<std::optional<domain::billing::LineMargin>>(
      const std::vector<data::repositories::BillLine>& lines)>
      lineMargins{};

  // 3. The business keeps several firms, or stock in active godowns; the
  // stock of an item here and everywhere; the saved lines of a bill; a
  // godown's name.
  bool multiFirm = false;
  bool hasGodowns = false;
  std::function<PlaceStock(const std::string& itemId)> placeStockOf{};
  std::function<std::vector<data::local::InvoiceLine>(const std::string& invoiceId)> savedLinesOf{};
  std::function<std::string(const std::string& godownId)> godownNameOf{};

  // 4. What open documents reserve of an item, the document `except` left out.
  std::function<std::vector<data::repositories::Reservation>(const std::string& itemId,
                                                            const std::optional<std::string>& except)>
      reservationsOf{};

  // 5 and 6. An item's batches.
  std::function<std::vector<domain::batches::BatchStock>(const std::string& itemId)> batchesOf{};

  // 7. An item's serial numbers in stock.
  std::function<std::vector<std::string>(const std::string& itemId)> serialsInStockOf{};
};

// The groups of steps, one per check (batches cover 5 and 6), in plan order.
enum class SaveCheck { unpriced, creditLimit, belowCost, place, reserved, batches, serials };
inline constexpr std::array<SaveCheck, 7> kSaveChecks{SaveCheck::unpriced, SaveCheck::creditLimit,
                                                      SaveCheck::belowCost, SaveCheck::place,
                                                      SaveCheck::reserved, SaveCheck::batches,
                                                      SaveCheck::serials};

// The steps of one check; a refusal is the last of them.
//  0. Rows at no price (a typed name that matched no product is billed, and
//     made a product, at ₹0 unless priced): one question naming them, in row
//     order. Not on a delivery slip, which moves goods without prices.
//  1. Over the credit limit: one question; an edited bill's saved total is
//     in the balance already.
//  2. Only for a kind that shows margins while they show: the lines below cost.
//  3. Only where checksPlace holds: the items short in the draft's godown (or
//     firm), what an edited bill took out of the same godown counted as here.
//  4. The items short of what is free of reservations; what the draft's own
//     source document reserves is not counted.
//  5, 6. A supplier-side row without a batch is a refusal; each expired batch
//     on a sale or delivery slip is a question of its own, in row order.
//  7. A row whose numbers do not match its pieces is a refusal; rows without
//     numbers and the warnings of typed numbers are one list, one question.
std::vector<SaveStep> saveSteps(SaveCheck check, const l10n::BillRulesTexts& texts, const BillDraft& draft,
                                const SaveFacts& facts);

// Every check's steps in order, up to and with the first refusal: the
// questions a user who says yes to each of them meets.
std::vector<SaveStep> savePlan(const l10n::BillRulesTexts& texts, const BillDraft& draft, const SaveFacts& facts);

}  // namespace tamvio::features::billpage
