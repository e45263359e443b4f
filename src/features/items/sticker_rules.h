#pragma once
// What the price-sticker dialog and the barcode label screen work out
// without Qt: the stickers of chosen products, the products still without a
// code, label counts from stock, and the stored layout choice.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/labels/sticker.h"
#include "data/labels/sticker_layout.h"
#include "data/repositories/item_stock.h"

namespace tamvio::features::items {

// The preference keys the label screens keep this computer's choice under.
inline constexpr std::string_view kStickerSizeKey = "sticker_size";
inline constexpr std::string_view kStickerBarcodeKey = "sticker_barcode";
inline constexpr std::string_view kStickerWidthKey = "sticker_w";
inline constexpr std::string_view kStickerHeightKey = "sticker_h";

// The layout and barcode size as chosen (or as last stored).
struct StickerChoice {
  std::string layoutId = "a4x65";  // a preset's id, or "custom"
  double widthMm = 50, heightMm = 25;  // of "custom"
  data::labels::BarcodeSize size = data::labels::BarcodeSize::medium;
  int start = 1;  // the first free label of a sheet

  data::labels::StickerLayout layout() const;
};

// The stored texts, any of them missing; a size that does not read as a
// number keeps the default.
StickerChoice stickerChoiceFrom(std::optional<std::string> layoutId, std::optional<std::string> barcode,
                                std::optional<std::string> width, std::optional<std::string> height);
// A typed size in millimetres ("38.1"); none for anything but a positive number.
std::optional<double> stickerMm(std::string_view typed);

// Whole labels for a stock in thousandths, rounded up; 0 for none or less.
int labelsForStock(std::int64_t stockMilli);

// How many stickers each product gets: one, or as many as it has in stock
// (none while it has none; a product not kept in stock gets one).
int stickersOf(const data::repositories::ItemStock& row, bool asInStock);

// The stickers, product by product in the given order, `count(row)` each.
// The MRP prints only when the business shows MRPs on stickers and the
// product has one.
template <typename Count>
std::vector<data::labels::Sticker> stickersFor(const std::vector<data::repositories::ItemStock>& rows, bool withMrp,
                                               Count count);
data::labels::Sticker stickerOf(const data::repositories::ItemStock& row, bool withMrp);

// The ids of the products with a blank code, in order.
std::vector<std::string> withoutBarcode(const std::vector<data::repositories::ItemStock>& rows);

// How many of the products' codes would print with bars too thin to scan in
// the chosen layout and size; a code no symbology can carry counts too.
int thinBarProducts(const std::vector<data::repositories::ItemStock>& rows, const StickerChoice& choice);

// What the sticker dialog shows for its products and choices.
struct StickerDialogState {
  int withoutCode = 0;          // products with no code yet
  bool offerMakeCodes = false;  // some have none and the user may edit products
  int stickers = 0;             // how many would print
  bool custom = false;          // the size fields show
  bool sheet = false;           // the first-label field shows
  int perPage = 1;
};
StickerDialogState stickerDialogState(const std::vector<data::repositories::ItemStock>& rows,
                                      const StickerChoice& choice, bool asInStock, bool mayEditItems);

// The label counts of the barcode screen, by product id: a ticked product
// has a count (1 when ticked), an unticked one none. Counts survive searches.
class LabelCounts {
public:
  bool ticked(const std::string& id) const;
  int count(const std::string& id) const;  // 0 when not ticked
  void toggle(const std::string& id);
  // Below 1 unticks the product.
  void set(const std::string& id, int count);
  // The total over the given rows (the ones that can print).
  int total(const std::vector<data::repositories::ItemStock>& rows) const;
  // The ticked rows of `rows` with their counts, in the rows' order.
  std::vector<data::labels::Sticker> stickers(const std::vector<data::repositories::ItemStock>& rows,
                                              bool withMrp) const;

private:
  std::vector<std::pair<std::string, int>> counts_;  // in the order ticked
};

// The "Stock n" fill of a product: its stock in whole labels, rounded up;
// none for a product not kept in stock or with nothing in stock.
std::optional<int> labelsFromStock(const data::repositories::ItemStock& row);

template <typename Count>
std::vector<data::labels::Sticker> stickersFor(const std::vector<data::repositories::ItemStock>& rows, bool withMrp,
                                               Count count) {
  std::vector<data::labels::Sticker> out;
  for (const auto& row : rows) {
    const int n = count(row);
    if (n <= 0) continue;
    const data::labels::Sticker one = stickerOf(row, withMrp);
    out.insert(out.end(), static_cast<std::size_t>(n), one);
  }
  return out;
}

}  // namespace tamvio::features::items
