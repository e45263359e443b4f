#include "features/support/rejection_texts.h"

#include <algorithm>

#include "core/json_fields.h"
#include "core/json_object.h"
#include "core/money.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::support {

namespace {

core::JsonObject payloadOf(const data::local::SyncRejection& rejection) {
  try {
    return core::jsonObjectText(rejection.payload);
  } catch (const nlohmann::json::exception&) {
    return core::JsonObject::object();  // a damaged payload names nothing
  }
}

std::string textAt(const core::JsonObject& payload, std::string_view key) {
  const auto* value = core::jsonMember(payload, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// " ₹1,250.00" when the key holds whole paise, else nothing.
std::string amountAt(const core::JsonObject& payload, std::string_view key) {
  const auto* value = core::jsonMember(payload, key);
  if (value == nullptr || !core::isInteger(*value)) return {};
  return " " + core::Money(value->get<std::int64_t>()).format();
}

}  // namespace

std::string rejectionReason(const l10n::AppLocalizations& texts, std::string_view reason) {
  if (reason == "forbidden") return texts.reasonForbidden();
  if (reason == "over_returned") return texts.reasonOverReturned();
  if (reason == "period_closed") return texts.reasonPeriodClosed();
  if (reason == "invalid_payload" || reason == "invalid_data" || reason == "totals_mismatch") {
    return texts.reasonInvalid();
  }
  if (reason == "number_out_of_sequence") return texts.reasonNumber();
  return texts.reasonOther(reason);
}

std::string rejectionTitle(const l10n::AppLocalizations& texts, const data::local::SyncRejection& rejection) {
  const core::JsonObject payload = payloadOf(rejection);
  if (rejection.entity == "payment") {
    const std::string& kind = textAt(payload, "direction") == "out" ? texts.moneyOut() : texts.moneyIn();
    return kind + amountAt(payload, "amount_paise");
  }
  if (rejection.entity == "invoice") {
    const std::string type = textAt(payload, "type");
    const std::string& kind = type == "credit_note"  ? texts.customerReturn()
                              : type == "debit_note" ? texts.returnToSupplier()
                                                     : texts.bill();
    return kind + amountAt(payload, "total_paise");
  }
  std::string entity = rejection.entity;
  std::replace(entity.begin(), entity.end(), '_', ' ');
  return texts.changeOther(entity);
}

}  // namespace tamvio::features::support
