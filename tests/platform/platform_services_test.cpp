/*
 * Exercises the desktop services: cleaning file names, writing into a folder, printing, the share
 * and preview dialogs, Qt's translated texts and the choice of a printer. The dialog tests find
 * widgets by object name, click them and check what the fixture's launch callback recorded, so no
 * desktop application opens. PDFs come from pdfOfPages, and printed output is read back with
 * pagesOfFile. The widgets need a QApplication that exists before these tests run.
 */
#include "platform/platform_services.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "l10n/areas/platform_tests.h"
#include "platform/print_choice_dialog.h"
#include "platform/qt_texts_translator.h"
#include "pdf_pages.h"

namespace tamvio::platform {
namespace {

QByteArray pdfOfPages(int pages) {
  QStringList texts;
  for (int page = 0; page < pages; ++page) texts << QString("Page %1").arg(page + 1);
  return tamvio::testing::pdfOfPages(texts);
}

// -1 means the file did not load, which keeps a missing or damaged file apart from a page count.
int pagesOfFile(const QString& path) {
  QPdfDocument document;
  if (document.load(path) != QPdfDocument::Error::None) return -1;
  return document.pageCount();
}

TEST(CleanFileName, KeepsOneSafeName) {
  // The rows show the rule: a run of separators, control characters or forbidden signs becomes one
  // space, and dots and spaces at the ends go, so ../../etc/passwd ends as "etc passwd". When
  // nothing remains, the name is "file".
  const struct {
    QString name;
    QString clean;
  } rows[] = {
      {"Bill 12.pdf", "Bill 12.pdf"},
      {"../../etc/passwd", "etc passwd"},
      {"C:\\Users\\x.pdf", "C Users x.pdf"},
      {"Ram?: <Traders>|*.csv", "Ram Traders .csv"},
      {"line\nbreak\ttab.txt", "line break tab.txt"},
      {QString::fromUtf8("रमेश ट्रेडर्स.pdf"), QString::fromUtf8("रमेश ट्रेडर्स.pdf")},
      {"...", "file"},
      {"", "file"},
      {" .hidden. ", "hidden"},
  };
  for (const auto& row : rows) EXPECT_EQ(cleanFileName(row.name), row.clean) << row.name.toStdString();

  // 204 characters go in and 120 come out; the cut falls before the extension, leaving 116
  // characters in front of .pdf.
  const QString longName = QString(200, 'a') + ".pdf";
  const QString shortened = cleanFileName(longName);
  EXPECT_EQ(shortened.size(), 120);
  EXPECT_TRUE(shortened.endsWith("aaa.pdf"));
}

TEST(WriteInto, WritesInsideTheFolderOnly) {
  QTemporaryDir temp;
  const QString folder = QDir(temp.path()).filePath("share");
  const auto path = writeInto(folder, "../../outside.txt", "hello");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(folder).absoluteFilePath());
  EXPECT_EQ(QFileInfo(*path).fileName(), "outside.txt");
  QFile file(*path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "hello");
  EXPECT_FALSE(QFile::exists(QDir(temp.path()).filePath("outside.txt")));
}

TEST(PrintPdf, PrintsEveryPage) {
  QTemporaryDir temp;
  QPrinter printer(QPrinter::HighResolution);
  // Output to a PDF file needs no printer and lets the pages be counted afterwards.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QDir(temp.path()).filePath("printed.pdf"));
  ASSERT_TRUE(printPdf(printer, pdfOfPages(3)));
  EXPECT_EQ(pagesOfFile(printer.outputFileName()), 3);

  QPrinter other(QPrinter::HighResolution);
  other.setOutputFormat(QPrinter::PdfFormat);
  other.setOutputFileName(QDir(temp.path()).filePath("broken.pdf"));
  EXPECT_FALSE(printPdf(other, "not a pdf"));
}

// Builds the services with English texts, a share folder in a temporary directory and a launch
// callback that only records. The leading :: matters: inside tamvio, plain testing would find
// tamvio::testing from pdf_pages.h.
class QtServices : public ::testing::Test {
protected:
  QtServices()
      : services([this]() -> const l10n::AppLocalizations& { return *en; },
                 [this](const QUrl& url) {
                   // Recorded even when the answer is false, so refused launches count too.
                   launched.push_back(url);
                   return launchAnswer;
                 },
                 QDir(temp.path()).filePath("share")) {}

  // Hidden widgets are passed over, because a closed dialog can linger under the same name until
  // its deletion is carried out. A widget that is not a T gives null, just like no widget at all.
  template <typename T = QDialog>
  T* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    return nullptr;
  }

  // Deferred deletions wait for an event loop; sending them by hand ends the closed dialogs while
  // services and temp still exist.
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  l10n::OwnedTexts<l10n::PlatformTestsTexts> en = l10n::lookupAppLocalizations("en");
  QTemporaryDir temp;
  std::vector<QUrl> launched;
  bool launchAnswer = true;
  // Declared last: members are built in declaration order and its constructor arguments use
  // temp.path(). It is also destroyed first, before the members its callbacks refer to.
  QtPlatformServices services;
};

TEST_F(QtServices, ShareWritesTheFileAndOpensItOrItsFolder) {
  services.share(nullptr, "a,b\n1,2\n", "Sales/March.csv");
  auto* dialog = topLevel("share-dialog");
  ASSERT_NE(dialog, nullptr);
  const QString file = QDir(temp.path()).filePath("share/Sales March.csv");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(dialog->findChild<QLabel*>("share-message")->text().toStdString(), en->shareReady("Sales March.csv"));

  QTest::mouseClick(dialog->findChild<QPushButton*>("share-open-folder"), Qt::LeftButton);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  EXPECT_FALSE(dialog->isVisible());

  // Opening the folder closed the dialog, so the second button needs a new share. launched keeps
  // its first entry, hence the count of 2 below.
  services.share(nullptr, "x", "Sales/March.csv");
  dialog = topLevel("share-dialog");
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("share-open"), Qt::LeftButton);
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1], QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

TEST_F(QtServices, ShareSaysSoWhenTheDesktopCannotOpenIt) {
  // Takes effect after the fixture is built because the callback reads launchAnswer at each call.
  launchAnswer = false;
  services.share(nullptr, "x", "note.txt");
  auto* dialog = topLevel("share-dialog");
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("share-open"), Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->findChild<QLabel*>("share-message")->text().toStdString(), en->openFailed());
}

TEST_F(QtServices, PreviewShowsThePagesOrSaysThePdfIsBroken) {
  services.previewPdf(nullptr, pdfOfPages(2), "Bill 7");
  auto* preview = topLevel("pdf-preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->windowTitle(), "Bill 7");
  EXPECT_NE(preview->findChild<QWidget*>("pdf-preview-pages"), nullptr);
  EXPECT_NE(preview->findChild<QPushButton*>("pdf-preview-print"), nullptr);
  QTest::mouseClick(preview->findChild<QPushButton*>("pdf-preview-close"), Qt::LeftButton);
  EXPECT_FALSE(preview->isVisible());
  // Carries out a pending deletion of the closed preview; the old pointer must not be used until
  // it is assigned again below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Bytes that are no PDF still open a window, but with a message instead of pages and without a
  // print button. The empty title falls back to previewTitle.
  services.previewPdf(nullptr, "not a pdf", "");
  preview = topLevel("pdf-preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->windowTitle().toStdString(), en->previewTitle());
  EXPECT_EQ(preview->findChild<QWidget*>("pdf-preview-pages"), nullptr);
  EXPECT_EQ(preview->findChild<QLabel*>("pdf-preview-broken")->text().toStdString(), en->previewBroken());
  EXPECT_EQ(preview->findChild<QPushButton*>("pdf-preview-print"), nullptr);
}

TEST_F(QtServices, LinksAndFoldersGoToTheDesktop) {
  EXPECT_TRUE(services.openUrl(QUrl("https://example.com/pay")));
  EXPECT_TRUE(services.openFolder(temp.path()));
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1], QUrl::fromLocalFile(temp.path()));
  EXPECT_EQ(services.printTo("no such printer here", pdfOfPages(1), "Bill"), PrintOutcome::notPrinted);
}

TEST(FakeServices, AnswersWhatTheTestSetAndRecordsTheRest) {
  FakePlatformServices fake;
  fake.saveFileAnswer = "/tmp/x.pdf";
  fake.printerNames = {"Counter"};
  EXPECT_EQ(fake.saveFile(nullptr, "Bill/7.pdf", {}), "/tmp/x.pdf");
  EXPECT_EQ(fake.openFile(nullptr, {{"PDF", {"*.pdf"}}}), std::nullopt);
  EXPECT_EQ(fake.printTo("Counter", "%PDF", "Bill 7"), PrintOutcome::printed);
  // Office is not in printerNames: the job is refused and not recorded, so printed holds one entry
  // below.
  EXPECT_EQ(fake.printTo("Office", "%PDF", "Bill 7"), PrintOutcome::notPrinted);
  fake.share(nullptr, "data", "a.csv");
  ASSERT_EQ(fake.printed.size(), 1u);
  EXPECT_EQ(fake.printed[0].printer, "Counter");
  ASSERT_EQ(fake.shared.size(), 1u);
  EXPECT_EQ(fake.shared[0].fileName, "a.csv");
  // The suggested name is recorded as given, slash included.
  EXPECT_EQ(fake.savedNames, std::vector<QString>{"Bill/7.pdf"});
}

}  // namespace
}  // namespace tamvio::platform

namespace tamvio::platform {
namespace {

TEST(QtTexts, QtsOwnFileDialogSpeaksTheApplicationsLanguage) {
  l10n::OwnedTexts<l10n::PlatformTestsTexts> texts = l10n::localizationsFor("hi");
  // The lambda holds texts by reference, so assigning another catalogue to texts changes the
  // language without installing the translator again.
  QtTextsTranslator translator([&texts]() -> const l10n::AppLocalizations& { return *texts; });
  QCoreApplication::installTranslator(&translator);
  QFileDialog dialog;
  // A native dialog would have none of the Qt child widgets looked up below.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* list = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString().toStdString(), texts->qtName());
  auto* back = dialog.findChild<QToolButton*>("backButton");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->toolTip().toStdString(), texts->qtBack());
  // The replace question keeps Qt's place for the file name.
  EXPECT_EQ(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg("a.pdf").toStdString(),
            "a.pdf" + texts->qtReplaceQuestion().substr(2));
  // Texts we do not know stay Qt's.
  EXPECT_EQ(QFileDialog::tr("Something else entirely"), "Something else entirely");
  // Another language is answered from then on.
  texts = l10n::localizationsFor("mr");
  EXPECT_EQ(QFileDialog::tr("Detail View").toStdString(), texts->qtDetailView());
  // Later tests in the same program must get Qt's own texts again.
  QCoreApplication::removeTranslator(&translator);
}

TEST(PrintChoice, OffersThePrintersWithThePreferredOneAndAsksForCopies) {
  const l10n::OwnedTexts<l10n::PlatformTestsTexts> texts = l10n::localizationsFor("en");
  // The preferred printer stands second, so selecting it cannot be mistaken for defaulting to the
  // first entry.
  PrintChoiceDialog dialog({"Front desk", "Back office"}, "Back office", *texts);
  auto* printers = dialog.findChild<QComboBox*>("print-printer");
  ASSERT_NE(printers, nullptr);
  EXPECT_EQ(printers->count(), 2);
  EXPECT_EQ(dialog.printer(), "Back office");
  EXPECT_EQ(dialog.copies(), 1);
  auto* copies = dialog.findChild<QSpinBox*>("print-copies");
  copies->setValue(3);
  EXPECT_EQ(dialog.copies(), 3);
  EXPECT_EQ(dialog.findChild<QSpinBox*>("print-copies")->maximum(), 99);

  // A preferred printer that is not on offer gives way to the first in the list.
  PrintChoiceDialog unknown({"Front desk"}, "Gone", *texts);
  EXPECT_EQ(unknown.printer(), "Front desk");

  PrintChoiceDialog none({}, "", *texts);
  EXPECT_NE(none.findChild<QLabel*>("print-no-printer"), nullptr);
  EXPECT_EQ(none.findChild<QPushButton*>("print-go"), nullptr);  // nothing to print on
  EXPECT_NE(none.findChild<QPushButton*>("print-cancel"), nullptr);
}

}  // namespace
}  // namespace tamvio::platform
