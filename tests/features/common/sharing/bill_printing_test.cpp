#include "features/common/sharing/bill_printing.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/repositories/bill_detail.h"
#include "features/common/sharing/pdf_pages.h"
#include "l10n/areas/common_sharing_tests.h"
#include "sharing_rig.h"

namespace tamvio::features::sharing {
namespace {

using testing::SharingRig;

// PDF points in a millimetre, at 72 points and 25.4 mm to the inch: 72 mm comes to 204.09 points.
constexpr double kMm = 72.0 / 25.4;

// Sets just the kind and the number and leaves the rest at its defaults: the kind steers format
// and layout, the number gives the file name.
BillDetail billOf(const std::string& kind, const std::string& number = "A-0007") {
  BillDetail bill;
  bill.summary.invoice.type = kind;
  bill.summary.billNumber = number;
  return bill;
}

// The layouts as the tests see them: each copy label a page, the first alone
// unless all are asked for; every call recorded.
struct Makers {
  // What a layout was asked for. The page layout takes no UPI switch, so its calls are recorded
  // with upiQr false whatever the settings say.
  struct Call {
    std::string kind;  // "receipt" or "invoice"
    BillFormat format;
    bool allCopies;
    bool upiQr;
  };
  std::vector<Call> calls;
  // Makes both layouts throw. The call is recorded before the throw, so a failed attempt still
  // counts in calls.
  bool fail = false;

  // Made once: the PDF writer stamps the time, so each one made differs.
  static QByteArray pages(bool allCopies) {
    // Being static, these bytes are the same on each call, which lets tests compare a printed or
    // saved PDF byte for byte with pages().
    static const QByteArray first = testing::pdfOfPages({"ORIGINAL FOR RECIPIENT"});
    static const QByteArray all = testing::pdfOfPages({"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER"});
    return allCopies ? all : first;
  }
  // The functions keep a pointer to this object, so it must outlive any print or preview started
  // with them.
  BillPdfMakers makers() {
    return {[this](const BillDetail&, BillFormat format, bool allCopies, bool upiQr) {
              calls.push_back({"receipt", format, allCopies, upiQr});
              if (fail) throw std::runtime_error("layout failed");
              return pages(allCopies);
            },
            [this](const BillDetail&, BillFormat format, bool allCopies) {
              calls.push_back({"invoice", format, allCopies, false});
              if (fail) throw std::runtime_error("layout failed");
              return pages(allCopies);
            }};
  }
};

int pageCount(const QByteArray& pdf) {
  // QBuffer wants a byte array it may change, hence the copy. The document reads from the buffer,
  // so the buffer is declared first and is destroyed last.
  QByteArray copy = pdf;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  return document.pageCount();
}

// Page sizes hold for each kind tried here, but a roll gives way to A4 for anything other than a
// sale: a quotation with roll80 chosen prints on A4.
TEST(BillPrintFormat, ARollHoldsOnlyForASale) {
  const struct {
    std::string kind;
    BillFormat chosen, printed;
  } rows[] = {
      {"sale", BillFormat::roll80, BillFormat::roll80},     {"sale", BillFormat::roll58, BillFormat::roll58},
      {"quotation", BillFormat::roll80, BillFormat::a4},    {"credit_note", BillFormat::roll58, BillFormat::a4},
      {"purchase", BillFormat::a5, BillFormat::a5},         {"sale", BillFormat::a5, BillFormat::a5},
      {"delivery_challan", BillFormat::a4, BillFormat::a4},
  };
  for (const auto& row : rows) EXPECT_EQ(formatFor(billOf(row.kind), row.chosen), row.printed) << row.kind;

  // Width, height and margin in points: A4 is 210 mm wide, 210 x 72 / 25.4 = 595.28. A roll has no
  // fixed length, so its height is 0, and it has no margin either.
  const struct {
    BillFormat format;
    platform::PrintPage page;
  } pages[] = {
      {BillFormat::a4, {595.28, 841.89, 20 * kMm}},
      {BillFormat::a5, {419.53, 595.28, 20 * kMm}},
      {BillFormat::roll80, {72 * kMm, 0, 0}},
      {BillFormat::roll58, {48 * kMm, 0, 0}},
  };
  for (const auto& row : pages) {
    const platform::PrintPage page = printPageFor(row.format);
    // The sizes above are rounded to two decimals, so an exact comparison would fail.
    EXPECT_NEAR(page.width, row.page.width, 0.01);
    EXPECT_NEAR(page.height, row.page.height, 0.01);
    EXPECT_NEAR(page.margin, row.page.margin, 0.01);
  }
  EXPECT_NEAR(printPageFor(BillFormat::roll80).width, 204.09, 0.01);
  EXPECT_TRUE(printPageFor(BillFormat::roll58).isRoll());
}

TEST(BillPrintFormat, TheReceiptTakesTheUpiSwitchAndThePageBillTheFormat) {
  Makers made;
  PrintSettings settings;
  settings.format = BillFormat::roll58;
  settings.upiQr = false;
  // The last argument asks for all copy labels. The next call leaves it out and is recorded with
  // allCopies false, which is the default.
  billPdfFor(made.makers(), billOf("sale"), settings, true);
  // The settings still say roll58, yet a quotation cannot use a roll: it goes to the page layout
  // as A4.
  billPdfFor(made.makers(), billOf("quotation"), settings);
  settings.format = BillFormat::a5;
  billPdfFor(made.makers(), billOf("sale"), settings);
  ASSERT_EQ(made.calls.size(), 3u);
  EXPECT_EQ(made.calls[0].kind, "receipt");
  EXPECT_EQ(made.calls[0].format, BillFormat::roll58);
  EXPECT_TRUE(made.calls[0].allCopies);
  EXPECT_FALSE(made.calls[0].upiQr);
  EXPECT_EQ(made.calls[1].kind, "invoice");
  EXPECT_EQ(made.calls[1].format, BillFormat::a4);
  EXPECT_FALSE(made.calls[1].allCopies);
  EXPECT_EQ(made.calls[2].format, BillFormat::a5);
  // The job's and file's name is the bill number, cleaned like any file name.
  EXPECT_EQ(billFileName(billOf("sale", "A-0007")), "A-0007.pdf");
  // A number may hold characters that mean a path. The leading dots and slash are dropped and the
  // inner slash becomes a space, so the name cannot point to another folder.
  EXPECT_EQ(billFileName(billOf("sale", "../Shop/7")), "Shop 7.pdf");
}

// Prints bills with settings stored as the application stores them. Call settle() first, then
// print(), then look at the jobs and the message bar.
class PrintBill : public ::testing::Test {
protected:
  // Writes the values as text under their stored keys, so reading them back is tested as well.
  // Without a printer the printer key is left untouched, so a second call would not clear a
  // printer stored earlier.
  void settle(PrintSettings settings) {
    rig.preferences.setValue("print_format", std::string(domain::printing::billFormatCodes.code(settings.format)));
    if (settings.printerUrl) rig.preferences.setValue("print_printer_url", *settings.printerUrl);
    rig.preferences.setValue("print_direct", settings.direct ? "true" : "false");
    rig.preferences.setValue("print_copies", std::to_string(settings.copies));
  }
  // Returns after the whole print has ended. A test that has to act in the middle, such as
  // answering a dialog, must start printBill itself.
  void print(const BillDetail& bill) {
    bool done = false;
    testing::keepVoid(printBill(rig.page.get(), *rig.context, made.makers(), bill), done);
    SharingRig::runUntil([&] { return done; });
  }

  SharingRig rig;
  Makers made;
};

TEST_F(PrintBill, DirectPrintingSendsEveryCopyLabelCopiesTimesToTheChosenPrinter) {
  rig.services.printerNames = {"Counter_TM20"};
  // Two copies of a bill with two labels make two jobs of two pages each, four pages in all; the
  // labels are not split into jobs of their own.
  settle({BillFormat::roll80, "Counter_TM20", std::nullopt, true, 2});
  print(billOf("sale"));
  ASSERT_EQ(rig.services.printed.size(), 2u);
  for (const auto& job : rig.services.printed) {
    EXPECT_EQ(job.printer, "Counter_TM20");
    EXPECT_EQ(job.jobName, "A-0007.pdf");
    EXPECT_NEAR(job.page.width, 204.09, 0.01);
    EXPECT_TRUE(job.page.isRoll());
    EXPECT_EQ(job.pdf, Makers::pages(true));
    EXPECT_EQ(pageCount(job.pdf), 2);
  }
  // Made anew for each job.
  EXPECT_EQ(made.calls.size(), 2u);
  // Success is silent: the bar speaks up just when something went wrong.
  EXPECT_EQ(rig.barText(), "");

  // A quotation on the same computer prints on A4.
  rig.services.printed.clear();
  // The stored roll80 is unchanged; the bill's kind alone moves this one to A4 and the page
  // layout.
  print(billOf("quotation"));
  ASSERT_EQ(rig.services.printed.size(), 2u);
  EXPECT_NEAR(rig.services.printed[0].page.width, 595.28, 0.01);
  EXPECT_EQ(made.calls.back().kind, "invoice");
}

TEST_F(PrintBill, WithoutAChosenPrinterTheDialogAsks) {
  // Direct printing is switched on, but with no printer stored there is nowhere to send to, so the
  // dialog opens. The stored 3 copies are not used then: one job goes out.
  settle({BillFormat::a5, std::nullopt, std::nullopt, true, 3});
  print(billOf("sale"));
  ASSERT_EQ(rig.services.printed.size(), 1u);
  EXPECT_EQ(rig.services.printed[0].printer, "");  // chosen in the dialog
  EXPECT_EQ(rig.services.printed[0].jobName, "A-0007.pdf");
  EXPECT_NEAR(rig.services.printed[0].page.width, 419.53, 0.01);
  // The job still carries both copy labels, as in direct printing.
  EXPECT_EQ(pageCount(rig.services.printed[0].pdf), 2);

  // Cancelled: nothing made, nothing said.
  rig.services.printAnswer = false;
  made.calls.clear();
  print(billOf("sale"));
  // The empty list also shows the order: the PDF is made after the dialog is accepted, so a cancel
  // costs no layout work.
  EXPECT_TRUE(made.calls.empty());
  EXPECT_EQ(rig.barText(), "");
}

// A computer with no printer: a receipt offered as a PDF file is the one the
// preview shows (the first copy), saved where the person chose; declined,
// nothing is made or written.
TEST_F(PrintBill, WithNoPrinterTheReceiptIsOfferedAsThePreviewsPdfFile) {
  settle({BillFormat::roll80, std::nullopt, std::nullopt, false, 2});
  rig.services.noPrinter = true;
  const QString path = QString::fromStdString((rig.folder / "saved-receipt.pdf").string());
  // The folder may not exist yet, and without it the file could not be written.
  std::filesystem::create_directories(rig.folder);
  rig.services.saveFileAnswer = path;
  const auto& texts = l10n::CommonSharingTestsTexts::of(*rig.texts);
  // Declining comes first because that round checks that no file exists; after the saving round
  // one would be lying there.
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "saved" : "declined");
    made.calls.clear();
    bool done = false;
    testing::keepVoid(printBill(rig.page.get(), *rig.context, made.makers(), billOf("sale")), done);
    QDialog* offer = nullptr;
    // The condition also stores the dialog it finds, so the pointer is ready when the wait ends.
    // Printing is still unfinished here and goes on after the click.
    SharingRig::runUntil([&] { return (offer = SharingRig::shown("print-save-instead")) != nullptr; });
    ASSERT_NE(offer, nullptr);
    auto* yes = offer->findChild<QPushButton*>("print-save-instead-yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->text().toStdString(), texts.saveAsPdf());
    QTest::mouseClick(offer->findChild<QPushButton*>(save ? "print-save-instead-yes" : "print-save-instead-no"),
                      Qt::LeftButton);
    SharingRig::runUntil([&] { return done; });
    EXPECT_TRUE(rig.services.printed.empty());
    if (!save) {
      EXPECT_TRUE(made.calls.empty());
      // Declining ends it before a place to save is even asked for.
      EXPECT_TRUE(rig.services.saveAsked.empty());
      EXPECT_FALSE(QFile::exists(path));
      continue;
    }
    ASSERT_EQ(rig.services.saveAsked.size(), 1u);
    EXPECT_EQ(rig.services.saveAsked[0].suggestedName, "A-0007.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds one page, where a printed job would hold both labels.
    EXPECT_EQ(file.readAll(), Makers::pages(false));
    ASSERT_EQ(made.calls.size(), 1u);
    EXPECT_EQ(made.calls[0].kind, "receipt");
    EXPECT_EQ(made.calls[0].format, BillFormat::roll80);
  }
}

TEST_F(PrintBill, AJobThePrinterDidNotTakeIsReportedAndTheOtherCopiesStillGo) {
  rig.services.printerNames = {"Office"};
  settle({BillFormat::a4, "Office", std::nullopt, true, 3});
  // One answer for each job in turn: the second is refused, the first and third are taken. Three
  // are tried, two arrive, and the failure is still told.
  rig.services.jobAnswers = {true, false, true};
  print(billOf("sale"));
  EXPECT_EQ(rig.services.printJobs, 3);
  EXPECT_EQ(rig.services.printed.size(), 2u);
  EXPECT_EQ(rig.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).printFailed());

  // Refused after the print dialog too.
  SharingRig fresh;
  // Nothing is settled on this new rig, so no printer is chosen and the job goes by way of the
  // dialog.
  fresh.services.jobAnswers = {false};
  bool done = false;
  testing::keepVoid(printBill(fresh.page.get(), *fresh.context, made.makers(), billOf("sale")), done);
  SharingRig::runUntil([&] { return done; });
  EXPECT_EQ(fresh.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*fresh.texts).printFailed());
}

TEST_F(PrintBill, AFailingServiceEndsTheCopiesAndAnyFailureIsShown) {
  rig.services.printerNames = {"Office"};
  settle({BillFormat::a4, "Office", std::nullopt, true, 3});
  // A service that throws is treated differently from a refused job: the first of the three
  // attempts ends the run, as the others would meet the same service. The person reads the same
  // sentence.
  rig.services.printFailure = std::make_exception_ptr(platform::PrintServiceError("cups down"));
  print(billOf("sale"));
  EXPECT_EQ(rig.services.printJobs, 1);
  EXPECT_EQ(rig.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).printFailed());

  rig.services.printFailure = nullptr;
  // The service works again but the layout throws. That is no printer trouble, so the general
  // sentence is shown and no job is sent.
  made.fail = true;
  print(billOf("sale"));
  EXPECT_EQ(rig.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).somethingWrong());
  EXPECT_TRUE(rig.services.printed.empty());
}

// A printer that does not answer holds a worker, not the window: the event
// loop goes on, and what the jobs came to is told on the window once they end.
TEST_F(PrintBill, APrinterThatDoesNotAnswerNeverHoldsTheWindow) {
  rig.services.printerNames = {"Counter_TM20"};
  settle({BillFormat::roll80, "Counter_TM20", std::nullopt, true, 2});
  QSemaphore answered;
  // Counted on the worker thread and read by the test on its own, hence atomic.
  std::atomic<int> waiting = 0;
  // Stands for a printer that keeps silent. It refers to locals of this test, so the jobs must
  // have ended before the test returns. The limit of 10 seconds keeps a worker from waiting for
  // good if the test fails early.
  rig.services.printerWait = [&] {
    ++waiting;
    answered.tryAcquire(1, 10000);
  };
  rig.services.jobAnswers = {false, true};
  bool done = false;
  testing::keepVoid(printBill(rig.page.get(), *rig.context, made.makers(), billOf("sale")), done);
  bool turned = false;
  // A zero timer fires just when the event loop comes round, so turned shows that the window still
  // handles events while the worker is stuck.
  QTimer::singleShot(0, [&turned] { turned = true; });
  SharingRig::runUntil([&] { return turned && waiting == 1; });
  // The first job is still held, so its result is not known and nothing may be told yet.
  EXPECT_FALSE(done);
  EXPECT_EQ(rig.barText(), "");

  // Two permits, one for each job, so the second job finds its own ready and does not wait.
  answered.release(2);
  SharingRig::runUntil([&] { return done; });
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(rig.services.printJobs, 2);
  // Of the two jobs the first was refused and the second taken, so one arrives and the failure is
  // told at the end.
  ASSERT_EQ(rig.services.printed.size(), 1u);
  EXPECT_EQ(rig.services.printed[0].printer, "Counter_TM20");
  EXPECT_EQ(rig.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).printFailed());
}

TEST_F(PrintBill, StoredCopiesBelowOneStillPrintOnce) {
  rig.services.printerNames = {"Office"};
  settle({BillFormat::a4, "Office", std::nullopt, true, 1});
  // Overwrites the 1 just stored. Taken as it stands, 0 would send no job at all and the bill
  // would silently not print; it is raised to 1 instead.
  rig.preferences.setValue("print_copies", "0");
  print(billOf("sale"));
  EXPECT_EQ(rig.services.printed.size(), 1u);
}

TEST_F(PrintBill, AScreenGoneBeforeTheEndHearsNothing) {
  rig.services.printerNames = {"Office"};
  settle({BillFormat::a4, "Office", std::nullopt, true, 1});
  rig.services.jobAnswers = {false};
  // A screen of its own inside the page, so it can be destroyed while the page with its message
  // bar lives on and can be checked.
  auto screen = std::make_unique<QWidget>(rig.page.get());
  bool done = false;
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  // Holds the settings back until the gate is finished. A coroutine lambda reaches its captures
  // through the lambda object, so the stored function must not be replaced while it is suspended
  // here.
  rig.loadPrintSettings = [&]() -> QCoro::Task<app::PrintSettings> {
    QFuture<void> open = gate->future();
    co_await open;
    co_return app::readPrintSettings(rig.preferences);
  };
  testing::keepVoid(printBill(screen.get(), *rig.context, made.makers(), billOf("sale")), done);
  // The order matters: the screen goes first and the settings arrive after, so printing resumes
  // with its screen already gone.
  screen.reset();
  gate->finish();
  SharingRig::runUntil([&] { return done; });
  // The bill is still sent, since the person asked for it, but the refusal has no screen to be
  // told on and is dropped.
  EXPECT_EQ(rig.services.printJobs, 1);
  EXPECT_EQ(rig.barText(), "");
}

class BillPreview : public ::testing::Test {
protected:
  // Starts the preview and returns at once, unlike print() above. The result lands in outcome when
  // the dialog closes.
  void open(QWidget* screen, std::optional<QString> hint = std::nullopt) {
    testing::keep(showBillPreview<QString>(screen, *rig.context, made.makers(), billOf("sale"), actions,
                                           "Bill preview", std::move(hint)),
                  outcome);
  }
  QDialog* dialog() {
    SharingRig::runUntil([] { return SharingRig::shown("pdf-preview-dialog") != nullptr; });
    return SharingRig::shown("pdf-preview-dialog");
  }

  SharingRig rig;
  Makers made;
  // The value is optional twice over: the outer level says that a result was delivered, the inner
  // one whether an action gave a string or none.
  testing::Outcome<std::optional<QString>> outcome;
  // Each button copies close, so it still works after this function has returned. The buttons are
  // made without a parent; the dialog takes them into its action row in the order of the list.
  PreviewActions<QString> actions = [](QDialog*, std::function<void(std::optional<QString>)> close) {
    auto* back = new QPushButton("Back to the bill");
    back->setObjectName("preview-back");
    QObject::connect(back, &QPushButton::clicked, [close] { close(std::nullopt); });
    auto* print = new QPushButton("Print");
    print->setObjectName("preview-print");
    QObject::connect(print, &QPushButton::clicked, [close] { close(QString("print")); });
    return std::vector<QPushButton*>{back, print};
  };
};

TEST_F(BillPreview, ShowsTheFirstCopyOnlyAndGivesWhatAnActionClosedItWith) {
  // A roll format and a sale, so the preview has to use the receipt layout, just as printing
  // would.
  rig.preferences.setValue("print_format", "roll80");
  open(rig.page.get(), "As it will print on this counter. Not saved yet.");
  QDialog* shown = dialog();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->findChild<QLabel*>("pdf-preview-title")->text(), "Bill preview");
  EXPECT_EQ(shown->findChild<QLabel*>("pdf-preview-hint")->text(), "As it will print on this counter. Not saved yet.");
  EXPECT_EQ(shown->findChild<QPushButton*>("pdf-preview-dismiss")->toolTip().toStdString(),
            l10n::CommonSharingTestsTexts::of(*rig.texts).close());
  EXPECT_EQ(shown->width(), 760);
  EXPECT_EQ(shown->height(), 800 - 48);
  auto* view = shown->findChild<QWidget*>("bill-preview-pdf");
  ASSERT_NE(view, nullptr);
  auto* pages = view->findChild<PdfPages*>("bill-preview-pdf-pages");
  ASSERT_NE(pages, nullptr);
  // One page against the two that a print holds: the preview asks for the first copy alone.
  EXPECT_EQ(pages->document()->pageCount(), 1);
  ASSERT_EQ(made.calls.size(), 1u);
  EXPECT_EQ(made.calls[0].kind, "receipt");
  EXPECT_FALSE(made.calls[0].allCopies);

  // The actions in their order, the last against the right edge.
  auto* actionRow = shown->findChild<QWidget*>("pdf-preview-actions");
  auto* back = shown->findChild<QPushButton*>("preview-back");
  auto* print = shown->findChild<QPushButton*>("preview-print");
  ASSERT_NE(actionRow, nullptr);
  EXPECT_EQ(print->parentWidget(), actionRow);
  // Qt's right() is the last pixel inside, x + width - 1, so touching the edge means width - 1.
  EXPECT_EQ(print->geometry().right(), actionRow->width() - 1);
  // The added 1 turns the last pixel into the edge, and 8 is the gap: a button ending at pixel 99
  // puts the next one at 108.
  EXPECT_EQ(back->geometry().right() + 1 + 8, print->x());

  QTest::mouseClick(print, Qt::LeftButton);
  SharingRig::runUntil([this] { return outcome.done; });
  ASSERT_TRUE(outcome.value.has_value());
  EXPECT_EQ(*outcome.value, QString("print"));
  // The action just hands "print" back to the caller; the preview itself sends nothing to a
  // printer.
  EXPECT_TRUE(rig.services.printed.empty());
}

TEST_F(BillPreview, TheCloseButtonAndTheNoResultActionGiveNone) {
  open(rig.page.get());
  QDialog* shown = dialog();
  // Without a hint the label is not made at all, so no empty line is left under the title.
  EXPECT_EQ(shown->findChild<QLabel*>("pdf-preview-hint"), nullptr);
  QTest::mouseClick(shown->findChild<QPushButton*>("pdf-preview-dismiss"), Qt::LeftButton);
  SharingRig::runUntil([this] { return outcome.done; });
  EXPECT_EQ(*outcome.value, std::nullopt);

  // Cleared for the second round, as the old done flag would end the next wait at once.
  outcome = {};
  open(rig.page.get());
  QTest::mouseClick(dialog()->findChild<QPushButton*>("preview-back"), Qt::LeftButton);
  SharingRig::runUntil([this] { return outcome.done; });
  EXPECT_EQ(*outcome.value, std::nullopt);
}

TEST_F(BillPreview, ADocumentThatCannotBeMadeShowsItsSentenceAndTheDialogStays) {
  // The layout throws while the dialog is being filled. The sentence takes the place of the pages,
  // and closing stays up to the person.
  made.fail = true;
  open(rig.page.get());
  QDialog* shown = dialog();
  auto* broken = shown->findChild<QLabel*>("bill-preview-pdf-broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->text().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).previewBroken());
  EXPECT_EQ(shown->findChild<PdfPages*>("bill-preview-pdf-pages"), nullptr);
  EXPECT_TRUE(shown->isVisible());
  // Closes the dialog the way Esc does, and the result is none, as with the close button.
  shown->reject();
  SharingRig::runUntil([this] { return outcome.done; });
  EXPECT_EQ(*outcome.value, std::nullopt);
}

TEST_F(BillPreview, AScreenClosedWhileTheSettingsLoadShowsNothing) {
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  // The gate is captured by value, so the stored function shares ownership of it. Settings come
  // back just after the gate is finished below.
  rig.loadPrintSettings = [gate]() -> QCoro::Task<app::PrintSettings> {
    QFuture<void> open = gate->future();
    co_await open;
    co_return app::PrintSettings{};
  };
  auto screen = std::make_unique<QWidget>(rig.page.get());
  open(screen.get());
  // Gives the started preview a turn of the event loop; it must still be waiting for its settings.
  QCoreApplication::processEvents();
  EXPECT_FALSE(outcome.done);
  // The screen is destroyed before the settings arrive, so the preview finds it gone when it
  // resumes.
  screen.reset();
  gate->finish();
  SharingRig::runUntil([this] { return outcome.done; });
  // The task still ends and gives none, so a caller waiting for it is not left hanging, and no
  // layout work is done for a dialog nobody would see.
  EXPECT_EQ(*outcome.value, std::nullopt);
  EXPECT_EQ(SharingRig::shown("pdf-preview-dialog"), nullptr);
  EXPECT_TRUE(made.calls.empty());
}

}  // namespace
}  // namespace tamvio::features::sharing
