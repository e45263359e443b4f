/*
 * Opens the bill page on the books of a sample shop and checks its tabs, drafts, layout and
 * shortcuts. Stored documents are first written through the repository, then a page is built from
 * route arguments that name a kind, a bill to edit or a document to start from. The drafts live in
 * the provider graph and not in the page, so they survive when a test replaces one page with the
 * next, and that is how a second visit can find the tabs of the first. Results are read from the
 * open drafts, from widgets found by object name and from the database.
 */
#include "features/bill/page/bill_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_drafts.h"
#include "features/bill/rules/open_bills.h"
#include "l10n/areas/bill_page_tests.h"
#include "ui/message_bar.h"
#include "../rules/draft_rows.h"
#include "../../business_rig.h"

namespace tamvio::features::billpage {
namespace {

using features::testing::BusinessRig;
namespace repo = data::repositories;

class BillPageTest : public ::testing::Test {
protected:
  BillPageTest() {
    rig.session.change([](app::SessionView& v) {
      v.rights = data::session::Rights::all();
      v.visibleRights = v.rights;
    });
  }

  // The page of a route, shown at a width, once it has opened its draft.
  BillPage& show(BillPageArgs args, int width = 1280) {
    // The old page is destroyed and pending events are run before the new one is built, so two
    // pages never share the drafts at once. The drafts themselves stay, which lets a test call
    // this repeatedly to act out several visits.
    page.reset();
    settle();
    page = std::make_unique<BillPage>(*rig.context, std::move(args));
    page->resize(width, 760);
    page->show();
    settle();
    return *page;
  }

  static void settle() {
    // Handling one event can post another, such as a layout pass after a show, so a single round
    // may not be enough. Work that takes an unknown time is awaited with runUntil instead.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  template <typename T = QWidget>
  T* find(const char* name) const {
    return page->findChild<T*>(name);
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test carries on
  // after a missing button is reported.
  void click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // The one set of open tabs in this graph. Draft pointers taken from it stay usable across page
  // changes, until the tab is closed.
  OpenBills& bills() { return rig.graph->kept<BillDrafts>().bills; }

  std::vector<repo::ItemStock> items() {
    // While the view has no value yet this gives an empty list, and a caller's at() then throws
    // instead of reading past the end.
    const auto& value = rig.graph->views().sellableItems()->value().value();
    return value && *value ? std::vector<repo::ItemStock>((*value)->begin(), (*value)->end()) : std::vector<repo::ItemStock>{};
  }

  // A party of the sample shop: its wholesaler, or a customer.
  std::string party(bool supplier) {
    // The sample shop marks its wholesaler by "(supplier)" in the name, and that text is the only
    // thing that tells the two sorts apart here. The first match is returned, so repeated calls
    // name the same party as long as the list stays the same.
    const auto view = rig.graph->views().parties("");
    for (const auto& entry : *view->value().value()) {
      const bool wholesaler = entry.party.name.find("(supplier)") != std::string::npos;
      if (wholesaler == supplier) return entry.party.id;
    }
    throw std::logic_error("no such party in the sample shop");
  }
  std::string customer() { return party(false); }
  std::string supplier() { return party(true); }

  // Quantities are in thousandths and money is in paise: 2000 at 5000 means two units at ₹50 each.
  // The discount is an amount for the whole line, not a percentage.
  repo::BillLine itemLine(const repo::ItemStock& item, std::int64_t qty, std::int64_t price, std::int64_t discount = 0) {
    repo::BillLine line;
    line.itemId = item.item.id;
    line.name = item.item.name;
    line.unit = item.item.unit;
    line.qtyMilli = qty;
    line.unitPricePaise = price;
    line.discountPaise = discount;
    return line;
  }

  // Stores a document and returns its id, without going through the page. A source id ties the new
  // document to an earlier one, which is how a sale uses up lines of an order.
  std::string save(const std::vector<repo::BillLine>& lines, const std::string& type, std::optional<std::string> party,
                   std::optional<std::string> source = std::nullopt) {
    repo::BillRequest request;
    request.type = type;
    request.partyId = std::move(party);
    request.sourceDocumentId = std::move(source);
    return rig.graph->repository()->documents().createBill(lines, request);
  }

  std::string numberOf(const std::string& id) {
    return rig.graph->queries().documents().billNow(id)->summary.billNumber;
  }

  // Looks for a label first and then for a button. A missing widget reads as empty text, so a
  // comparison with real text fails with a message instead of crashing.
  QString text(const char* name) {
    if (auto* label = find<QLabel>(name)) return label->text();
    if (auto* button = find<QAbstractButton>(name)) return button->text();
    return {};
  }

  // Declared before the page, so it is destroyed after it: the page holds on to the rig's context
  // for as long as it lives.
  BusinessRig rig{BusinessRig::Books::onFile};
  std::unique_ptr<BillPage> page;
};

TEST_F(BillPageTest, AVisitReusesTheUnstartedDraftOfItsKindAndAFromAlwaysAddsATab) {
  show({.kind = DocumentKind::sale});
  show({.kind = DocumentKind::sale});
  ASSERT_EQ(bills().drafts().size(), 1u);
  EXPECT_NE(find("bp-tab-0"), nullptr);
  EXPECT_EQ(find("bp-tab-1"), nullptr);
  EXPECT_EQ(text("bp-title"), "Sale");
  EXPECT_EQ(text("bp-tab-0"), "Sale 1");
  EXPECT_EQ(text("bp-create"), "Create bill");
  EXPECT_EQ(page->shownNumber(), rig.graph->repository()->documents().nextNumber("sale"));

  // A party goes onto the unstarted draft, which is then named after it.
  const std::string party = customer();
  show({.kind = DocumentKind::sale, .party = party});
  ASSERT_EQ(bills().drafts().size(), 1u);
  EXPECT_EQ(bills().active()->partyId, party);
  EXPECT_NE(text("bp-tab-0"), "Sale 1");

  // Another kind, and a document to start from, each get a tab of their own.
  show({.kind = DocumentKind::quotation});
  EXPECT_EQ(bills().drafts().size(), 2u);
  EXPECT_EQ(text("bp-create"), "Create price quote");
  EXPECT_EQ(page->shownNumber(), rig.graph->repository()->documents().nextNumber("quotation"));
  const std::string quote = save({itemLine(items().at(0), 2000, 5000)}, "quotation", std::nullopt);
  // Starting from the same document twice gives two tabs, unlike the plain visits above. With the
  // sale and the blank quotation that makes four drafts, and the last is the third of its kind,
  // hence the 3 in its title.
  show({.kind = DocumentKind::quotation, .from = quote});
  show({.kind = DocumentKind::quotation, .from = quote});
  ASSERT_EQ(bills().drafts().size(), 4u);
  EXPECT_EQ(bills().active()->fromDocumentId, quote);
  EXPECT_EQ(bills().active()->filled().size(), 1u);
  EXPECT_EQ(text("bp-tab-3"), "New price quote 3");
}

TEST_F(BillPageTest, EditingOpensOneTabPerBillWithItsNumberAndSaveChanges) {
  const std::string purchase = save({itemLine(items().at(0), 3000, 4000)}, "purchase", supplier());
  const std::string title = "Edit " + numberOf(purchase);
  // The route says sale but the id belongs to a purchase. The stored bill decides, so the draft
  // has to come out as a purchase.
  show({.kind = DocumentKind::sale, .id = purchase});
  ASSERT_EQ(bills().drafts().size(), 1u);
  EXPECT_EQ(text("bp-title").toStdString(), title);
  EXPECT_EQ(text("bp-tab-0").toStdString(), title);
  EXPECT_EQ(text("bp-create"), "Save changes");
  EXPECT_EQ(bills().active()->kind, DocumentKind::purchase);
  EXPECT_EQ(page->shownNumber(), numberOf(purchase));
  ASSERT_EQ(bills().active()->filled().size(), 1u);
  // The row remembers which stored line it came from, which a row typed by hand does not have to
  // offer.
  EXPECT_TRUE(bills().active()->filled()[0]->lineId);

  // Puts a second tab in front, so that the next visit has to go back to the first tab. A visit
  // that merely kept the active tab would fail the index check.
  click("bp-tab-new");
  ASSERT_EQ(bills().drafts().size(), 2u);
  show({.kind = DocumentKind::sale, .id = purchase});
  EXPECT_EQ(bills().drafts().size(), 2u);
  EXPECT_EQ(bills().index(), 0u);
  EXPECT_TRUE(find<QAbstractButton>("bp-tab-0")->isChecked());
}

TEST_F(BillPageTest, EditingPutsTheShippingLineBackIntoShipping) {
  repo::BillLine shipping;
  shipping.name = l10n::BillPageTestsTexts::of(*rig.texts).shippingPacking();
  shipping.unit = "pcs";
  shipping.qtyMilli = 1000;
  shipping.unitPricePaise = 7000;
  shipping.taxRateBp = 1800;
  // This mark, and not the name alone, is set to make the line a charge. The goods line includes
  // tax in its price while this one does not, so the two must be told apart when the bill is
  // opened again.
  shipping.details = core::JsonObject{{"charge", true}};
  repo::BillLine goods = itemLine(items().at(0), 1000, 11800);
  goods.priceIncludesTax = true;
  const std::string sale = save({goods, shipping}, "sale", customer());
  show({.kind = DocumentKind::sale, .id = sale});
  BillDraft& draft = *bills().active();
  ASSERT_EQ(draft.filled().size(), 1u);
  EXPECT_EQ(draft.shippingPaise, 7000);
  EXPECT_EQ(draft.shippingTaxRateBp, 1800);
  // The same total as saved: the shipping stays without tax in its price.
  ASSERT_NE(page->preview(), nullptr);
  // Tax at 1800 basis points is 18%, which is 1260 on top of 7000. If editing took the 7000 as
  // already including tax, the total would fall below the saved one.
  EXPECT_EQ(page->preview()->totalPaise, rig.graph->queries().documents().billNow(sale)->summary.invoice.totalPaise);
}

TEST_F(BillPageTest, OnlyABillTheViewOffersEditForOpensForEditing) {
  const std::string cancelled = save({itemLine(items().at(0), 1000, 1000)}, "sale", customer());
  rig.graph->repository()->documents().cancelBill(cancelled, "typed twice");
  show({.kind = DocumentKind::sale, .id = cancelled});
  // With no tab open, the page itself shows the refusal. A test further down covers the other
  // case, where tabs are open and a message bar carries the same text.
  EXPECT_TRUE(bills().drafts().empty());
  EXPECT_EQ(text("bp-refusal").toStdString(), l10n::BillPageTestsTexts::of(*rig.texts).bpEditRefused());
  EXPECT_EQ(find("bp-refusal")->isVisible(), true);

  show({.kind = DocumentKind::sale, .id = "0190a1b2-0000-7000-8000-00000000dead"});
  EXPECT_TRUE(bills().drafts().empty());
  EXPECT_EQ(text("bp-refusal").toStdString(), l10n::BillPageTestsTexts::of(*rig.texts).bpDocumentMissing());
}

// A value kept from another computer that this one cannot read refuses the
// edit whole: no tab opens half filled, so "Save changes" cannot write the
// bill back with only the lines before it.
TEST_F(BillPageTest, ABillWithAPartThisComputerCannotReadIsNotOpenedForEditing) {
  struct Case {
    const char* label;
    const char* sql;
  };
  // Each statement takes the bill's id as its only parameter. The last one spoils the second line
  // only, so the first is still readable and a draft filled line by line would stop halfway.
  const std::vector<Case> cases{
      {"a transport member of another type", "UPDATE invoices SET transport = '{\"vehicle_no\":5}' WHERE id = ?1"},
      {"a prescription of another type", "UPDATE invoices SET prescription = '{\"doctor\":[1]}' WHERE id = ?1"},
      {"serials that do not parse",
       "UPDATE invoice_lines SET serials = '[' WHERE invoice_id = ?1 AND position = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string sale =
        save({itemLine(items().at(0), 1000, 1000), itemLine(items().at(1), 2000, 500)}, "sale", customer());
    // The bill is saved whole and then altered directly in the database, because the typed request
    // used for saving has no way to hold these values.
    data::sql::Statement spoil(rig.graph->database()->connection(), c.sql);
    spoil.bind(1, sale);
    spoil.run();
    // Counted in each round, since the test needs only that the refused link adds no tab.
    const std::size_t before = bills().drafts().size();
    show({.kind = DocumentKind::sale, .id = sale});
    EXPECT_EQ(bills().drafts().size(), before);
    EXPECT_EQ(text("bp-refusal").toStdString(), l10n::BillPageTestsTexts::of(*rig.texts).bpEditUnreadable());
  }
}

// With another bill open in a tab, a refused or missing edit link still says
// why, over the tab that stays active, and opens no tab of its own.
TEST_F(BillPageTest, ARefusedEditLinkSaysWhyWhileOtherTabsAreOpen) {
  const std::string cancelled = save({itemLine(items().at(0), 1000, 1000)}, "sale", customer());
  rig.graph->repository()->documents().cancelBill(cancelled, "typed twice");
  const auto& texts = l10n::BillPageTestsTexts::of(*rig.texts);
  struct Case {
    const char* label;
    std::string id;
    std::string message;
  };
  const Case cases[] = {
      {"a bill the view offers no Edit for", cancelled, texts.bpEditRefused()},
      {"an id of no bill", "0190a1b2-0000-7000-8000-00000000dead", texts.bpDocumentMissing()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    show({.kind = DocumentKind::sale});
    BillDraft* open = bills().active();
    ASSERT_NE(open, nullptr);
    // The row makes the open draft a started one with content to lose. It is filled behind the
    // page's back, so touch() has to tell the page about the change.
    billpage::testing::fillRow(*open, std::nullopt, "Gift hamper", 1000, 50000, 0);
    page->touch();
    const std::size_t tabs = bills().drafts().size();

    show({.kind = DocumentKind::sale, .id = c.id});
    EXPECT_EQ(bills().drafts().size(), tabs);
    // Compares the pointers, so the very draft that was open must still be active, not a new one
    // of the same kind.
    EXPECT_EQ(bills().active(), open);
    auto* bars = ui::MessageBarHost::of(page.get());
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(bars->current(), nullptr);
    EXPECT_TRUE(bars->current()->isVisible());
    EXPECT_EQ(bars->current()->text().toStdString(), c.message);
    EXPECT_TRUE(find("bp-tab-0")->isVisible());
    // Leaves no tab for the next round, which again expects its own tab to be the first.
    bills().close(open);
  }
}

TEST_F(BillPageTest, ASaleOrderGivesItsPendingLinesWithDiscountsInProportion) {
  const auto stock = items();
  const std::string party = customer();
  const std::string order = save({itemLine(stock.at(0), 4000, 1000, 1000), itemLine(stock.at(1), 2000, 500)},
                                 "sale_order", party);
  // One earlier bill took 3 of the 4 of the first line and all of the second.
  save({itemLine(stock.at(0), 3000, 1000), itemLine(stock.at(1), 2000, 500)}, "sale", party, order);
  show({.kind = DocumentKind::sale, .from = order});
  const auto rows = bills().active()->filled();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->item->item.id, stock.at(0).item.id);
  EXPECT_EQ(rows[0]->qtyMilli, 1000);
  ASSERT_TRUE(rows[0]->discount);
  // A quarter of the quantity is left, so a quarter of the line's discount comes along: 1000 ×
  // 1000 / 4000 = 250 paise.
  EXPECT_EQ(rows[0]->discount->value, 250);
  EXPECT_EQ(bills().active()->partyId, party);
  EXPECT_FALSE(bills().active()->cash);
}

TEST_F(BillPageTest, ADeliverySlipKeepsItsSerialsAndLinksEachRowToItsLine) {
  repo::BillLine phone = itemLine(items().at(0), 2000, 90000);
  phone.serials = {"IMEI-1", "IMEI-2"};
  const std::string slip = save({phone}, "delivery_challan", std::nullopt);
  show({.kind = DocumentKind::sale, .from = slip});
  const auto rows = bills().active()->filled();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->serials, (std::vector<std::string>{"IMEI-1", "IMEI-2"}));
  // Linking by line id keeps each row tied to its own line of the slip, which the item alone could
  // not do if a slip listed it twice.
  EXPECT_EQ(rows[0]->sourceLineId, rig.graph->queries().documents().billNow(slip)->lines.at(0).id);
  EXPECT_TRUE(bills().active()->cash);  // the slip had no party
}

TEST_F(BillPageTest, ClosingTabsAsksOnlyForAStartedOneAndTheLastLeavesThePage) {
  show({.kind = DocumentKind::sale});
  click("bp-tab-new");
  click("bp-tab-new");
  ASSERT_EQ(bills().drafts().size(), 3u);
  ASSERT_EQ(bills().index(), 2u);
  // Drafts are held by pointer, so this one stays valid when tabs around it close. After the
  // confirmed close below it must not be used again.
  BillDraft* second = bills().drafts()[1].get();
  click("bp-tab-2-close");  // unstarted: asks nothing
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(bills().drafts().size(), 2u);
  EXPECT_EQ(bills().active(), second);
  EXPECT_TRUE(find<QAbstractButton>("bp-tab-1")->isChecked());

  // Setting a party is enough to make a draft count as started, even with no rows filled. It is
  // set on the draft directly, and the next click on close has to notice it.
  second->partyId = customer();  // started
  click("bp-tab-1-close");
  auto* dialog = QApplication::activeModalWidget();
  ASSERT_NE(dialog, nullptr);
  auto* keep = dialog->findChild<QPushButton*>("bp-close-keep");
  ASSERT_NE(keep, nullptr);
  // Keeping the tab has to leave the draft as it was, so the second attempt asks again and goes
  // through the other button.
  QTest::mouseClick(keep, Qt::LeftButton);
  settle();
  EXPECT_EQ(bills().drafts().size(), 2u);
  click("bp-tab-1-close");
  dialog = QApplication::activeModalWidget();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("bp-close-confirm"), Qt::LeftButton);
  settle();
  EXPECT_EQ(bills().drafts().size(), 1u);

  // Lays down a history of two places, so that closing the last tab has somewhere to return to.
  // The remaining draft is unstarted, so no question comes in between.
  rig.router->go("/");
  rig.router->push("/bill/new");
  click("bp-tab-0-close");
  EXPECT_TRUE(bills().drafts().empty());
  EXPECT_EQ(rig.router->location().path, "/");
}

TEST_F(BillPageTest, BlocksStandSideBySideOnAWideWindowAndStackOnANarrowOne) {
  rig.graph->repository()->settings().updateBusiness({{"gst_mode", "none"}});
  // The layout changes at 900, and 899 is the widest window that still stacks. The same unstarted
  // draft serves both rounds, so only the width differs.
  for (const int width : {1280, 899}) {
    show({.kind = DocumentKind::sale}, width);
    const bool wide = width >= 900;
    auto* customer = find("bp-customer-block");
    auto* details = find("bp-details");
    auto* totals = find("bp-totals");
    auto* payments = find("bp-payments");
    ASSERT_TRUE(customer && details && totals && payments);
    if (wide) {
      EXPECT_EQ(details->width(), 380);
      EXPECT_EQ(totals->width(), 460);
      EXPECT_EQ(details->y(), customer->y());
      EXPECT_GT(details->x(), customer->x());
    } else {
      // Stacked means that a block begins no higher than the bottom edge of the one before it,
      // which also allows for any spacing between them.
      EXPECT_GE(details->y(), customer->y() + customer->height());
      EXPECT_GE(totals->y(), payments->y() + payments->height());
    }
    auto* notice = find("bp-gst-off");
    ASSERT_TRUE(notice->isVisible()) << width;
    // The notice has a different parent in each layout: on a narrow window it sits in a line of
    // its own, on a wide one elsewhere. It must be visible in both.
    EXPECT_EQ(notice->parentWidget()->objectName() == "bp-gst-line", !wide) << width;
  }
}

TEST_F(BillPageTest, TheCreditCashSwitchSetsTheSaleDraftAndHidesForOtherKinds) {
  show({.kind = DocumentKind::sale, .cash = false});
  EXPECT_FALSE(bills().active()->cash);
  click("segment-cash");
  EXPECT_TRUE(bills().active()->cash);
  show({.kind = DocumentKind::purchase});
  // The switch still exists for a purchase and is merely hidden, so the lookup finds it.
  EXPECT_FALSE(find("bp-credit-cash")->isVisible());
  EXPECT_EQ(text("bp-title"), "New supplier bill");
}

// The top bar's eye and the blocks follow one choice: the row's margin and the bill's bar go and come with it.
TEST_F(BillPageTest, TheMarginToggleOfTheTopBarHidesTheRowsMarginAndTheBillsBar) {
  repo::NewItem ghee;
  ghee.name = "Ghee 1 l";
  ghee.salePricePaise = 50000;
  ghee.extra["purchase_price_paise"] = 60000;
  rig.graph->repository()->items().addItem(ghee);
  show({.kind = DocumentKind::sale});
  // The new item reaches the page through the view of sellable items. Typing before it is there
  // would give no suggestion to take with Enter.
  BusinessRig::runUntil([&] {
    const auto& sellable = rig.graph->views().sellableItems()->value().value();
    return sellable && std::any_of((*sellable)->begin(), (*sellable)->end(),
                                   [](const repo::ItemStock& item) { return item.item.name == "Ghee 1 l"; });
  });
  auto* product = find<QLineEdit>("bp-product-0");
  ASSERT_NE(product, nullptr);
  product->setFocus();
  QTest::keyClicks(product, "ghee");
  QTest::keyClick(product, Qt::Key_Return);
  const auto shows = [this](const char* name) {
    auto* widget = find(name);
    return widget != nullptr && widget->isVisibleTo(page.get());
  };
  // The costs arrive after the row is filled; the page shows them when they do.
  BusinessRig::runUntil([&] { return shows("bill-below-cost"); });
  EXPECT_TRUE(shows("bp-margin-0"));
  click("margin-toggle");
  EXPECT_FALSE(shows("bp-margin-0"));
  EXPECT_FALSE(shows("bp-margin-bar"));
  click("margin-toggle");
  EXPECT_TRUE(shows("bp-margin-0"));
  EXPECT_TRUE(shows("bp-margin-bar"));
}

// A message bar showing when the page shows says nothing about its bill: it goes.
TEST_F(BillPageTest, ShowingThePageHidesTheMessageBar) {
  page = std::make_unique<BillPage>(*rig.context, BillPageArgs{.kind = DocumentKind::sale});
  // Hiding a message bar may also delete it. The QPointer turns null in that case, which is why
  // the check at the end accepts either outcome.
  QPointer<ui::MessageBar> bar = ui::showMessage(page.get(), *rig.texts, "Bill saved");
  ASSERT_NE(bar, nullptr);
  page->resize(1280, 760);
  page->show();
  // The bar is still there straight after show() and goes only while events run, so this must be
  // checked before settle().
  ASSERT_TRUE(bar->isVisible());
  settle();
  EXPECT_TRUE(!bar || !bar->isVisible());
  EXPECT_NE(bills().active(), nullptr);
}

// Ctrl+S saves the bill and opens its view, and pressed twice saves one bill;
// Ctrl+P saves, prints and opens the view too.
TEST_F(BillPageTest, CtrlSSavesOneBillAndCtrlPPrintsIt) {
  // Counts rows straight in the database, so a second save would show up even if the page
  // displayed a single bill.
  const auto invoices = [this] {
    data::sql::Statement select(rig.graph->database()->connection(), "SELECT count(*) FROM invoices");
    select.step();
    return select.integer(0);
  };
  for (const Qt::Key key : {Qt::Key_S, Qt::Key_P}) {
    // The previous round ends on a bill's view. Going home first keeps the later wait for a
    // "/bill/" path from being satisfied by that old location.
    rig.router->go("/");
    show({.kind = DocumentKind::sale, .party = customer(), .cash = false});
    BillDraft* draft = bills().active();
    ASSERT_NE(draft, nullptr);
    billpage::testing::fillRow(*draft, std::nullopt, "Gift hamper", 1000, 50000, 0);
    page->touch();
    QApplication::setActiveWindow(page.get());
    // Row 1 is the empty row after the filled one. Pressing the keys there shows that the shortcut
    // works while the cursor is in a product field.
    auto* product = find("bp-product-1");
    ASSERT_NE(product, nullptr);
    product->setFocus();
    settle();
    const std::int64_t before = invoices();
    const std::size_t printed = rig.services.printed.size();
    QTest::keyClick(product, key, Qt::ControlModifier);
    if (key == Qt::Key_S) {
      // The first press may have moved the focus, so the second goes to whatever holds it now, or
      // to the page when nothing does. It is sent before any waiting, while the first save may
      // still be under way.
      QWidget* focused = QApplication::focusWidget();
      QTest::keyClick(focused != nullptr ? focused : page.get(), key, Qt::ControlModifier);
    }
    BusinessRig::runUntil([&] { return rig.path().rfind("/bill/", 0) == 0; });
    settle();
    EXPECT_EQ(invoices(), before + 1) << key;
    EXPECT_EQ(rig.services.printed.size(), printed + (key == Qt::Key_P ? 1 : 0)) << key;
    // Saving also closes the draft's tab, so the next round starts with none and its new draft is
    // the only one.
    EXPECT_TRUE(bills().drafts().empty()) << key;
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
