// The GSTR-2B check as a person uses it: opened by its route over a
// database file with purchase bills, the portal's file picked, the four
// sections counted, the CSV shared in the page's language; a file that is
// not a statement leaves the result as it was.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "../root_rig.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "l10n/areas/files_tests.h"
#include "page_checks.h"
#include "ui/look_list.h"
#include "data/repositories/billing_repository.h"
#include "domain/tax/gstin.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using data::repositories::BillRequest;

// Checks how the page compares purchase bills in the books with a portal file, on screen and in
// the shared CSV. The fixture's three bills and the invoices in statement() are chosen together so
// that each of the four sections gets one line. pick() writes a file, makes it the open dialog's
// answer and clicks; headings() and partText() then read the list by keys made of section and row.
// The supplier and the statement must carry the same GSTIN, so both use the one member built here
// from fourteen characters and their check digit.
std::string validGstin(std::string firstFourteen) {
  return firstFourteen + domain::tax::Gstin::checkDigit(firstFourteen);
}

class Gstr2bPage : public RootRig {
protected:
  Gstr2bPage() : RootRig(Books::onFile) {}

  void SetUp() override {
    // The repository used next comes from the rig's graph, so the rig is set up first.
    RootRig::SetUp();
    auto& books = *graph->repository();
    data::repositories::PartyOptions supplier;
    supplier.gstin = gstin;
    supplier.stateCode = "27";
    const std::string party = books.parties().addParty("Sharma Traders", std::nullopt, supplier);
    // At 18% on top of the price, the bills carry tax of ₹18.00, ₹36.00 and ₹9.00. The first pair
    // spells out its type so that the other two can be plain braces.
    for (const auto& [number, price] : {std::pair{"INV/0042", 10000}, {"55", 20000}, {"77", 5000}}) {
      BillLine line;
      line.name = "Rice";
      line.unit = "kg";
      line.qtyMilli = 1000;
      line.unitPricePaise = price;
      line.taxRateBp = 1800;
      // Keeps the tax a round figure: 10000 paise gives exactly 1800, where a price with tax
      // inside would have to be split.
      line.priceIncludesTax = false;
      BillRequest request;
      request.type = "purchase";
      request.partyId = party;
      request.supplierBillNumber = number;
      request.date = "2025-11-20";  // a month the sample books have no supplier bill in
      books.documents().createBill({line}, request);
    }
  }

  // An ASSERT in a helper leaves the helper, not the test, so after a failed open the calling test
  // goes on with its old result.
  void pick(const QByteArray& text) {
    const QString path = folder.path() + "/gstr2b.json";
    QFile file(path);
    // The same path is reused by later calls, so the old content has to be cut off first.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closed before the click, so that the page reads the complete text and not what is still
    // buffered.
    file.close();
    services.openFileAnswer = path;
    QTest::mouseClick(find<QPushButton>("gstr2b-open"), Qt::LeftButton);
    letItSettle();
  }

  // The text of a part of the sections' list, "(none)" where no line shows it.
  std::string partText(const std::string& key) const {
    // The list may be missing, as before the first file, and a key may have no line; both give
    // "(none)", so callers can compare without a null check.
    auto* list = find<ui::LookList>("gstr2b-lines");
    const auto text = list ? list->textOf(QString::fromStdString(key)) : std::nullopt;
    return text ? text->toStdString() : "(none)";
  }
  // The order is fixed: 0 matched, 1 amounts differ, 2 not in the books, 3 not filed by the
  // supplier.
  std::vector<std::string> headings() const {
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) texts.push_back(partText("gstr2b-heading-" + std::to_string(i)));
    return texts;
  }

  const std::string gstin = validGstin("27AAACA1111A1Z");
  QTemporaryDir folder;
};

// inv-42 has to meet the books' INV/0042 despite its case, separator and leading zeros, and 9 + 9
// equals the ₹18.00 there. Bill 55 has 20 + 20 = ₹40.00 against ₹36.00, so it differs. 1001 is in
// no book, and 77 is left out here, so it counts as not filed.
QByteArray statement(const std::string& gstin) {
  return QByteArray::fromStdString(R"({"data": {"docdata": {"b2b": [{"ctin": ")" + gstin +
                                   R"(", "trdnm": "Sharma Traders Pvt", "inv": [
      {"inum": "inv-42", "dt": "20-11-2025", "txval": 100.00, "cgst": 9.00, "sgst": 9.00},
      {"inum": "55", "dt": "20-11-2025", "txval": 200.00, "cgst": 20.00, "sgst": 20.00},
      {"inum": "1001", "dt": "21-11-2025", "txval": 50.00, "igst": 9.00}]}]}}})");
}

TEST_F(Gstr2bPage, MatchesTheBooksWithThePortalFileAndSharesItsFourSections) {
  show(900, "/gstr2b?from=2025-11-01&to=2025-11-30");
  ASSERT_EQ(shownPage(), "gstr2b-screen");
  EXPECT_EQ(find<QPushButton>("gstr2b-share"), nullptr);  // nothing to share before a file

  // No answer stands for a dialog closed without a file.
  services.openFileAnswer.reset();
  QTest::mouseClick(find<QPushButton>("gstr2b-open"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(headings()[0], "(none)");  // a cancelled dialog changes nothing

  pick(statement(gstin));
  EXPECT_EQ(headings(), (std::vector<std::string>{"Matched (1)", "Amounts differ (1)", "Not in your books (1)",
                                                  "Not filed by the supplier (1)"}));
  // The cancelled dialog was asked for as well, so there are two requests, and index 1 is the one
  // that got a file.
  ASSERT_EQ(services.openFileFilters.size(), 2u);
  EXPECT_EQ(services.openFileFilters[1][0].name, "GSTR-2B (JSON)");
  ASSERT_NE(partText("gstr2b-entry-0-0"), "(none)");
  // A matched line takes the number as the books write it and the supplier's name as the portal
  // writes it.
  const std::vector<std::string> lines{partText("gstr2b-first-0-0"), partText("gstr2b-second-0-0")};
  EXPECT_EQ(lines, (std::vector<std::string>{"INV/0042 · Sharma Traders Pvt",
                                             "Your GST: ₹18.00 · Portal GST: ₹18.00"}));

  // Not a statement: said in the message bar, the result stays.
  pick("{\"data\": {}}");
  ASSERT_NE(find<QLabel>("message-bar-text"), nullptr);
  EXPECT_EQ(find<QLabel>("message-bar-text")->text(), "That is not a GSTR-2B JSON file");
  EXPECT_EQ(headings()[0], "Matched (1)");
  // Text that does not parse at all takes the same way out as JSON without the expected parts: the
  // earlier result stays.
  pick("not json at all");
  EXPECT_EQ(headings()[0], "Matched (1)");

  QTest::mouseClick(find<QPushButton>("gstr2b-share"), Qt::LeftButton);
  // The dialog opens after the click returns, so it is waited for before its button is looked up.
  BusinessRig::runUntil([] { return shownDialog("share-or-save") != nullptr; });
  QTest::mouseClick(shownDialog("share-or-save")->findChild<QPushButton*>("share-or-save-share"), Qt::LeftButton);
  BusinessRig::runUntil([this] { return !services.shared.empty(); });
  // The name carries only the first day of the period, while the period in full stands inside the
  // file.
  EXPECT_EQ(services.shared[0].fileName, "gstr2b-check-2025-11-01.csv");
  EXPECT_EQ(services.shared[0].mimeType, "text/csv");
  const std::string csv = services.shared[0].content.toStdString();
  EXPECT_NE(csv.find("Check with GSTR-2B\n2025-11-01 – 2025-11-30\n"), std::string::npos) << csv;
  // Amounts in the CSV have no currency sign, and dates turn from 2025-11-20 into 20/11/2025.
  EXPECT_NE(csv.find("\nMatched\nCustomer / supplier,GSTIN,Bill no.,Date,Your GST,Portal GST\n"
                     "Sharma Traders Pvt," + gstin + ",INV/0042,20/11/2025,18.00,18.00\n"),
            std::string::npos) << csv;
  // Not in the books: no "Your GST"; not filed: no "Portal GST".
  EXPECT_NE(csv.find("Sharma Traders Pvt," + gstin + ",1001,21/11/2025,,9.00\n"), std::string::npos) << csv;
  // Bill 77 is not on the portal, so the name comes from the books, "Sharma Traders" without
  // "Pvt", and the last column stays empty.
  EXPECT_NE(csv.find("Sharma Traders," + gstin + ",77,20/11/2025,9.00,\n"), std::string::npos) << csv;
}

TEST_F(Gstr2bPage, AHindiPageSharesItsCsvInHindi) {
  speak("hi");
  show(640, "/gstr2b?from=2025-11-01&to=2025-11-30");
  pick(statement(gstin));
  const auto hindi = l10n::localizationsFor("hi");
  // Expected words are taken from the same translations as the page, so rewording one does not
  // break the test; what it proves is that page and CSV use Hindi.
  EXPECT_EQ(headings()[0], l10n::FilesTestsTexts::of(*hindi).gstr2bMatched() + " (1)");
  QTest::mouseClick(find<QPushButton>("gstr2b-share"), Qt::LeftButton);
  BusinessRig::runUntil([] { return shownDialog("share-or-save") != nullptr; });
  QTest::mouseClick(shownDialog("share-or-save")->findChild<QPushButton*>("share-or-save-share"), Qt::LeftButton);
  BusinessRig::runUntil([this] { return !services.shared.empty(); });
  const std::string csv = services.shared[0].content.toStdString();
  EXPECT_NE(csv.find(l10n::FilesTestsTexts::of(*hindi).gstr2bCheck() + "\n"), std::string::npos);
  // GSTIN is the same in each language, so only the heading before it is translated.
  EXPECT_NE(csv.find(l10n::FilesTestsTexts::of(*hindi).colParty() + ",GSTIN,"), std::string::npos);
  EXPECT_NE(csv.find(l10n::FilesTestsTexts::of(*hindi).gstr2bNote()), std::string::npos);
}

TEST_F(Gstr2bPage, NeedsTheReportsRight) {
  // These rights leave out reports, so the route shows the refusal page in place of the check.
  signInAs({"billing", "purchases"}, nullptr);
  show(900, "/gstr2b");
  EXPECT_EQ(shownPage(), "page-not-allowed");
}

TEST_F(Gstr2bPage, KeyboardAloneOpensAFileAndSharesIt) {
  show(900, "/gstr2b?from=2025-11-01&to=2025-11-30");
  // Key presses depend on the focus, and Qt gives a widget the focus only in an active window.
  QApplication::setActiveWindow(root.get());
  const QString path = folder.path() + "/keys.json";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(statement(gstin));
  file.close();
  services.openFileAnswer = path;
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("gstr2b-screen"), "gstr2b-open"));
  // Space presses the focused button as a click would, so the dialog's answer has to be in place
  // already.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(headings()[1], "Amounts differ (1)");
  // The share action stands in the title bar, before the open button.
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("gstr2b-screen"), "gstr2b-share", true));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  BusinessRig::runUntil([] { return shownDialog("share-or-save") != nullptr; });
  // Reaching the dialog by keys is enough here; it is closed so that none stays open after the
  // test.
  shownDialog("share-or-save")->close();
  letItSettle();
}

// Another file opened by the keys: the same list shows the new match in
// place, and the open button keeps the keys for a third.
TEST_F(Gstr2bPage, AnotherFileShowsInTheSameSectionsAndTheKeysStay) {
  show(900, "/gstr2b?from=2025-11-01&to=2025-11-30");
  QApplication::setActiveWindow(root.get());
  pick(statement(gstin));
  // Kept to compare at the end: the same pointer means that the list was updated in place and not
  // rebuilt.
  auto* list = find<ui::LookList>("gstr2b-lines");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("gstr2b-screen"), "gstr2b-open"));
  QWidget* open = QApplication::focusWidget();
  // Only bill 55 on the portal, at the books' tax: it matches; 42 and 77 are not filed.
  const QString path = folder.path() + "/second.json";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // There is no trade name in this file, so the line below has to take "Sharma Traders" from the
  // books. The tax is 18 + 18 = ₹36.00, just what bill 55 has there.
  file.write(QByteArray::fromStdString(R"({"data": {"docdata": {"b2b": [{"ctin": ")" + gstin +
                                       R"(", "inv": [{"inum": "55", "dt": "20-11-2025", "txval": 200.00, "cgst": 18.00, "sgst": 18.00}]}]}}})"));
  file.close();
  services.openFileAnswer = path;
  QTest::keyClick(open, Qt::Key_Space);
  letItSettle();
  // The counts add up to the three bills in the books, and nothing of the first file remains.
  EXPECT_EQ(headings(), (std::vector<std::string>{"Matched (1)", "Amounts differ (0)", "Not in your books (0)",
                                                  "Not filed by the supplier (2)"}));
  EXPECT_EQ(partText("gstr2b-first-0-0"), "55 · Sharma Traders");
  // The first file had a line in this section; it must be gone, not merely left out of the count.
  EXPECT_EQ(partText("gstr2b-entry-1-0"), "(none)");
  EXPECT_EQ(find<ui::LookList>("gstr2b-lines"), list);
  // A rebuilt button would have lost the focus, and the keyboard user would have to find the way
  // back.
  EXPECT_EQ(QApplication::focusWidget(), open);
}

TEST_F(Gstr2bPage, EveryLanguageFitsAtBothWidths) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {640, 900}) {
      root->router().go("/");
      show(width, "/gstr2b?from=2025-11-01&to=2025-11-30");
      // The sections appear only with a file, so one is opened again at each width to have their
      // texts measured too.
      pick(statement(gstin));
      const auto cut = cutPageTexts(root->findChild<QWidget*>("gstr2b-screen"));
      EXPECT_TRUE(cut.empty()) << language << " at " << width << ": " << ::testing::PrintToString(cut);
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
