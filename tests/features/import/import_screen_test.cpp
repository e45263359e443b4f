// The sheet import as a person uses it: opened by its route over a database
// file, a sheet picked, its columns corrected, imported in batches with the
// progress told, and the files that cannot be read told apart.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include "../../data/import/zip_parts.h"
#include "../root_rig.h"
#include "../files/page_checks.h"
#include "features/import/import_screen.h"

namespace tamvio::features::testing {
namespace {

using data::import::testing::zipOf;

// Drives the import page through widgets found by object name and checks both the wording shown
// and the rows that reach the items table. A test opens the route with show, then pick writes a
// file into the temporary folder, sets it as the answer to the open dialog, clicks the choose
// button and waits for the read. After import-go is pressed, imported waits for the done view, and
// only then are the result text and itemsNamed read. The waits run the event loop, so work done
// off the window's thread or one batch per turn can finish between steps.
class ImportPage : public RootRig {
protected:
  ImportPage() : RootRig(Books::onFile) {}

  // Usable whenever the choose button is on the page, so one test can pick several files in a row.
  // A failed ASSERT in here leaves only this helper; the test that called it goes on.
  void pick(const std::string& name, const std::string& bytes) {
    const QString path = folder.path() + "/" + QString::fromStdString(name);
    QFile file(path);
    // Truncate matters when a test writes the same name twice with shorter contents: without it
    // the tail of the first sheet would remain.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    // The answer has to be set before the click, because the click is what asks for the file.
    services.openFileAnswer = path;
    QTest::mouseClick(find<QPushButton>("import-choose"), Qt::LeftButton);
    readIn();
  }
  // The sheet is read off the window's thread: the choose button is back once it is in.
  void readIn() {
    // The wait would end at once if the button were still enabled from before the click, so it
    // relies on the click having disabled or removed it. The button is looked up again on each try
    // and may be absent meanwhile.
    ASSERT_TRUE(until([this] {
      auto* choose = find<QPushButton>("import-choose");
      return choose != nullptr && choose->isEnabled();
    }));
    letItSettle();
  }
  // The batches go one turn of the event loop apart: done once the done view shows.
  void imported() {
    ASSERT_TRUE(until([this] { return find<QWidget>("import-done-view") != nullptr; }));
    letItSettle();
  }
  // Gives up after 20 seconds and returns false. qWaitFor processes events while it waits, which a
  // plain sleep would not do.
  static bool until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }
  std::int64_t itemsNamed(const char* like) {
    auto count = graph->database()->connection().cached(
        "test.imported", [] { return "SELECT count(*) FROM items WHERE name LIKE ?1"; });
    // The pattern is bound rather than written into the SQL, so the one statement kept under this
    // key serves every name asked for.
    count->bind(1, data::sql::SqlValue(std::string(like)));
    return count->step() ? count->integer(0) : -1;
  }
  // A missing label reads as "(none)", so a comparison fails with a readable text instead of a
  // crash on null.
  std::string text(const char* name) const {
    auto* label = find<QLabel>(name);
    return label ? label->text().toStdString() : "(none)";
  }
  import::ImportScreen* screen() const { return root->findChild<import::ImportScreen*>("import-screen"); }

  // Deleted with its contents when the fixture goes. GoogleTest builds a new fixture for each
  // test, so no file is left over from another one.
  QTemporaryDir folder;
};

TEST_F(ImportPage, FourHundredFiftyRowsGoInBatchesOfTwoHundred) {
  show(900, "/import/products");
  ASSERT_EQ(shownPage(), "import-screen");
  std::string sheet = "Name,Sale price,Stock\n";
  for (int i = 1; i <= 450; ++i) sheet += "Imported product " + std::to_string(i) + ",12.50,3\n";
  pick("products.csv", sheet);
  EXPECT_EQ(text("import-counts"), "450 ready · 0 with problems · 0 already there");
  auto* go = find<QPushButton>("import-go");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->text(), "Import 450 rows");

  std::vector<int> told;
  // Connected before the click so that the first batch cannot be missed.
  QObject::connect(screen(), &import::ImportScreen::importProgressed, [&told](int done) { told.push_back(done); });
  QTest::mouseClick(go, Qt::LeftButton);
  imported();
  // The signal carries running totals, not batch sizes: 450 rows give 200, then 400, and the last
  // 50 make 450.
  EXPECT_EQ(told, (std::vector<int>{200, 400, 450}));
  EXPECT_EQ(text("import-done"), "450 added, 0 updated");
  EXPECT_EQ(itemsNamed("Imported product %"), 450);

  // Another file: back to the start, the switches as they were.
  QTest::mouseClick(find<QPushButton>("import-another"), Qt::LeftButton);
  letItSettle();
  // The choose button alone does not prove the return to the start view, so the absence of the
  // review is checked as well.
  EXPECT_NE(find<QPushButton>("import-choose"), nullptr);
  EXPECT_EQ(find<QWidget>("import-review"), nullptr);
}

// Stop is heard between batches: the batch under way is recorded whole, the
// rest is not, and the page says so; the same sheet again finds those rows there.
TEST_F(ImportPage, StopLeavesWholeBatchesAndSaysWhatWasSaved) {
  show(900, "/import/products");
  std::string sheet = "Name,Sale price\n";
  for (int i = 1; i <= 450; ++i) sheet += "Stopped product " + std::to_string(i) + ",20\n";
  pick("products.csv", sheet);
  std::vector<std::string> working;
  // The handler runs inside the signal, between two batches, so the stop click is in place before
  // the next batch could begin.
  const auto stopping = QObject::connect(screen(), &import::ImportScreen::importProgressed, [&](int done) {
    // Read while the signal is being sent, which also requires the label to be up to date by then.
    working.push_back(text("import-working"));
    if (done != 200) return;
    auto* stop = find<QPushButton>("import-stop");
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(stop->isEnabled());  // asked once
  });
  QTest::mouseClick(find<QPushButton>("import-go"), Qt::LeftButton);
  imported();
  // A single entry shows that no further batch reported progress after the stop.
  EXPECT_EQ(working, (std::vector<std::string>{"Importing 200 of 450…"}));
  EXPECT_EQ(text("import-done"), "Stopped: 200 added, 0 updated. The other rows were not imported.");
  EXPECT_EQ(itemsNamed("Stopped product %"), 200);
  // The second import below has 250 rows and passes 200 as well; with the handler still connected
  // it would be stopped again.
  QObject::disconnect(stopping);

  QTest::mouseClick(find<QPushButton>("import-another"), Qt::LeftButton);
  letItSettle();
  pick("products.csv", sheet);
  // Of the 450 rows, the 200 saved before the stop are recognised and 250 remain. The switch for
  // updating existing rows is off, so those 200 are neither added nor updated.
  EXPECT_EQ(text("import-counts"), "250 ready · 0 with problems · 200 already there");
  QTest::mouseClick(find<QPushButton>("import-go"), Qt::LeftButton);
  imported();
  EXPECT_EQ(text("import-done"), "250 added, 0 updated");
  EXPECT_EQ(itemsNamed("Stopped product %"), 450);
}

TEST_F(ImportPage, AColumnGivenAFieldTakenByAnotherClearsTheOther) {
  show(900, "/import/products");
  // Both of the first two headers could be the name, and the first one gets it. The second row has
  // nothing under Item, so it counts as a problem until Product name becomes the name column, when
  // Bathing soap and Oil are both ready.
  pick("mixed.csv", "Item,Product name,Rate\nSoap,Bathing soap,40\n,Oil,90\n");
  auto* first = find<QComboBox>("import-column-0");
  auto* second = find<QComboBox>("import-column-1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->currentData().toString(), "name");
  EXPECT_EQ(second->currentData().toString(), "");
  EXPECT_EQ(text("import-counts"), "1 ready · 1 with problems · 0 already there");

  const int nameAt = second->findData("name");
  second->setCurrentIndex(nameAt);
  // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so the
  // test sends it by hand.
  emit second->activated(nameAt);
  letItSettle();
  EXPECT_EQ(find<QComboBox>("import-column-0")->currentData().toString(), "");
  EXPECT_EQ(find<QComboBox>("import-column-1")->currentData().toString(), "name");
  EXPECT_EQ(text("import-counts"), "2 ready · 0 with problems · 0 already there");

  // Leaving the name out: no rows, nothing to import, and the page says why.
  auto* now = find<QComboBox>("import-column-1");
  now->setCurrentIndex(0);
  emit now->activated(0);
  letItSettle();
  EXPECT_EQ(text("import-need-name"), "Choose which column has the name.");
  EXPECT_FALSE(find<QPushButton>("import-go")->isEnabled());
}

TEST_F(ImportPage, FilesThatCannotBeReadAreToldApartOnTheStartView) {
  show(900, "/import/parties");
  // The contents are plain text, so the old format is recognised by the file's name, and the
  // capital letters show that case does not matter.
  pick("stock.XLS", "anything");
  EXPECT_EQ(text("import-error"), "This is an old Excel file (.xls). Open it in Excel and save it as .xlsx first.");
  // Cells holding only spaces do not make a row.
  pick("empty.csv", " , \n");
  EXPECT_EQ(text("import-error"), "This file has no rows to import.");
  // There is no extension to go by, and the contents begin with the two letters a zip file starts
  // with without being one.
  pick("noname", "PK not a zip");
  EXPECT_EQ(text("import-error"), "This file could not be read. Save it again from Excel as .xlsx or .csv.");
  // A workbook with a damaged part: the same sentence, no error window.
  pick("damaged.xlsx", zipOf({{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}}));
  EXPECT_EQ(text("import-error"), "This file could not be read. Save it again from Excel as .xlsx or .csv.");
  // Bigger than the page reads: refused before it is read.
  pick("huge.csv", std::string(static_cast<std::size_t>(import::ImportScreen::maxFileBytes) + 1, 'a'));
  // The file is one byte larger than maxFileBytes, the smallest size that has to be refused.
  EXPECT_EQ(text("import-error"), "This file could not be read. Save it again from Excel as .xlsx or .csv.");
  // The size is asserted first because the next line reads element 0.
  ASSERT_EQ(services.openFileFilters.back().size(), 1u);
  EXPECT_EQ(services.openFileFilters.back()[0].name, "Excel / CSV");
}

TEST_F(ImportPage, ProblemRowsAreSavedWithTheirProblemWithFormulasDisarmed) {
  show(900, "/import/parties");
  // Ravi is ready, the second row lacks a name, and the third has a formula as its name and a
  // mobile number of two digits.
  pick("people.csv", "Name,Mobile\nRavi,9876543210\n,9876543211\n=HYPERLINK(\"x\"),12\n");
  EXPECT_EQ(text("import-counts"), "1 ready · 2 with problems · 0 already there");
  const QString target = folder.path() + "/import-problems.csv";
  services.saveFileAnswer = target;
  QTest::mouseClick(find<QPushButton>("import-save-problems"), Qt::LeftButton);
  BusinessRig::runUntil([&] { return QFile::exists(target); });
  QFile file(target);
  // Opened without the Text flag, so Qt leaves the line ends as they are and \r\n can be compared
  // exactly.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file starts with the UTF-8 byte order mark. The formula gets a leading apostrophe, so a
  // spreadsheet takes it as text, and since it contains quotes the cell is wrapped in quotes with
  // the inner ones doubled. The row that was ready is left out.
  EXPECT_EQ(file.readAll().toStdString(),
            "\xEF\xBB\xBFName,Mobile,Problem\r\n,9876543211,No name\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",12,Not a 10-digit mobile number\r\n");
  EXPECT_EQ(services.savedNames.back(), "import-problems.csv");
}

TEST_F(ImportPage, KeyboardAloneReadsAChoosesAColumnAndImports) {
  show(900, "/import/products");
  // Without an active window QApplication has no focus widget, and the key presses below would
  // have no target.
  QApplication::setActiveWindow(root.get());
  const QString path = folder.path() + "/keys.csv";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Product,Notes\nKey soap,x\n");
  file.close();
  services.openFileAnswer = path;
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("import-screen"), "import-choose"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  readIn();
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("import-screen"), "import-update-existing"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(screen()->state().updateExisting);
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("import-screen"), "import-go"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  imported();
  // With updating switched on, a name not yet in the books is still added.
  EXPECT_EQ(text("import-done"), "1 added, 0 updated");
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("import-screen"), "import-another"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  EXPECT_TRUE(screen()->state().updateExisting);  // kept for the next file
}

// Choosing a column's field by the keys: every menu stays the same widget,
// the one in use keeps the keys, the other loses the field it held, and the
// counts change under them; the same menus serve the sheet read again.
TEST_F(ImportPage, TheColumnMenusStayWhileTheirChoicesChange) {
  show(900, "/import/products");
  QApplication::setActiveWindow(root.get());
  pick("mixed.csv", "Item,Product name,Rate\nSoap,Bathing soap,40\n,Oil,90\n");
  auto* first = find<QComboBox>("import-column-0");
  auto* second = find<QComboBox>("import-column-1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("import-screen"), "import-column-1"));
  // Bounded by the number of entries, so a menu without the name field ends the loop and fails the
  // check after it instead of running forever.
  for (int i = 0; i < second->count() && second->currentData().toString() != "name"; ++i) {
    QTest::keyClick(second, Qt::Key_Down);
    letItSettle();
    // Checked after each key, since a menu rebuilt on the way would lose the focus halfway through
    // the list.
    ASSERT_EQ(QApplication::focusWidget(), second);
  }
  EXPECT_EQ(second->currentData().toString(), "name");
  // Compares pointers: an equal widget under the same name would not do, it has to be the very
  // same one.
  EXPECT_EQ(find<QComboBox>("import-column-0"), first);
  EXPECT_EQ(find<QComboBox>("import-column-1"), second);
  EXPECT_EQ(first->currentData().toString(), "");
  EXPECT_EQ(text("import-counts"), "2 ready · 0 with problems · 0 already there");

  pick("mixed.csv", "Item,Product name,Rate\nTea,Green tea,40\n");
  EXPECT_EQ(find<QComboBox>("import-column-0"), first);
  // The choice made by hand for the previous sheet does not carry over: the first column holds the
  // name again.
  EXPECT_EQ(first->currentData().toString(), "name");
  EXPECT_EQ(text("import-counts"), "1 ready · 0 with problems · 0 already there");
}

TEST_F(ImportPage, EveryLanguageFitsAtBothWidths) {
  // One row is in order, one lacks a name and has a stock that is no number, and one uses a
  // secondary unit, so problem texts are on the page when it is measured.
  std::string sheet = "Name,Sale price,Stock,Secondary unit,Secondary in one base,Mobile\n";
  sheet += "Rice,50,10,,,\n,5,x,,,\nBox of tea,120,2,pcs,12,\n";
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {640, 900}) {
      // Leaves the import route first, so that each round enters it from elsewhere.
      root->router().go("/");
      show(width, "/import/products");
      pick("sheet.csv", sheet);
      const auto cut = cutPageTexts(root->findChild<QWidget*>("import-screen"));
      // EXPECT rather than ASSERT, so that all ten pairs of language and width are tried and each
      // one that cuts a text is reported.
      EXPECT_TRUE(cut.empty()) << language << " at " << width << ": " << ::testing::PrintToString(cut);
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
