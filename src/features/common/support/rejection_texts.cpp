/*
 * Turns one stored refusal into two display texts, its title and its reason, which are worked out
 * independently. The title depends on the entity: payments and invoices are described from their
 * payload, while other entities are named through a table of words. The payload readers give an
 * empty value for what they cannot find, so a title comes out even when the payload is of no use.
 */
#include "features/common/support/rejection_texts.h"

#include <algorithm>
#include <map>

#include "core/json_fields.h"
#include "core/json_object.h"
#include "core/money.h"
#include "l10n/areas/common_support.h"
#include "domain/documents/document_kind.h"

namespace tamvio::features::support {

namespace {

// Catches JSON errors only; other exceptions pass through. With the empty object a payment still
// gets a title, "Money in" without an amount.
core::JsonObject payloadOf(const data::local::SyncRejection& rejection) {
  try {
    return core::jsonObjectText(rejection.payload);
  } catch (const nlohmann::json::exception&) {
    return core::JsonObject::object();  // a damaged payload names nothing
  }
}

// A missing key and a value that is not a string both give an empty string, so callers cannot tell
// them apart.
std::string textAt(const core::JsonObject& payload, std::string_view key) {
  const auto* value = core::jsonMember(payload, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// " ₹1,250.00" when the key holds whole paise, else nothing.
std::string amountAt(const core::JsonObject& payload, std::string_view key) {
  // 125000 paise gives the text above. The space in front belongs to the amount, so the caller can
  // append the result as it is and no stray space is left when there is none.
  const auto* value = core::jsonMember(payload, key);
  if (value == nullptr || !core::isInteger(*value)) return {};
  return " " + core::Money(value->get<std::int64_t>()).format();
}

// The words for each kind of change the store applies; a kind this version
// does not know is named as the server sent it.
std::string kindOf(const l10n::CommonSupportTexts& texts, const std::string& entity) {
  using Text = const std::string& (l10n::CommonSupportTexts::*)() const noexcept;
  // Holds pointers to the text methods rather than the words, so the table is built once and still
  // answers in the language of the `texts` given to each call. Payments and invoices have no row
  // because rejectionTitle handles them before it asks here.
  static const std::map<std::string, Text, std::less<>> kinds{
      {"attendance", &l10n::CommonSupportTexts::changeKindAttendance},
      {"batch", &l10n::CommonSupportTexts::changeKindBatch},
      {"business", &l10n::CommonSupportTexts::changeKindBusiness},
      {"container_return", &l10n::CommonSupportTexts::changeKindContainerReturn},
      {"expense", &l10n::CommonSupportTexts::changeKindExpense},
      {"firm", &l10n::CommonSupportTexts::changeKindFirm},
      {"godown", &l10n::CommonSupportTexts::changeKindGodown},
      {"goods_in", &l10n::CommonSupportTexts::changeKindGoodsIn},
      {"goods_out", &l10n::CommonSupportTexts::changeKindGoodsOut},
      {"gst_filing", &l10n::CommonSupportTexts::changeKindGstFiling},
      {"invoice_series", &l10n::CommonSupportTexts::changeKindInvoiceSeries},
      {"item", &l10n::CommonSupportTexts::changeKindItem},
      {"item_price", &l10n::CommonSupportTexts::changeKindItemPrice},
      {"money_account", &l10n::CommonSupportTexts::changeKindMoneyAccount},
      {"money_movement", &l10n::CommonSupportTexts::changeKindMoneyMovement},
      {"party", &l10n::CommonSupportTexts::changeKindParty},
      {"party_price", &l10n::CommonSupportTexts::changeKindPartyPrice},
      {"price_list", &l10n::CommonSupportTexts::changeKindPriceList},
      {"price_list_price", &l10n::CommonSupportTexts::changeKindPriceListPrice},
      {"repeat_bill", &l10n::CommonSupportTexts::changeKindRepeatBill},
      {"service_reminder", &l10n::CommonSupportTexts::changeKindServiceReminder},
      {"staff", &l10n::CommonSupportTexts::changeKindStaff},
      {"staff_payment", &l10n::CommonSupportTexts::changeKindStaffPayment},
      {"stock_adjustment", &l10n::CommonSupportTexts::changeKindStockAdjustment},
      {"stock_transfer", &l10n::CommonSupportTexts::changeKindStockTransfer},
      {"tax_component", &l10n::CommonSupportTexts::changeKindTaxComponent},
      {"tax_rate", &l10n::CommonSupportTexts::changeKindTaxRate},
      {"tds_tcs_rate", &l10n::CommonSupportTexts::changeKindTdsTcsRate},
  };
  if (const auto found = kinds.find(entity); found != kinds.end()) return (texts.*found->second)();
  // For example, "loyalty_card" would read as "loyalty card".
  std::string named = entity;
  std::replace(named.begin(), named.end(), '_', ' ');
  return named;
}

}  // namespace

// Codes are matched exactly, including case. Three codes share one sentence, and whatever is left,
// an empty code too, goes to reasonOther.
std::string rejectionReason(const l10n::CommonSupportTexts& texts, std::string_view reason) {
  if (reason == "forbidden") return texts.reasonForbidden();
  if (reason == "over_returned") return texts.reasonOverReturned();
  if (reason == "period_closed") return texts.reasonPeriodClosed();
  if (reason == "invalid_payload" || reason == "invalid_data" || reason == "totals_mismatch") {
    return texts.reasonInvalid();
  }
  if (reason == "number_out_of_sequence") return texts.reasonNumber();
  return texts.reasonOther(reason);
}

std::string rejectionTitle(const l10n::CommonSupportTexts& texts, const data::local::SyncRejection& rejection) {
  const core::JsonObject payload = payloadOf(rejection);
  if (rejection.entity == "payment") {
    // Only "out" counts as money out. Any other direction, a missing one included, reads as money
    // in.
    const std::string& kind = textAt(payload, "direction") == "out" ? texts.moneyOut() : texts.moneyIn();
    return kind + amountAt(payload, "amount_paise");
  }
  if (rejection.entity == "invoice") {
    // The two note kinds have their own words; every other type, also an unknown or missing one,
    // reads as a bill. A credit note with a total_paise of 50000 gives "Customer return ₹500.00".
    const auto type = domain::documents::findDocumentKind(textAt(payload, "type"));
    const std::string& kind = type == domain::documents::DocumentKind::creditNote  ? texts.customerReturn()
                              : type == domain::documents::DocumentKind::debitNote ? texts.returnToSupplier()
                                                                                   : texts.bill();
    return kind + amountAt(payload, "total_paise");
  }
  return texts.changeOther(kindOf(texts, rejection.entity));
}

}  // namespace tamvio::features::support
