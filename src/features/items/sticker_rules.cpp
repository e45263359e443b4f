/*
 * Holds the rules behind the stickers without any widgets: reading sizes, settling a stored
 * choice, counting labels from stock, and finding products whose code is missing or too thin.
 * stickerDialogState() combines these for the dialog, while LabelCounts keeps a number of labels
 * per product id. Stock is counted in thousandths of a unit, and a barcode of blanks counts as
 * none throughout.
 */
#include "features/items/sticker_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"
#include "data/labels/sticker_pdf.h"
#include "print/barcode.h"

namespace tamvio::features::items {

using data::labels::StickerLayout;

// The width and height matter only for "custom"; with any other id they are ignored.
StickerLayout StickerChoice::layout() const {
  if (layoutId == "custom") return StickerLayout::custom(widthMm, heightMm);
  return StickerLayout::from(layoutId);
}

// Accepts a plain positive number with blanks around it: " 50.5 " gives 50.5, while "", "0", "-3",
// "38mm" and "38,5" give nothing. from_chars ignores the system's locale, so the decimal sign is
// the point everywhere.
std::optional<double> stickerMm(std::string_view typed) {
  const std::string text = core::trim(std::string(typed));
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, failed] = std::from_chars(text.data(), end, value);
  // Reaching the end is what rejects trailing text, as from_chars is content with the leading
  // number alone; the finite check is needed because it also reads "inf" and "nan".
  if (text.empty() || failed != std::errc() || at != end || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Each size is taken on its own, so one unreadable measure leaves its default without touching the
// other.
StickerChoice stickerChoiceFrom(std::optional<std::string> layoutId, std::optional<std::string> barcode,
                                std::optional<std::string> width, std::optional<std::string> height) {
  StickerChoice choice;
  const std::optional<double> w = width ? stickerMm(*width) : std::nullopt;
  const std::optional<double> h = height ? stickerMm(*height) : std::nullopt;
  if (w) choice.widthMm = *w;
  if (h) choice.heightMm = *h;
  // An id the program no longer knows falls back the way the layouts do.
  choice.layoutId = StickerLayout::from(layoutId.value_or(""), w, h).id;
  if (choice.layoutId == "custom") {
    // Reads both measures without a check, so it relies on the layout lookup answering "custom"
    // only when both were given.
    const StickerLayout custom = StickerLayout::custom(*w, *h);
    choice.widthMm = custom.widthMm;
    choice.heightMm = custom.heightMm;
  }
  choice.size = data::labels::barcodeSizeFrom(barcode ? std::optional<std::string_view>(*barcode) : std::nullopt);
  return choice;
}

// Rounds up, so a part of a unit gets its own label: 2500 gives 3499 / 1000 = 3, 1000 gives 1 and
// 1 gives 1. Zero or negative stock gives none.
int labelsForStock(std::int64_t stockMilli) {
  if (stockMilli <= 0) return 0;
  return static_cast<int>((stockMilli + 999) / 1000);
}

int stickersOf(const data::repositories::ItemStock& row, bool asInStock) {
  // A product whose stock is not tracked has no number to go by and gets one sticker even when
  // printing as in stock.
  if (!asInStock || !row.item.trackStock) return 1;
  return labelsForStock(row.stockMilli);
}

data::labels::Sticker stickerOf(const data::repositories::ItemStock& row, bool withMrp) {
  data::labels::Sticker sticker{.name = row.item.name, .pricePaise = row.item.salePricePaise};
  // The code is trimmed before use; one made of blanks leaves the sticker without a barcode, the
  // same test as in withoutBarcode().
  if (row.item.barcode && !core::trim(*row.item.barcode).empty()) sticker.barcode = core::trim(*row.item.barcode);
  if (withMrp && row.item.mrpPaise) sticker.mrpPaise = *row.item.mrpPaise;
  return sticker;
}

std::vector<std::string> withoutBarcode(const std::vector<data::repositories::ItemStock>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) {
    if (!row.item.barcode || core::trim(*row.item.barcode).empty()) ids.push_back(row.item.id);
  }
  return ids;
}

// Only products with a code are looked at. The usual way asks for all of them in one call; the
// fallback is for a code that cannot be drawn, whose exception would otherwise lose the count for
// the rest.
int thinBarProducts(const std::vector<data::repositories::ItemStock>& rows, const StickerChoice& choice) {
  std::vector<data::labels::Sticker> coded;
  for (const auto& row : rows) {
    data::labels::Sticker sticker = stickerOf(row, false);
    if (sticker.barcode) coded.push_back(std::move(sticker));
  }
  if (coded.empty()) return 0;
  const data::labels::StickerLayout layout = choice.layout();
  try {
    return static_cast<int>(data::labels::StickerPdf::thinBars(coded, choice.size, layout).size());
  } catch (const ::tamvio::print::BarcodeError&) {
    // One code cannot be drawn at all: count each code alone.
    int thin = 0;
    for (const auto& one : coded) {
      try {
        thin += static_cast<int>(data::labels::StickerPdf::thinBars({one}, choice.size, layout).size());
      } catch (const ::tamvio::print::BarcodeError&) {
        // A code that cannot be drawn counts as thin too: with one good, one thin and one
        // undrawable code the result is 2.
        ++thin;
      }
    }
    return thin;
  }
}

// set() removes entries below 1, so a product is ticked exactly when it has an entry.
bool LabelCounts::ticked(const std::string& id) const { return count(id) > 0; }

int LabelCounts::count(const std::string& id) const {
  for (const auto& [at, n] : counts_) {
    if (at == id) return n;
  }
  return 0;
}

// Unticking drops the number, so ticking again starts at 1 and not at the earlier count.
void LabelCounts::toggle(const std::string& id) { set(id, ticked(id) ? 0 : 1); }

// Keeps one entry per id and no count below 1; a zero or negative count removes the entry, and
// does nothing if there is none.
void LabelCounts::set(const std::string& id, int count) {
  const auto found = std::find_if(counts_.begin(), counts_.end(), [&id](const auto& entry) { return entry.first == id; });
  if (count < 1) {
    if (found != counts_.end()) counts_.erase(found);
  } else if (found != counts_.end()) {
    found->second = count;
  } else {
    counts_.emplace_back(id, count);
  }
}

// Sums over the given rows, so a ticked product that is not among them is left out.
int LabelCounts::total(const std::vector<data::repositories::ItemStock>& rows) const {
  int sum = 0;
  for (const auto& row : rows) sum += count(row.item.id);
  return sum;
}

std::vector<data::labels::Sticker> LabelCounts::stickers(const std::vector<data::repositories::ItemStock>& rows,
                                                         bool withMrp) const {
  return stickersFor(rows, withMrp, [this](const data::repositories::ItemStock& row) { return count(row.item.id); });
}

// Unlike stickersOf(), gives no value when stock is untracked or used up, so the caller can tell
// "nothing to suggest" from a real count.
std::optional<int> labelsFromStock(const data::repositories::ItemStock& row) {
  if (!row.item.trackStock || row.stockMilli <= 0) return std::nullopt;
  return labelsForStock(row.stockMilli);
}

StickerDialogState stickerDialogState(const std::vector<data::repositories::ItemStock>& rows,
                                      const StickerChoice& choice, bool asInStock, bool mayEditItems) {
  StickerDialogState state;
  // Counted even when the user may not edit products; only the offer to make codes depends on that
  // right.
  state.withoutCode = static_cast<int>(withoutBarcode(rows).size());
  state.offerMakeCodes = mayEditItems && state.withoutCode > 0;
  // With stocks of 2500 and 0 and one untracked product, as in stock adds 3 + 0 + 1 = 4; one each
  // would give 3.
  for (const auto& row : rows) state.stickers += stickersOf(row, asInStock);
  const data::labels::StickerLayout layout = choice.layout();
  state.custom = choice.layoutId == "custom";
  state.sheet = layout.sheet();
  state.perPage = layout.perPage();
  return state;
}

}  // namespace tamvio::features::items
