// Price stickers and barcode labels over a shop on a database file, used
// by clicks and keys: stickers for ticked products with codes made on the
// way, read back from the printed PDF by zbarimg and pdftotext; the barcode
// screen's label counts from stock; who is offered "Make barcodes".
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtTest/QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "../../print/pdf_tools.h"
#include "../root_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_inputs.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "domain/rights/user_grid.h"
#include "features/items/barcode_screen.h"

namespace tamvio::features::testing {
namespace {

// Drives the sticker dialog, the item form and the barcode screen with mouse and key events, then
// judges most outcomes by the PDF handed to the printer. The fixture's helpers form a path: add
// products through the repository, tick them, open the dialog, choose a layout, print from the
// preview. Dialogs are waited for after a click, since they need not be up at once. Tests share
// the preferences with the screens, so a value can be set before a dialog opens or read after
// printing. Checks with outside tools come last, because a missing tool skips the rest of the
// test.
int timesIn(const std::string& text, const std::string& part) {
  int times = 0;
  // The search goes on behind each hit, so overlapping hits count once: "aa" is found one time in
  // "aaa". The part must not be empty, as the position would then never move on.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++times;
  return times;
}

class StickerScreens : public RootRig {
protected:
  StickerScreens() : RootRig(Books::onFile) {}

  // Returns the id of the new product. The price is the same for all of them, so tests tell
  // products apart by name, code and stock.
  std::string added(const std::string& name, std::optional<std::string> barcode, std::int64_t stockMilli = 0,
                    bool tracked = true) {
    data::repositories::NewItem item;
    item.name = name;
    item.salePricePaise = 12500;
    item.trackStock = tracked;
    item.barcode = std::move(barcode);
    const std::string id = graph->repository()->items().addItem(item);
    // The stock is booked in a second step because it needs the id of the saved item. A stock of 0
    // books nothing.
    if (stockMilli != 0) graph->repository()->items().adjustStock(id, stockMilli, "count", std::nullopt, std::nullopt, {});
    return id;
  }
  // Asks the database, not the screen, so a test sees what was really kept. No value can mean an
  // item without a code as well as no such item.
  std::optional<std::string> codeOf(const std::string& id) {
    const auto row = app::runOnce(graph->queries().items().item(id));
    return row ? row->item.barcode : std::nullopt;
  }
  // Ticks the listed row of that name with the keyboard.
  void tick(const char* listName, const std::string& name) {
    auto* list = find<QListView>(listName);
    ASSERT_NE(list, nullptr) << listName;
    auto* model = list->model();
    for (int n = 0; n < model->rowCount(); ++n) {
      // Rows are matched by the text they show, and the first match is taken, so names in a test
      // should differ.
      if (model->index(n, 0).data().toString().toStdString() == name) {
        list->setFocus();
        // Space acts on the current row, so the row is made current before the key is sent.
        list->setCurrentIndex(model->index(n, 0));
        QTest::keyClick(list, Qt::Key_Space);
        letItSettle();
        return;
      }
    }
    // This marks the test as failed but does not stop it; the lines after the call still run.
    ADD_FAILURE() << "not listed: " << name;
  }
  // Lets events run until the dialog is up. The answer can be null, so callers check it before
  // they use the dialog.
  QDialog* waitFor(const char* name) {
    QDialog* found = nullptr;
    runUntil([&] { return (found = dialog(name)) != nullptr; });
    return found;
  }
  // The three products ticked on the items list and their sticker dialog opened.
  QDialog* stickersForTicked(const std::vector<std::string>& names) {
    show(1100, "/items");
    press("items-stickers");
    for (const auto& name : names) tick("items-list", name);
    auto* print = find<QPushButton>("items-print-stickers");
    // An ASSERT returns without a value, which is not allowed in a method that returns a pointer.
    // The failure is recorded here and null is handed back by hand.
    EXPECT_NE(print, nullptr);
    if (print == nullptr) return nullptr;
    // The button shows how many products are ticked, so a tick that did not take effect is noticed
    // here, before the dialog opens.
    EXPECT_EQ(print->text().toStdString(), "Print stickers (" + std::to_string(names.size()) + ")");
    press("items-print-stickers");
    return waitFor("sticker-dialog");
  }
  void choose(QDialog* sticker, const char* layoutId) {
    auto* layout = inDialog<QComboBox>(sticker, "sticker-layout");
    ASSERT_NE(layout, nullptr);
    // The entry is found by its layout id, not by the words shown. An unknown id gives -1, which
    // would leave the box with no entry chosen.
    layout->setCurrentIndex(layout->findData(QString(layoutId)));
    letItSettle();
  }
  // Preview, then print from it: the PDF the printer got.
  std::string printFrom(QDialog* sticker) {
    QTest::mouseClick(inDialog<QPushButton>(sticker, "sticker-preview"), Qt::LeftButton);
    QDialog* preview = waitFor("pdf-preview-dialog");
    if (preview == nullptr) return {};
    QTest::mouseClick(inDialog<QPushButton>(preview, "sticker-preview-print"), Qt::LeftButton);
    // Meant for one print per test: the wait ends as soon as the list holds anything, so a second
    // call would not wait for its own print.
    runUntil([this] { return !services.printed.empty(); });
    letItSettle();
    // Empty text stands for nothing printed; tests assert on it before they read the PDF.
    return services.printed.empty() ? std::string() : services.printed.back().pdf.toStdString();
  }
};

TEST_F(StickerScreens, TickedProductsPrintWithTheCodesMadeForThemAndReadBack) {
  const std::string tea = added("चाय पत्ती", "2000000000015");
  const std::string rice = added("बासमती चावल", "RICE-5KG");
  const std::string turmeric = added("हल्दी पाउडर", std::nullopt);
  QDialog* sticker = stickersForTicked({"चाय पत्ती", "बासमती चावल", "हल्दी पाउडर"});
  ASSERT_NE(sticker, nullptr);
  auto* make = inDialog<QCheckBox>(sticker, "sticker-make-barcodes");
  ASSERT_NE(make, nullptr) << "an owner may give the product without a code one";
  EXPECT_EQ(make->text(), "Make barcodes for 1 without one");
  // The box is ticked from the start, so the missing code is made by printing without another
  // click.
  EXPECT_TRUE(make->isChecked());
  choose(sticker, "roll50x25");
  EXPECT_EQ(inDialog(sticker, "sticker-thin-warning"), nullptr) << "50 mm leaves the bars wide enough";
  EXPECT_EQ(inDialog(sticker, "sticker-start"), nullptr) << "a roll has no first free label";

  const std::string pdf = printFrom(sticker);
  ASSERT_FALSE(pdf.empty());
  // Read after printing and before any tool is needed, so the making of the code is checked even
  // where the scanner is not installed.
  const std::optional<std::string> made = codeOf(turmeric);
  ASSERT_TRUE(made.has_value()) << "the code was made and kept";
  EXPECT_FALSE(made->empty());
  // The page size is in points, 72 to an inch of 25.4 mm: 50 by 25 mm is about 141.7 by 70.9
  // points.
  EXPECT_EQ(services.printed.back().page, (platform::PrintPage{50 * 72 / 25.4, 25 * 72 / 25.4, 0}));
  EXPECT_EQ(dialog("sticker-dialog"), nullptr) << "printing closes the dialog";

  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftotext");
  // One label a page on the roll, in the list's order; every code scans.
  ASSERT_EQ(print::testing::pageSizes(pdf).size(), 3u);
  std::vector<std::string> scanned;
  for (int page = 1; page <= 3; ++page) {
    for (const auto& code : print::testing::barcodes(pdf, page)) scanned.push_back(code);
  }
  std::vector<std::string> listed;
  // Every id has a code by now: two were given one and the third was asserted above, so taking the
  // value is allowed.
  for (const auto& id : {tea, rice, turmeric}) listed.push_back(*codeOf(id));
  // Both lists are sorted, so this compares which codes were printed and how often, not on which
  // page each one is.
  std::sort(scanned.begin(), scanned.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(scanned, listed);
  // Spaces are taken out of the page text, so the names looked for below are written without them
  // too.
  const std::string text = print::testing::withoutSpaces(print::testing::pageText(pdf));
  for (const char* name : {"चायपत्ती", "बासमतीचावल", "हल्दीपाउडर"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
  }
}

TEST_F(StickerScreens, AsManyAsInStockAndTheLayoutAreKeptForNextTime) {
  added("Copper Lota", "LOTA-1", 2500);  // 2.5 in stock: three stickers
  added("Steel Glass", "GLASS-1", 0);    // none in stock: none
  added("Gift Wrap", "WRAP-1", 0, false);  // not kept in stock: one
  QDialog* sticker = stickersForTicked({"Copper Lota", "Steel Glass", "Gift Wrap"});
  ASSERT_NE(sticker, nullptr);
  EXPECT_EQ(inDialog(sticker, "sticker-make-barcodes"), nullptr) << "every product has a code";
  choose(sticker, "a4x65");
  auto* start = inDialog<QSpinBox>(sticker, "sticker-start");
  ASSERT_NE(start, nullptr) << "a sheet asks for its first free label";
  EXPECT_EQ(start->maximum(), 65);
  // Four stickers from label 7 on take labels 7 to 10 of the 65, so all of them fit on the first
  // page.
  start->setValue(7);
  auto* each = inDialog(sticker, "sticker-each");
  ASSERT_NE(each, nullptr);
  // The second button means as many as in stock. It is picked by position, so a new order of the
  // buttons would change what this test does.
  QTest::mouseClick(each->findChildren<QPushButton*>().at(1), Qt::LeftButton);
  letItSettle();
  const std::string pdf = printFrom(sticker);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(preferences.value("sticker_size"), "a4x65");
  // The barcode size was not touched in the dialog; it is stored along with the layout all the
  // same.
  EXPECT_EQ(preferences.value("sticker_barcode"), "medium");

  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftotext");
  std::vector<std::string> scanned = print::testing::barcodes(pdf, 1);
  std::sort(scanned.begin(), scanned.end());
  // Three stickers carry LOTA-1, yet it is listed once for the page. How many were printed
  // therefore has to be counted from the names in the text.
  EXPECT_EQ(scanned, (std::vector<std::string>{"LOTA-1", "WRAP-1"}));
  // Three stickers of the lota, one of the wrap, none of the glass.
  const std::string text = print::testing::pageText(pdf);
  EXPECT_EQ(timesIn(text, "Copper Lota"), 3) << text;
  EXPECT_EQ(timesIn(text, "Gift Wrap"), 1);
  EXPECT_EQ(timesIn(text, "Steel Glass"), 0);
}

TEST_F(StickerScreens, MyOwnSizeWarnsOfThinBarsAndOpensWithTheStoredSize) {
  added("Pearl Stud", "PEARL-STUD-0001");
  // The preferences are set before the dialog opens, since it takes its first layout and sizes
  // from them. Sizes are kept as text.
  preferences.setValue("sticker_size", "custom");
  preferences.setValue("sticker_w", "24");
  preferences.setValue("sticker_h", "12");
  QDialog* sticker = stickersForTicked({"Pearl Stud"});
  ASSERT_NE(sticker, nullptr);
  auto* width = inDialog<QLineEdit>(sticker, "sticker-width");
  ASSERT_NE(width, nullptr) << "the stored own size opens again";
  EXPECT_EQ(width->text(), "24");
  EXPECT_EQ(inDialog<QLineEdit>(sticker, "sticker-height")->text(), "12");
  auto* thin = inDialog<QLabel>(sticker, "sticker-thin-warning");
  ASSERT_NE(thin, nullptr) << "a long code on a 24 mm label is too fine to scan";
  // Only a part of the warning is looked for, so its other words are free to change.
  EXPECT_NE(thin->text().indexOf("too thin"), -1);
  // A wider label takes the warning away.
  width->selectAll();
  // The old text is selected, so typing replaces it; otherwise the digits would join the 24. The
  // height stays at 12, so the width alone removes the warning.
  QTest::keyClicks(width, "80");
  letItSettle();
  EXPECT_EQ(inDialog(sticker, "sticker-thin-warning"), nullptr);
  // Esc closes the dialog without printing.
  QTest::keyClick(sticker, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("sticker-dialog"), nullptr);
  EXPECT_TRUE(services.printed.empty());
}

TEST_F(StickerScreens, OnlyAUserWhoMayEditProductsIsOfferedToMakeBarcodes) {
  const std::string tea = added("Zeera Tea Dust", std::nullopt);
  const std::string coded = added("Zeera Jaggery", "SUGAR-1");
  // This user has billing and stock rights and an empty grid: enough to open the dialog and print,
  // not enough to be offered new codes.
  signInAs({"billing", "stock"}, std::make_shared<const domain::rights::UserGrid>());
  QDialog* sticker = stickersForTicked({"Zeera Tea Dust", "Zeera Jaggery"});
  ASSERT_NE(sticker, nullptr);
  EXPECT_EQ(inDialog(sticker, "sticker-make-barcodes"), nullptr);
  choose(sticker, "roll50x25");
  const std::string pdf = printFrom(sticker);
  ASSERT_FALSE(pdf.empty()) << "the stickers print, the one without a code without bars";
  // Printing must not make a code behind the user's back when the box was not offered.
  EXPECT_FALSE(codeOf(tea).has_value());
  SKIP_WITHOUT_TOOL("zbarimg");
  std::vector<std::string> scanned;
  // The roll has one label per page, so two products fill two pages. The page without bars adds
  // nothing, which leaves a single code in the list.
  for (int page = 1; page <= 2; ++page) {
    for (const auto& code : print::testing::barcodes(pdf, page)) scanned.push_back(code);
  }
  EXPECT_EQ(scanned, std::vector<std::string>{"SUGAR-1"}) << print::testing::pageText(pdf);
}

TEST_F(StickerScreens, TheItemFormPrintsTheStickerOfASavedProductWithACode) {
  const std::string coded = added("Rose Soap", "SOAP-1");
  const std::string plain = added("Loose Dal", std::nullopt);
  // The button needs both a saved product and a code. This one is saved without a code, the next
  // form is not saved at all, and only the third has both.
  show(1100, ("/item/" + plain + "/edit").c_str());
  EXPECT_EQ(find("item-print-sticker"), nullptr) << "no code, nothing to print";
  show(1100, "/item/new");
  EXPECT_EQ(find("item-print-sticker"), nullptr) << "a new product is not saved yet";
  show(1100, ("/item/" + coded + "/edit").c_str());
  press("item-print-sticker");
  QDialog* sticker = waitFor("sticker-dialog");
  ASSERT_NE(sticker, nullptr);
  choose(sticker, "roll50x25");
  const std::string pdf = printFrom(sticker);
  ASSERT_FALSE(pdf.empty());
  SKIP_WITHOUT_TOOL("zbarimg");
  EXPECT_EQ(print::testing::barcodes(pdf, 1), std::vector<std::string>{"SOAP-1"});
}

TEST_F(StickerScreens, TheBarcodeScreenFillsLabelCountsFromStock) {
  added("Brass Diya", "DIYA-1", 2400);  // 2.4 in stock: 3 labels
  added("Cotton Wick", "WICK-1", 0);
  show(1100, "/items/barcodes");
  ASSERT_EQ(shownPage(), "BarcodeGeneratorScreen");
  tick("bg-products", "Brass Diya");
  auto* fromStock = find<QPushButton>("bg-from-stock");
  ASSERT_NE(fromStock, nullptr);
  // 2400 is 2.4 pieces, and the part of a piece counts as a whole label, so the button offers 3.
  EXPECT_EQ(fromStock->text(), "Stock 3");
  EXPECT_EQ(find<QSpinBox>("bg-count")->value(), 1) << "a ticked product starts with one label";
  press("bg-from-stock");
  EXPECT_EQ(find<QSpinBox>("bg-count")->value(), 3);
  tick("bg-products", "Cotton Wick");
  EXPECT_EQ(find("bg-from-stock"), nullptr) << "nothing in stock, nothing to fill from";
  // 3 labels for the diya and 1 for the wick just ticked make 4.
  EXPECT_EQ(find<QLabel>("bg-need")->text(), "You will need 4 labels for printing.");
  // A count of 0 unticks the product.
  find<QSpinBox>("bg-count")->setValue(0);
  letItSettle();
  // The count box follows the product ticked last, so setting it to 0 took away the wick's one
  // label and left the diya's 3.
  EXPECT_EQ(find<QLabel>("bg-need")->text(), "You will need 3 labels for printing.");
  // The ticks survive a search that hides the product.
  QTest::keyClicks(find<QLineEdit>("bg-search"), "Wick");
  letItSettle();
  EXPECT_EQ(find<QLabel>("bg-need")->text(), "You will need 3 labels for printing.");

  // This screen has its own preview button, so the dialog helper for printing cannot be used; the
  // preview that opens is the same kind.
  QTest::mouseClick(find<QPushButton>("bg-preview"), Qt::LeftButton);
  QDialog* preview = waitFor("pdf-preview-dialog");
  ASSERT_NE(preview, nullptr);
  QTest::mouseClick(inDialog<QPushButton>(preview, "sticker-preview-print"), Qt::LeftButton);
  runUntil([this] { return !services.printed.empty(); });
  ASSERT_EQ(services.printed.size(), 1u);
  SKIP_WITHOUT_TOOL("zbarimg");
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string pdf = services.printed.back().pdf.toStdString();
  EXPECT_EQ(print::testing::barcodes(pdf, 1), (std::vector<std::string>{"DIYA-1"}));
  const std::string text = print::testing::pageText(pdf);
  // The page shows all three labels by name, while the code list above names DIYA-1 once.
  EXPECT_EQ(timesIn(text, "Brass Diya"), 3) << text;
  EXPECT_EQ(timesIn(text, "Cotton Wick"), 0);
}

TEST_F(StickerScreens, NoProductTickedNothingToPreview) {
  show(420, "/items/barcodes");
  ASSERT_EQ(shownPage(), "BarcodeGeneratorScreen");
  auto* previewButton = find<QPushButton>("bg-preview");
  ASSERT_NE(previewButton, nullptr);
  // With no labels the button is off, so an empty PDF is never asked for.
  EXPECT_FALSE(previewButton->isEnabled());
  EXPECT_NE(find("bg-empty"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
