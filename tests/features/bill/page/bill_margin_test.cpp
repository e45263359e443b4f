/*
 * Types and clicks its way through the bill grid and the totals block, then checks which cost and
 * margin figures the widgets show. A rig stores one item with a known cost, may narrow the user's
 * rights, and only then builds the widgets around an open sale draft. Taking a product fills a row
 * of that draft, and the row's margin, the bill's margin bar and the "Purchase" part of the
 * suggestions are read back by object name. Item changes and costs arrive through live views, so
 * helpers wait on a condition where a result may come later.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

#include "core/money.h"
#include "data/repositories/item_commands.h"
#include "domain/rights/user_grid.h"
#include "data/repositories/billing_repository.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/row_parts.h"
#include "features/bill/page/suggestion_popup.h"
#include "features/bill/margins/margin_widgets.h"
#include "bill_host_rig.h"

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

// Expected texts go through the same formatter as money elsewhere, so the tests compare amounts
// and stay independent of how a sum is printed. The argument is in paise: 60000 stands for ₹600.
std::string rupees(std::int64_t paise) { return core::Money(paise).format(); }

// The grid over the totals of a sale on file, with the margin toggle of the
// page's top bar, and one item that cost ₹600 to buy.
struct MarginRig {
  // The steps depend on their order. The item is added with every right granted, its cost is
  // awaited, and only then may a narrower user sign in. The widgets are built after that, so they
  // are created under the rights being tested.
  explicit MarginRig(std::int64_t salePricePaise, std::vector<std::string> rights = {},
                     std::shared_ptr<const domain::rights::UserGrid> grid = nullptr) {
    rig.session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    costs = rig.graph->views().averageCosts();
    data::repositories::NewItem ghee;
    ghee.name = "Ghee 1 l";
    ghee.salePricePaise = salePricePaise;
    ghee.extra["purchase_price_paise"] = 60000;
    gheeId = rig.graph->repository()->items().addItem(ghee);
    // Waits until the cost map holds this very item. Without it a missing margin could mean that
    // the cost had not arrived yet, and the tests that expect no margin would prove nothing.
    BusinessRig::runUntil([this] {
      const auto& value = costs->value().value();
      return value && value->contains(gheeId);
    });
    // An empty list of rights keeps the full rights set above, and the grid passed with it is then
    // ignored.
    if (!rights.empty()) rig.signInAs(std::move(rights), std::move(grid));
    auto* column = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(new margins::MarginToggle(*rig.texts, host.showMargins, true));
    column->addLayout(bar);
    auto* grid_ = billpage::makeBillGrid(host, &window);
    auto* totals = billpage::makeTotalsBlock(host, &window);
    totals->setFixedWidth(460);
    column->addWidget(grid_);
    column->addWidget(totals, 0, Qt::AlignRight);
    host.add(grid_);
    host.add(totals);
    window.resize(1280, 800);
    window.show();
    // Qt gives a widget keyboard focus only inside the active window, and the helpers below call
    // setFocus before they type.
    QApplication::setActiveWindow(&window);
    // The rig keeps only a pointer to the draft that the host hands out. It is opened last, when
    // the grid and the totals have already been added to the host.
    draft = &host.open(DocumentKind::sale, true);
  }

  billpage::ProductCell* cell(int position) const {
    return window.findChild<billpage::ProductCell*>("bp-product-" + QString::number(position));
  }
  // Types the text into the row's product cell; the suggestions' lines as the list shows them.
  std::vector<QString> suggest(int position, const QString& text) const {
    // Selecting all first makes the typed text replace what the cell holds. The list is read right
    // after the last key with no wait, so this relies on the suggestions being filled while the
    // keys are handled.
    billpage::ProductCell* field = cell(position);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    std::vector<QString> shown;
    const auto* model = field->suggestions().list()->model();
    for (int i = 0; i < model->rowCount(); ++i) shown.push_back(model->index(i, 0).data().toString());
    return shown;
  }
  // Types the product's name and takes it with Enter, as at the counter.
  void sell(int position, const QString& name) const {
    suggest(position, name);
    QTest::keyClick(cell(position), Qt::Key_Return);
    // Taking a product adds an empty row below it, and that is the sign that the row is done. For
    // position 0 the wait ends at two rows, for position 1 at three, so rows have to be sold from
    // the top down.
    BusinessRig::runUntil([&] { return draft->rows.size() > static_cast<std::size_t>(position) + 1; });
  }
  bool shows(const QString& name) const {
    auto* widget = window.findChild<QWidget*>(name);
    // Visibility is judged relative to the window: a widget counts as shown when neither it nor a
    // parent below the window is hidden. A widget that doesn't exist counts as not shown.
    return widget != nullptr && widget->isVisibleTo(&window);
  }
  // The margin text under a row; null (and a failure) when the row has none.
  margins::LineMarginText* marginText(int position) const {
    auto* slot = window.findChild<QWidget*>("bp-margin-" + QString::number(position));
    auto* text = slot != nullptr ? slot->findChild<margins::LineMarginText*>() : nullptr;
    EXPECT_NE(text, nullptr) << "no margin under row " << position;
    return text;
  }
  QString rowMargin(int position) const {
    auto* text = marginText(position);
    return text != nullptr ? text->text() : QString();
  }
  QString rowTone(int position) const {
    auto* text = marginText(position);
    // The tone sits on a label inside the margin text, as a dynamic property. A row without that
    // label gives an empty string, which matches neither "positive" nor "negative".
    auto* emphasis = text != nullptr ? text->findChild<QLabel*>("line-margin-emphasis") : nullptr;
    return emphasis != nullptr ? emphasis->property("tone").toString() : QString();
  }
  QString tone(const QString& name) const { return window.findChild<QLabel*>(name)->property("tone").toString(); }
  QString label(const QString& name) const { return window.findChild<QLabel*>(name)->text(); }

  // Members are destroyed in reverse order, so the window and its widgets go first, then the host,
  // and last the books they draw on. Keep this order when adding members.
  BusinessRig rig{BusinessRig::Books::onFile};
  TestBillHost host{rig};
  std::shared_ptr<app::LiveView<std::map<std::string, std::int64_t>>> costs;
  std::string gheeId;
  QWidget window;
  billpage::BillDraft* draft = nullptr;
};

bool mentionsPurchase(const std::vector<QString>& suggestions) {
  return std::any_of(suggestions.begin(), suggestions.end(),
                     [](const QString& line) { return line.contains("Purchase"); });
}

TEST(BillMargins, ARowAndTheBillShowWhatTheyEarnInTheToneOfProfitOrLoss) {
  struct Case {
    const char* what;
    std::int64_t pricePaise;
    std::string emphasis;
    const char* tone;
    std::string headline;
    bool belowCost;
  };
  // The cost is 60000 paise in both cases. At 50000 the loss is 10000; at 75000 the profit is
  // 15000, and 15000 / 60000 gives 25%, so the percentage is taken of the cost and not of the
  // price. With a single row, the bill's figures equal the row's.
  const std::vector<Case> cases{
      {"sold below cost", 50000, "Loss " + rupees(10000) + ": below cost", "negative",
       "Loss on this bill: " + rupees(10000), true},
      {"sold above cost", 75000, "Profit " + rupees(15000) + " (25%)", "positive",
       "Profit on this bill: " + rupees(15000) + " (25%)", false},
  };
  for (const Case& c : cases) {
    MarginRig rig(c.pricePaise);
    // The suggestion says what one unit cost.
    const auto suggestions = rig.suggest(0, "ghee");
    EXPECT_TRUE(std::any_of(suggestions.begin(), suggestions.end(), [&](const QString& line) {
      return line.startsWith("Ghee 1 l\n") && line.contains(QString::fromStdString("Purchase " + rupees(60000)));
    })) << c.what;
    QTest::keyClick(rig.cell(0), Qt::Key_Return);
    BusinessRig::runUntil([&] { return rig.draft->rows.size() == 2; });

    ASSERT_TRUE(rig.shows("bp-margin-0")) << c.what;
    const std::string line = rig.rowMargin(0).toStdString();
    EXPECT_EQ(line, "Cost " + rupees(60000) + " · sell at least " + rupees(60000) + " · " + c.emphasis) << c.what;
    EXPECT_EQ(rig.rowTone(0), c.tone) << c.what;
    EXPECT_FALSE(rig.shows("bp-margin-1")) << c.what;  // the empty last row has nothing to cost

    ASSERT_TRUE(rig.shows("bp-margin-bar")) << c.what;
    EXPECT_EQ(rig.label("bill-margin").toStdString(), c.headline) << c.what;
    EXPECT_EQ(rig.tone("bill-margin"), c.tone) << c.what;
    EXPECT_EQ(rig.shows("bill-below-cost"), c.belowCost) << c.what;
    if (c.belowCost) {
      EXPECT_EQ(rig.label("bill-below-cost"), "1 item is below cost price") << c.what;
    }
  }
}

TEST(BillMargins, TheBillFollowsItsRowsAsTheyChange) {
  MarginRig rig(50000);
  rig.sell(0, "ghee");
  rig.sell(1, "ghee");
  EXPECT_EQ(rig.label("bill-below-cost"), "2 items are below cost price");
  // A free name has no cost: its row says so and the bill leaves it out.
  rig.suggest(2, "Loose jaggery");
  QTest::keyClick(rig.cell(2), Qt::Key_Return);
  BusinessRig::runUntil([&] { return rig.draft->rows.size() == 4; });
  EXPECT_EQ(rig.rowMargin(2), "Cost not known");
  // Two rows at 50000 against a cost of 60000 lose 10000 each, which makes 20000. The third row
  // changes nothing, neither as income nor as cost.
  EXPECT_EQ(rig.label("bill-margin").toStdString(), "Loss on this bill: " + rupees(20000));
  // Raised above cost by hand, the first row turns to profit and the bar with it.
  QLineEdit* price = rig.window.findChild<QLineEdit*>("bp-price-0");
  price->setFocus();
  price->selectAll();
  // The field takes rupees, so 900 means 90000 paise. The first row then earns 30000 on 60000, or
  // 50%. The bill takes 140000 against costs of 120000: a profit of 20000, which is 16.7% of the
  // cost.
  QTest::keyClicks(price, "900");
  EXPECT_TRUE(rig.rowMargin(0).endsWith(QString::fromStdString("Profit " + rupees(30000) + " (50%)")));
  EXPECT_EQ(rig.rowTone(0), "positive");
  EXPECT_EQ(rig.rowTone(1), "negative");
  EXPECT_EQ(rig.label("bill-margin").toStdString(), "Profit on this bill: " + rupees(20000) + " (16.7%)");
  EXPECT_EQ(rig.label("bill-below-cost"), "1 item is below cost price");
}

TEST(BillMargins, AUserWhoMayNotSeeCostsSeesNoneOfThem) {
  auto hidden = std::make_shared<domain::rights::UserGrid>();
  domain::rights::Permissions map;
  // The grid lists sale invoices alone and has no entry for purchases. The second case below
  // grants the purchases and reports rights, so there the grid must be what hides the cost.
  map["sale_invoice"] = {"view", "add"};
  hidden->permissions = map;
  struct Case {
    const char* what;
    std::vector<std::string> rights;
    std::shared_ptr<const domain::rights::UserGrid> grid;
  };
  const std::vector<Case> cases{
      {"neither purchases nor reports", {"billing", "items"}, nullptr},
      {"the grid hides purchase prices", {"billing", "purchases", "reports"}, hidden},
  };
  for (const Case& c : cases) {
    MarginRig rig(50000, c.rights, c.grid);
    EXPECT_FALSE(mentionsPurchase(rig.suggest(0, "ghee"))) << c.what;
    QTest::keyClick(rig.cell(0), Qt::Key_Return);
    BusinessRig::runUntil([&] { return rig.draft->rows.size() == 2; });
    // Proves that the row really took the item. An empty row has no margin for any user, so the
    // checks that follow would pass for the wrong reason without this one.
    ASSERT_TRUE(rig.draft->rows.front()->item.has_value()) << c.what;
    EXPECT_FALSE(rig.shows("bp-margin-0")) << c.what;
    EXPECT_FALSE(rig.shows("bp-margin-bar")) << c.what;
    // Stricter than being hidden: for such a user the margin text is not created at all, in any
    // row.
    EXPECT_EQ(rig.window.findChild<margins::LineMarginText*>(), nullptr) << c.what;
  }
}

TEST(BillMargins, TheToggleHidesAllThreeAtOnceAndBringsThemBack) {
  MarginRig rig(50000);
  rig.sell(0, "ghee");
  ASSERT_TRUE(rig.shows("bp-margin-0"));
  ASSERT_TRUE(rig.shows("bp-margin-bar"));
  auto* toggle = rig.window.findChild<QAbstractButton*>("margin-toggle");
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(rig.shows("bp-margin-0"));
  EXPECT_FALSE(rig.shows("bp-margin-bar"));
  // Row 1 is the empty row that the sale left behind, so typing there asks for fresh suggestions
  // under the new setting and leaves the sold row alone.
  EXPECT_FALSE(mentionsPurchase(rig.suggest(1, "ghee")));
  EXPECT_EQ(rig.rig.preferences.value(margins::ShowMargins::preferenceKey), "false");  // kept for this computer

  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(rig.shows("bp-margin-0"));
  EXPECT_TRUE(rig.shows("bp-margin-bar"));
  EXPECT_TRUE(mentionsPurchase(rig.suggest(1, "ghe")));
}

}  // namespace
}  // namespace tamvio::features::testing
