// The bill view as a person uses it: opened by its route in the whole
// application over a database file, driven by clicks and keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "../../../platform/pdf_pages.h"
#include "../../root_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "devserver/businesses.h"
#include "domain/rights/standard_grids.h"
#include "features/bill/view/billview_pages.h"
#include "l10n/app_localizations.h"
#include "ui/elided_label.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using data::repositories::BillRequest;
using domain::rights::Permissions;
using domain::rights::UserGrid;

// Passes qpdf's structural check.
bool soundPdf(const QByteArray& bytes) {
  // The folder and the file in it are removed when this goes out of scope, on the early return
  // too.
  QTemporaryDir folder;
  const QString path = folder.filePath("bill.pdf");
  QFile file(path);
  // A short write counts as unsound, so a full disk cannot pass half a file on to the check.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  // Closing flushes what QFile still buffers; qpdf is another process and would otherwise read an
  // incomplete file.
  file.close();
  QProcess qpdf;
  qpdf.start("qpdf", {"--check", path});
  // All three conditions are needed: the wait fails when qpdf cannot start or takes over 20
  // seconds, and the exit code means something only after a normal exit. qpdf also exits non-zero
  // for mere warnings, so a PDF with warnings is not sound here.
  return qpdf.waitForFinished(20000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// Gives the same ticks to four rows of the grid. Other rows get no entry at all, so a test that
// depends on another row has to add it here.
std::shared_ptr<const UserGrid> gridAllowing(std::vector<std::string> actions) {
  auto grid = std::make_shared<UserGrid>();
  Permissions map;
  for (const char* row : {"sale_invoice", "sale_docs", "sale_order", "purchase_docs"}) map[row] = actions;
  grid->permissions = map;
  return grid;
}

// The fixture behind these tests. A test writes documents through books(), opens one by its route,
// acts through press, click or clickIn, and then compares what widgets found by object name show,
// or what the queries read back. Renaming an object in the view therefore breaks tests here
// without any compile error.
class BillView : public RootRig {
protected:
  BillView() : RootRig(Books::onFile) {}

  // The rig's own set-up runs first because the last line here dereferences rootContext; the
  // bill's routes are then in place before a test opens one.
  void SetUp() override {
    RootRig::SetUp();
    // Small PDFs that say which bill they are.
    sharing::BillPdfMakers makers{
        [](const data::repositories::BillDetail& bill, app::BillFormat, bool, bool) {
          // The bill's number is the page's whole text, which keeps the PDF small while it is
          // still a real one that qpdf can check.
          return tamvio::testing::pdfOfPages({QString::fromStdString(bill.summary.billNumber)});
        },
        [](const data::repositories::BillDetail& bill, app::BillFormat, bool) {
          return tamvio::testing::pdfOfPages({QString::fromStdString(bill.summary.billNumber)});
        }};
    addBillViewPages(pages, *rootContext, makers);
  }

  // Changes made here bypass the view, which is how tests alter a bill underneath an open page.
  data::repositories::BillingRepository& books() { return *graph->repository(); }

  // Adds a new party on each call and returns its id, so two purchases made without a party have
  // two different suppliers.
  std::string supplier() { return books().parties().addParty("Gupta Traders", std::nullopt, {.type = "supplier"}); }

  // An item of the sample shop, for what counts goods by item.
  std::string sampleItem() { return app::runOnce(graph->queries().items().items()).at(0).item.id; }

  // A line typed on the bill, of a sample item when one is given.
  static BillLine typed(std::string name, std::int64_t qtyMilli, std::int64_t pricePaise,
                        std::optional<std::string> itemId = std::nullopt) {
    // Quantities are in thousandths of the unit and prices in paise: 2000 and 5000 mean 2 kg at
    // ₹50.00, a line of ₹100.00.
    BillLine line;
    line.itemId = std::move(itemId);
    line.name = std::move(name);
    line.unit = "kg";
    line.qtyMilli = qtyMilli;
    line.unitPricePaise = pricePaise;
    return line;
  }

  // Saves a document with one line of 2 kg Rice at ₹50.00 and returns its id. Without a party a
  // sale is a walk-in sale, while the two purchase kinds get a supplier of their own. It writes
  // directly to the books, so tests call it before signing in as a lesser user.
  std::string document(const std::string& kind, std::optional<std::string> partyId = std::nullopt,
                       std::optional<std::string> itemId = std::nullopt) {
    const BillLine rice = typed("Rice", 2000, 5000, std::move(itemId));
    BillRequest request;
    request.type = kind;
    request.partyId = std::move(partyId);
    if (kind == "purchase" || kind == "purchase_order") {
      // A party passed in is kept, which lets a test know the supplier's id beforehand and compare
      // it with the route opened later.
      if (!request.partyId) request.partyId = supplier();
      request.supplierBillNumber = "SB-1";
    }
    return books().documents().createBill({rice}, request);
  }

  // The result of the query is dereferenced unchecked, so the id must be that of a document that
  // exists.
  std::string numberOf(const std::string& id) {
    return graph->queries().documents().billNow(id)->summary.billNumber;
  }

  void open(const std::string& target) {
    show(1200, target.c_str());
    // Qt gives keyboard focus only within the active window; without this focusWidget() could be
    // null and the key tests would type into the root instead.
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }

  // Null while another page is shown, so tests assert on it before using it.
  QWidget* screen() const { return find("bill-screen"); }
  std::string where() const { return root->router().location().path; }

  // The object names of the action buttons shown, in their order.
  std::string buttons() const {
    // Joins the names with single spaces, so one comparison checks which buttons are there, that
    // no others are, and their order. A missing row gives "(none)", which differs from the empty
    // string of a row with nothing visible in it.
    std::string names;
    QWidget* row = find("bill-actions");
    if (row == nullptr) return "(none)";
    for (QWidget* child : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Hidden buttons stay children of the row, and a child without a name is no button a test
      // could ask for; both are left out.
      if (!child->isVisible() || child->objectName().isEmpty()) continue;
      if (!names.empty()) names += ' ';
      names += child->objectName().toStdString();
    }
    return names;
  }

  // The key goes where a real keyboard would send it, to the widget with the focus. The root
  // stands in when nothing has the focus, so a test that expects no effect still delivers the key.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
    QTest::keyClick(target, key, modifiers);
    letItSettle();
  }

  void click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    // A fatal assertion leaves only this helper, and requires it to return void; the calling test
    // carries on with its next line.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }

  // Dialogs are windows of their own, so they are looked up among the application's top-level
  // widgets. The result is null both when no visible dialog has the name and when the dialog lacks
  // the child, which lets runUntil poll it while a dialog is still being built.
  template <typename T = QWidget>
  static T* inDialog(const char* dialogName, const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == dialogName && top->isVisible()) return top->findChild<T*>(name);
    }
    return nullptr;
  }
  static bool dialogShown(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // Visibility is part of the test because a closed dialog can remain among the top-level
      // widgets until it is deleted.
      if (top->objectName() == name && top->isVisible()) return true;
    }
    return false;
  }
  void clickIn(const char* dialogName, const char* name) {
    auto* button = inDialog<QAbstractButton>(dialogName, name);
    ASSERT_NE(button, nullptr) << dialogName << " " << name;
    QTest::mouseClick(button, Qt::LeftButton);
    letItSettle();
  }

  // Empty when the view has no message host or the host shows nothing, so an empty result means
  // that no message is up.
  QString barText() const {
    auto* host = ui::MessageBarHost::of(screen());
    return host != nullptr && host->current() != nullptr ? host->current()->text() : QString();
  }

  QString labelText(const char* name) const {
    auto* label = find<QLabel>(name);
    return label != nullptr ? label->text() : QString("(none)");
  }
};

// Who sees which buttons, over the document's kind and status, the user's
// rights and the grid; a purchases-only user reaches a supplier bill.
TEST_F(BillView, ShowsTheButtonsThatStatusRightsAndGridAllow) {
  // One row of the table: a document of the kind is made and changed as the owner, then opened
  // with the rights and grid given. The two billing rows show what the grid does: with only "view"
  // ticked, sharing and cancelling disappear, while print, preview and return stay.
  struct Case {
    const char* label;
    const char* kind;
    const char* change;  // "", "cancel", "delete"
    std::vector<std::string> rights;  // empty: the owner
    std::shared_ptr<const UserGrid> grid;
    const char* expected;
  };
  const Case cases[] = {
      {"owner, final sale", "sale", "", {}, nullptr,
       "share-bill print-bill bill-preview edit-bill customer-return cancel-bill delete-bill"},
      {"owner, cancelled sale", "sale", "cancel", {}, nullptr, "share-bill print-bill bill-preview"},
      {"owner, binned sale", "sale", "delete", {}, nullptr, "bill-preview"},  // binning keeps no earlier version
      {"billing without a grid map", "sale", "", {"billing"}, nullptr,
       "share-bill print-bill bill-preview customer-return cancel-bill"},
      {"billing, the grid only views", "sale", "", {"billing"}, gridAllowing({"view"}),
       "print-bill bill-preview customer-return"},
      // A supplier bill on credit: its money can be paid out from here.
      {"purchases only, supplier bill", "purchase", "", {"purchases"}, nullptr,
       "share-bill print-bill bill-preview customer-return bill-payment cancel-bill"},
      {"owner, price quote", "quotation", "", {}, nullptr,
       "share-bill print-bill bill-preview edit-bill make-bill make-sale-order cancel-bill delete-bill"},
  };
  for (const Case& c : cases) {
    // Each turn starts again as the owner with every right, because the turn before may have left
    // a lesser user signed in, and the document has to be made, cancelled or binned first.
    session.set(app::testing::ownerOfA());
    session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    const std::string id = document(c.kind);
    if (std::string(c.change) == "cancel") books().documents().cancelBill(id, "");
    if (std::string(c.change) == "delete") books().documents().deleteBill(id);
    // Signing in comes after the writes and before the page opens, so the view is built for the
    // user under test.
    if (!c.rights.empty()) signInAs(c.rights, c.grid);
    open("/bill/" + id);
    EXPECT_EQ(shownPage(), "bill-screen") << c.label;
    EXPECT_EQ(buttons(), c.expected) << c.label;
    // The restore button is looked up apart from the row: the binned sale lists only bill-preview
    // there, yet must offer restoring.
    EXPECT_EQ(find("bill-restore") != nullptr, std::string(c.change) == "delete") << c.label;
    // Leaving the bill means that the next turn changes the session with no bill open and builds
    // its page afresh.
    root->router().go("/");
    letItSettle();
  }
}

// Each standard role with the rights and ticks the server hands its people:
// only the admins are offered cancelling, binning and bringing back a sale
// bill, a counter sale or a supplier bill.
TEST_F(BillView, OnlyTheAdminRolesAreOfferedToCancelDeleteAndRestoreBills) {
  // The flag says whether the role is offered all three actions; the checks compare with it, so a
  // button too many fails just as one missing does.
  const std::pair<const char*, bool> roles[] = {{"owner", true},         {"secondary_admin", true},
                                                {"billing", false},      {"accountant", false},
                                                {"stock_keeper", false}, {"field_salesman", false},
                                                {"staff", false}};
  const char* kinds[] = {"sale bill", "counter sale", "supplier bill"};
  for (const auto& [role, offered] : roles) {
    for (const char* kind : kinds) {
      SCOPED_TRACE(std::string(role) + ", " + kind);
      session.set(app::testing::ownerOfA());
      session.change([](app::SessionView& view) {
        view.rights = data::session::Rights::all();
        view.visibleRights = view.rights;
      });
      // The sale bill and the counter sale are the same type and differ in party and payment.
      const std::string type = std::string(kind) == "supplier bill" ? "purchase" : "sale";
      // Only the sale bill names a customer here. A supplier bill goes without a party too, and
      // document() then adds its supplier.
      const auto party = std::string(kind) == "sale bill" ? std::optional(books().parties().addParty(
                                                                "Ramesh Kumar", std::nullopt, {.type = "customer"}))
                                                          : std::nullopt;
      // A counter sale is a walk-in sale paid there and then.
      const auto make = [&] {
        if (std::string(kind) != "counter sale") return document(type, party);
        BillRequest paid;
        // 10000 paise is the whole bill, 2 kg at 5000 paise, so nothing is left owing.
        paid.receivedNowPaise = 10000;
        return books().documents().createBill({typed("Rice", 2000, 5000)}, paid);
      };
      // Two alike documents are needed, since cancel and delete show on a live one and restore on
      // a binned one. Both are made while the owner is still signed in.
      const std::string kept = make();
      const std::string binned = make();
      books().documents().deleteBill(binned);
      // Rights and grid are both derived from this one entry, so they cannot describe two
      // different roles.
      const nlohmann::ordered_json entry = {{"role", role}, {"rights", devserver::rightsOf(role)}};
      signInAs(data::session::Rights::of(entry),
               std::make_shared<const UserGrid>(domain::rights::gridOfEntry(entry)));
      open("/bill/" + kept);
      const std::string shown = buttons();
      EXPECT_EQ(shown.find("cancel-bill") != std::string::npos, offered) << shown;
      EXPECT_EQ(shown.find("delete-bill") != std::string::npos, offered) << shown;
      open("/bill/" + binned);
      EXPECT_EQ(find("bill-restore") != nullptr, offered);
      root->router().go("/");
      letItSettle();
    }
  }
}

// The route lets in every right some kind needs; the view then checks the
// document's own kind.
TEST_F(BillView, AUserWithoutTheKindsRightSeesNotAllowedAndNoKeysWork) {
  // Made as the owner; the sign-in that follows leaves a user who holds only the purchases right,
  // which a sale does not accept.
  const std::string sale = document("sale");
  signInAs({"purchases"}, nullptr);
  open("/bill/" + sale);
  EXPECT_EQ(shownPage(), "bill-screen");
  EXPECT_EQ(find("bill-actions"), nullptr);
  // The title stays the general word and gives away neither the bill's number nor its party.
  EXPECT_EQ(labelText("bill-title").toStdString(), "Bill");
  // Without the action row the shortcut could still be bound, so the key is tried as well.
  press(Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(services.printed.empty());
}

TEST_F(BillView, AMissingDocumentShowsTheEmptyStateAndBindsNoKeys) {
  // The id has the usual form but no document was saved under it, so the route matches and the
  // lookup finds nothing.
  open("/bill/0190a1b2-0000-7000-8000-00000000dead");
  EXPECT_EQ(find("bill-actions"), nullptr);
  // The message is searched for by its text among the visible labels, so the test does not depend
  // on which label carries it.
  bool told = false;
  for (QLabel* label : screen()->findChildren<QLabel*>()) {
    told = told || (label->isVisible() && label->text() == "Something went wrong. Please try again.");
  }
  EXPECT_TRUE(told);
  press(Qt::Key_P, Qt::ControlModifier);
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(services.printed.empty());
  EXPECT_FALSE(dialogShown("share-or-save"));
}

// Keyboard only: the view has the focus, Ctrl+P prints a sound PDF, Esc goes back.
TEST_F(BillView, KeysPrintAndGoBackWithoutTheMouse) {
  const std::string id = document("sale");
  // Going to the start page and pushing the bill on top leaves a page beneath it, which is what
  // Escape returns to at the end.
  root->router().go("/");
  letItSettle();
  root->show();
  root->router().push("/bill/" + id);
  QApplication::setActiveWindow(root.get());
  letItSettle();
  ASSERT_NE(screen(), nullptr);
  // Nothing has been clicked yet, so this shows that the view takes the focus by itself; either
  // the view or something inside it may hold it.
  EXPECT_TRUE(screen()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen());
  press(Qt::Key_P, Qt::ControlModifier);
  // The print job can arrive after the key has been handled, so the test waits for it before
  // counting.
  BusinessRig::runUntil([&] { return !services.printed.empty(); });
  ASSERT_EQ(services.printed.size(), 1u);
  EXPECT_TRUE(soundPdf(services.printed[0].pdf));
  EXPECT_EQ(where(), "/bill/" + id);
  press(Qt::Key_Escape);
  EXPECT_EQ(where(), "/");
}

// The bill's title leads to its party's page, by a click or by the keys; a
// walk-in bill's title leads nowhere.
TEST_F(BillView, TheTitleOpensThePartysPage) {
  // The supplier is made here rather than inside document(), as its id is needed for the path
  // expected below.
  const std::string party = supplier();
  const std::string withParty = document("purchase", party);
  const std::string walkIn = document("sale");
  root->router().go("/");
  letItSettle();
  root->show();
  QApplication::setActiveWindow(root.get());
  root->router().push("/bill/" + withParty);
  letItSettle();
  auto* title = find<QLabel>("bill-party");
  ASSERT_NE(title, nullptr);
  QTest::mouseClick(title, Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(where(), "/party/" + party);
  root->router().back();
  letItSettle();
  ASSERT_EQ(where(), "/bill/" + withParty);
  // The bill's page was left and shown again, so the label is looked up anew; the earlier pointer
  // may belong to a deleted widget.
  title = find<QLabel>("bill-party");
  ASSERT_NE(title, nullptr);
  // Focus is given as the Tab key would give it, and Return must then lead to the same page as the
  // click did.
  title->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), title);
  press(Qt::Key_Return);
  EXPECT_EQ(where(), "/party/" + party);

  root->router().go("/");
  root->router().push("/bill/" + walkIn);
  letItSettle();
  title = find<QLabel>("bill-party");
  ASSERT_NE(title, nullptr);
  // Without a party the label takes no focus, which keeps a dead stop out of the Tab order.
  EXPECT_EQ(title->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(title, Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(where(), "/bill/" + walkIn);
}

// One gate for sharing: the button, Ctrl+Shift+S, the preview's Share and
// "?share=1" all stop where the grid forbids it or the bill is binned.
TEST_F(BillView, ShareKeyIsInertWhereShareIsHidden) {
  // Both documents are saved and the first is binned as the owner, before any case signs in as
  // someone with fewer rights.
  const std::string binned = document("sale");
  books().documents().deleteBill(binned);
  const std::string viewed = document("sale");
  struct Case {
    const char* label;
    std::string target;
    std::shared_ptr<const UserGrid> grid;  // none: the owner
  };
  const Case cases[] = {
      {"binned", "/bill/" + binned, nullptr},
      {"the grid forbids sharing", "/bill/" + viewed, gridAllowing({"view"})},
      {"asked by the address", "/bill/" + viewed + "?share=1", gridAllowing({"view"})},
  };
  for (const Case& c : cases) {
    // A sign-in outlasts its turn, so the owner's case has to come first. The last case leaves the
    // view-only billing user signed in, and the preview check after the loop relies on that.
    if (c.grid) signInAs({"billing"}, c.grid);
    open(c.target);
    // Without this check a page that never opened would pass the test, since it has no share
    // button either.
    ASSERT_NE(screen(), nullptr) << c.label;
    EXPECT_EQ(find("share-bill"), nullptr) << c.label;
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(dialogShown("share-or-save")) << c.label;
    EXPECT_TRUE(services.shared.empty()) << c.label;
    root->router().go("/");
    letItSettle();
  }
  // The preview's Share passes the same gate.
  open("/bill/" + viewed);
  click("bill-preview");
  // The preview is ready some time after the click, so the test waits for the button itself and
  // not just for the dialog.
  BusinessRig::runUntil([] { return inDialog("pdf-preview-dialog", "bill-preview-share") != nullptr; });
  clickIn("pdf-preview-dialog", "bill-preview-share");
  EXPECT_FALSE(dialogShown("share-or-save"));
  EXPECT_TRUE(services.shared.empty());
}

// Takes the two ways out of the preview in turn: printing must reach the print service, and
// sharing must pass through the share-or-save dialog before anything is handed over.
TEST_F(BillView, ThePreviewPrintsOrSharesWhatItShows) {
  const std::string id = document("sale");
  open("/bill/" + id);
  click("bill-preview");
  BusinessRig::runUntil([] { return inDialog("pdf-preview-dialog", "bill-preview-print") != nullptr; });
  clickIn("pdf-preview-dialog", "bill-preview-print");
  BusinessRig::runUntil([&] { return !services.printed.empty(); });
  click("bill-preview");
  BusinessRig::runUntil([] { return inDialog("pdf-preview-dialog", "bill-preview-share") != nullptr; });
  clickIn("pdf-preview-dialog", "bill-preview-share");
  BusinessRig::runUntil([] { return dialogShown("share-or-save"); });
  clickIn("share-or-save", "share-or-save-share");
  EXPECT_EQ(services.shared.size(), 1u);
}

// The shortcut opens the same share-or-save dialog, and its share button then hands over exactly
// one file, named after the bill's number.
TEST_F(BillView, ShareKeySharesTheBillsPdfUnderItsNumber) {
  const std::string id = document("sale");
  open("/bill/" + id);
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  BusinessRig::runUntil([] { return dialogShown("share-or-save"); });
  clickIn("share-or-save", "share-or-save-share");
  ASSERT_EQ(services.shared.size(), 1u);
  EXPECT_EQ(services.shared[0].fileName.toStdString(), numberOf(id) + ".pdf");
  EXPECT_EQ(services.shared[0].mimeType, "application/pdf");
  EXPECT_TRUE(soundPdf(services.shared[0].content));
}

// "?share=1" says the bill is saved and shares it once; drawing the view
// again (the bill changed) does not share again.
TEST_F(BillView, SharesOnceWhenTheAddressAsks) {
  const std::string id = document("sale");
  open("/bill/" + id + "?share=1");
  BusinessRig::runUntil([] { return dialogShown("share-or-save"); });
  EXPECT_EQ(barText().toStdString(), "Bill " + numberOf(id) + " saved");
  clickIn("share-or-save", "share-or-save-share");
  EXPECT_EQ(services.shared.size(), 1u);
  // Cancelling through the books makes the open view redraw while its address still carries the
  // request to share.
  books().documents().cancelBill(id, "");
  letItSettle();
  EXPECT_NE(find("bill-cancelled"), nullptr);
  // The dialog and the count are both checked, as a second sharing would first show only as a
  // dialog waiting for an answer.
  EXPECT_FALSE(dialogShown("share-or-save"));
  EXPECT_EQ(services.shared.size(), 1u);
}

TEST_F(BillView, CancelsWithTheReasonAndTheViewFollows) {
  const std::string id = document("sale");
  open("/bill/" + id);
  click("cancel-bill");
  BusinessRig::runUntil([] { return dialogShown("cancel-bill-dialog"); });
  auto* reason = inDialog<QLineEdit>("cancel-bill-dialog", "cancel-reason");
  ASSERT_NE(reason, nullptr);
  // The blanks around the reason are typed on purpose: the subtitle expected below has none, so
  // they must be trimmed on the way.
  QTest::keyClicks(reason, "  Wrong customer  ");
  clickIn("cancel-bill-dialog", "cancel-bill-confirm");
  EXPECT_NE(find("bill-cancelled"), nullptr);
  EXPECT_EQ(labelText("bill-status-subtitle").toStdString(), "Wrong customer");
  EXPECT_EQ(buttons(), "share-bill print-bill bill-preview");
  // Kept: nothing changes.
  const std::string kept = document("sale");
  open("/bill/" + kept);
  click("cancel-bill");
  BusinessRig::runUntil([] { return dialogShown("cancel-bill-dialog"); });
  clickIn("cancel-bill-dialog", "keep-bill");
  // The status is read from the books, which proves that nothing was written and not merely that
  // the page looks unchanged.
  EXPECT_EQ(graph->queries().documents().billNow(kept)->summary.invoice.status, "final");
}

// Enter in the reason does what the red button does: the bill is cancelled
// with the reason typed, never kept without a word.
TEST_F(BillView, EnterInTheCancelReasonCancelsTheBill) {
  const std::string id = document("sale");
  open("/bill/" + id);
  click("cancel-bill");
  BusinessRig::runUntil([] { return dialogShown("cancel-bill-dialog"); });
  // The focused widget is taken instead of looking the field up by name, so the test also proves
  // that the dialog opens ready for typing.
  QWidget* typing = QApplication::focusWidget();
  ASSERT_NE(typing, nullptr);
  EXPECT_EQ(typing->objectName().toStdString(), "cancel-reason") << "the reason does not have the keyboard";
  QTest::keyClicks(typing, "Typed twice");
  QTest::keyClick(typing, Qt::Key_Return);
  letItSettle();
  EXPECT_FALSE(dialogShown("cancel-bill-dialog"));
  EXPECT_EQ(graph->queries().documents().billNow(id)->summary.invoice.status, "cancelled");
  EXPECT_EQ(labelText("bill-status-subtitle").toStdString(), "Typed twice");
}

// A change of the bill underneath sets the page in place: the button the
// keyboard is on stays the same widget and keeps the focus.
TEST_F(BillView, AChangeUnderneathKeepsTheFocusedButton) {
  const std::string id = document("sale");
  open("/bill/" + id);
  // These pointers are compared after the change: an equal address means that the widget was
  // updated in place and not built anew.
  auto* print = find<QAbstractButton>("print-bill");
  QWidget* party = find("bill-party");
  ASSERT_NE(print, nullptr);
  // Tabs to the button as a person would. The limit of 80 steps ends the loop if the button cannot
  // be reached, and the assertion below then reports it.
  for (int i = 0; i < 80 && QApplication::focusWidget() != print; ++i) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
    QTest::keyClick(target, Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), print);
  // The change goes through the books and not through the view's own button, since a click or a
  // dialog would move the focus that is being tested.
  books().documents().cancelBill(id, "Wrong rate");
  letItSettle();
  EXPECT_NE(find("bill-cancelled"), nullptr);
  EXPECT_EQ(labelText("bill-status-subtitle").toStdString(), "Wrong rate");
  EXPECT_EQ(buttons(), "share-bill print-bill bill-preview");
  EXPECT_EQ(find<QAbstractButton>("print-bill"), print);
  EXPECT_EQ(find("bill-party"), party);
  EXPECT_EQ(QApplication::focusWidget(), print);
}

// Edits underneath set the lines in place: a line that stays is the same
// widget, one that comes is added with the table as tall as its lines, one
// that goes is dropped.
TEST_F(BillView, EditsUnderneathSetTheLinesInPlace) {
  const std::string id = document("sale");
  open("/bill/" + id);
  // The name column's cell of a line: the line's number comes first.
  const auto name = [this](const char* cell) {
    QWidget* found = find(cell);
    QLabel* label = found != nullptr ? found->findChild<QLabel*>() : nullptr;
    return label != nullptr ? label->text().toStdString() : std::string("(none)");
  };
  // Cells are named by line and then column, both counted from 0, so 0-1 is the name on the first
  // line and 1-0 the number on the second.
  QWidget* first = find("bill-products-0-1");
  QWidget* table = find("bill-products");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(name("bill-products-0-1"), "Rice");
  // The height with one line is the measure for both edits: the table must grow with the second
  // line and come back to exactly this.
  const int oneLine = table->height();
  const auto edit = [&](std::vector<BillLine> lines) {
    BillRequest request;
    // Read afresh on each call, because the second edit has to start from the invoice as the first
    // one left it. Setting it makes createBill change this bill instead of adding another.
    request.editing = graph->queries().documents().billNow(id)->summary.invoice;
    books().documents().createBill(lines, request);
    letItSettle();
  };
  edit({typed("Rice", 2000, 5000), typed("Dal", 1000, 12000)});
  EXPECT_EQ(find("bill-products-0-1"), first);
  EXPECT_EQ(name("bill-products-0-1"), "Rice");
  EXPECT_EQ(name("bill-products-1-1"), "Dal");
  EXPECT_EQ(labelText("bill-products-1-0").toStdString(), "2");
  EXPECT_EQ(find("bill-products"), table);
  EXPECT_GT(table->height(), oneLine);
  EXPECT_NE(find("bill-versions"), nullptr);
  // Rice goes and Dal moves up. Line widgets belong to positions, so the first line's widget stays
  // and now says Dal, while the second line's is removed.
  edit({typed("Dal", 1000, 12000)});
  EXPECT_EQ(find("bill-products-0-1"), first);
  EXPECT_EQ(name("bill-products-0-1"), "Dal");
  EXPECT_EQ(find("bill-products-1-1"), nullptr);
  EXPECT_EQ(table->height(), oneLine);
}

TEST_F(BillView, BinsAndRestoresWithTheirMessages) {
  const std::string id = document("sale");
  // Taken once at the start, as both messages must name the bill by this same number.
  const std::string number = numberOf(id);
  open("/bill/" + id);
  click("delete-bill");
  BusinessRig::runUntil([] { return dialogShown("delete-bill-dialog"); });
  EXPECT_EQ(inDialog("delete-bill-dialog", "delete-bill-filed"), nullptr);
  clickIn("delete-bill-dialog", "delete-bill-confirm");
  EXPECT_NE(find("bill-binned"), nullptr);
  EXPECT_EQ(barText().toStdString(), number + " moved to the Recycle bin");
  EXPECT_EQ(buttons(), "bill-preview");
  // Unlike deleting, restoring asks nothing: the bill is back as soon as the click has been
  // handled.
  click("bill-restore");
  EXPECT_EQ(find("bill-binned"), nullptr);
  EXPECT_EQ(barText().toStdString(), number + " is back");
  EXPECT_EQ(graph->queries().documents().billNow(id)->summary.invoice.status, "final");
}

// A bill with a return is refused by the repository; the view tells it and stays.
TEST_F(BillView, ARefusedCancelIsToldAndTheBillStays) {
  const std::string id = document("sale");
  const auto detail = graph->queries().documents().billNow(id);
  // Returns 1000 of the 2000 thousandths sold, 1 kg of 2 kg; a partial return is enough to have
  // the cancel refused.
  books().documents().createReturn(id, {{detail->lines.at(0).id, 1000}}, "Damaged", std::nullopt, std::nullopt);
  open("/bill/" + id);
  // Editing is no longer offered after a return, but cancelling still is, so the refusal comes
  // only once the dialog is confirmed.
  EXPECT_EQ(find("edit-bill"), nullptr);
  EXPECT_NE(labelText("bill-totals").toStdString(), "");
  click("cancel-bill");
  BusinessRig::runUntil([] { return dialogShown("cancel-bill-dialog"); });
  clickIn("cancel-bill-dialog", "cancel-bill-confirm");
  // Any message will do; the test does not fix the wording of the refusal.
  EXPECT_FALSE(barText().isEmpty());
  EXPECT_EQ(find("bill-cancelled"), nullptr);
  EXPECT_EQ(graph->queries().documents().billNow(id)->summary.invoice.status, "final");
}

TEST_F(BillView, EarlierVersionsListTheBillAsItWasBeforeEachEdit) {
  const std::string id = document("sale");
  const BillLine dal = typed("Dal", 1000, 12000);
  BillRequest edit;
  // With the current invoice set here, saving replaces the Rice line with Dal on the same bill.
  edit.editing = graph->queries().documents().billNow(id)->summary.invoice;
  books().documents().createBill({dal}, edit);
  open("/bill/" + id);
  click("bill-versions");
  BusinessRig::runUntil([] { return dialogShown("bill-versions-dialog"); });
  auto* list = inDialog<QTreeWidget>("bill-versions-dialog", "bill-versions-list");
  ASSERT_NE(list, nullptr);
  // One edit leaves one entry: the list holds the bill before the edit and not the present one.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  QTreeWidgetItem* version = list->topLevelItem(0);
  EXPECT_EQ(version->data(0, Qt::UserRole).toString(), "version-1");
  // ₹100.00 is the old Rice line, 2 kg at ₹50.00; the bill as it now stands would come to ₹120.00
  // for 1 kg of Dal.
  EXPECT_TRUE(version->text(0).startsWith("Version 1: ₹100.00"));
  ASSERT_EQ(version->childCount(), 1);
  EXPECT_TRUE(version->child(0)->text(0).startsWith("Rice\n2 kg × ₹50.00"));
  EXPECT_EQ(version->child(0)->text(1), "₹100.00");
  clickIn("bill-versions-dialog", "bill-versions-done");
  EXPECT_FALSE(dialogShown("bill-versions-dialog"));
}

// The order's button counts what is still to bill and follows the bills made from it.
TEST_F(BillView, ASaleOrderCountsItsPendingLinesUntilAllIsDelivered) {
  const std::string item = sampleItem();
  const std::string customer = books().parties().addParty("Meena", std::nullopt);
  const std::string order = document("sale_order", customer, item);
  open("/bill/" + order);
  auto* make = find<QAbstractButton>("make-bill");
  ASSERT_NE(make, nullptr);
  // The count is of lines and not of quantity: the order has one line of 2 kg, hence 1.
  EXPECT_EQ(make->text().toStdString(), "Make bill · 1 items pending");
  const auto lines = graph->queries().documents().billNow(order)->lines;
  BillLine billed = typed("Rice", 2000, 5000, item);
  // Ties the billed line to the order's line, as sourceDocumentId below ties the bill to the
  // order. The bill covers all 2000 of the 2000 ordered, so nothing is left pending.
  billed.sourceLineId = lines.at(0).id;
  BillRequest sale;
  sale.partyId = customer;
  sale.sourceDocumentId = order;
  books().documents().createBill({billed}, sale);
  // The order's page stays open throughout, so the button must go and the delivered mark appear
  // without opening it again.
  letItSettle();
  EXPECT_EQ(find("make-bill"), nullptr);
  EXPECT_NE(find("order-delivered"), nullptr);
}

// Profit gives the cost away: only a user who sees costs and holds reports sees it.
TEST_F(BillView, ProfitShowsOnlyToThoseWhoSeeCostsAndHoldReports) {
  const std::string sale = document("sale", std::nullopt, sampleItem());
  open("/bill/" + sale);
  // Only the opening words are compared, so the test does not fix the amount.
  EXPECT_TRUE(labelText("bill-profit").startsWith("Profit on this bill: ")) << labelText("bill-profit").toStdString();
  root->router().go("/");
  letItSettle();
  auto hidden = std::make_shared<UserGrid>(*gridAllowing({"view", "share", "cancel"}));
  // The user does hold the reports right, so it is the grid alone that hides the profit here.
  signInAs({"billing", "reports"}, hidden);  // the grid does not show purchase prices
  open("/bill/" + sale);
  EXPECT_EQ(find("bill-profit"), nullptr);
}

TEST_F(BillView, ASupplierBillOfABusinessThatDoesNotNumberPurchasesIsTitledWithTheSuppliersNumber) {
  const std::string purchase = document("purchase");
  // Changed after the purchase was saved, so the setting must also govern how existing bills are
  // titled; SB-1 is the supplier's number that document() fills in.
  books().settings().saveOwnPurchaseNumber(false);
  open("/bill/" + purchase);
  EXPECT_EQ(labelText("bill-title").toStdString(), "SB-1");
  EXPECT_TRUE(labelText("bill-header").startsWith("SB-1 · ")) << labelText("bill-header").toStdString();
}

TEST_F(BillView, ButtonsOpenTheirPages) {
  const std::string id = document("sale");
  open("/bill/" + id);
  click("customer-return");
  EXPECT_EQ(where(), "/return/" + id);
  // The first button has led away from the bill, so the test returns to it before it can press the
  // next.
  root->router().back();
  letItSettle();
  click("edit-bill");
  EXPECT_EQ(where(), "/bill/" + id + "/edit");
}

// At the laptop sizes, in every language: the lines table fits the page's
// column, with no sideways scroll bar; a heading and a long name take two lines at most,
// cut with its whole self as the tool tip.
TEST_F(BillView, TheLinesTableFitsThePageAtLaptopSizesInEveryLanguage) {
  const std::string longName = "Sunflower Oil Refined Double Filtered Premium Quality Family Pack Pouch 1 L";
  BillRequest request;
  request.type = "sale";
  const std::string id = books().documents().createBill({typed(longName, 2500, 15550)}, request);
  for (const int width : {1280, 1366}) {
    for (const std::string_view language : l10n::supportedLocales) {
      show(width, ("/bill/" + id).c_str());
      // The language is set once the page is up, and the measuring starts after that, so the sizes
      // below are those of the translated texts.
      speak(std::string(language));
      const std::string where = std::to_string(width) + " " + std::string(language);
      auto* table = find<QScrollArea>("bill-products");
      ASSERT_NE(table, nullptr) << where;
      EXPECT_LE(table->width(), 640) << where;
      EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << where;
      // A hidden scroll bar alone proves little, as a table could be cut off without one; the
      // content must also be no wider than the part shown.
      EXPECT_LE(table->widget()->width(), table->viewport()->width()) << where;
      // Every heading, the last (Amount) too, inside what the table shows.
      for (int c = 0;; ++c) {
        // The loop ends at the first number without a heading, so headings have to be numbered
        // from 0 without a gap or the later ones go unchecked.
        QWidget* head = find(("bill-products-head-" + std::to_string(c)).c_str());
        if (head == nullptr) break;
        // The heading's right edge is translated into the viewport's coordinates, since its own
        // position is relative to its parent.
        EXPECT_LE(head->mapTo(table->viewport(), QPoint(head->width(), 0)).x(), table->viewport()->width())
            << where << " heading " << c;
        // Two lines at most: "HSN /" over "SAC", not the "/" on a line of its own.
        if (auto* label = qobject_cast<QLabel*>(head)) {
          // The limit is two and a half line spacings: at a spacing of 16 it is 40, so two lines
          // (32) pass and three (48) do not.
          EXPECT_LT(label->heightForWidth(label->width()), 5 * label->fontMetrics().lineSpacing() / 2)
              << where << " heading " << c << ": " << label->text().toStdString();
        }
      }
      QWidget* cell = find("bill-products-0-1");
      ASSERT_NE(cell, nullptr) << where;
      auto* name = cell->findChild<ui::ElidedLabel*>();
      ASSERT_NE(name, nullptr) << where;
      // One line break at most means two lines at most.
      EXPECT_LE(name->text().count('\n'), 1) << where << ": " << name->text().toStdString();
      // The tool tip is required only where the name was cut; a column wide enough for the whole
      // name needs none.
      if (name->elided()) EXPECT_EQ(name->toolTip().toStdString(), longName) << where;
      // A label lower than its size hint would clip the second line without marking the name as
      // cut.
      EXPECT_GE(name->height(), name->sizeHint().height()) << where;
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
