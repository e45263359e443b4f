/*
 * Puts a rejected sync change into words: one public function turns the reason code into a text,
 * the other builds a title for the change. For the title the payload is parsed once; payments and
 * invoices take their kind and amount from it, while other entities are named through a table.
 * Missing or mistyped payload fields lead to a default kind and no amount, so a title can still be
 * made. The wording comes from the catalogue passed in, so its language is the caller's choice.
 */
#include "features/support/rejection_texts.h"

#include <algorithm>
#include <map>

#include "core/json_fields.h"
#include "core/json_object.h"
#include "core/money.h"
#include "l10n/areas/support.h"

namespace tamvio::features::support {

namespace {

// Catches only the JSON library's exceptions; anything else reaches the caller. With the empty
// object, a payment is titled as money in and an invoice as a bill, both without an amount.
core::JsonObject payloadOf(const data::local::SyncRejection& rejection) {
  try {
    return core::jsonObjectText(rejection.payload);
  } catch (const nlohmann::json::exception&) {
    return core::JsonObject::object();  // a damaged payload names nothing
  }
}

// A missing key and a value that is not a string both give "", so callers can compare the result
// without a check of their own.
std::string textAt(const core::JsonObject& payload, std::string_view key) {
  const auto* value = core::jsonMember(payload, key);
  // The null test has to come first, and is_string() before get(), which throws on another type.
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// " ₹1,250.00" when the key holds whole paise, else nothing.
std::string amountAt(const core::JsonObject& payload, std::string_view key) {
  const auto* value = core::jsonMember(payload, key);
  // The integer test matters because get<std::int64_t>() would silently cut the fraction off a
  // decimal number.
  if (value == nullptr || !core::isInteger(*value)) return {};
  // The space belongs to the amount, so callers can append the result as it is and no trailing
  // blank is left when there is none.
  return " " + core::Money(value->get<std::int64_t>()).format();
}

// The words for each kind of change the store applies; a kind this version
// does not know is named as the server sent it.
std::string kindOf(const l10n::SupportTexts& texts, const std::string& entity) {
  using Text = const std::string& (l10n::SupportTexts::*)() const noexcept;
  // Holds member pointers, not texts: the table is built once, on the first call, yet serves a
  // catalogue of any language. "payment" and "invoice" are absent because rejectionTitle handles
  // them before it calls here.
  static const std::map<std::string, Text, std::less<>> kinds{
      {"attendance", &l10n::SupportTexts::changeKindAttendance},
      {"batch", &l10n::SupportTexts::changeKindBatch},
      {"business", &l10n::SupportTexts::changeKindBusiness},
      {"container_return", &l10n::SupportTexts::changeKindContainerReturn},
      {"expense", &l10n::SupportTexts::changeKindExpense},
      {"firm", &l10n::SupportTexts::changeKindFirm},
      {"godown", &l10n::SupportTexts::changeKindGodown},
      {"goods_in", &l10n::SupportTexts::changeKindGoodsIn},
      {"goods_out", &l10n::SupportTexts::changeKindGoodsOut},
      {"gst_filing", &l10n::SupportTexts::changeKindGstFiling},
      {"invoice_series", &l10n::SupportTexts::changeKindInvoiceSeries},
      {"item", &l10n::SupportTexts::changeKindItem},
      {"item_price", &l10n::SupportTexts::changeKindItemPrice},
      {"money_account", &l10n::SupportTexts::changeKindMoneyAccount},
      {"money_movement", &l10n::SupportTexts::changeKindMoneyMovement},
      {"party", &l10n::SupportTexts::changeKindParty},
      {"party_price", &l10n::SupportTexts::changeKindPartyPrice},
      {"price_list", &l10n::SupportTexts::changeKindPriceList},
      {"price_list_price", &l10n::SupportTexts::changeKindPriceListPrice},
      {"repeat_bill", &l10n::SupportTexts::changeKindRepeatBill},
      {"service_reminder", &l10n::SupportTexts::changeKindServiceReminder},
      {"staff", &l10n::SupportTexts::changeKindStaff},
      {"staff_payment", &l10n::SupportTexts::changeKindStaffPayment},
      {"stock_adjustment", &l10n::SupportTexts::changeKindStockAdjustment},
      {"stock_transfer", &l10n::SupportTexts::changeKindStockTransfer},
      {"tax_component", &l10n::SupportTexts::changeKindTaxComponent},
      {"tax_rate", &l10n::SupportTexts::changeKindTaxRate},
      {"tds_tcs_rate", &l10n::SupportTexts::changeKindTdsTcsRate},
  };
  if (const auto found = kinds.find(entity); found != kinds.end()) return (texts.*found->second)();
  std::string named = entity;
  // For example, an unlisted "loyalty_card" becomes "loyalty card", untranslated.
  std::replace(named.begin(), named.end(), '_', ' ');
  return named;
}

}  // namespace

// Codes are matched whole and case-sensitively; any other code, even an empty one, is handed to
// reasonOther as received.
std::string rejectionReason(const l10n::SupportTexts& texts, std::string_view reason) {
  if (reason == "forbidden") return texts.reasonForbidden();
  if (reason == "over_returned") return texts.reasonOverReturned();
  if (reason == "period_closed") return texts.reasonPeriodClosed();
  if (reason == "invalid_payload" || reason == "invalid_data" || reason == "totals_mismatch") {
    return texts.reasonInvalid();
  }
  if (reason == "number_out_of_sequence") return texts.reasonNumber();
  return texts.reasonOther(reason);
}

std::string rejectionTitle(const l10n::SupportTexts& texts, const data::local::SyncRejection& rejection) {
  const core::JsonObject payload = payloadOf(rejection);
  if (rejection.entity == "payment") {
    // Only an exact "out" counts as money out; a missing or different direction reads as money in.
    // With "out" and 125000 paise the title is the moneyOut text followed by " ₹1,250.00".
    const std::string& kind = textAt(payload, "direction") == "out" ? texts.moneyOut() : texts.moneyIn();
    return kind + amountAt(payload, "amount_paise");
  }
  if (rejection.entity == "invoice") {
    const std::string type = textAt(payload, "type");
    // Every type but the two notes, a missing one included, is titled as a bill.
    const std::string& kind = type == "credit_note"  ? texts.customerReturn()
                              : type == "debit_note" ? texts.returnToSupplier()
                                                     : texts.bill();
    return kind + amountAt(payload, "total_paise");
  }
  // The kind goes in as an argument, so each language can place it in its own sentence; no amount
  // is shown here.
  return texts.changeOther(kindOf(texts, rejection.entity));
}

}  // namespace tamvio::features::support
