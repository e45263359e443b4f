/*
 * Looks an operation up in a fixed table to learn which payload key dates it, then compares that
 * date with the closing date. Operations without a table entry have no date and are never refused.
 */
#include "core/closed_period.h"

#include <array>
#include <nlohmann/json.hpp>

#include "core/business_date.h"

namespace tamvio::core {

namespace {

struct DatedOp {
  std::string_view entity;
  std::string_view opType;
  std::string_view key;
};

// Which payload key dates which operation; every other operation is undated.
constexpr std::array datedOps{
    DatedOp{"invoice", "finalize", "invoice_date"},       DatedOp{"invoice", "edit", "invoice_date"},
    DatedOp{"payment", "create", "paid_on"},              DatedOp{"expense", "create", "paid_on"},
    DatedOp{"staff_payment", "create", "paid_on"},        DatedOp{"money_movement", "create", "moved_on"},
    DatedOp{"stock_transfer", "create", "transfer_date"}, DatedOp{"container_return", "create", "returned_on"},
    DatedOp{"stock_adjustment", "create", "occurred_at"},
};

}  // namespace

// A listed operation whose key is missing, empty or not text also yields nothing, so refuses lets
// it pass. For a moment the Indian day counts: 19:00 UTC on 31 March is 00:30 on 1 April.
std::optional<std::string> ClosedPeriod::dateOf(std::string_view entity, std::string_view opType,
                                                const nlohmann::ordered_json& payload) {
  for (const DatedOp& op : datedOps) {
    if (op.entity != entity || op.opType != opType) continue;
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(op.key);
    if (found == payload.end() || !found->is_string()) return std::nullopt;
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    // A moment, not a date: its Indian date counts.
    if (op.key == "occurred_at") return BusinessDate::of(parseMoment(text));
    // Drops a time that follows the date; a shorter text is kept whole.
    return text.substr(0, 10);
  }
  return std::nullopt;
}

bool ClosedPeriod::refuses(std::string_view entity, std::string_view opType, const nlohmann::ordered_json& payload,
                           const std::optional<std::string>& closedUntil) {
  if (!closedUntil) return false;
  const auto date = dateOf(entity, opType, payload);
  // Dates as yyyy-MM-dd sort as text. Closed until 2024-03-31, that day is refused and 2024-04-01
  // passes.
  return date && *date <= *closedUntil;
}

}  // namespace tamvio::core
