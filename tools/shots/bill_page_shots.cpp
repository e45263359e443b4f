#include "bill_page_shots.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "app/providers/live_views.h"
#include "data/repositories/document_commands.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_drafts.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// The sample shop's wholesaler, or its first customer.
std::optional<std::string> firstParty(ShotBusiness* page, bool supplier) {
  for (const auto& row : app::runOnce(page->graph().queries().parties().parties(""))) {
    if ((row.party.name.find("(supplier)") != std::string::npos) == supplier) return row.party.id;
  }
  return std::nullopt;
}

features::billpage::BillPage* billPageOn(ShotBusiness* page, features::billpage::BillPageArgs args) {
  auto* screen = new features::billpage::BillPage(page->context(), std::move(args), page);
  page->column()->addWidget(screen);
  // The page opens its draft after the first frame.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  return screen;
}

// The first products of the sample shop on the draft, as chosen in the grid,
// two of each, then a product typed by name, at ₹35 or at no price.
void fillRows(features::billpage::BillPage* screen, std::size_t count, bool typedPriced = true) {
  namespace billpage = features::billpage;
  billpage::BillDraft* draft = screen->draft();
  if (draft == nullptr) return;
  const auto items = app::runOnce(screen->context().graph.queries().items().items());
  for (std::size_t at = 0; at < count && at < items.size(); ++at) {
    billpage::BillRow& row = *draft->rows.back();
    billpage::RowRules::choose(row, items[at], screen->rowContext());
    row.productText = items[at].item.name;  // what the cell shows once a product is picked
    row.qtyMilli = 2000;
    row.qtyText = "2";
    billpage::RowRules::refresh(row, screen->rowContext());
    screen->touch();
  }
  billpage::BillRow& typed = *draft->rows.back();
  typed.typedName = "Gift wrap roll";
  typed.productText = typed.typedName;
  if (typedPriced) {
    typed.pricePaise = 3500;
    typed.priceText = "35";
    typed.priceByHand = true;
  }
  screen->touch();
}

}  // namespace

QWidget* billPageSaleShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->graph().kept<features::billpage::BillDrafts>().bills.open(false, domain::documents::DocumentKind::purchase);
  billPageOn(page, {.kind = domain::documents::DocumentKind::sale, .party = firstParty(page, false), .cash = false});
  return page;
}

QWidget* billPagePurchaseShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  billPageOn(page, {.kind = domain::documents::DocumentKind::purchase, .party = firstParty(page, true)});
  return page;
}

QWidget* billPageFullSaleShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = billPageOn(
      page, {.kind = domain::documents::DocumentKind::sale, .party = firstParty(page, false), .cash = false});
  fillRows(screen, 3);
  if (auto* draft = screen->draft()) {
    draft->notes = "Delivered to the back gate";
    draft->transport.vehicleNo = "MH12 AB 1234";
    draft->transport.mode = "road";
    draft->paidText = "500";
    screen->touch();
  }
  return page;
}

QWidget* billPageFullPurchaseShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  fillRows(billPageOn(page, {.kind = domain::documents::DocumentKind::purchase, .party = firstParty(page, true)}), 2);
  return page;
}

// A cash sale with a typed line left at no price, saved: the page asks first.
QWidget* billPageUnpricedShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = billPageOn(page, {.kind = domain::documents::DocumentKind::sale, .cash = true});
  showFirst(page, {1280, 800});
  fillRows(screen, 1, false);
  // Paid in full in cash, so that nothing is left to ask but the price.
  if (const auto* shown = screen->preview(); shown != nullptr && screen->draft() != nullptr) {
    screen->draft()->paidText = std::to_string(shown->totalPaise / 100) + "." +
                                std::to_string(shown->totalPaise % 100 / 10) + std::to_string(shown->totalPaise % 10);
    screen->touch();
  }
  if (auto* save = screen->findChild<QAbstractButton*>("bp-create")) save->click();
  return askedOver(page, "unpriced");
}

// A supplier bill (prices without tax) at a laptop's size: a row with a
// decimal quantity of dozens, whose unit and amount fill their cells.
QWidget* billPageDozensShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = billPageOn(page, {.kind = domain::documents::DocumentKind::purchase, .party = firstParty(page, true)});
  fillRows(screen, 0);
  if (auto* draft = screen->draft()) {
    features::billpage::BillRow& typed = *draft->rows.front();  // the typed row; an empty one follows it
    typed.unitOverride = "dozen";
    typed.qtyMilli = 1500;
    typed.qtyText = "1.5";
    typed.pricePaise = 17500;
    typed.priceText = "175";
    screen->touch();
  }
  return page;
}

QWidget* billPageEditShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const auto items = app::runOnce(page->graph().queries().items().items());
  std::vector<data::repositories::BillLine> lines;
  for (std::size_t at = 0; at < 2 && at < items.size(); ++at) {
    data::repositories::BillLine line;
    line.itemId = items[at].item.id;
    line.name = items[at].item.name;
    line.unit = items[at].item.unit;
    line.qtyMilli = 3000;
    line.unitPricePaise = items[at].item.salePricePaise;
    lines.push_back(line);
  }
  data::repositories::BillRequest request;
  request.type = "sale";
  request.partyId = firstParty(page, false);
  const std::string id = page->graph().repository()->documents().createBill(lines, request);
  billPageOn(page, {.kind = domain::documents::DocumentKind::sale, .id = id});
  return page;
}

}  // namespace tamvio::shots
