/*
 * Small helpers for building reports: labels for stored codes, and whole-number results worked out
 * through double. A code that is not recognised gets a default label instead of an error, so a row
 * always has some text. The percentages and values share one rounding, roundHalfAway().
 */
#include <cmath>

#include "features/reports/builder_support_internal.h"
#include "domain/documents/document_kind.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

std::string modeName(const ReportsTexts& texts, std::string_view mode) {
  if (mode == "upi") return texts.upi();
  if (mode == "bank") return texts.accountKindBank();
  return texts.accountKindCash();
}

std::string billKindLabel(const ReportsTexts& texts, std::string_view type) {
  using enum domain::documents::DocumentKind;
  // A type that is not found is labelled as a sale.
  switch (domain::documents::findDocumentKind(type).value_or(sale)) {
    case purchase: return texts.purchaseBill();
    case creditNote: return texts.customerReturn();
    case debitNote: return texts.returnToSupplier();
    default: return texts.kindSale();
  }
}

std::string accountLabel(const ReportsTexts& texts, const data::repositories::MoneyAccountBalance& account) {
  // The account's own name wins; an empty one counts as none, and the kind decides instead. An
  // account named Shop with last digits 1234 reads Shop ••1234.
  std::string label = account.name && !account.name->empty() ? *account.name
                      : account.kind == "cash"                ? texts.cashInHand()
                                                              : texts.bankUpi();
  if (account.last4 && !account.last4->empty()) label += " \u2022\u2022" + *account.last4;
  return label;
}

std::string labelled(std::string_view label, std::string_view part) {
  return std::string(label) + ": " + std::string(part);
}

std::string bracketed(std::string_view label, std::string_view part) {
  return std::string(label) + " (" + std::string(part) + ")";
}

// 2.5 becomes 3 and -2.5 becomes -3, so a return rounds to the same size as the sale it mirrors.
std::int64_t roundHalfAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

// Hundredths of a percent: 1 of 3 gives 3333, which is 33.33%. There is no share of a zero whole,
// so the result is none.
std::optional<std::int64_t> percentBp(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return std::nullopt;
  return roundHalfAway(static_cast<double>(part) * 10000.0 / static_cast<double>(whole));
}

// The quantity is in thousandths, hence the division: 1500 at 250 paise each is 375 paise.
std::int64_t valueOf(std::int64_t qtyMilli, std::int64_t unitCostPaise) {
  return roundHalfAway(static_cast<double>(qtyMilli) * static_cast<double>(unitCostPaise) / 1000.0);
}

}  // namespace tamvio::features::reports::builders

namespace tamvio::features::reports {

std::string expenseCategoryLabel(const l10n::ReportsTexts& texts, std::string_view category) {
  if (category == "rent") return texts.catRent();
  if (category == "electricity") return texts.catElectricity();
  if (category == "transport") return texts.catTransport();
  if (category == "repairs") return texts.catRepairs();
  if (category == "phone_internet") return texts.catPhoneInternet();
  if (category == "shop_supplies") return texts.catShopSupplies();
  if (category == "tea_snacks") return texts.catTeaSnacks();
  return texts.posOther();
}

}  // namespace tamvio::features::reports
