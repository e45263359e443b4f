/*
 * Turns stored business, sync and refusal values into the short texts and rows of the settings
 * page, and a payment terms choice into the columns to save. The functions keep no state between
 * calls, so a result follows from the arguments and the language's texts. The payment functions
 * share one rule: -1 stands for no stored term.
 */
#include "features/settings/settings_tiles.h"

#include "features/common/support/rejection_texts.h"
#include "l10n/areas/settings.h"

namespace tamvio::features::settings {
std::string businessSummary(const l10n::SettingsTexts& t, std::string_view gstMode,
                            const std::optional<std::string>& gstin, const std::optional<std::string>& upiId) {
  std::string summary;
  if (gstMode == "regular") {
    // A null and an empty GSTIN read the same, as not added.
    summary = gstin && !gstin->empty() ? "GSTIN " + *gstin : t.gstinNotAdded();
  } else {
    summary = t.noGst();
  }
  if (upiId) summary += " · UPI " + *upiId;
  return summary;
}

std::string syncSummary(const l10n::SettingsTexts& t, std::int64_t pending,
                        const std::optional<std::string>& lastSyncTime) {
  std::string summary = pending < 1 ? t.synced() : t.pendingChanges(pending);
  if (lastSyncTime) summary += " · " + t.lastSynced(*lastSyncTime);
  return summary;
}

std::string paymentTermText(const l10n::SettingsTexts& t, int days) {
  return days < 0 ? t.paymentTermsOff() : t.daysCount(days);
}

int currentPaymentTerm(const std::optional<std::int64_t>& stored) {
  return stored ? static_cast<int>(*stored) : -1;
}

std::optional<core::JsonObject> paymentTermsChange(const std::optional<std::int64_t>& stored, int chosen) {
  if (chosen == currentPaymentTerm(stored)) return std::nullopt;
  core::JsonObject columns = core::JsonObject::object();
  // Choosing no due dates saves an explicit null rather than leaving the key out: stored 30 and
  // chosen -1 gives payment_terms_days null, while stored 30 and chosen 30 has already returned
  // nullopt above.
  columns["payment_terms_days"] = chosen < 0 ? core::JsonObject(nullptr) : core::JsonObject(chosen);
  return columns;
}

int languageIndex(std::string_view locale) {
  for (int i = 0; i < int(std::size(kLanguages)); ++i) {
    if (locale == kLanguages[i].code) return i;
  }
  // The fallback is a position, not a code, so English has to stay first in kLanguages.
  return 0;
}

std::vector<RefusedRow> refusedRows(const l10n::SettingsTexts& texts,
                                    const std::vector<data::local::SyncRejection>& rejections) {
  std::vector<RefusedRow> rows;
  rows.reserve(rejections.size());
  for (const auto& rejection : rejections) {
    rows.push_back({rejection.opId, rejection.entity + " · " + rejection.opType,
                    support::rejectionReason(texts, rejection.reason)});
  }
  return rows;
}

}  // namespace tamvio::features::settings
