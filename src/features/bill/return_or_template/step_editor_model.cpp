/*
 * Holds what the user has entered on a step-style bill and turns it into document lines and a save
 * verdict. Entries sit in maps keyed by item id, and for size, price, discount and details a
 * missing key means the product's own default from ProductLine. A tap first asks tapNeedsBatch and
 * tapNeedsSerials, then ends in finishTap; the line dialog starts from dialogSetup and comes back
 * through applyLine. The lines method joins these entries with the product list and appends the
 * extra lines, while checkForSave reads the same state to stop or warn.
 */
#include "features/bill/return_or_template/step_editor_model.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/text.h"
#include "data/repositories/product_line.h"
#include "domain/batches/batch_rules.h"
#include "domain/units/unit_conversion.h"
#include "features/bill/rules/product_entry.h"
#include "features/common/pickers/serial_picker_model.h"
#include "l10n/areas/bill_return_or_template.h"

namespace tamvio::features::stepeditor {
namespace {

using data::repositories::ProductLine;
using domain::units::UnitConversion;

// Returns a pointer so that "no entry" differs from an entry holding an empty optional: a stored
// empty discount means none was wanted, while null falls back to the product's default. The
// pointer refers into the map and dies when that entry is erased.
template <typename Map>
auto foundIn(const Map& map, const std::string& key) -> const typename Map::mapped_type* {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// Any text other than "repeat" gives a credit note.
StepMode stepModeOf(std::string_view mode) { return mode == "repeat" ? StepMode::repeat : StepMode::creditNote; }

// customerChosen_ reads partyId_, because the parameter has already been moved from; partyId_ must
// therefore be declared before it in the class.
StepEditor::StepEditor(StepMode mode, std::optional<std::string> party)
    : mode_(mode), partyId_(std::move(party)), customerChosen_(partyId_.has_value()) {}

bool StepEditor::serialLine(const data::local::Item& item) const {
  return item.trackSerials && item.trackStock && incoming();
}

// Choosing no party still counts as a choice, which keeps "decided to have none" apart from "not
// asked yet".
void StepEditor::choose(std::optional<std::string> party) {
  partyId_ = std::move(party);
  customerChosen_ = true;
}

std::int64_t StepEditor::qty(const std::string& itemId) const {
  const std::int64_t* found = foundIn(qty_, itemId);
  return found == nullptr ? 0 : *found;
}

std::int64_t StepEditor::size(const data::local::Item& item) const {
  const std::int64_t* found = foundIn(sizes_, item.id);
  return found == nullptr ? ProductLine::defaultSize(item) : *found;
}

std::int64_t StepEditor::defaultPrice(const data::local::Item& item, std::int64_t quantity,
                                      std::int64_t sizeMilli) const {
  return ProductLine::salePrice(item, quantity, sizeMilli);
}

// An item without a quantity entry is priced as one unit (1000), since the sale price can depend
// on the quantity.
std::int64_t StepEditor::priceOf(const data::local::Item& item) const {
  if (const std::int64_t* found = foundIn(prices_, item.id)) return *found;
  const std::int64_t* quantity = foundIn(qty_, item.id);
  return defaultPrice(item, quantity == nullptr ? 1000 : *quantity, size(item));
}

std::optional<LineDiscount> StepEditor::discountOf(const data::local::Item& item) const {
  if (const auto* found = foundIn(discounts_, item.id)) return *found;
  return ProductLine::discount(item, qty(item.id), size(item));
}

std::optional<core::JsonObject> StepEditor::detailsOf(const data::local::Item& item,
                                                      const domain::products::ProductSettings& settings) const {
  if (const auto* found = foundIn(details_, item.id)) return *found;
  return ProductLine::details(item, settings, size(item));
}

// A chosen batch that is no longer in the list gives nothing rather than another batch, so
// checkForSave can stop an incoming document on it. Only a repeat template without a choice gets
// one picked by BatchRules.
std::optional<domain::batches::BatchStock> StepEditor::batchOf(
    const data::local::Item& item, const std::vector<domain::batches::BatchStock>& batches) const {
  if (!item.trackBatches) return std::nullopt;
  if (const std::string* chosen = foundIn(batchIds_, item.id)) {
    const auto found = std::find_if(batches.begin(), batches.end(), [&](const auto& batch) { return batch.id == *chosen; });
    if (found == batches.end()) return std::nullopt;
    return *found;
  }
  if (repeat()) return domain::batches::BatchRules::pick(batches);
  return std::nullopt;
}

// Returns a reference into the map, or to a shared empty list, so callers that keep the numbers
// must copy them.
const std::vector<std::string>& StepEditor::serials(const std::string& itemId) const {
  static const std::vector<std::string> none;
  const auto* found = foundIn(serials_, itemId);
  return found == nullptr ? none : *found;
}

// Stops at zero: 500 with a delta of -1000 gives 0. The entry stays in the map, so having a key
// does not mean the item is on the bill.
void StepEditor::bump(const std::string& itemId, std::int64_t delta) {
  qty_[itemId] = std::max<std::int64_t>(core::IntMath::add(qty(itemId), delta), 0);
}

// Turns a count of single pieces into a quantity of the sold unit, both scaled by 1000. With a
// unit size of 12000, 24 pieces give 24,000,000 / 12000 = 2000, two units; 25 pieces leave a
// remainder of 4000 and give nothing. The product is a BigInt so that a large count cannot
// overflow before the division.
std::optional<std::int64_t> StepEditor::qtyFor(const data::local::Item& item, std::int64_t count) const {
  const std::int64_t unit = size(item);
  if (unit < 1) return std::nullopt;
  const core::BigInt wanted = core::IntMath::product(count, 1'000'000);
  if (wanted % unit != 0) return std::nullopt;
  return core::IntMath::checked(wanted / unit);
}

// The division drops a part piece, so checkForSave tests the remainder separately.
std::int64_t StepEditor::pieces(const data::local::Item& item, std::int64_t quantity) const {
  return UnitConversion::stockQty(quantity, size(item)) / 1000;
}

bool StepEditor::tapNeedsBatch(const data::local::Item& item) const {
  return incoming() && item.trackBatches && !batchIds_.contains(item.id);
}

bool StepEditor::tapNeedsSerials(const data::local::Item& item) const {
  return serialLine(item) && qty(item.id) == 0;
}

// On a line already on the bill the quantity follows the serial count, or stays as it was if the
// count doesn't fit the unit. With a quantity of 0 only the numbers are stored, and finishTap sets
// the quantity.
void StepEditor::takeSerials(const data::local::Item& item, std::vector<std::string> numbers) {
  const std::int64_t before = qty(item.id);
  const bool any = !numbers.empty();
  const std::int64_t count = std::int64_t(numbers.size());
  serials_[item.id] = std::move(numbers);
  if (any && before > 0) qty_[item.id] = qtyFor(item, count).value_or(before);
}

// Returns true only when one unit was added. Serials whose count doesn't fit the unit also end
// there: 5 numbers for a unit of 12000 add one unit, which checkForSave then stops as 12 pieces
// against 5 numbers.
bool StepEditor::finishTap(const data::local::Item& item, const std::optional<std::vector<std::string>>& tapSerials) {
  if (tapSerials && !tapSerials->empty()) {
    if (const auto quantity = qtyFor(item, std::int64_t(tapSerials->size()))) {
      qty_[item.id] = *quantity;
      return false;
    }
  }
  bump(item.id, 1000);
  return true;
}

LineDialogSetup StepEditor::dialogSetup(const ItemStock& product, const domain::products::ProductSettings& settings,
                                        bool mayUpdateProduct) const {
  const data::local::Item& item = product.item;
  LineDialogSetup setup;
  setup.itemName = item.name;
  for (const auto& [name, unitSize] : ProductLine::units(item)) setup.units.emplace_back(name, unitSize);
  setup.quantity = qty(item.id);
  setup.price = priceOf(item);
  setup.discount = discountOf(item);
  setup.size = size(item);
  setup.details = detailsOf(item, settings);
  // Captures the item by value, so the dialog can reprice for another quantity or size after the
  // product reference is gone.
  setup.defaultPrice = [item](std::int64_t quantity, std::int64_t sizeMilli) {
    return ProductLine::salePrice(item, quantity, sizeMilli);
  };
  setup.mayUpdateProduct = mayUpdateProduct;
  setup.updateProduct = setsPrice(item.id);
  return setup;
}

void StepEditor::applyLine(const data::local::Item& item, const LineOutcome& outcome) {
  const auto* edit = std::get_if<LineEdit>(&outcome);
  if (edit == nullptr) {
    qty_[item.id] = 0;  // the other entries apply again when it is added once more
    return;
  }
  qty_[item.id] = edit->quantity;
  if (edit->size == ProductLine::defaultSize(item)) {
    sizes_.erase(item.id);
  } else {
    sizes_[item.id] = edit->size;
  }
  if (edit->updateProduct) {
    setPrice_.insert(item.id);
  } else {
    setPrice_.erase(item.id);
  }
  // Price and discount are stored only where they differ from the default at the new quantity and
  // size. An untouched price thus keeps following the product when the quantity changes later,
  // while a typed one stays fixed.
  if (edit->price != defaultPrice(item, edit->quantity, edit->size)) {
    prices_[item.id] = edit->price;
  } else {
    prices_.erase(item.id);
  }
  if (edit->discount == ProductLine::discount(item, edit->quantity, edit->size)) {
    discounts_.erase(item.id);
  } else {
    discounts_[item.id] = edit->discount;
  }
  // Kept even when equal to the default, so details stop following the product once the dialog is
  // applied.
  details_[item.id] = edit->details;
}

void StepEditor::removeExtra(std::size_t index) {
  if (index < extraLines_.size()) extraLines_.erase(extraLines_.begin() + std::ptrdiff_t(index));
}

void StepEditor::setNote(std::string_view note) {
  std::string kept = core::trim(note);
  if (kept.empty()) {
    note_.reset();
  } else {
    note_ = std::move(kept);
  }
}

// Without a party the whole total counts as paid back, whatever giveBack says.
std::int64_t StepEditor::paidBack(std::int64_t totalPaise) const {
  return carriesMoney() && (!partyId_ || giveBack) ? totalPaise : 0;
}

// Loaded lines become extra lines and leave the tapped quantities alone, so tapping the same
// product adds a separate line. They are appended: a second call would double them.
void StepEditor::fill(Template loaded) {
  partyId_ = std::move(loaded.partyId);
  customerChosen_ = true;
  note_ = std::move(loaded.notes);
  schedule_ = std::move(loaded.schedule);
  for (BillLine& line : loaded.lines) extraLines_.push_back(std::move(line));
}

// Tests the values, since removed items remain in qty_ with 0.
bool StepEditor::hasLines() const {
  return !extraLines_.empty() ||
         std::any_of(qty_.begin(), qty_.end(), [](const auto& entry) { return entry.second > 0; });
}

// Walks the product list rather than qty_, so lines come in list order, not tap order, with the
// extra lines unchanged at the end. The discount is worked out here in paise from the line's
// quantity and price.
std::vector<BillLine> StepEditor::lines(const ItemStockList& products,
                                        const domain::products::ProductSettings& settings,
                                        const BatchesOf& batchesOf) const {
  std::vector<BillLine> lines;
  for (const ItemStock& product : products) {
    const data::local::Item& item = product.item;
    const std::int64_t quantity = qty(item.id);
    if (quantity < 1) continue;
    const std::int64_t unitSize = size(item);
    const std::int64_t price = priceOf(item);
    BillLine line;
    line.itemId = item.id;
    line.name = item.name;
    line.unit = ProductLine::unitName(item, unitSize);
    line.hsnSac = item.hsnSac;
    line.qtyMilli = quantity;
    line.unitPricePaise = price;
    const auto discount = discountOf(item);
    line.discountPaise = discount ? discount->paiseFor(quantity, price) : 0;
    line.taxRateBp = product.rateBp;
    line.priceIncludesTax = ProductLine::saleIncludesTax(item, quantity, unitSize);
    line.unitSizeMilli = unitSize;
    line.details = detailsOf(item, settings);
    if (item.trackBatches) {
      if (const auto batch = batchOf(item, batchesOf(item.id))) line.batchId = batch->id;
    }
    if (serialLine(item)) line.serials = serials(item.id);
    lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), extraLines_.begin(), extraLines_.end());
  return lines;
}

// ---- Scanning

std::string scannedName(std::string_view text) { return billpage::parseQuantity(text).name; }

// emptyText, which may be null, lets the caller tell a scan without a product name from a product
// that wasn't found.
std::optional<ScanHit> findScanned(std::string_view text, const ItemStockList& products,
                                   const std::optional<domain::barcode::ScaleFormat>& scale, bool* emptyText) {
  if (emptyText != nullptr) *emptyText = billpage::parseQuantity(text).name.empty();
  // Returns hold no serial numbers to look up.
  return billpage::findProduct(text, products, scale, true, {});
}

// ---- Saving

SaveCheck checkForSave(const l10n::BillReturnOrTemplateTexts& texts, const StepEditor& editor,
                       const ItemStockList& products, const BatchesOf& batchesOf,
                       const SerialsInStockOf& inStockOf) {
  // Batches are checked for all products before any serials. Only tapped quantities are looked at,
  // not the extra lines.
  if (editor.incoming()) {
    for (const ItemStock& product : products) {
      const data::local::Item& item = product.item;
      if (!item.trackBatches || editor.qty(item.id) <= 0) continue;
      if (!editor.batchOf(item, batchesOf(item.id))) return SaveStop{texts.chooseBatch() + ": " + item.name};
    }
  }
  SaveWarnings noted;
  for (const ItemStock& product : products) {
    const data::local::Item& item = product.item;
    const std::int64_t quantity = editor.qty(item.id);
    if (!editor.serialLine(item) || quantity <= 0) continue;
    const std::int64_t pieces = editor.pieces(item, quantity);
    const std::vector<std::string>& numbers = editor.serials(item.id);
    // Missing serials only warn, but a wrong number of them stops the save.
    if (numbers.empty()) {
      noted.warnings.push_back(item.name + ": " + texts.serialsAddLater());
      continue;
    }
    // The remainder test catches part pieces: 1500 at a unit size of 1000 rounds down to 1 piece,
    // so a single serial would otherwise match.
    if (std::int64_t(numbers.size()) != pieces || UnitConversion::stockQty(quantity, editor.size(item)) % 1000 != 0) {
      return SaveStop{texts.serialsCountMismatch(item.name, pieces)};
    }
    for (std::string& warning :
         pickers::serialWarnings(texts, numbers, inStockOf(item.id), pickers::SerialFlow::into)) {
      noted.warnings.push_back(std::move(warning));
    }
  }
  return noted;
}

// Leaves out lines without an item and lines that carry a sourceLineId.
std::vector<BillLine> linesSettingPrice(const StepEditor& editor, const std::vector<BillLine>& lines) {
  std::vector<BillLine> chosen;
  for (const BillLine& line : lines) {
    if (line.itemId && !line.sourceLineId && editor.setsPrice(*line.itemId)) chosen.push_back(line);
  }
  return chosen;
}

}  // namespace tamvio::features::stepeditor
