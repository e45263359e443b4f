/*
 * Finds the product for a bill row from typed text or a serial number, puts it on the row and
 * shows the lines below it. ProductCell offers suggestions while the user types and passes a pick
 * or Enter on to chooseProduct, which fills the BillRow and then asks for batch and serials where
 * they are needed. RowInfo reads the same BillRow in sync() and lets the user change batch,
 * serials or the party's own price later. Changes go straight into the row, followed by
 * host.touch(). The user can drop the row or leave the page during a wait, so a coroutine checks
 * its widget guard and rowShown() before it uses the row again.
 */
#include "features/bill/page/row_parts.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include <QCoro/QCoroFuture>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/product_line.h"
#include "data/repositories/queries.h"
#include "domain/billing/margins.h"
#include "domain/rights/held_rights.h"
#include "domain/serials/serials.h"
#include "domain/tax/gst_mode.h"
#include "domain/tax/tax_calculator.h"
#include "domain/units/unit_conversion.h"
#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/product_entry.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page_host.h"
#include "features/common/scale_labels.h"
#include "features/bill/page/suggestion_popup.h"
#include "features/common/margin_rules.h"
#include "features/bill/margins/margin_widgets.h"
#include "l10n/areas/bill_page.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"
#include "features/common/pickers/batch_picker.h"
#include "features/common/pickers/batch_picker_model.h"
#include "features/common/pickers/serial_picker.h"
#include "features/common/pickers/serial_picker_model.h"
#include "features/bill/rules/details_rules.h"
#include "l10n/date_texts.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"

namespace tamvio::features::billpage {

using domain::rights::holdsRight;
using ui::qtext;

namespace {

using data::repositories::ItemStock;
using data::repositories::ProductLine;


using CostMap = std::map<std::string, std::int64_t>;

// The second line of a suggestion: price, what one base unit cost (given
// only while margins show), stock (when tracked), barcode.
QString optionDetail(const l10n::BillPageTexts& texts, const data::local::Item& item, std::int64_t stockMilli,
                     const CostMap* costs) {
  std::vector<std::string> parts{core::Money(item.salePricePaise).format()};
  if (costs != nullptr) {
    // An item with no entry in the cost map simply goes without this part.
    if (const auto cost = costs->find(item.id); cost != costs->end()) {
      parts.push_back(texts.purchaseLine(core::Money(margins::costPerUnit(cost->second, baseSizeOf(item))).format()));
    }
  }
  if (item.trackStock) parts.push_back(texts.inStock(core::Quantity::format(stockMilli)));
  if (item.barcode && !item.barcode->empty()) parts.push_back(*item.barcode);
  std::string detail;
  for (const std::string& part : parts) detail += (detail.empty() ? "" : " · ") + part;
  return qtext(detail);
}

// The cost map while it has loaded; null before.
const CostMap* loadedCosts(const std::shared_ptr<app::LiveView<CostMap>>& costs) {
  // The result points into the view's own value, so use it at once and do not keep it.
  if (!costs) return nullptr;
  const auto& value = costs->value().value();
  return value ? &*value : nullptr;
}

// The cost map, held while margins show; dropped otherwise.
const CostMap* costsWhileShown(BillPageHost& host, std::shared_ptr<app::LiveView<CostMap>>& held) {
  if (!host.marginsShown()) {
    held.reset();
    return nullptr;
  }
  // The first call only opens the view and may still answer null; a later call finds the costs
  // once they have loaded.
  if (!held) held = host.context().graph.views().averageCosts();
  return loadedCosts(held);
}

// A live item by id, read by its key rather than from the whole list.
std::optional<ItemStock> liveItem(app::PageContext& context, const std::string& itemId) {
  // A deleted item counts as not there, although the read can return one.
  auto found = app::runOnce(context.graph.queries().items().item(itemId));
  if (found && found->item.deletedAt) return std::nullopt;
  return found;
}

}  // namespace

// Tells after a wait whether the row may still be used. `draft` and `row` may refer to objects
// that are gone by now, so both are compared by address, and the draft's rows are read only after
// the draft was found among the open ones. Keep that order.
bool rowShown(BillPageHost& host, const BillDraft& draft, const BillRow& row) {
  if (!host.shown()) return false;
  const auto& drafts = host.bills().drafts();
  const auto draftAt = std::find_if(drafts.begin(), drafts.end(), [&](const auto& held) { return held.get() == &draft; });
  if (draftAt == drafts.end()) return false;
  return std::any_of(draft.rows.begin(), draft.rows.end(), [&](const auto& held) { return held.get() == &row; });
}

// ---- The product cell

ProductCell::ProductCell(BillPageHost& host, BillRow& row, QWidget* parent)
    : QLineEdit(parent), host_(host), row_(row), sellable_(host.context().graph.views().sellableItems()),
      popup_(new SuggestionPopup(this, "bp-product-options")) {
  const l10n::BillPageTexts& texts = host_.context().texts();
  setPlaceholderText(qtext(texts.bpTypeProduct()));
  setText(qtext(row_.productText));
  clear_ = addAction(ui::glyphIcon("close", palette().color(QPalette::PlaceholderText)), QLineEdit::TrailingPosition);
  clear_->setToolTip(qtext(texts.clear()));
  clear_->setVisible(!row_.productText.empty() || row_.item.has_value());
  connect(clear_, &QAction::triggered, this, [this] { clearRow(); });
  popup_->setPinnedFirst(true);
  popup_->picked = [this](int index) { picked(index); };
  // textEdited is sent for the user's typing only. The setText calls in sync() and choose()
  // therefore neither rewrite the row nor open the list.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    typeProductText(row_, text.toStdString());
    host_.touch();
    suggest();
  });
  connect(this, &QLineEdit::returnPressed, this, [this] {
    // Enter is ignored while an earlier choice is still being carried out, for example with a
    // picker open.
    if (busy_) return;
    // The cell may be gone when the error arrives, hence the guard instead of `this`.
    app::detached(submit(), [guard = QPointer<ProductCell>(this)](std::exception_ptr error) {
      if (guard) ui::showError(guard, guard->host_.context().texts(), error);
    });
  });
}

ProductCell::~ProductCell() = default;

void ProductCell::setPosition(int position) {
  const QString at = QString::number(position);
  setObjectName("bp-product-" + at);
  clear_->setObjectName("bp-product-clear-" + at);
  popup_->list()->setObjectName("bp-product-options-" + at);
}

void ProductCell::sync() {
  const auto shown = qtext(row_.productText);
  // A box with the focus is not overwritten, so code that must change the text under the user's
  // caret, such as choose(), calls setText itself.
  if (!hasFocus() && text() != shown) setText(shown);
  clear_->setVisible(!text().isEmpty() || row_.item.has_value());
}

void ProductCell::focusOutEvent(QFocusEvent* event) {
  // The list takes no focus: losing it to another widget closes the list.
  if (event->reason() != Qt::PopupFocusReason) popup_->hide();
  QLineEdit::focusOutEvent(event);
}

// Gives an empty list until the view has loaded. It is static because the function returns a
// reference.
const ItemStockList& ProductCell::items() {
  static const ItemStockList none;
  const auto& value = sellable_->value().value();
  return value && *value ? **value : none;
}

bool ProductCell::mayAddProducts() const { return holdsRight(host_.context().graph.rights(), "items"); }

// Fills offered_ and the popup's entries in step, so that the index the popup reports leads back
// to the product. offered_ holds copies, because the live list can change while the popup is open.
void ProductCell::suggest() {
  const l10n::BillPageTexts& texts = host_.context().texts();
  const std::optional<std::string> itemName =
      row_.item ? std::optional<std::string>(row_.item->item.name) : std::nullopt;
  offered_.clear();
  const CostMap* costs = costsWhileShown(host_, costs_);
  std::vector<SuggestionPopup::Entry> entries;
  for (const ItemStock* product : productSuggestions(text().toStdString(), items(), itemName)) {
    offered_.push_back(*product);
    entries.push_back({qtext(product->item.name), optionDetail(texts, product->item, product->stockMilli, costs)});
  }
  std::optional<SuggestionPopup::Entry> add;
  // A chosen product named in full closes the list, its add entry too.
  if (mayAddProducts() && !(row_.item && row_.item->item.name == text().toStdString())) {
    add = SuggestionPopup::Entry{qtext(texts.addItem()), {}};
  }
  popup_->show(entries, add);
}

// A negative index is the entry for adding a product; the others count into offered_.
void ProductCell::picked(int index) {
  const auto shownError = [guard = QPointer<ProductCell>(this)](std::exception_ptr error) {
    if (guard) ui::showError(guard, guard->host_.context().texts(), error);
  };
  if (index < 0) {
    app::detached(addProduct(), shownError);
    return;
  }
  if (index >= static_cast<int>(offered_.size())) return;
  // Copied out, since further typing clears offered_ while the choice may still be waiting.
  ItemStock item = offered_[static_cast<std::size_t>(index)];
  // The quantity is read from the typed text now, before the choice replaces that text with the
  // product's name.
  const std::int64_t qty = parseQuantity(text().toStdString()).qtyMilli;
  app::detached(choose(std::move(item), qty, std::nullopt, true), shownError);
}

QCoro::Task<void> ProductCell::addProduct() {
  QPointer<ProductCell> guard(this);
  // The item form takes the typed name and hands back the new product's id,
  // which then goes on this row as if picked from the list.
  const auto typed = parseQuantity(text().toStdString());
  std::string path = "/item/new";
  if (!typed.name.empty()) {
    QUrlQuery query;
    query.addQueryItem("name", qtext(typed.name));
    path += "?" + query.toString(QUrl::FullyEncoded).toStdString();
  }
  const std::optional<std::string> madeId = co_await host_.context().router().pushForValue(path);
  // No id means the form was left without a product; the row then stays as it was.
  if (!guard || !madeId) co_return;
  // Fetched again after the wait, as another draft may be in front by now. In that case row_ is
  // not among its rows and rowShown() is false.
  BillDraft* draft = host_.draft();
  if (draft == nullptr || !rowShown(host_, *draft, row_)) co_return;
  // Read from the books by id, because the live list behind items() may not have the new product
  // yet.
  std::optional<ItemStock> made = liveItem(host_.context(), *madeId);
  if (!made) co_return;
  co_await choose(std::move(*made), typed.qtyMilli, std::nullopt, true);
}

// Replaces the row by a fresh one at the same index and moves the focus to that row's cell.
void ProductCell::clearRow() {
  BillDraft* draft = host_.draft();
  if (draft == nullptr) return;
  const auto at = std::find_if(draft->rows.begin(), draft->rows.end(), [this](const auto& held) { return held.get() == &row_; });
  if (at == draft->rows.end()) return;
  const std::size_t index = static_cast<std::size_t>(at - draft->rows.begin());
  // The draft hands the old row over. row_ refers to it, so the pointer is shared with the timer
  // below, which keeps the row alive after this function returns.
  std::shared_ptr<BillRow> old(draft->clearRow(&row_));
  const BillRow* fresh = draft->rows[index].get();
  QWidget* window = this->window();
  popup_->hide();
  host_.touch();
  // This cell may go with the old row: the row is freed once the grid let go of it.
  QTimer::singleShot(0, window, [old, fresh, window] {
    // The fresh row's cell is looked up only now, when the grid may have made it. `fresh` is
    // compared as an address and not read, so a row dropped in the meantime does no harm; the
    // focus then stays where it is.
    for (ProductCell* cell : window->findChildren<ProductCell*>()) {
      if (&cell->row() == fresh) {
        cell->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  });
}

// Enter on the cell. A hit goes on the row as a product; otherwise the text stays there as a free
// name. Text without a name part does nothing.
QCoro::Task<void> ProductCell::submit() {
  QPointer<ProductCell> guard(this);
  BillDraft* draft = host_.draft();
  const std::string text = this->text().toStdString();
  const std::string search = parseQuantity(text).name;
  if (draft == nullptr || search.empty()) co_return;
  auto& queries = host_.context().graph.queries();
  const auto hit =
      findProduct(text, items(), scaleFormatOf(host_.context().preferences), draft->supplierSide(),
                  [&queries](const std::string& serial) { return queries.items().itemOfSerialInStock(serial); });
  if (hit) {
    std::optional<std::string> serial;
    // The search text is the serial itself here. Handing it on in its normal form spares the user
    // the serial picker in chooseProduct.
    if (hit->fromSerial) serial = domain::serials::Serials::normalize(search);
    // byName becomes asksQuantity, so `entered` can treat a product found by its name differently
    // from one found by a serial or code.
    co_await choose(*hit->product, hit->qtyMilli, std::move(serial), hit->byName);
    co_return;
  }
  takeFreeName(row_, text);
  host_.touch();
  if (entered) entered(false);
}

// The one way onto the row for picks, Enter and newly added products. It takes its arguments by
// value because they must last through the wait. A second call while one is under way does
// nothing.
QCoro::Task<void> ProductCell::choose(ItemStock item, std::int64_t qtyMilli, std::optional<std::string> serial,
                                      bool asksQuantity) {
  QPointer<ProductCell> guard(this);
  BillDraft* draft = host_.draft();
  if (draft == nullptr || busy_) co_return;
  // Clears the flag on every way out, an exception included, but only if the cell still exists.
  // Without it a failed choice would leave the cell deaf to Enter.
  struct Busy {
    QPointer<ProductCell> cell;
    ~Busy() {
      if (cell) cell->busy_ = false;
    }
  } busy{guard};
  busy_ = true;
  co_await chooseProduct(host_, *draft, row_, std::move(item), qtyMilli, std::move(serial), this);
  if (!guard) co_return;
  if (!rowShown(host_, *draft, row_)) co_return;
  // sync() does not touch a focused box, and the cell may well have the focus here, so the
  // product's name is set directly.
  setText(qtext(row_.productText));
  sync();
  if (entered) entered(asksQuantity);
}

// ---- Putting an item on a row

QCoro::Task<void> chooseProduct(BillPageHost& host, BillDraft& draft, BillRow& row, ItemStock item,
                                std::int64_t qtyMilli, std::optional<std::string> serial, QWidget* parent) {
  QPointer<QWidget> guard(parent);
  app::PageContext& context = host.context();
  auto& views = context.graph.views();
  // Refers into the `item` parameter, which lives in the coroutine's frame, so it stays good
  // across the waits below even if the row is cleared.
  const data::local::Item& product = item.item;
  // The first product put on the draft settles whether its prices include tax; later ones find the
  // value set. On the supplier's side it is always settled as false.
  if (!draft.pricesIncludeTax) {
    draft.pricesIncludeTax = !draft.supplierSide() && ProductLine::saleIncludesTax(product, qtyMilli);
  }
  BatchesByItem batches;
  if (product.trackBatches) {
    batches[product.id] = app::runOnce(
        context.graph.queries().items().batches(product.id, views.productSettings().on("batch_oldest_first")));
  }
  // The quantity goes on before RowRules::choose, which is handed the row and so finds the new
  // figure in it.
  row.qtyMilli = qtyMilli;
  row.qtyText = core::Quantity::format(qtyMilli);
  RowContext rules = host.rowContext();
  // The list just read replaces the one the host may hold for this item, so the rules choose from
  // current batches.
  for (auto& [itemId, list] : batches) rules.batches[itemId] = list;
  RowRules::choose(row, item, rules);
  row.productText = product.name;
  // A price of 0 counts as no price: the last purchase price takes its place if there is one.
  if (draft.supplierSide() && row.pricePaise == 0) {
    if (const auto last = context.graph.queries().parties().lastPurchasePrice(product.id)) {
      row.pricePaise = *last;
      row.priceText = RowRules::plain(*last);
    }
  }
  // Touched before the first picker opens, so the page already shows the product during the wait.
  host.touch();
  if (!guard || !rowShown(host, draft, row)) co_return;
  // Incoming goods need the user to name the batch, or to make a new one.
  if (draft.supplierSide() && product.trackBatches) {
    pickers::BatchPickerSetup setup;
    setup.item = pickers::BatchItem{product.id, product.name, product.unit};
    setup.current = row.batchId;
    setup.allowNew = true;
    const auto chosen = co_await pickers::pickBatch(parent, context, std::move(setup));
    if (!guard || !rowShown(host, draft, row)) co_return;
    // An empty answer is taken as well and leaves the row without a batch.
    row.batchId = chosen;
  }
  // A serial already known from the search becomes the row's only one, and the picker is skipped.
  if (serial) {
    row.serials = {*serial};
  } else if (serialRow(draft, row)) {
    co_await chooseSerials(host, draft, row, parent);
    if (!guard || !rowShown(host, draft, row)) co_return;
  }
  // What goes out to a customer takes its container along.
  const bool containerKind = draft.traits().side == domain::documents::DocumentSide::sales &&
                             draft.traits().stock == domain::documents::StockEffect::out;
  if (containerKind && product.containerItemId) {
    const std::string& containerId = *product.containerItemId;
    const auto filled = draft.filled();
    // If another filled row already holds the container, nothing is added and that row's quantity
    // stays as it is.
    const bool held = std::any_of(filled.begin(), filled.end(), [&](const BillRow* other) {
      return other != &row && other->item && other->item->item.id == containerId;
    });
    if (!held) {
      if (const auto container = liveItem(context, containerId)) {
        // Makes sure the draft ends in an empty row, which then takes the container. The rows are
        // allocated one by one, so `row` stays valid when the list grows.
        draft.keepEmptyRow();
        BillRow& last = *draft.rows.back();
        // The container's quantity is the row's stock quantity, worked out from its quantity and
        // unit size, and not the number typed in the row's own unit.
        const std::int64_t stockQty = domain::units::UnitConversion::stockQty(row.qtyMilli, row.unitSizeMilli);
        last.qtyMilli = stockQty;
        last.qtyText = core::Quantity::format(stockQty);
        RowRules::choose(last, *container, host.rowContext());
        last.productText = container->item.name;
      }
    }
  }
  host.touch();
}

// ---- Serial numbers and recent prices

QCoro::Task<void> chooseSerials(BillPageHost& host, BillDraft& draft, BillRow& row, QWidget* parent) {
  if (!row.item) co_return;
  QPointer<QWidget> guard(parent);
  pickers::SerialPickerSetup setup;
  setup.itemId = row.item->item.id;
  setup.itemName = row.item->item.name;
  setup.current = row.serials;
  setup.flow = draft.supplierSide() ? pickers::SerialFlow::into : pickers::SerialFlow::out;
  // Stock quantities are in thousandths: 3000 asks for 3 pieces. The division drops a remainder,
  // so 2500 asks for 2.
  if (const auto stock = row.stockQtyIfAny()) setup.pieces = *stock / 1000;
  const auto picked = co_await pickers::pickSerials(parent, host.context(), std::move(setup));
  // No answer means the picker was left without a choice, and the row keeps its serials.
  if (!picked || !guard || !rowShown(host, draft, row)) co_return;
  row.serials = *picked;
  // The quantity follows the number of serials where that can be expressed in the row's unit.
  // Where serialQuantity gives none, the quantity stays as typed.
  if (const auto qty = serialQuantity(picked->size(), row.unitSizeMilli)) {
    row.qtyMilli = *qty;
    row.qtyText = core::Quantity::format(*qty);
    // The quantity was changed without going through the box, so what depends on it has to be
    // worked out again.
    RowRules::refresh(row, host.rowContext());
  }
  host.touch();
}

QCoro::Task<void> pickRecentPrice(BillPageHost& host, BillRow& row, QWidget* parent) {
  BillDraft* draft = host.draft();
  if (draft == nullptr || !row.item) co_return;
  QPointer<QWidget> guard(parent);
  app::PageContext& context = host.context();
  const l10n::BillPageTexts& texts = context.texts();
  const bool withTax = draft->includesTax();
  const auto entries = context.graph.queries().parties().recentPrices(draft->partyId.value_or(std::string()),
                                                                      row.item->item.id, draft->supplierSide());
  if (!guard || !rowShown(host, *draft, row)) co_return;
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog =
      ui::modalDialog(parent, "recent-prices", qtext(texts.lastPrices() + ": " + row.item->item.name), &column);
  // Shared with the press handlers, so the choice can still be read after the dialog has closed.
  auto chosen = std::make_shared<std::optional<data::repositories::RecentPrice>>();
  const l10n::DateTexts dates(context.texts().localeName());
  if (entries.empty()) {
    auto* none = new QLabel(qtext(texts.noLastPrices()), dialog);
    none->setObjectName("recent-prices-none");
    column->addWidget(none);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    auto* press = new QPushButton(dialog);
    press->setObjectName("recent-price-" + QString::number(i));
    press->setFlat(true);
    auto* line = new QHBoxLayout(press);
    line->addWidget(new QLabel(qtext(dates.shown(entry.billDate) + " · " + entry.number), press), 1);
    std::string price = core::Money(entry.unitPricePaise).format() + " / " + entry.unit;
    // Compared with the draft's own basis: on a bill with prices before tax, a past price that
    // included tax is labelled so and cannot be pressed.
    if (entry.priceIncludesTax != withTax) {
      price += " (" + (entry.priceIncludesTax ? texts.withTax() : texts.withoutTax()) + ")";
      press->setEnabled(false);  // a price on the other tax basis is shown, not taken
    }
    auto* amount = new QLabel(qtext(price), press);
    amount->setObjectName("recent-price-amount-" + QString::number(i));
    ui::setTextStyle(amount, "titleSmall");
    line->addWidget(amount);
    // A push button takes no height from a layout placed inside it, so the layout's height is
    // given to it here.
    press->setMinimumHeight(line->sizeHint().height());
    QObject::connect(press, &QPushButton::clicked, dialog, [dialog, chosen, entry] {
      *chosen = entry;
      dialog->accept();
    });
    column->addWidget(press);
  }
  co_await ui::openUntilClosed(dialog);
  if (!*chosen || !guard || !rowShown(host, *draft, row)) co_return;
  const auto& entry = **chosen;
  // The past bill may have used another unit, so the price is carried over from that unit's size
  // to the row's.
  row.pricePaise = priceForSize(entry.unitPricePaise, entry.unitSizeMilli, row.unitSizeMilli);
  // Counts as a price set by hand: RowInfo::sync() then stops showing the party's list price for
  // this row and may offer to save this one.
  row.priceByHand = true;
  row.priceText = RowRules::plain(row.pricePaise);
  RowRules::showDiscount(row);
  host.touch();
}

// ---- The lines under a row

// A keyed view held while its key stays: reading a value does not run the query again.
template <typename T>
struct HeldView {
  std::string key;
  std::shared_ptr<app::LiveView<T>> view;

  template <typename Make>
  const std::optional<T>& of(const std::string& wanted, Make make) {
    // The view is made on first use and again when the key changes, for example when the draft
    // gets another party. The earlier view is released then.
    if (!view || key != wanted) {
      key = wanted;
      view = make(wanted);
    }
    // Empty until the view has its first answer. The reference leads into the held view, so do not
    // keep it past a call with another key.
    return view->value().value();
  }
};

// The live views behind the lines. Each is opened when a line first needs it, so a row without
// batches or without a customer does not run those queries.
struct RowInfo::Watched {
  HeldView<std::vector<domain::batches::BatchStock>> batches;
  HeldView<std::vector<data::repositories::LastPrice>> listPrices;
  HeldView<std::optional<data::local::Party>> party;
  // Held only while the margin line shows; syncMargin drops it otherwise.
  std::shared_ptr<app::LiveView<CostMap>> costs;
  std::optional<margins::LineMarginWords> margin;  // what the margin line shows now
};

// Stands after Watched, because the unique_ptr needs its full definition to delete it.
RowInfo::~RowInfo() = default;

RowInfo::RowInfo(BillPageHost& host, BillRow& row, QWidget* parent)
    : QWidget(parent), host_(host), row_(row), watched_(std::make_unique<Watched>()) {
  // Indented under the row's cells; the lines wrap as the width asks.
  auto* indent = new QHBoxLayout(this);
  indent->setContentsMargins(24, 0, 0, 0);
  auto* lines = new QWidget(this);
  indent->addWidget(lines);
  auto* flow = new ui::FlowLayout(lines, 8, ui::FlowRows::fromLeft);
  const auto label = [&](const char* tone) {
    auto* line = new QLabel(lines);
    if (tone != nullptr) ui::setTone(line, tone);
    flow->addWidget(line);
    return line;
  };
  const auto button = [&] {
    auto* press = new QPushButton(lines);
    press->setFlat(true);
    flow->addWidget(press);
    return press;
  };
  // The order of these calls is the order in which the lines flow.
  typed_ = label("muted");
  batch_ = button();
  serials_ = button();
  stock_ = label("muted");
  special_ = label("primary");
  saveOwn_ = button();
  margin_ = new QWidget(lines);
  auto* marginLine = new QHBoxLayout(margin_);
  marginLine->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(margin_);
  connect(batch_, &QPushButton::clicked, this, [this] { run(chooseBatch()); });
  // The draft is looked up at the click and not kept, as the page may have changed to another one
  // since the widget was made.
  connect(serials_, &QPushButton::clicked, this, [this] {
    if (BillDraft* draft = host_.draft()) run(chooseSerials(host_, *draft, row_, this));
  });
  connect(saveOwn_, &QPushButton::clicked, this, [this] { run(saveOwnPrice()); });
  // Gives position_ a value before sync(), which builds the name of the special price line from
  // it.
  setPosition(0);
  sync();
}

// special_ is left out, as its name also depends on the kind of price; sync() names it from
// position_. After a move, sync() has to run for that name to follow.
void RowInfo::setPosition(int position) {
  position_ = position;
  const QString at = QString::number(position);
  typed_->setObjectName("bp-typed-" + at);
  batch_->setObjectName("bp-batch-" + at);
  serials_->setObjectName("bp-serials-" + at);
  stock_->setObjectName("bp-stock-" + at);
  saveOwn_->setObjectName("bp-save-own-" + at);
  margin_->setObjectName("bp-margin-" + at);
}

// Starts the task without waiting for it. An error is shown only if this widget is still there
// when it arrives.
void RowInfo::run(QCoro::Task<void> task) {
  app::detached(std::move(task), [guard = QPointer<RowInfo>(this)](std::exception_ptr error) {
    if (guard) ui::showError(guard, guard->host_.context().texts(), error);
  });
}

namespace {

// Works for labels and buttons alike. The text is set only when it differs, which avoids needless
// layout work on each sync. A hidden line keeps its old text.
void showLine(QWidget* widget, bool shown, const std::string& text) {
  widget->setVisible(shown);
  if (!shown) return;
  const QString wanted = qtext(text);
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->text() != wanted) label->setText(wanted);
  if (auto* press = qobject_cast<QPushButton*>(widget); press != nullptr && press->text() != wanted) press->setText(wanted);
}

// The glyph's name is remembered as a property on the button, so the icon is drawn anew only when
// it changes.
void showIcon(QPushButton* press, const char* name) {
  if (press->property("glyph").toString() == name) return;
  press->setProperty("glyph", QString::fromLatin1(name));
  ui::setGlyphIcon(press, QString::fromLatin1(name));
}

}  // namespace

// Works out every line afresh from the row and the draft, so it can run after any change. `line`
// is the row's tax result; only the margin uses it, and it may be null.
void RowInfo::sync(const domain::tax::LineResult* line) {
  BillDraft* draft = host_.draft();
  app::PageContext& context = host_.context();
  const l10n::BillPageTexts& texts = context.texts();
  auto& views = context.graph.views();
  const auto rights = context.graph.rights();
  const ItemStock* item = row_.item ? &*row_.item : nullptr;

  // A row filled by typing alone: it has content but no product, and no sourceLineId.
  const bool typed = draft != nullptr && item == nullptr && !row_.isEmpty() && !row_.sourceLineId;
  showLine(typed_, typed,
           typed && typedBecomesProduct(*draft, rights) ? texts.bpAddedOnSave() : texts.bpOneOff());

  const bool batched = item != nullptr && item->item.trackBatches;
  std::string batchLine = texts.chooseBatch();
  bool warned = false;
  if (batched && row_.batchId) {
    const auto& held = watched_->batches.of(item->item.id, [&](const std::string& id) { return views.batches(id); });
    // The batches may not have arrived yet: the row then says "choose".
    const auto found = held ? std::find_if(held->begin(), held->end(), [&](const auto& b) { return b.id == *row_.batchId; })
                            : decltype(held->begin()){};
    // `held` has to be checked first: without it `found` is just an empty iterator that must not
    // be compared. A batch missing from the list leaves the "choose" text too.
    if (held && found != held->end()) {
      batchLine = pickers::batchText(texts, *found);
      const auto warning = pickers::batchWarning(texts, *found, views.productSettings().batchWarningDays(),
                                                 core::BusinessDate::today(context.clock));
      if (warning) {
        batchLine += " · " + warning->text;
        warned = true;
      }
    }
  }
  if (batched) showIcon(batch_, warned ? "warning" : "inventory_2");
  showLine(batch_, batched, batchLine);

  const bool serial = draft != nullptr && serialRow(*draft, row_);
  if (serial) showIcon(serials_, row_.serials.empty() ? "warning" : "qr_code");
  showLine(serials_, serial,
           row_.serials.empty() ? texts.serialsButton() + ": " + texts.serialsAddLater()
                                : pickers::serialsText(texts, row_.serials));

  const bool stocked = item != nullptr && item->item.trackStock;
  showLine(stock_, stocked, stocked ? texts.inStock(core::Quantity::format(item->stockMilli)) : std::string());

  // The party's special price for the row's item and unit.
  const bool customer = draft != nullptr && draft->partyId && !draft->supplierSide();
  std::optional<data::repositories::LastPrice> special;
  // A price typed by hand hides the list price, since the row no longer uses it.
  if (customer && item != nullptr && !row_.priceByHand) {
    const auto& prices =
        watched_->listPrices.of(*draft->partyId, [&](const std::string& id) { return views.partyListPrices(id); });
    if (prices) {
      for (const auto& price : *prices) {
        // The unit size has to match as well: a price for size 12000 is not shown on a row whose
        // unit size is 1000.
        if (price.itemId == item->item.id && price.unitSizeMilli == row_.unitSizeMilli) {
          special = price;
          break;
        }
      }
    }
  }
  const QString specialKey = QString(special && special->own ? "bp-own-price-" : "bp-list-price-") + QString::number(position_);
  if (special_->objectName() != specialKey) special_->setObjectName(specialKey);
  const std::string source = special ? special->source.value_or(std::string()) : std::string();
  showLine(special_, special.has_value(), special && special->own ? texts.priceOwnOf(source) : texts.priceFromList(source));

  std::optional<data::local::Party> party;
  // The offer appears only for a hand-set price of a chosen customer, with party prices switched
  // on and a user who may edit items.
  if (customer && item != nullptr && row_.priceByHand && salesmanKind(draft->kind) && views.partyPricesOn() &&
      holdsRight(context.graph.editRights(), "items")) {
    const auto& loaded = watched_->party.of(*draft->partyId, [&](const std::string& id) { return views.partyById(id); });
    // There are two levels of "none" here: `loaded` is empty until the view has answered, and
    // `*loaded` is empty when there is no such party. Someone who is only a supplier gets no
    // offer.
    if (loaded && *loaded && (*loaded)->type != "supplier") party = **loaded;
  }
  if (party) showIcon(saveOwn_, "push_pin");
  showLine(saveOwn_, party.has_value(), party ? texts.saveAsOwnPrice(party->name) : std::string());

  // Called on a line of its own because the || below stops at the first true value and could skip
  // it, leaving the margin out of date.
  const bool margined = syncMargin(draft, line);

  // With no line to show, the whole widget hides and takes no room under the row.
  setVisible(typed || batched || serial || stocked || special || party || margined);
}

// What the row earns, for a user who sees costs while this computer shows
// them. An empty row has nothing to cost and shows no line.
bool RowInfo::syncMargin(const BillDraft* draft, const domain::tax::LineResult* line) {
  const bool margined = draft != nullptr && draft->showsMargin() && !row_.isEmpty() && host_.marginsShown();
  margin_->setVisible(margined);
  if (!margined) {
    watched_->costs.reset();
    return false;
  }
  app::PageContext& context = host_.context();
  std::optional<std::int64_t> unitCost;
  if (row_.item) {
    if (!watched_->costs) watched_->costs = context.graph.views().averageCosts();
    if (const CostMap* costs = loadedCosts(watched_->costs)) {
      if (const auto cost = costs->find(row_.item->item.id); cost != costs->end()) {
        // The cost is for the row's own unit here, unlike in the suggestions, where it is for the
        // base unit.
        unitCost = margins::costPerUnit(cost->second, row_.unitSizeMilli);
      }
    }
  }
  std::optional<domain::billing::LineMargin> margin;
  // Without a known cost or a tax result there is no margin to work out; lineMarginWords then gets
  // an empty one.
  if (unitCost && line != nullptr) {
    const auto& business = context.graph.views().business()->value().value();
    // A business not loaded yet, or a GST mode that is not recognised, counts as no GST.
    const auto mode = business && *business ? domain::tax::findGstMode((*business)->gstMode) : std::nullopt;
    margin = domain::billing::LineMargin::of(mode.value_or(domain::tax::GstMode::none),
                                             draft->pricesIncludeTax.value_or(true), row_.qtyMilli, *line, *unitCost);
  }
  const bool sold = row_.qtyMilli > 0;
  const l10n::BillPageTexts& texts = context.texts();
  auto words = margins::lineMarginWords(texts, margin, unitCost, sold);
  // The text widget is replaced only when its words change, so an ordinary sync makes no new
  // widgets.
  if (watched_->margin != words) {
    watched_->margin = std::move(words);
    // There is none on the first pass, and deleting null does nothing. The old one must be gone
    // before the new one is added, or both would show.
    delete margin_->findChild<margins::LineMarginText*>();
    margin_->layout()->addWidget(new margins::LineMarginText(texts, margin, unitCost, sold, margin_));
  }
  return true;
}

QCoro::Task<void> RowInfo::chooseBatch() {
  QPointer<RowInfo> guard(this);
  BillDraft* draft = host_.draft();
  if (draft == nullptr || !row_.item) co_return;
  // Used only before the wait; the row's item may be replaced while the picker is open.
  const data::local::Item& item = row_.item->item;
  pickers::BatchPickerSetup setup;
  setup.item = pickers::BatchItem{item.id, item.name, item.unit};
  setup.current = row_.batchId;
  // New batches can be made only on the supplier's side; a sale picks from those that exist.
  setup.allowNew = draft->supplierSide();
  const auto chosen = co_await pickers::pickBatch(this, host_.context(), std::move(setup));
  // Leaving the picker without a choice keeps the batch the row had.
  if (!chosen || !guard || !rowShown(host_, *draft, row_)) co_return;
  row_.batchId = chosen;
  host_.touch();
}

QCoro::Task<void> RowInfo::saveOwnPrice() {
  QPointer<RowInfo> guard(this);
  BillDraft* draft = host_.draft();
  if (draft == nullptr || !draft->partyId || !row_.item) co_return;
  app::PageContext& context = host_.context();
  const std::string partyId = *draft->partyId;
  data::repositories::PartyPrice price;
  price.partyId = partyId;
  price.itemId = row_.item->item.id;
  // The price is saved per base unit, so the row's price is converted from the unit it was typed
  // for.
  price.pricePaise = pricePerBase(row_.pricePaise, row_.unitSizeMilli, baseSizeOf(row_.item->item));
  // A draft that has not settled its tax basis counts as including tax, the same default as in
  // syncMargin.
  price.includesTax = draft->pricesIncludeTax.value_or(true);
  try {
    context.graph.repository()->parties().setPartyPrices({price});
  } catch (...) {
    // A failed save is reported here and ends the task, so the message of success below is not
    // reached.
    if (guard && host_.shown()) ui::showError(this, context.texts(), std::current_exception());
    co_return;
  }
  if (!guard || !host_.shown()) co_return;
  // Normally the view sync() already holds for this party. If it has not answered, the message
  // goes out with an empty name.
  const auto& party =
      watched_->party.of(partyId, [&](const std::string& id) { return context.graph.views().partyById(id); });
  const std::string name = party && *party ? (*party)->name : std::string();
  ui::showMessage(this, context.texts(), qtext(l10n::BillPageTexts::of(context.texts()).ownPriceSaved(name)));
}

}  // namespace tamvio::features::billpage
