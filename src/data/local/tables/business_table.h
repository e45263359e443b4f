#pragma once
// The one row that describes the business owning the database file: its
// profile, GST standing, firm and godown switches and its settings as JSON
// texts. Its `id` is the business id; the row is never deleted. A NULL JSON
// column, or a JSON text without a key, means the defaults of the settings
// value that reads it.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_BUSINESS_COLUMNS(C)                                                        \
  C(id, "id", Text, NotNull, "", None)                                                    \
  C(name, "name", Text, NotNull, "", None)                                                \
  /* printed as the shop's name; NULL: `name` is printed */                               \
  C(legalName, "legal_name", Text, Null, "", None)                                        \
  C(phone, "phone", Text, Null, "", None)                                                 \
  C(address, "address", Text, Null, "", None)                                             \
  C(pincode, "pincode", Text, Null, "", None)                                             \
  /* two-digit GST state code */                                                          \
  C(stateCode, "state_code", Text, Null, "", None)                                        \
  C(gstin, "gstin", Text, Null, "", None)                                                 \
  /* "none", "regular" or "composition" */                                                \
  C(gstMode, "gst_mode", Text, NotNull, "'none'", None)                                   \
  C(multiFirm, "multi_firm", Boolean, NotNull, "0", None)                                 \
  C(multiGodown, "multi_godown", Boolean, NotNull, "0", None)                             \
  C(upiId, "upi_id", Text, Null, "", None)                                                \
  C(billTerms, "bill_terms", Text, Null, "", None)                                        \
  /* days until a credit bill falls due; NULL: no default terms */                        \
  C(paymentTermsDays, "payment_terms_days", Integer, Null, "", None)                      \
  /* days before expiry at which a batch shows as expiring; NULL: 30 */                   \
  C(batchWarningDays, "batch_warning_days", Integer, Null, "", None)                      \
  /* JSON object of named catalogue switches */                                           \
  C(itemSettings, "item_settings", Text, Null, "", None)                                  \
  /* JSON array of custom item field slots (name, on, print) */                           \
  C(itemCustomFields, "item_custom_fields", Text, Null, "", None)                         \
  /* JSON array of the shop's own units (name, short) */                                  \
  C(customUnits, "custom_units", Text, Null, "", None)                                    \
  /* JSON array of rules (unit, stock_unit, size_milli in thousandths) */                 \
  C(unitConversions, "unit_conversions", Text, Null, "", None)                            \
  /* JSON object of the print setup */                                                    \
  C(printSettings, "print_settings", Text, Null, "", None)                                \
  C(email, "email", Text, Null, "", None)                                                 \
  C(tagline, "tagline", Text, Null, "", None)                                             \
  C(bankName, "bank_name", Text, Null, "", None)                                          \
  C(bankAccount, "bank_account", Text, Null, "", None)                                    \
  C(bankIfsc, "bank_ifsc", Text, Null, "", None)                                          \
  /* Base64 of a PNG or JPEG picture; NULL: none */                                       \
  C(logo, "logo", Text, Null, "", None)                                                   \
  C(signature, "signature", Text, Null, "", None)                                         \
  /* JSON array of extra printed details (name, value, print) */                          \
  C(moreDetails, "more_details", Text, Null, "", None)                                    \
  /* JSON object of tax switches: tds, tcs, place_of_supply, hsn */                       \
  C(taxSettings, "tax_settings", Text, Null, "", None)                                    \
  /* JSON object: prefixes, start numbers, document names, charges, switches */           \
  C(transactionSettings, "transaction_settings", Text, Null, "", None)                    \
  /* JSON object of custom bill fields, slots "1" to "6" */                               \
  C(billFields, "bill_fields", Text, Null, "", None)                                      \
  /* JSON object of the loyalty points settings */                                        \
  C(loyaltySettings, "loyalty_settings", Text, Null, "", None)                            \
  /* business date (yyyy-MM-dd) up to which the books are closed; NULL: open */           \
  C(booksClosedUntil, "books_closed_until", Text, Null, "", None)                         \
  /* newest clock stamp merged into the row */                                            \
  C(hlc, "hlc", Text, Null, "", None)                                                     \
  /* JSON object: payload key -> clock stamp of its last write */                         \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(BusinessData, BusinessCompanion, "business", "id", true, TAMVIO_BUSINESS_COLUMNS)

// The columns that its users replace in a copy of the business row (a firm's
// particulars standing in for the business's on a bill, a sample UPI id).
// `name` and `gstMode` keep the row's value when not given; every other one
// is absent (kept), present (replaced) or present null (cleared).
struct BusinessChanges {
  std::optional<std::string> name{};
  std::optional<std::string> gstMode{};
  sql::Value<std::optional<std::string>> legalName{};
  sql::Value<std::optional<std::string>> phone{};
  sql::Value<std::optional<std::string>> address{};
  sql::Value<std::optional<std::string>> pincode{};
  sql::Value<std::optional<std::string>> stateCode{};
  sql::Value<std::optional<std::string>> gstin{};
  sql::Value<std::optional<std::string>> upiId{};
  sql::Value<std::optional<std::string>> email{};
  sql::Value<std::optional<std::string>> moreDetails{};
};

// A copy of `row` with the given columns replaced; every other column copied.
inline BusinessData copyWith(BusinessData row, const BusinessChanges& changes) {
  if (changes.name) row.name = *changes.name;
  if (changes.gstMode) row.gstMode = *changes.gstMode;
  const auto replace = [](std::optional<std::string>& field, const sql::Value<std::optional<std::string>>& change) {
    if (change.present()) field = change.value();
  };
  replace(row.legalName, changes.legalName);
  replace(row.phone, changes.phone);
  replace(row.address, changes.address);
  replace(row.pincode, changes.pincode);
  replace(row.stateCode, changes.stateCode);
  replace(row.gstin, changes.gstin);
  replace(row.upiId, changes.upiId);
  replace(row.email, changes.email);
  replace(row.moreDetails, changes.moreDetails);
  return row;
}

}  // namespace tamvio::data::local
