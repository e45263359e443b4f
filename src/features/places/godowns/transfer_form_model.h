#pragma once
// The new-transfer form without its widgets: the two places, the lines being
// typed, the product suggestions and what a save sends. The places always
// hold what the two choosers show: a place the chooser cannot show (a godown
// switched off, one of another firm than the source) is reset to what it
// shows, so no transfer goes where the form does not say.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/godowns_table.h"
#include "data/local/tables/items_table.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/masters_input.h"

namespace tamvio::features::godowns {

struct TransferLine {
  data::local::Item item;
  std::string quantity = "1";  // as typed
  std::optional<std::string> batchId{};
  std::vector<std::string> serials{};
};

// A line as its card shows it; `at` is its place in the form, which also
// names the card's widgets.
struct ShownLine {
  std::size_t at = 0;
  std::string name{};
  std::optional<std::string> detail{};  // the serial numbers, under a batch or serial line
  std::string quantity{};
  bool quantityFixed = false;  // counted by its serial numbers, not typed
  std::string unit{};

  friend bool operator==(const ShownLine&, const ShownLine&) = default;
};

std::vector<ShownLine> shownLines(const std::vector<TransferLine>& lines);

class TransferForm {
public:
  explicit TransferForm(std::string today) : date(std::move(today)) {}

  std::optional<std::string> from;  // none: the main godown
  std::optional<std::string> to;
  std::vector<TransferLine> lines;
  std::string note;
  std::string date;  // yyyy-MM-dd
  bool saving = false;

  // At most once, at the first call with a non-empty active list: from the
  // counter godown (as `counterGodown` gives it, none for the main godown);
  // then the main godown as destination for a godown source, else the first
  // active godown. False when nothing was applied now.
  bool applyDefaults(const std::vector<data::local::Godown>& active,
                     const std::optional<std::string>& counterGodown);
  bool defaultsApplied() const { return defaultsApplied_; }

  // Puts both places to what their choosers show over the offered godowns
  // ("From" leaves out `to`; "To" leaves out `from` and keeps to the source
  // godown's firm); true when a place moved.
  bool settlePlaces(const std::vector<data::local::Godown>& offered);

  // The place sets and settles the other side.
  void chooseFrom(const std::optional<std::string>& place, const std::vector<data::local::Godown>& offered);
  void chooseTo(const std::optional<std::string>& place, const std::vector<data::local::Godown>& offered);

  bool samePlace() const { return from == to; }
  // "Move goods" is offered: no save running, a line, two different places.
  bool canMove() const { return !saving && !lines.empty() && !samePlace(); }

  // One input per line whose quantity reads as at least one thousandth, in
  // line order; the others are left out without a word.
  std::vector<data::repositories::TransferLineInput> inputs() const;

private:
  bool defaultsApplied_ = false;
};

// The product suggestions of the search field over the sellable items: the
// stock-tracked ones whose lower-case name contains the trimmed, lower-cased
// text or whose barcode equals it, at most `limit`, in the list's order. The
// lower-case names are worked out once per list, not per keystroke.
class TransferSuggestions {
public:
  // The list is shared, not copied: the sellable list hands on the same rows.
  void setItems(std::shared_ptr<const data::repositories::ItemStockList> items);
  // Positions in the items; none for a blank text.
  std::vector<std::size_t> find(std::string_view text, std::size_t limit = 8) const;
  const data::repositories::ItemStock& at(std::size_t position) const { return (*items_)[position]; }

private:
  std::shared_ptr<const data::repositories::ItemStockList> items_ =
      std::make_shared<const data::repositories::ItemStockList>();
  std::vector<std::string> lowerNames_;  // empty for items that keep no stock
};

}  // namespace tamvio::features::godowns
