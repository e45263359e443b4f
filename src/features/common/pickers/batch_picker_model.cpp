/*
 * Turns batches into the texts, icons and tones that the picker draws, and checks a typed new
 * batch. The tile builder works out each batch's warning once and uses it for the stock line, the
 * icon and the tone, so the three agree. Everything is computed from the arguments, with today
 * passed in, so no clock or state is read here.
 */
#include "features/common/pickers/batch_picker_model.h"

#include "l10n/areas/common_pickers.h"
#include "display/form_checks.h"
#include "core/quantity.h"
#include "core/text.h"
#include "domain/batches/batch_rules.h"

namespace tamvio::features::pickers {

using domain::batches::BatchRules;

std::optional<BatchWarning> batchWarning(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch,
                                         std::int64_t warningDays, std::string_view today) {
  if (!batch.expiryOn) return std::nullopt;
  const std::string month = BatchRules::monthYear(*batch.expiryOn);
  // Expired is tested first, so a batch past its date never reads as merely expiring. With 30
  // warning days, an expiry of 2030-03-31 is "expiring" on 2030-03-10 and "expired" on 2030-04-01.
  if (BatchRules::expired(batch.expiryOn, today)) return BatchWarning{texts.batchExpired(month), true};
  if (BatchRules::expiringSoon(batch.expiryOn, today, warningDays)) return BatchWarning{texts.batchExpiring(month), false};
  return std::nullopt;
}

std::string batchText(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch) {
  std::string text = texts.batchLine(batch.number);
  if (batch.expiryOn) text += " \u00b7 " + texts.expShort(BatchRules::monthYear(*batch.expiryOn));
  return text;
}

std::string batchStockLine(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch,
                           std::string_view unit, const std::optional<BatchWarning>& warning) {
  std::string line = texts.inStock(core::Quantity::format(batch.stockMilli) + " " + std::string(unit));
  if (warning) line += " \u00b7 " + warning->text;
  return line;
}

std::vector<BatchTile> batchTiles(const l10n::CommonPickersTexts& texts,
                                  const std::vector<domain::batches::BatchStock>& batches, const BatchItem& item,
                                  const std::optional<std::string>& current, std::int64_t warningDays,
                                  std::string_view today) {
  std::vector<BatchTile> tiles;
  for (const domain::batches::BatchStock& batch : batches) {
    const auto warning = batchWarning(texts, batch, warningDays, today);
    // No warning gives the stock icon in "muted", an expiring batch the warning icon in "warning",
    // and an expired one the same icon in "error".
    tiles.push_back({batch.id, batchText(texts, batch), batchStockLine(texts, batch, item.unit, warning),
                     warning ? "warning" : "inventory_2", !warning ? "muted" : warning->expired ? "error" : "warning",
                     current == batch.id});
  }
  return tiles;
}

NewBatchForm checkNewBatch(const l10n::CommonPickersTexts& texts, std::string_view number, std::string_view expiry) {
  NewBatchForm form;
  // The trimmed number is filled in even when it is refused, so callers must ask valid() before
  // they use the form.
  form.numberError = display::requiredText(texts, number);
  form.number = core::trim(number);
  // An expiry of only spaces counts as blank and is accepted without a date; any other text that
  // gives no date is refused.
  if (!core::trim(expiry).empty()) {
    form.expiryOn = BatchRules::expiryFromMonth(expiry);
    if (!form.expiryOn) form.expiryError = texts.invalidExpiry();
  }
  return form;
}

}  // namespace tamvio::features::pickers
