/*
 * Turns the editor's state into plain row values for the items and customer lists. itemRows walks
 * the products, hands each one that matches the search to productRowOf, then adds the extra lines,
 * the quick item and the note in that order. partyRows does the same for the customer step from a
 * result that may be loading, failed or ready. Nothing is kept between calls: amounts and
 * quantities are formatted into the item rows' texts here, so a changed price or stock shows up as
 * a row that no longer compares equal.
 */
#include "features/bill/return_or_template/item_rows.h"

#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/product_line.h"
#include "display/friendly_error.h"
#include "features/common/pickers/batch_picker_model.h"
#include "features/common/pickers/serial_picker_model.h"
#include "l10n/areas/bill_return_or_template.h"

namespace tamvio::features::stepeditor {
namespace {

using data::repositories::ProductLine;

// Builds the row in two stages: what every product shows, then the controls of a chosen one. Price
// and margin follow the unit the editor holds for the product, not necessarily its stock unit.
ItemRow productRowOf(const l10n::BillReturnOrTemplateTexts& texts, const ItemRowsSource& source, const ItemStock& product) {
  const StepEditor& editor = source.editor;
  const data::local::Item& item = product.item;
  const std::int64_t q = editor.qty(item.id);
  const std::int64_t unitSize = editor.size(item);
  const std::int64_t price = editor.priceOf(item);
  ItemRow row{.kind = ItemRow::Kind::product, .key = item.name, .itemId = item.id, .title = item.name};
  row.subtitle = core::Money(price).format() + " / " + ProductLine::unitName(item, unitSize);
  if (editor.priceSet(item.id)) row.subtitle += " \u00b7 " + texts.wasPrice(core::Money(item.salePricePaise).format());
  if (q > 0) {
    if (const auto discount = editor.discountOf(item)) {
      row.subtitle += " \u00b7 " + texts.discountShort(core::Money(discount->paiseFor(q, price)).format());
    }
  }
  if (item.trackStock) row.subtitle += " \u00b7 " + texts.inStock(core::Quantity::format(product.stockMilli));
  row.chosen = q > 0;
  if (source.margins != nullptr) {
    // A static empty value lets the choice below yield a reference on both sides. A product absent
    // from the map is thus treated like one whose margin is none.
    static const std::optional<domain::billing::LineMargin> noMargin;
    const auto found = source.margins->find(item.id);
    std::optional<std::int64_t> unitCost;
    if (source.costs != nullptr) {
      if (const auto cost = source.costs->find(item.id); cost != source.costs->end()) {
        // Costs are kept per stock unit, so the cost is converted to the unit being sold before it
        // is set beside the margin.
        unitCost = margins::costPerUnit(cost->second, unitSize);
      }
    }
    row.margin = margins::lineMarginWords(texts, found == source.margins->end() ? noMargin : found->second, unitCost,
                                          q > 0);
  }
  // Batch, serials and quantity stay empty for a product that is not chosen, so everything below
  // may assume a quantity.
  if (q == 0) return row;
  if (item.trackBatches) {
    RowButton button{texts.chooseBatch(), "inventory"};
    // Without a batch the button asks for one; with one it names it, and a warning both extends
    // the text and replaces the glyph.
    if (const auto batch = editor.batchOf(item, source.batchesOf(item.id))) {
      button.text = pickers::batchText(texts, *batch);
      if (const auto warning = pickers::batchWarning(texts, *batch, source.batchWarningDays, source.today)) {
        button.text += " \u00b7 " + warning->text;
        button.glyph = "warning";
      }
    }
    row.batch = std::move(button);
  }
  if (editor.serialLine(item)) {
    const auto& numbers = editor.serials(item.id);
    row.serials = numbers.empty() ? RowButton{texts.serialsButton() + ": " + texts.serialsAddLater(), "warning"}
                                  : RowButton{pickers::serialsText(texts, numbers), "qr_code"};
  }
  row.quantity = core::Quantity::format(q);
  // The unit is named only where there is a choice of units.
  if (ProductLine::units(item).size() > 1) row.quantity += " " + ProductLine::unitName(item, unitSize);
  return row;
}

}  // namespace

std::vector<ItemRow> itemRows(const l10n::BillReturnOrTemplateTexts& texts, const ItemRowsSource& source) {
  std::vector<ItemRow> rows;
  for (const ItemStock& product : source.products) {
    if (nameMatches(product.item.name, source.search)) rows.push_back(productRowOf(texts, source, product));
  }
  const auto& extras = source.editor.extraLines();
  for (std::size_t i = 0; i < extras.size(); ++i) {
    const BillLine& line = extras[i];
    // The key is the line's place in extraLines, not in the list: the second extra line has "1"
    // however many products stand above it.
    rows.push_back({.kind = ItemRow::Kind::extra,
                    .key = std::to_string(i),
                    .title = line.name,
                    .subtitle = core::Quantity::format(line.qtyMilli) + " \u00d7 " +
                                core::Money(line.unitPricePaise).format()});
  }
  rows.push_back({.kind = ItemRow::Kind::quick, .title = texts.quickItem()});
  const auto& note = source.editor.note();
  rows.push_back({.kind = ItemRow::Kind::note,
                  .title = note ? *note : texts.addBillNote(),
                  .subtitle = note ? texts.billNote() : std::string()});
  return rows;
}

// A failure wins over any parties passed with it. With neither, as while loading, the result holds
// at most the add button, which is also offered below an error.
std::vector<PartyRow> partyRows(const l10n::BillReturnOrTemplateTexts& texts,
                                const std::vector<data::repositories::PartyBalance>* parties,
                                const std::exception_ptr& failure, bool balancesShow, bool addOffered) {
  std::vector<PartyRow> rows;
  if (failure) {
    rows.push_back({.kind = PartyRow::Kind::error, .name = display::friendlyError(texts, failure)});
  } else if (parties != nullptr) {
    rows.reserve(parties->size() + 1);
    for (const auto& row : *parties) {
      rows.push_back({.kind = PartyRow::Kind::party,
                      .key = row.party.id,
                      .name = row.party.name,
                      .phone = row.party.phone.value_or(""),
                      .balancePaise = row.balancePaise,
                      .balanceShows = balancesShow});
    }
  }
  if (addOffered) rows.push_back({.kind = PartyRow::Kind::add, .name = texts.addCustomer()});
  return rows;
}

}  // namespace tamvio::features::stepeditor
