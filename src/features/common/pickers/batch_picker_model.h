#pragma once
// What the batch picker shows of each batch, the texts other screens show
// for a batch, and the checks of the new-batch form. No Qt: the dialog only
// draws this. Dates are "yyyy-MM-dd" texts; today is the business date.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/batches/batch_stock.h"

namespace tamvio::l10n {
class CommonPickersTexts;
}

namespace tamvio::features::pickers {

// The item whose batch is picked: what of it the picker uses.
struct BatchItem {
  std::string id;
  std::string name;
  std::string unit;  // the stock unit, shown after the stock
};

struct BatchWarning {
  std::string text;
  bool expired = false;
};

// "Expired MM/YY" for an expiry before today; "Expires MM/YY" for one from
// today to today plus the warning days; none otherwise and without an expiry.
std::optional<BatchWarning> batchWarning(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch,
                                         std::int64_t warningDays, std::string_view today);

// "Batch <number>", and " · Exp MM/YY" when the batch has an expiry.
std::string batchText(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch);

// "<stock> <unit> in stock", and " · " and the warning when there is one.
std::string batchStockLine(const l10n::CommonPickersTexts& texts, const domain::batches::BatchStock& batch,
                           std::string_view unit, const std::optional<BatchWarning>& warning);

// What the picker's tile of a batch shows: its texts, its icon in the
// warning's tone, and whether it is the batch shown as chosen.
struct BatchTile {
  std::string id;
  std::string title;
  std::string stockLine;
  std::string glyph;
  std::string tone;  // "muted", "warning" or "error"
  bool selected = false;

  friend bool operator==(const BatchTile&, const BatchTile&) = default;
};

// A tile for each batch, in the list's order.
std::vector<BatchTile> batchTiles(const l10n::CommonPickersTexts& texts,
                                  const std::vector<domain::batches::BatchStock>& batches, const BatchItem& item,
                                  const std::optional<std::string>& current, std::int64_t warningDays,
                                  std::string_view today);

// The new-batch form as typed: each field's message when it is refused, else
// the trimmed number and the expiry (the month's last day; none when blank).
struct NewBatchForm {
  std::optional<std::string> numberError;
  std::optional<std::string> expiryError;
  std::string number;
  std::optional<std::string> expiryOn;
  bool valid() const { return !numberError && !expiryError; }
};
NewBatchForm checkNewBatch(const l10n::CommonPickersTexts& texts, std::string_view number, std::string_view expiry);

}  // namespace tamvio::features::pickers
