/*
 * Runs the bill page's save and preview coroutines against a business database and checks what was
 * written, what was refused and which dialogs asked on the way. A test opens a draft on the host,
 * fills its rows, starts save() or preview(), answers the dialogs with press() and then calls
 * finished() before it reads the result. The running coroutine reports its end through the shared
 * done and failure members, so a dialog left unanswered makes finished() run into its timeout. A
 * saved bill is found by the path the router went to and read back through the queries; a refused
 * one is shown by comparing tables() before and after.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/local/app_database.h"
#include "data/local/sql/connection.h"
#include "data/local/sql/table_read.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/masters_input.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/queries.h"
#include "app/providers/device_choices.h"
#include "app/providers/staff_places.h"
#include "data/repositories/settings_commands.h"
#include "data/repositories/staff_commands.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/page/bill_saving.h"
#include "l10n/areas/bill_page_tests.h"
#include "ui/message_bar.h"
#include "bill_host_rig.h"
#include "../rules/draft_rows.h"
#include "../../screen_driver.h"

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

using billpage::BillAction;
using billpage::BillDraft;
using billpage::BillRow;
using data::repositories::BillDetail;
using data::repositories::ItemStock;

// The bill page around a draft on a database file: the save started as the
// page would start it, its dialogs answered by key while it waits.
class SavingRig {
public:
  // The page has to be shown, because dialog() and message() look for visible widgets and a child
  // of a hidden page never counts as visible.
  SavingRig() : host(rig) {
    page.resize(900, 600);
    page.show();
  }

  data::sql::Connection& db() { return rig.graph->database()->connection(); }
  // Returns the first column of the first row, so it also serves to read a single price, version
  // or flag, not just a count. An empty bound means the query has no parameter to fill.
  std::int64_t count(const std::string& sqlText, const std::string& bound = {}) {
    data::sql::Statement select(db(), sqlText);
    if (!bound.empty()) select.bind(1, bound);
    select.step();
    return select.integer(0);
  }
  // Row counts of every table, to see that a refused save wrote nothing.
  std::map<std::string, std::int64_t> tables() {
    std::map<std::string, std::int64_t> counts;
    for (const auto& table : data::local::AppDatabase::allTables()) {
      counts[std::string(table.name)] = count("SELECT count(*) FROM " + std::string(table.name));
    }
    // Row counts miss an invoice changed in place, so the sum of the versions is kept beside them:
    // an edit that takes a bill from version 1 to 2 raises it by one. coalesce gives 0 when there
    // are no invoices, where sum alone gives NULL.
    counts["versions"] = count("SELECT coalesce(sum(version), 0) FROM invoices");
    return counts;
  }

  // Matches the name exactly, case included. An unknown name marks the test as failed but returns
  // an empty stock, so the test runs on from there.
  ItemStock item(const std::string& name) {
    for (const auto& stock : app::runOnce(rig.graph->queries().items().items())) {
      if (stock.item.name == name) return stock;
    }
    ADD_FAILURE() << "no item " << name;
    return {};
  }
  // A saved line of sugar at 48 rupees a kg.
  data::repositories::BillLine sugarLine(std::int64_t qtyMilli) {
    // Used to create documents straight through the repository, without the page. Quantities are
    // in thousandths and prices in paise: 1000 is 1 kg and 4800 is 48.00 rupees.
    const ItemStock sugar = item("Sugar");
    data::repositories::BillLine line;
    line.itemId = sugar.item.id;
    line.name = sugar.item.name;
    line.unit = "kg";
    line.qtyMilli = qtyMilli;
    line.unitPricePaise = 4800;
    return line;
  }
  // Returns an empty string when no party has exactly this name, without failing the test by
  // itself.
  std::string partyId(const std::string& name) {
    for (const auto& row : app::runOnce(rig.graph->queries().parties().parties())) {
      if (row.party.name == name) return row.party.id;
    }
    return {};
  }
  BillRow& addRow(BillDraft& draft, std::optional<ItemStock> stock, const std::string& typed, std::int64_t qtyMilli,
                  std::int64_t pricePaise, std::int64_t rateBp = 0) {
    // A stocked row takes the tax rate of its product and ignores the rateBp passed in; that
    // argument counts for typed rows alone. The rate must be read here, before stock is moved away
    // in the next statement.
    if (stock) rateBp = stock->rateBp;
    BillRow& row = billpage::testing::fillRow(draft, std::move(stock), typed, qtyMilli, pricePaise, rateBp);
    host.touch();
    return row;
  }

  // Starts the save (or preview) and lets it run until it waits or ends.
  void save(std::optional<BillAction> decided = std::nullopt, BillAction first = BillAction::save) {
    // Both members are shared by successive runs in one rig, as when a test saves, keeps editing
    // and saves again. They are cleared before the coroutine starts, because it may end at once
    // and set done within keep().
    done = false;
    failure = nullptr;
    BusinessRig::keep(billpage::saveBill(host, &page, decided, first), done, failure);
    settle();
  }
  void preview() {
    done = false;
    failure = nullptr;
    BusinessRig::keep(billpage::previewBill(host, &page), done, failure);
    settle();
  }
  bool finished() {
    // Waits up to five seconds and returns false if the coroutine is still waiting, usually on a
    // dialog nobody answered.
    const bool ended = QTest::qWaitFor([this] { return done; }, 5000);
    // An exception kept from the coroutine is thrown again here, in the test's own call, so that
    // the test fails with the real cause.
    if (failure) std::rethrow_exception(failure);
    return ended;
  }

  // Waits for a visible dialog with this object name under the page. It also stops waiting once
  // the coroutine has ended, so a null result after finished() comes back at once and proves that
  // no such dialog is open.
  QDialog* dialog(const char* key) {
    QDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (QDialog* open : page.findChildren<QDialog*>(key)) {
            // Visibility is checked because a closed dialog can still be a child of the page, for
            // example one answered during an earlier save.
            if (open->isVisible()) found = open;
          }
          return found != nullptr || done;
        },
        5000);
    return found;
  }
  // The ASSERT lines leave this helper but not the calling test, which carries on; its later
  // finished() or result checks then fail too.
  void press(const char* dialogKey, const char* button) {
    QDialog* open = dialog(dialogKey);
    ASSERT_NE(open, nullptr) << dialogKey << " is not shown";
    auto* pushed = open->findChild<QPushButton*>(button);
    ASSERT_NE(pushed, nullptr) << button << " is not in " << dialogKey;
    QTest::mouseClick(pushed, Qt::LeftButton);
    settle();
  }
  // Gives the first visible message text, or an empty string when no message shows, which is what
  // the cases that expect no message compare with.
  std::string message() {
    for (auto* label : page.findChildren<QLabel*>("message-bar-text")) {
      if (label->isVisible()) return label->text().toStdString();
    }
    return {};
  }

  // The saved bill of the path "/bill/<id>" the page went to.
  std::optional<BillDetail> shownBill() {
    const std::string path = rig.path();
    // rfind from position 0 is a test for the prefix. The path stays "/" after a refused save, so
    // no value here means that no bill was opened.
    if (path.rfind("/bill/", 0) != 0) return std::nullopt;
    // Six is the length of "/bill/", so "/bill/abc" gives the id "abc".
    return app::runOnce(rig.graph->queries().documents().bill(path.substr(6)));
  }
  std::int64_t invoiceRecords(const std::string& id) {
    // Counts the outbox rows queued for this one invoice; a save that queued its record twice
    // would give 2.
    return count("SELECT count(*) FROM outbox WHERE entity = 'invoice' AND entity_id = ?", id);
  }

  // The order of these members matters: host is built from rig and bars from page, and they are
  // destroyed in reverse, so the page and its message bar go before the host and the rig they work
  // with.
  BusinessRig rig{BusinessRig::Books::onFile};
  TestBillHost host;
  QWidget page;
  ui::MessageBarHost bars{&page};
  // Set by BusinessRig::keep when the coroutine ends; failure then holds its exception, or stays
  // null. They belong to the latest save() or preview() of this rig.
  bool done = false;
  std::exception_ptr failure;
};

// What a bill says, for comparing the preview with the bill saved.
std::string summaryOf(const BillDetail& bill) {
  // Holds the type, party, customer name, totals and lines, and leaves out the ids of the bill and
  // its lines, which cannot match between a preview and a stored bill. Absent values print as "-",
  // so a missing party differs from a wrong one.
  std::string text = bill.summary.invoice.type + " party " + bill.summary.invoice.partyId.value_or("-") + " cash " +
                     bill.summary.invoice.cashCustomerName.value_or("-") + " total " +
                     std::to_string(bill.summary.invoice.totalPaise) + " paid " +
                     std::to_string(bill.summary.paidPaise);
  for (const auto& line : bill.lines) {
    text += " | " + line.name + " " + line.itemId.value_or("-") + " " + std::to_string(line.qtyMilli) + " x " +
            std::to_string(line.unitPricePaise) + " = " + std::to_string(line.totalPaise);
  }
  return text;
}

// A walk-in sale with a blank paid box asks who owes it; "Paid in full"
// writes 12.34 and the bill, as the preview showed it, is saved with that
// amount received, one invoice record queued and the draft closed.
TEST(BillSaving, PaidInFullWritesTheAmountOwed) {
  SavingRig s;
  BillDraft& draft = s.host.open();
  // Without rounding the total keeps its odd paise, so the amount written into the paid box can be
  // checked to the paisa.
  draft.roundOff = false;
  // One piece (1000 thousandths) at 1234 paise, with no product and no tax rate, comes to 12.34
  // rupees.
  s.addRow(draft, std::nullopt, "Paper cup", 1000, 1234);

  s.preview();
  // The preview asks the same question as a save, and asks it before the preview dialog opens.
  s.press("bp-who-owes", "bp-who-owes-full");
  // The answer goes into the draft's own text, so the save that follows reads the amount from
  // there and does not ask again.
  EXPECT_EQ(draft.paidText, "12.34");
  ASSERT_NE(s.dialog("pdf-preview-dialog"), nullptr);
  s.press("pdf-preview-dialog", "bp-preview-save");
  // Saving from the preview runs on within the previewBill coroutine, so this one wait covers both
  // the preview and the save.
  ASSERT_TRUE(s.finished());

  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.rig.path();
  EXPECT_EQ(saved->summary.paidPaise, 1234);
  EXPECT_EQ(saved->summary.invoice.totalPaise, 1234);
  EXPECT_EQ(s.invoiceRecords(saved->summary.invoice.id), 1);
  EXPECT_EQ(s.host.bills().drafts().size(), 0U);
  EXPECT_FALSE(s.host.saving());
}

// The preview makes the bill exactly as the save does, and keeps nothing of it.
TEST(BillSaving, ThePreviewShowsTheBillTheSaveMakes) {
  SavingRig s;
  // The second argument tells whether it is a cash bill; false makes a credit sale, which needs
  // the party set below.
  BillDraft& draft = s.host.open(DocumentKind::sale, false);
  const std::string party = s.partyId("Sunita Deshmukh");
  draft.partyId = party;
  // 2500 thousandths at 12000 paise is 2.5 times 120.00, or 300.00 rupees. The two rows cover a
  // product with its own rate and a typed row with the rate given here.
  s.addRow(draft, s.item("Basmati Rice"), "", 2500, 12000);
  s.addRow(draft, std::nullopt, "Gift wrap", 1000, 2000, 1800);
  const auto before = s.tables();
  s.preview();
  ASSERT_NE(s.dialog("pdf-preview-dialog"), nullptr);
  // Checked while the dialog is still open, so that something written for the preview and removed
  // on closing would be noticed too.
  EXPECT_EQ(s.tables(), before);
  s.press("pdf-preview-dialog", "bp-preview-close");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.tables(), before);
  EXPECT_EQ(s.host.bills().drafts().size(), 1U);

  // The preview asks no number online; everything else is the bill as saved.
  std::optional<BillDetail> previewed;
  bool shown = false;
  std::exception_ptr failed;
  // The lambda has a name because a coroutine lambda reads its captures from the closure object; a
  // temporary one would be gone when the coroutine resumes after a wait.
  const auto keepPreview = [&]() -> QCoro::Task<void> { previewed = co_await billpage::billAsSaved(s.host, &s.page); };
  // Has its own flags, so that the rig's done and failure keep belonging to save() and preview().
  BusinessRig::keep(keepPreview(), shown, failed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
  ASSERT_TRUE(previewed.has_value()) << s.message();
  EXPECT_EQ(s.tables(), before);

  s.save();
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  EXPECT_EQ(saved->summary.invoice.partyId, party);
  ASSERT_EQ(saved->lines.size(), 2U);
  EXPECT_EQ(saved->lines[1].name, "Gift wrap");
  // The draft was not touched between billAsSaved and the save, so a difference here means that
  // the two build the bill differently.
  EXPECT_EQ(summaryOf(*saved), summaryOf(*previewed));
  EXPECT_EQ(s.invoiceRecords(saved->summary.invoice.id), 1);
}

// A firm of the business in another state: the page's tax is the tax saved, to
// the paisa. The firm in Karnataka sells to a customer in Maharashtra, where
// the business is: inter-state, IGST alone, on the page as on the bill.
TEST(BillSaving, AFirmInAnotherStateShowsTheTaxItSaves) {
  SavingRig s;
  const auto owner = s.rig.allRightsBooks();
  owner->places().setMultiFirm(true);
  const std::string firm = owner->places().saveFirm(
      {{"name", "Asha Stores Hubballi"}, {"gstin", "29AAPFU0939F1ZV"}, {"state_code", "29"}}, std::nullopt);
  data::repositories::PartyOptions pune;
  pune.stateCode = "27";
  const std::string party = s.rig.graph->repository()->parties().addParty("Pune Traders", "90000 11111", pune);
  // The page reads the firms from a watched view that fills in later than the write. The draft is
  // opened once that view has loaded and holds both firms, the first one and the new one.
  BusinessRig::runUntil([&] {
    const auto& firms = s.rig.graph->views().allFirms()->value().value();
    return firms && firms->size() == 2;
  });

  BillDraft& draft = s.host.open(DocumentKind::sale, false);
  draft.firmId = firm;
  draft.firmChosen = true;
  draft.partyId = party;
  s.addRow(draft, s.item("Basmati Rice"), "", 2500, 12000);
  // The place of supply is the customer's state, 27, while the chosen firm is in 29; these two
  // being different is what makes the sale inter-state.
  EXPECT_EQ(billpage::placeOf(*s.rig.graph, draft), "27");
  const domain::tax::InvoiceResult* shown = s.host.preview();
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->igstPaise, 0);
  EXPECT_EQ(shown->cgstPaise + shown->sgstPaise, 0);

  s.save();
  s.press("godown-check", "godown-save-anyway");  // the firm holds no rice yet
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  const auto& invoice = saved->summary.invoice;
  EXPECT_EQ(invoice.firmId, firm);
  // Compared as one list, so that a failure prints the five amounts side by side.
  EXPECT_EQ((std::vector<std::int64_t>{invoice.subtotalPaise, invoice.cgstPaise, invoice.sgstPaise, invoice.igstPaise,
                                       invoice.totalPaise}),
            (std::vector<std::int64_t>{shown->subtotalPaise, shown->cgstPaise, shown->sgstPaise, shown->igstPaise,
                                       shown->totalPaise}));
}

// Refusals before anything is written: told, draft open, no table changed.
TEST(BillSaving, RefusedSavesWriteNothing) {
  struct Case {
    const char* name;
    std::string kind;
    bool cash;
    // Puts the draft into the state that must be refused; it gets the rig as well, for the
    // products.
    std::function<void(SavingRig&, BillDraft&)> fill;
    std::string message;
  };
  const Case cases[] = {
      {"a credit sale without a party", "sale", false,
       [](SavingRig& s, BillDraft& d) { s.addRow(d, s.item("Sugar"), "", 1000, 4800); },
       "Choose the customer: a bill on credit needs one"},
      {"a purchase without a supplier", "purchase", false,
       [](SavingRig& s, BillDraft& d) { s.addRow(d, s.item("Sugar"), "", 1000, 4000); }, "Choose the supplier"},
      {"nothing on the bill", "sale", true, [](SavingRig&, BillDraft&) {}, "Add a product to the bill first"},
      {"a split that does not add up", "sale", true,
       [](SavingRig& s, BillDraft& d) {
         s.addRow(d, s.item("Sugar"), "", 1000, 4800);
         // 60 rupees typed for cash is already more than the one kilogram at 48.00, so no rest is
         // left for the UPI part to take.
         d.payments.front()->amountText = "60";
         d.payments.push_back(std::make_unique<billpage::BillPayment>(billpage::BillPayment{"upi", {}, ""}));
       },
       "The payment types do not add up to the bill. Check the amounts."},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that drafts, messages and rows of one case cannot show up in the
    // next.
    SavingRig s;
    BillDraft& draft = s.host.open(billpage::testing::kindCoded(c.kind), c.cash);
    c.fill(s, draft);
    const auto before = s.tables();
    s.save();
    ASSERT_TRUE(s.finished()) << c.name;
    EXPECT_EQ(s.message(), c.message) << c.name;
    EXPECT_EQ(s.tables(), before) << c.name;
    EXPECT_EQ(s.host.bills().drafts().size(), 1U) << c.name;
    // A saving flag left set would make the next save return without doing anything, as the double
    // save test shows.
    EXPECT_FALSE(s.host.saving()) << c.name;
    EXPECT_EQ(s.rig.path(), "/") << c.name;
  }
}

// Each check before saving, on data that trips it: the dialog it opens (or
// the message it stops with), the answer given, and whether the bill saved.
TEST(BillSaving, ChecksBeforeSaving) {
  struct Case {
    const char* name;
    std::function<void(SavingRig&, BillDraft&)> fill;
    const char* dialog;  // null: a message stops the save
    const char* answer;
    std::string message;
    bool saved;
  };
  // Changes the row directly by SQL, not through the repository, so objects already read from the
  // database do not see the change.
  const auto run = [](SavingRig& s, const std::string& sqlText, const std::string& id) {
    data::sql::Statement change(s.db(), sqlText);
    change.bind(1, id);
    change.step();
  };
  const auto creditSale = [run](SavingRig& s, BillDraft& d) {
    const std::string party = s.partyId("Sunita Deshmukh");
    // The limit is 50.00 rupees and the sale below is 2 kg at 48.00, or 96.00, so this bill alone
    // goes over it.
    run(s, "UPDATE parties SET credit_limit_paise = 5000 WHERE id = ?", party);
    d.cash = false;
    d.partyId = party;
    s.addRow(d, s.item("Sugar"), "", 2000, 4800);
  };
  // The flag is set both in the database and in the copy returned, because the draft row carries
  // that copy and would otherwise still say that serials are not tracked.
  const auto serialItem = [run](SavingRig& s, const char* name) {
    ItemStock stock = s.item(name);
    run(s, "UPDATE items SET track_serials = 1 WHERE id = ?", stock.item.id);
    stock.item.trackSerials = true;
    return stock;
  };
  const Case cases[] = {
      {"over the credit limit, saved anyway", creditSale, "credit-limit", "credit-save-anyway", "", true},
      {"over the credit limit, kept editing", creditSale, "credit-limit", "credit-keep-editing", "", false},
      {"below cost, saved anyway",
       [](SavingRig& s, BillDraft& d) {
         s.rig.signInAs({"owner", "billing", "purchases", "items", "stock"}, nullptr);
         // One kilogram for 1.00 rupee. Paying that 1 rupee in full keeps the question of who owes
         // the rest from coming up, so the below cost dialog is the one tested.
         s.addRow(d, s.item("Sugar"), "", 1000, 100);
         d.paidText = "1";
       },
       "below-cost", "below-cost-save", "", true},
      {"serial numbers not entered, saved anyway",
       [serialItem](SavingRig& s, BillDraft& d) {
         s.addRow(d, serialItem(s, "Bath Soap"), "", 1000, 3800);
         d.paidText = "38";
       },
       "serials-check", "serials-save-anyway", "", true},
      {"serial numbers not entered, cancelled",
       [serialItem](SavingRig& s, BillDraft& d) {
         s.addRow(d, serialItem(s, "Bath Soap"), "", 1000, 3800);
         d.paidText = "38";
       },
       "serials-check", "serials-check-cancel", "", false},
      {"two pieces with three numbers",
       [serialItem](SavingRig& s, BillDraft& d) {
         // A quantity of 2000 is two pieces, against three numbers. Too many numbers stop the save
         // with a message, whereas none at all open a dialog that can be passed.
         s.addRow(d, serialItem(s, "Bath Soap"), "", 2000, 3800).serials = {"S1", "S2", "S3"};
         d.paidText = "76";
       },
       nullptr, nullptr, "Bath Soap: enter one number per piece (2)", false},
      {"a purchase row of a batch item without a batch",
       [run](SavingRig& s, BillDraft& d) {
         s.rig.signInAs({"owner", "billing", "purchases", "items", "stock"}, nullptr);
         ItemStock stock = s.item("Toothpaste 100 g");
         run(s, "UPDATE items SET track_batches = 1 WHERE id = ?", stock.item.id);
         stock.item.trackBatches = true;
         // The loop opens a default draft for every case, so this one is turned into a credit
         // purchase here.
         d.kind = DocumentKind::purchase;
         d.cash = false;
         d.partyId = s.partyId("Ramesh Kulkarni");
         s.addRow(d, stock, "", 1000, 3000);
       },
       nullptr, nullptr, "Choose batch: Toothpaste 100 g", false},
  };
  for (const Case& c : cases) {
    SavingRig s;
    BillDraft& draft = s.host.open();
    c.fill(s, draft);
    // Some cases set the paid text or the serials after addRow has touched the draft, so it is
    // touched once more before the save.
    s.host.touch();
    // Taken after fill, so that what a case writes while it sets itself up is part of the
    // baseline.
    const auto before = s.tables();
    s.save();
    if (c.dialog != nullptr) s.press(c.dialog, c.answer);
    ASSERT_TRUE(s.finished()) << c.name;
    EXPECT_EQ(s.message(), c.message) << c.name;
    // shownBill() gives no value while the path is still "/", so this tells a saved bill from a
    // refused one.
    EXPECT_EQ(s.shownBill().has_value(), c.saved) << c.name << ": " << s.message();
    if (!c.saved) {
      EXPECT_EQ(s.tables(), before) << c.name;
    }
  }
}

// Paid less with a name typed: no question, the bill goes on the customer of
// that name, found ignoring case and spaces; no second party is made.
TEST(BillSaving, AWalkInNameIsFoundIgnoringCase) {
  SavingRig s;
  BillDraft& draft = s.host.open();
  s.addRow(draft, s.item("Sugar"), "", 2000, 4800);
  // 10 rupees of a sale of 2 kg at 48.00 leaves a balance, and so the bill needs a party; the
  // typed name supplies it.
  draft.paidText = "10";
  draft.nameText = "  ramesh KULKARNI ";
  const std::int64_t parties = s.count("SELECT count(*) FROM parties");
  s.save();
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  EXPECT_EQ(saved->summary.invoice.partyId, s.partyId("Ramesh Kulkarni"));
  EXPECT_EQ(saved->summary.paidPaise, 1000);
  // A lookup that minded the case or the outer spaces would add a party and raise this count by
  // one.
  EXPECT_EQ(s.count("SELECT count(*) FROM parties"), parties);
}

// A purchase with a typed supplier and two typed rows differing only in case
// and spaces: each row is asked its price, one product and one supplier are made.
TEST(BillSaving, TwoTypedRowsOfOneNameMakeOneProduct) {
  SavingRig s;
  s.rig.signInAs({"owner", "billing", "purchases", "items", "stock"}, nullptr);
  BillDraft& draft = s.host.open(DocumentKind::purchase, false);
  draft.nameText = "Kumar Agencies";
  // These two rows must be matched with each other, since neither name exists as a product yet
  // when the save starts.
  s.addRow(draft, std::nullopt, "Jaggery", 1000, 5000);
  s.addRow(draft, std::nullopt, " JAGGERY ", 2000, 5000);
  s.addRow(draft, std::nullopt, "sugar", 1000, 4000);  // an existing product: not asked
  const std::int64_t items = s.count("SELECT count(*) FROM items");
  s.save();
  QDialog* prices = s.dialog("bp-new-prices");
  ASSERT_NE(prices, nullptr) << s.message();
  // The price boxes are numbered from 0 by the rows that are asked. Boxes 0 and 1 belong to the
  // two Jaggery rows; box 2 must be missing, because the third row is matched to Sugar.
  EXPECT_NE(prices->findChild<QLineEdit*>("bp-new-price-1"), nullptr);
  EXPECT_EQ(prices->findChild<QLineEdit*>("bp-new-price-2"), nullptr);
  auto* first = prices->findChild<QLineEdit*>("bp-new-price-0");
  // Typed keys are added to the text already in the box, so it is emptied first.
  first->clear();
  QTest::keyClicks(first, "65");
  s.press("bp-new-prices", "bp-new-prices-ok");
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  EXPECT_EQ(s.count("SELECT count(*) FROM items"), items + 1);
  ASSERT_EQ(saved->lines.size(), 3U);
  // Both rows carry the same product id, which together with the count of one new product shows
  // that the second row reused the first one's product.
  EXPECT_EQ(saved->lines[0].itemId, saved->lines[1].itemId);
  EXPECT_EQ(saved->lines[2].itemId, s.item("Sugar").item.id);
  // The 65 typed into the first box is in rupees and is stored as 6500 paise.
  EXPECT_EQ(s.count("SELECT sale_price_paise FROM items WHERE id = ?", *saved->lines[0].itemId), 6500);
  EXPECT_EQ(s.count("SELECT track_stock FROM items WHERE id = ?", *saved->lines[0].itemId), 0);
  EXPECT_EQ(saved->summary.invoice.partyId, s.partyId("Kumar Agencies"));
}

// A user who may record purchases but not add products bills a typed row
// once: no prices are asked and the save does not fail on the product.
TEST(BillSaving, APurchasesOnlyUserBillsTypedRowsOnce) {
  SavingRig s;
  s.rig.signInAs({"purchases"}, nullptr);
  BillDraft& draft = s.host.open(DocumentKind::purchase, false);
  draft.partyId = s.partyId("Ramesh Kulkarni");
  s.addRow(draft, std::nullopt, "Twine", 1000, 3000);
  const std::int64_t items = s.count("SELECT count(*) FROM items");
  s.save();
  ASSERT_TRUE(s.finished());
  // The coroutine has ended, so this returns without waiting.
  EXPECT_EQ(s.dialog("bp-new-prices"), nullptr);
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  ASSERT_EQ(saved->lines.size(), 1U);
  // The row is billed by its typed name alone and has no product id.
  EXPECT_FALSE(saved->lines[0].itemId.has_value());
  EXPECT_EQ(s.count("SELECT count(*) FROM items"), items);
}

// A scheduled medicine asks the prescription: keeping on editing saves
// nothing; the answer is saved with the bill.
TEST(BillSaving, AnH1MedicineAsksThePrescription) {
  SavingRig s;
  const ItemStock tea = s.item("Tea 250 g");
  data::sql::Statement mark(s.db(), "UPDATE items SET drug_schedule = 'H1' WHERE id = ?");
  mark.bind(1, tea.item.id);
  mark.step();
  BillDraft& draft = s.host.open();
  ItemStock scheduled = tea;
  // tea was read before the update above, so the copy placed on the draft gets the schedule by
  // hand.
  scheduled.item.drugSchedule = "H1";
  s.addRow(draft, scheduled, "", 1000, 14000);
  // Paid in full, one pack at 140.00, so that the prescription is the one question asked.
  draft.paidText = "140";
  const auto before = s.tables();

  s.save();
  s.press("prescription-dialog", "rx-keep-editing");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.tables(), before);

  // The same draft is saved again, which also shows that backing out of the dialog left it open
  // and free to save.
  s.save();
  QDialog* rx = s.dialog("prescription-dialog");
  ASSERT_NE(rx, nullptr);
  // Pressed with both names empty: the dialog stays open, and the same rx pointer is used to fill
  // it in.
  s.press("prescription-dialog", "rx-done");  // the names are needed
  ASSERT_NE(s.dialog("prescription-dialog"), nullptr);
  QTest::keyClicks(rx->findChild<QLineEdit*>("rx-doctor"), "Dr Joshi");
  QTest::keyClicks(rx->findChild<QLineEdit*>("rx-patient"), "Meera");
  s.press("prescription-dialog", "rx-done");
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  // The invoice stores the prescription as text, so it is parsed back before the names are
  // compared.
  const auto stored = domain::medicines::Prescription::parse(saved->summary.invoice.prescription);
  EXPECT_EQ(stored.doctor, "Dr Joshi");
  EXPECT_EQ(stored.patient, "Meera");
}

// The saved bill takes the salesman, firm and godown as the details block
// settles them even when the block never showed, the referrer's commission
// worked out from the subtotal, and the salesman used becomes the last one.
TEST(BillSaving, DetailsSettleAsTheDetailsBlockShowsThem) {
  SavingRig s;
  s.rig.session.change([](app::SessionView& view) {  // the owner, who sets up referrers, staff and godowns
    view.rights = data::session::Rights::all();
    view.visibleRights = view.rights;
  });
  const auto books = s.rig.graph->repository();  // held: the session change made it anew
  const std::string meena = books->staff().saveStaff({{"name", "Meena Kale"}});
  const std::string ravi = books->staff().saveStaff({{"name", "Ravi More"}});
  // Stands for the salesman of an earlier bill, which a draft with no salesman chosen falls back
  // to.
  s.rig.graph->lastSalesman().set(meena);
  const std::string agent = books->parties().addParty("Kiran Agent", std::nullopt);
  // A percent commission is held in hundredths of a percent: 250 is 2.5 %, which on a subtotal of
  // 100000 paise gives 2500.
  books->parties().updateParty(agent, {{"commission_kind", "percent"}, {"commission_value", 250}});
  books->places().setMultiFirm(true);
  books->places().setMultiGodown(true);
  const std::optional<std::string> firm = s.rig.graph->currentFirmId();
  const std::string back = books->places().saveGodown({{"name", "Back Room"}, {"firm_id", firm.value()}}, std::nullopt);
  // The godown chosen for this counter; the drafts below do not name one, so the bill has to take
  // it from here.
  s.rig.graph->counterGodown().set(back);
  // The active staff are loaded after the writes, so the test waits until they can be seen on that
  // date before it saves a bill that needs them.
  BusinessRig::runUntil([&] { return !app::activeStaffNow(*s.rig.graph, "2026-04-15").empty(); });

  // Uses EXPECT in place of ASSERT, because ASSERT returns without a value and this lambda must
  // return an invoice; when nothing was saved it returns an empty one and the checks after it
  // fail.
  const auto saveOne = [&](std::optional<std::string> chosen) {
    BillDraft& draft = s.host.open(DocumentKind::sale, false);
    draft.partyId = s.partyId("Sunita Deshmukh");
    draft.referrerId = agent;
    if (chosen) billpage::chooseSalesman(draft, chosen);
    s.addRow(draft, std::nullopt, "Gift hamper", 1000, 100000);
    s.save();
    EXPECT_TRUE(s.finished());
    const auto saved = s.shownBill();
    EXPECT_TRUE(saved.has_value()) << s.message();
    return saved ? saved->summary.invoice : data::local::Invoice{};
  };
  const data::local::Invoice first = saveOne(std::nullopt);
  // No salesman was chosen on this draft, so it takes the last one used.
  EXPECT_EQ(first.salesmanId, meena);
  EXPECT_EQ(first.referrerId, agent);
  EXPECT_EQ(first.commissionPaise, 2500);  // 2.5 % of 1,000.00
  EXPECT_EQ(first.godownId, back);
  EXPECT_EQ(first.firmId, firm);

  const data::local::Invoice second = saveOne(ravi);
  EXPECT_EQ(second.salesmanId, ravi);
  // The chosen salesman replaced the earlier one, so the next draft would start from him.
  EXPECT_EQ(s.rig.graph->lastSalesman().value(), ravi);
}

// Split payments: 500 typed for cash, the rest by UPI.
TEST(BillSaving, ASplitOfFiveHundredAndTheRest) {
  SavingRig s;
  BillDraft& draft = s.host.open();
  // 10 units at 120.00 make 1,200.00 rupees, well above the 500 typed for cash.
  s.addRow(draft, s.item("Basmati Rice"), "", 10000, 12000);
  draft.payments.front()->amountText = "500";
  // Nothing is typed for the UPI part, so it takes what cash leaves open.
  draft.payments.push_back(std::make_unique<billpage::BillPayment>(billpage::BillPayment{"upi", {}, ""}));
  s.host.touch();
  s.save();
  ASSERT_TRUE(s.finished());
  const auto saved = s.shownBill();
  ASSERT_TRUE(saved.has_value()) << s.message();
  const std::string& id = saved->summary.invoice.id;
  EXPECT_EQ(saved->summary.paidPaise, saved->summary.invoice.totalPaise);
  EXPECT_EQ(s.count("SELECT p.amount_paise FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
                    "WHERE a.invoice_id = ? AND p.mode = 'cash'",
                    id),
            50000);
  // The UPI part is checked against the saved total, not a fixed number, so tax and rounding need
  // no repeating here: a total of 120000 paise would leave 70000.
  EXPECT_EQ(s.count("SELECT p.amount_paise FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
                    "WHERE a.invoice_id = ? AND p.mode = 'upi'",
                    id),
            saved->summary.invoice.totalPaise - 50000);
}

// A second save asked while the first waits on a dialog does nothing.
TEST(BillSaving, ADoubleSaveSavesOneBill) {
  SavingRig s;
  BillDraft& draft = s.host.open();
  s.addRow(draft, s.item("Sugar"), "", 1000, 4800);
  const std::int64_t bills = s.count("SELECT count(*) FROM invoices");
  s.save();
  // The blank paid box of a walk-in sale makes the first save wait on this question, which gives
  // the second save its moment.
  ASSERT_NE(s.dialog("bp-who-owes"), nullptr);
  EXPECT_TRUE(s.host.saving());
  // The second save gets flags of its own; with the rig's, its end would pass for the end of the
  // first.
  bool secondDone = false;
  std::exception_ptr secondFailure;
  BusinessRig::keep(billpage::saveBill(s.host, &s.page), secondDone, secondFailure);
  EXPECT_TRUE(secondDone);  // returned at once
  s.press("bp-who-owes", "bp-who-owes-full");
  ASSERT_TRUE(s.finished());
  // Counted over the whole table, so a second bill would show even though the page opens just one.
  EXPECT_EQ(s.count("SELECT count(*) FROM invoices"), bills + 1);
  EXPECT_FALSE(s.host.saving());
}

// Editing: a bill of an earlier month asks first; one changed since the
// draft was filled is refused with its own message and no bill view opens.
TEST(BillSaving, EditsAskForEarlierMonthsAndRefuseStaleDrafts) {
  SavingRig s;
  const auto repository = s.rig.graph->repository();
  data::repositories::BillRequest request;
  request.partyId = s.partyId("Sunita Deshmukh");
  // A month before the 2026-04 that the filed month test takes as the current one, so editing this
  // bill brings up the question.
  request.date = "2026-03-10";
  const ItemStock sugar = s.item("Sugar");
  const data::repositories::BillLine line = s.sugarLine(1000);
  const std::string id = repository->documents().createBill({line}, request);
  // Read once, before any edit. Both drafts below are filled from it, so the second still carries
  // the old version after the first has been saved.
  const auto snapshot = data::sql::requireById<data::local::Invoice>(s.db(), id);
  const auto fillEdit = [&](BillDraft& draft) {
    draft.editing = snapshot;
    draft.partyId = snapshot.partyId;
    draft.date = snapshot.invoiceDate;
    BillRow& row = s.addRow(draft, sugar, "", 2000, 4800);
    // The line id is read afresh at each call, so the stale draft names a line that exists now and
    // is refused for its version alone.
    row.lineId = app::runOnce(s.rig.graph->queries().documents().bill(id))->lines.front().id;
  };

  BillDraft& first = s.host.open(DocumentKind::sale, false);
  fillEdit(first);
  s.save();
  QDialog* asked = s.dialog("bp-edit-check");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->windowTitle().toStdString(), "Edit a bill from an earlier month?");
  s.press("bp-edit-check", "bp-edit-anyway");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.rig.path(), "/bill/" + id) << s.message();
  // One edit raises the version by exactly one, and that makes the snapshot stale for the second
  // draft.
  EXPECT_EQ(s.count("SELECT version FROM invoices WHERE id = ?", id), snapshot.version + 1);

  // Goes back to the start, since the path still names this bill from the first edit and the check
  // for no bill view would have nothing to tell apart.
  s.rig.router->go("/");
  BillDraft& stale = s.host.open(DocumentKind::sale, false);
  fillEdit(stale);  // from the version before that edit
  const auto before = s.tables();
  s.save();
  // The question about the earlier month comes before the version is found stale, so it has to be
  // answered here too.
  s.press("bp-edit-check", "bp-edit-anyway");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.message(), l10n::BillPageTestsTexts::of(*s.rig.texts).billChangedMeanwhile());
  EXPECT_EQ(s.rig.path(), "/");
  EXPECT_EQ(s.tables(), before);
  // The first draft closed with its save, so the one left is the refused draft, kept with what was
  // entered.
  EXPECT_EQ(s.host.bills().drafts().size(), 1U);
}

// A bill of this month whose GST return is marked filed names the month.
TEST(BillSaving, EditingAFiledMonthSaysSo) {
  SavingRig s;
  const auto repository = s.rig.graph->repository();
  const ItemStock sugar = s.item("Sugar");
  const data::repositories::BillLine line = s.sugarLine(1000);
  data::repositories::BillRequest request;
  // No date is given, so that the bill falls in the current month and the earlier month question
  // does not apply.
  request.partyId = s.partyId("Sunita Deshmukh");
  const std::string id = repository->documents().createBill({line}, request);
  // Marks the period 2026-04 as filed after the bill is made, so the bill already lies in a filed
  // month when its edit is saved.
  repository->settings().markGstFiled("AA270426000001", "2026-04-15", "2026-04", "GSTR-1");
  BillDraft& draft = s.host.open(DocumentKind::sale, false);
  draft.editing = data::sql::requireById<data::local::Invoice>(s.db(), id);
  draft.partyId = request.partyId;
  s.addRow(draft, sugar, "", 1000, 4800);
  s.save();
  QDialog* asked = s.dialog("bp-edit-check");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->windowTitle().toStdString(), "GST return already filed");
  EXPECT_NE(asked->findChildren<QLabel*>().size(), 0U);
  bool named = false;
  // Looks through the labels for the month, without depending on which label holds it or on the
  // wording around it.
  for (auto* label : asked->findChildren<QLabel*>()) named = named || label->text().contains("2026-04");
  EXPECT_TRUE(named);
  s.press("bp-edit-check", "bp-edit-cancel");
  ASSERT_TRUE(s.finished());
  // A new bill starts at version 1, so this shows that the cancelled edit changed nothing.
  EXPECT_EQ(s.count("SELECT version FROM invoices WHERE id = ?", id), 1);
}

// A bill made from a delivery slip or a sale order keeps its source and its
// rows' source lines; the order's own reservation does not count against it.
TEST(BillSaving, AnOrderOrAChallanBecomesABill) {
  for (const std::string kind : {"delivery_challan", "sale_order"}) {
    SavingRig s;
    const auto repository = s.rig.graph->repository();
    // Read before the source document is made, so that stockMilli is the full stock; the source
    // and the bill both use this amount.
    const ItemStock sugar = s.item("Sugar");
    data::repositories::BillRequest source;
    source.type = kind;
    source.partyId = s.partyId("Sunita Deshmukh");
    // All the sugar there is, held back for this customer.
    const std::string from = repository->documents().createBill({s.sugarLine(sugar.stockMilli)}, source);
    // Line ids are given when the document is stored, so they are read back to link the bill's row
    // to its source line.
    const auto sourceLines = app::runOnce(s.rig.graph->queries().documents().bill(from))->lines;

    BillDraft& draft = s.host.open(DocumentKind::sale, false);
    draft.partyId = source.partyId;
    draft.fromDocumentId = from;
    // The product is read again, so the row carries the stock as it stands after the source
    // document, while the quantity stays the full amount from before.
    s.addRow(draft, s.item("Sugar"), "", sugar.stockMilli, 4800).sourceLineId = sourceLines.front().id;
    s.save();
    ASSERT_TRUE(s.finished()) << kind;
    // Without the link to the source, the reserved sugar would look promised to somebody else and
    // the save would ask first.
    EXPECT_EQ(s.dialog("reserved-check"), nullptr) << kind;
    const auto saved = s.shownBill();
    ASSERT_TRUE(saved.has_value()) << kind << ": " << s.message();
    EXPECT_EQ(saved->summary.invoice.sourceDocumentId, from) << kind;
    // The bill keeps two links, one from the bill to its document and one from the row to its
    // line, and they are checked separately.
    EXPECT_EQ(saved->lines.front().sourceLineId, sourceLines.front().id) << kind;
    EXPECT_EQ(s.invoiceRecords(saved->summary.invoice.id), 1) << kind;
  }
}

}  // namespace
}  // namespace tamvio::features::testing
