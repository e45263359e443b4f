// The customer block of the bill page as a person uses it, over the sample
// shop on a database file: typing offers parties (by name without regard to
// case, or by phone), Down and Enter choose one and fill the blank addresses,
// typing on unlinks it, the remove button clears it; and choosing a party
// drops an answer that comes back after another party was chosen or the page went.
#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtGui/QAction>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "../rules/draft_rows.h"
#include "../../common/pickers/picker_rig.h"
#include "bill_host_rig.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/transaction_prefixes.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/party_choice.h"
#include "features/bill/page/suggestion_popup.h"

namespace tamvio::features::billpage {
namespace {

using features::testing::TestBillHost;

class CustomerBlockTest : public pickers::testing::PickerRig {
protected:
  CustomerBlockTest() {
    data::repositories::PartyOptions zeenat;
    zeenat.address = "12 Link Road";
    zeenat.pincode = "400050";
    zeenat.shippingAddress = "  Godown 3, Andheri  ";
    zeenat.stateCode = "29";
    zeenat.creditLimitPaise = 5'000'000;
    textiles = books().parties().addParty("Zeenat Textiles", "99887 76655", zeenat);
    data::repositories::PartyOptions foods;
    foods.address = "Plot 7, MIDC";
    foods.shippingAddress = "Cold store, Vashi";
    zeenatFoods = books().parties().addParty("Zeenat Foods", "91234 00000", foods);
  }

  // A credit sale in the block, laid out on the page.
  BillDraft& openSale(DocumentKind kind = DocumentKind::sale, bool cash = false) {
    BillDraft& draft = host.open(kind, cash);
    if (block == nullptr) {
      block = makeCustomerBlock(host, &page);
      block->resize(700, 400);
      block->show();
      host.add(block);
    }
    host.touch();
    return draft;
  }
  template <typename T>
  T* at(const char* name) {
    return part<T>(block, name);
  }
  QLineEdit* nameBox() { return at<QLineEdit>("bp-customer"); }
  static QListView* suggestions() { return shown<QListView>("bp-party-suggestions"); }
  // The element keys of the entries offered.
  static std::vector<std::string> offered() {
    std::vector<std::string> keys;
    if (QListView* list = suggestions()) {
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        keys.push_back(list->model()->index(row, 0).data(SuggestionPopup::keyRole).toString().toStdString());
      }
    }
    return keys;
  }
  void typeName(const QString& text) {
    nameBox()->setFocus();
    QTest::keyClicks(nameBox(), text);
  }
  void chooseWithKeys(int downs) {
    ASSERT_NE(suggestions(), nullptr);
    for (int i = 0; i < downs; ++i) QTest::keyClick(suggestions(), Qt::Key_Down);
    QTest::keyClick(suggestions(), Qt::Key_Return);
    settle();
  }

  TestBillHost host{*this};
  BillBlock* block = nullptr;
  std::string textiles;
  std::string zeenatFoods;
};

TEST_F(CustomerBlockTest, TypingOffersPartiesByNameOrPhoneAndEnterChoosesOne) {
  BillDraft& draft = openSale();
  EXPECT_EQ(at<QLabel>("bp-customer-label")->text(), "Customer *");
  typeName("ZEEN");
  // "Add new customer" always comes last.
  EXPECT_EQ(offered(),
            (std::vector<std::string>{"bp-party-Zeenat Foods", "bp-party-Zeenat Textiles", "bp-add-party"}));
  EXPECT_EQ(draft.nameText, "ZEEN");
  EXPECT_FALSE(draft.partyId);
  QTest::keyClicks(nameBox(), "at t");
  EXPECT_EQ(offered(), (std::vector<std::string>{"bp-party-Zeenat Textiles", "bp-add-party"}));

  chooseWithKeys(1);
  EXPECT_EQ(draft.partyId, textiles);
  EXPECT_EQ(draft.nameText, "Zeenat Textiles");
  EXPECT_EQ(nameBox()->text(), "Zeenat Textiles");
  EXPECT_EQ(draft.billingAddressText, "12 Link Road - 400050");
  EXPECT_EQ(draft.shippingAddressText, "Godown 3, Andheri");
  EXPECT_EQ(at<QPlainTextEdit>("bp-address")->toPlainText(), "12 Link Road - 400050");
  EXPECT_EQ(at<QPlainTextEdit>("bp-shipping-address")->toPlainText(), "Godown 3, Andheri");
  auto* phone = at<QLineEdit>("bp-phone");
  EXPECT_TRUE(phone->isReadOnly());
  EXPECT_EQ(phone->text(), "99887 76655");
  EXPECT_TRUE(at<QWidget>("bp-party-balance")->isVisibleTo(block));
  EXPECT_EQ(at<QLabel>("bp-credit-limit")->text(), "Owes ₹0.00 of ₹50,000.00 limit");
  EXPECT_EQ(placeOf(*graph, draft), "29");  // the party's state, not the shop's 27

  // By phone: the digits as typed.
  nameBox()->selectAll();
  QTest::keyClick(nameBox(), Qt::Key_Backspace);
  EXPECT_FALSE(draft.partyId);
  QTest::keyClicks(nameBox(), "00000");
  EXPECT_EQ(offered(), (std::vector<std::string>{"bp-party-Zeenat Foods", "bp-add-party"}));
}

TEST_F(CustomerBlockTest, TypingOnUnlinksAndOnlyUntouchedAddressesAreReplaced) {
  BillDraft& draft = openSale();
  typeName("Zeenat T");
  chooseWithKeys(1);
  ASSERT_EQ(draft.partyId, textiles);

  // One more letter: the party goes, the text stays as the walk-in name, the phone is editable again.
  QTest::keyClick(nameBox(), Qt::Key_S);
  EXPECT_FALSE(draft.partyId);
  EXPECT_EQ(draft.nameText, "Zeenat Textiless");
  EXPECT_FALSE(at<QLineEdit>("bp-phone")->isReadOnly());
  EXPECT_EQ(draft.billingAddressText, "");  // as filled, so emptied
  EXPECT_FALSE(at<QWidget>("bp-party-balance")->isVisibleTo(block));

  // Choose again, edit the billing address, then choose the other party.
  nameBox()->selectAll();
  QTest::keyClick(nameBox(), Qt::Key_Backspace);
  QTest::keyClicks(nameBox(), "textiles");
  chooseWithKeys(1);
  auto* billing = at<QPlainTextEdit>("bp-address");
  billing->setFocus();
  billing->moveCursor(QTextCursor::End);
  QTest::keyClicks(billing, ", rear");
  EXPECT_EQ(draft.billingAddressText, "12 Link Road - 400050, rear");
  nameBox()->setFocus();
  nameBox()->selectAll();
  QTest::keyClick(nameBox(), Qt::Key_Backspace);
  QTest::keyClicks(nameBox(), "foods");
  chooseWithKeys(1);
  EXPECT_EQ(draft.partyId, zeenatFoods);
  EXPECT_EQ(draft.billingAddressText, "12 Link Road - 400050, rear");  // edited: kept, not filled
  EXPECT_EQ(draft.shippingAddressText, "Cold store, Vashi");           // untouched: replaced
  EXPECT_EQ(placeOf(*graph, draft), "27");                             // no state: the shop's

  // The remove button clears the party and what it filled; the phone stays empty and editable.
  QAction* remove = block->findChild<QAction*>("bp-customer-remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_TRUE(remove->isVisible());
  remove->trigger();
  settle();
  EXPECT_FALSE(draft.partyId);
  EXPECT_EQ(draft.nameText, "");
  EXPECT_EQ(nameBox()->text(), "");
  EXPECT_EQ(draft.shippingAddressText, "");
  EXPECT_EQ(draft.billingAddressText, "12 Link Road - 400050, rear");
  EXPECT_FALSE(remove->isVisible());
  auto* phone = at<QLineEdit>("bp-phone");
  EXPECT_FALSE(phone->isReadOnly());
  EXPECT_EQ(phone->text(), "");
}

TEST_F(CustomerBlockTest, LabelsAndShippingBoxFollowTheKind) {
  struct Case {
    std::string kind;
    bool cash;
    std::string label;
    bool shipping;
  };
  for (const Case& c : {Case{"purchase", false, "Supplier *", false}, Case{"sale", true, "Customer name (optional)", true},
                        Case{"quotation", false, "Customer name (optional)", true}}) {
    openSale(billpage::testing::kindCoded(c.kind), c.cash);
    EXPECT_EQ(at<QLabel>("bp-customer-label")->text().toStdString(), c.label) << c.kind;
    EXPECT_EQ(at<QWidget>("bp-shipping-address")->isVisibleTo(block), c.shipping) << c.kind;
  }
  EXPECT_TRUE(at<QToolButton>("bp-shipping-label")->isVisibleTo(block));  // the owner holds "settings"
}

// Over its limit the credit line is red; the phone box shows "-" for a party without one.
TEST_F(CustomerBlockTest, BalanceAboveTheLimitShowsInRed) {
  data::repositories::PartyOptions owing;
  owing.creditLimitPaise = 100000;
  owing.openingYouGetPaise = 250000;
  const std::string id = books().parties().addParty("Yusuf Hardware", std::nullopt, owing);
  BillDraft& draft = openSale();
  finish(setParty(host, draft, id));
  auto* limit = at<QLabel>("bp-credit-limit");
  EXPECT_EQ(limit->text(), "Owes ₹2,500.00 of ₹1,000.00 limit");
  EXPECT_EQ(limit->property("tone").toString(), "negative");
  EXPECT_EQ(at<QLineEdit>("bp-phone")->text(), "-");
}

// The party's active TDS rate is preset only while TDS is on.
TEST_F(CustomerBlockTest, ChoosingPresetsThePartysActiveTdsRate) {
  struct Case {
    bool tdsOn;
    bool rateActive;
    bool presets;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    books().settings().saveTaxSettings({{"tds", c.tdsOn}});
    const std::string rate =
        books().settings().saveTdsTcsRate(std::nullopt, c.rateActive, "tds", 2000, "194C contractors");
    data::repositories::PartyOptions withRate;
    withRate.tdsRateId = rate;
    const std::string id = books().parties().addParty("Builder " + rate.substr(0, 8), std::nullopt, withRate);
    BillDraft& draft = openSale();
    draft.pointsRedeemed = 30;
    finish(setParty(host, draft, id));
    EXPECT_EQ(draft.pointsRedeemed, 0);
    EXPECT_EQ(draft.withholdRateId.has_value(), c.presets) << c.tdsOn << c.rateActive;
    EXPECT_EQ(draft.withholdMilliPct, c.presets ? 2000 : 0);
  }
}

// Choosing or clearing the party prices the filled rows again (a price not set by hand follows the rules).
TEST_F(CustomerBlockTest, RowsArePricedAgainWhenThePartyChanges) {
  const auto& value = graph->views().sellableItems()->value().value();
  ASSERT_TRUE(value && !(*value)->empty());
  const auto& items = *value;
  BillDraft& draft = openSale();
  BillRow& row = *draft.rows.back();
  row.item = (*items)[0];
  draft.keepEmptyRow();
  for (const std::optional<std::string>& party : {std::optional<std::string>(textiles), std::optional<std::string>()}) {
    row.pricePaise = 1;
    finish(setParty(host, draft, party));
    EXPECT_NE(row.pricePaise, 1) << party.value_or("none");
    EXPECT_GT(row.pricePaise, 0) << party.value_or("none");
  }
}

// The box's name is the business's: stored trimmed, the default text stores none,
// and the edit button shows only with the "settings" right.
TEST_F(CustomerBlockTest, NamingTheShippingBox) {
  openSale();
  auto* label = at<QLabel>("bp-shipping-address-label");
  EXPECT_EQ(label->text(), "Shipping address");
  const auto rename = [&](const QString& typed) {
    QTest::mouseClick(at<QToolButton>("bp-shipping-label"), Qt::LeftButton);
    runUntil([] { return shown<QDialog>("bp-shipping-label-dialog") != nullptr; });
    QDialog* dialog = shown<QDialog>("bp-shipping-label-dialog");
    auto* box = part<QLineEdit>(dialog, "bp-shipping-label-text");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QTest::mouseClick(part<QPushButton>(dialog, "bp-shipping-label-save"), Qt::LeftButton);
    runUntil([] { return shown<QDialog>("bp-shipping-label-dialog") == nullptr; });
    settle();
  };
  const auto stored = [&] {
    const auto& business = graph->views().business()->value().value();
    return domain::billing::TransactionPrefixes::shippingLabel((*business)->transactionSettings);
  };
  rename("  Site address ");
  runUntil([&] { return label->text() == "Site address"; });
  EXPECT_EQ(stored(), "Site address");
  rename(" Shipping address ");
  runUntil([&] { return label->text() == "Shipping address"; });
  EXPECT_EQ(stored(), std::nullopt);

  signInAs({"billing"}, nullptr);
  host.touch();
  EXPECT_FALSE(at<QToolButton>("bp-shipping-label")->isVisibleTo(block));
}

// An answer that arrives after another party was chosen, after the draft was
// closed or after the page went changes nothing.
TEST_F(CustomerBlockTest, LateAnswersAreDropped) {
  BillDraft& draft = openSale();
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  PartyReads held = booksReads(*graph);
  const auto straight = held.party;
  held.party = [&gate, straight](std::string id) -> QCoro::Task<std::optional<data::local::Party>> {
    const auto held = gate;  // the gate of this answer, whatever the test opens next
    co_await held->future();
    co_return co_await straight(std::move(id));
  };

  enum class Then { otherParty, pageGone, draftClosed };
  for (const Then then : {Then::otherParty, Then::pageGone, Then::draftClosed}) {
    BillDraft& current = then == Then::otherParty ? draft : host.open(DocumentKind::sale, false);
    gate = std::make_shared<QPromise<void>>();
    gate->start();
    bool lateDone = false;
    std::exception_ptr failure;
    BusinessRig::keep(setParty(host, current, textiles, held), lateDone, failure);
    EXPECT_EQ(current.partyId, textiles);  // chosen at once, filled when the row comes
    EXPECT_EQ(current.billingAddressText, "");
    switch (then) {
      case Then::otherParty: finish(setParty(host, current, zeenatFoods)); break;
      case Then::pageGone: host.stillShown = false; break;
      case Then::draftClosed: host.bills().close(&current).reset(); break;
    }
    gate->finish();
    runUntil([&] { return lateDone; });
    EXPECT_FALSE(failure);
    if (then == Then::otherParty) {
      EXPECT_EQ(draft.partyId, zeenatFoods);
      EXPECT_EQ(draft.nameText, "Zeenat Foods");
      EXPECT_EQ(draft.billingAddressText, "Plot 7, MIDC");
      EXPECT_EQ(draft.shippingAddressText, "Cold store, Vashi");
    } else if (then == Then::pageGone) {
      EXPECT_EQ(current.nameText, "");
      EXPECT_EQ(current.billingAddressText, "");
      host.stillShown = true;
    }
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
