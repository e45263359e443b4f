#pragma once
// The rules of the step editor (a customer return without a bill, or a
// repeat-bill template), apart from its widgets: what each product row holds,
// how taps, scans and the line dialog change it, the lines the document is
// saved with and the checks before saving. Everything per product is keyed by
// the item id; a product is on the document while its quantity is above 0,
// and its other entries stay when it goes back to 0.
//
// Quantities are thousandths of the row's unit, sizes thousandths of the
// item's stock unit, prices paise.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json_object.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/item_stock.h"
#include "domain/barcode/scale_format.h"
#include "domain/batches/batch_stock.h"
#include "domain/billing/line_discount.h"
#include "domain/products/product_settings.h"
#include "domain/repeat/repeat_schedule.h"
#include "features/bill/rules/product_entry.h"
#include "features/bill/return_or_template/line_dialog_model.h"

namespace tamvio::features::stepeditor {

using data::repositories::BillLine;
using data::repositories::ItemStock;
using data::repositories::ItemStockList;

enum class StepMode { creditNote, repeat };

// The route's mode text: "repeat" is a template, anything else a return.
StepMode stepModeOf(std::string_view mode);

// The batches of an item as the books hold them now.
using BatchesOf = std::function<std::vector<domain::batches::BatchStock>(const std::string& itemId)>;

class StepEditor {
public:
  StepEditor(StepMode mode, std::optional<std::string> party);

  // ---- Mode rules
  bool repeat() const { return mode_ == StepMode::repeat; }
  bool incoming() const { return mode_ == StepMode::creditNote; }
  bool carriesMoney() const { return mode_ == StepMode::creditNote; }
  bool marginKind() const { return mode_ == StepMode::repeat; }
  // Serial numbers are taken only for goods coming back into stock.
  bool serialLine(const data::local::Item& item) const;

  // ---- The party
  const std::optional<std::string>& partyId() const { return partyId_; }
  bool customerChosen() const { return customerChosen_; }
  void choose(std::optional<std::string> party);
  void change() { customerChosen_ = false; }

  // ---- Row values
  std::int64_t qty(const std::string& itemId) const;
  std::int64_t size(const data::local::Item& item) const;
  std::int64_t defaultPrice(const data::local::Item& item, std::int64_t quantity, std::int64_t sizeMilli) const;
  std::int64_t priceOf(const data::local::Item& item) const;
  bool priceSet(const std::string& itemId) const { return prices_.contains(itemId); }
  std::optional<LineDiscount> discountOf(const data::local::Item& item) const;
  std::optional<core::JsonObject> detailsOf(const data::local::Item& item,
                                            const domain::products::ProductSettings& settings) const;
  // The chosen batch when it is still in the list; without a choice, a
  // template takes the first to expire and a return none.
  std::optional<domain::batches::BatchStock> batchOf(const data::local::Item& item,
                                                     const std::vector<domain::batches::BatchStock>& batches) const;
  const std::vector<std::string>& serials(const std::string& itemId) const;
  bool setsPrice(const std::string& itemId) const { return setPrice_.contains(itemId); }

  // ---- Quantities
  void bump(const std::string& itemId, std::int64_t delta);
  // The row quantity that holds exactly n stock units; none when it is not whole.
  std::optional<std::int64_t> qtyFor(const data::local::Item& item, std::int64_t count) const;
  // The whole stock units in a row quantity.
  std::int64_t pieces(const data::local::Item& item, std::int64_t quantity) const;

  // ---- Pickers and dialogs
  // A tap asks for the batch first on a return when the item has none chosen.
  bool tapNeedsBatch(const data::local::Item& item) const;
  // A tap opens the serial picker first for a serial line not yet on the document.
  bool tapNeedsSerials(const data::local::Item& item) const;
  void chooseBatch(const std::string& itemId, std::string batchId) { batchIds_[itemId] = std::move(batchId); }
  // The picker's numbers replace the row's; the quantity follows their count when it fits the unit.
  void takeSerials(const data::local::Item& item, std::vector<std::string> numbers);
  // The end of a tap, after its pickers: n numbers chosen by the tap set the
  // quantity when they fit the unit, else one unit more (then true).
  bool finishTap(const data::local::Item& item, const std::optional<std::vector<std::string>>& tapSerials);
  // What the line dialog opens with.
  LineDialogSetup dialogSetup(const ItemStock& product, const domain::products::ProductSettings& settings,
                              bool mayUpdateProduct) const;
  // What the line dialog gave back. Removal only takes the quantity to 0.
  void applyLine(const data::local::Item& item, const LineOutcome& outcome);
  void addExtra(BillLine line) { extraLines_.push_back(std::move(line)); }
  void removeExtra(std::size_t index);
  const std::vector<BillLine>& extraLines() const { return extraLines_; }
  // A trimmed note; blank removes it.
  void setNote(std::string_view note);
  const std::optional<std::string>& note() const { return note_; }
  void setNotFound(std::optional<std::string> text) { notFound_ = std::move(text); }
  const std::optional<std::string>& notFound() const { return notFound_; }

  // ---- Money given back (returns)
  bool giveBack = false;
  std::string payMode = "cash";
  std::optional<std::string> payAccount;  // none: the plain account of the mode's kind
  // What the credit note pays back at once: the whole total for the walk-in
  // customer (the repository pays it back anyway) or when ticked.
  std::int64_t paidBack(std::int64_t totalPaise) const;
  bool showsPayMode() const { return carriesMoney() && (!partyId_ || giveBack); }

  // ---- A loaded template
  struct Template {
    std::string partyId;
    std::optional<std::string> notes;
    std::vector<BillLine> lines;
    domain::repeat::RepeatSchedule schedule;
  };
  void fill(Template loaded);
  const std::optional<domain::repeat::RepeatSchedule>& schedule() const { return schedule_; }

  // ---- The document
  bool hasLines() const;
  // One line per product with a quantity (in the products' order), then the extra lines.
  std::vector<BillLine> lines(const ItemStockList& products, const domain::products::ProductSettings& settings,
                              const BatchesOf& batchesOf) const;

private:
  StepMode mode_;
  std::optional<std::string> partyId_;
  bool customerChosen_ = false;
  std::map<std::string, std::int64_t> qty_;
  std::map<std::string, std::int64_t> sizes_;
  std::map<std::string, std::int64_t> prices_;
  std::map<std::string, std::optional<LineDiscount>> discounts_;
  std::map<std::string, std::optional<core::JsonObject>> details_;
  std::map<std::string, std::string> batchIds_;
  std::map<std::string, std::vector<std::string>> serials_;
  std::set<std::string> setPrice_;
  std::vector<BillLine> extraLines_;
  std::optional<std::string> note_;
  std::optional<std::string> notFound_;
  std::optional<domain::repeat::RepeatSchedule> schedule_;
};

// ---- Scanning

using billpage::nameMatches;
using billpage::scaleMatch;
using billpage::ScanHit;
// The product of the text ("3*" before it asks for 3): the barcode equal to
// it, else the item of a weighing-scale label (whose quantity wins), else the
// only product whose name holds it. None when nothing or several match, and
// for an empty product text (`emptyText` then tells).
std::optional<ScanHit> findScanned(std::string_view text, const ItemStockList& products,
                                   const std::optional<domain::barcode::ScaleFormat>& scale, bool* emptyText = nullptr);
// The product text after any "3*" (what "Not found" names).
std::string scannedName(std::string_view text);

// ---- Saving

// The checks before a save, in order: a return's batch-tracked products
// without a batch stop; serial lines with a wrong count stop; serial lines
// without numbers, or with numbers the stock questions, give warnings to
// confirm.
struct SaveStop {
  std::string message;
};
struct SaveWarnings {
  std::vector<std::string> warnings;  // empty: save at once
};
using SaveCheck = std::variant<SaveStop, SaveWarnings>;
using SerialsInStockOf = std::function<std::vector<std::string>(const std::string& itemId)>;
SaveCheck checkForSave(const l10n::BillReturnOrTemplateTexts& texts, const StepEditor& editor,
                       const ItemStockList& products, const BatchesOf& batchesOf,
                       const SerialsInStockOf& inStockOf);

// The lines whose price becomes their product's after a return is saved:
// lines of an item marked for it that do not come from another line.
std::vector<BillLine> linesSettingPrice(const StepEditor& editor, const std::vector<BillLine>& lines);


}  // namespace tamvio::features::stepeditor
