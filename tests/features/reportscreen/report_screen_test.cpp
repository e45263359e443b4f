// The report screen and the reports list over the sample shop in a database
// file, driven as a person would: chips, menus, keys and the search boxes.
// What runs a report again and what must not, a run overtaken by a later
// one, English files from a Hindi screen, reports outside the user's rights,
// and the whole round from the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <QCoro/QCoroFuture>

#include "../business_rig.h"
#include "app/providers/live_views.h"
#include "app/providers/pool_work.h"
#include "data/local/sql/connection.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "../language_check.h"
#include "core/business_date.h"
#include "features/reportscreen/report_period.h"
#include "features/reportscreen/report_screen.h"
#include "features/reportscreen/reports_screen.h"
#include "l10n/areas/reportscreen.h"
#include "l10n/areas/reportscreen_tests.h"

namespace tamvio::features::reportscreen {
namespace {

class ReportScreenTest : public ::testing::Test, public testing::BusinessRig {
protected:
  // The owner with the reports right (and the others the reports ask for).
  ReportScreenTest() : BusinessRig(Books::onFile) {
    signInAs({"billing", "settings", "owner", "admin", "reports", "stock", "attendance"}, nullptr, "user-1");
  }

  template <typename Screen>
  std::unique_ptr<Screen> shown(std::unique_ptr<Screen> screen, int width = 1100) {
    screen->resize(width, 900);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    settle();
    return screen;
  }
  std::unique_ptr<ReportScreen> report(const std::string& key, bool embedded = true, int width = 1100) {
    ReportScreenInputs inputs;
    inputs.reportKey = key;
    inputs.embedded = embedded;
    return shown(std::make_unique<ReportScreen>(*context, shared, inputs), width);
  }
  static void settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
  template <typename T = QWidget>
  static T* child(QWidget& in, const char* name) {
    auto* found = in.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QString subtitle(QWidget& screen) {
    auto* label = screen.findChild<QLabel*>("report-subtitle");
    return label != nullptr ? label->text() : QString();
  }
  static int shownRows(QWidget& screen) {
    int rows = 0;
    for (auto* table : screen.findChildren<QTableView*>()) {
      if (!table->objectName().isEmpty()) rows += table->model()->rowCount();
    }
    return rows;
  }
  // The whole document: a first part comes with the indicator still turning.
  void waitForResult(QWidget& screen) {
    runUntil([&] {
      auto* running = screen.findChild<QWidget*>("report-running");
      return screen.findChild<QWidget*>("report-body") != nullptr && (running == nullptr || !running->isVisible());
    });
  }
  std::string today() const { return core::BusinessDate::today(clock); }
  std::string label(Preset preset) const {
    const DateRange range = rangeFor(preset, today(), {});
    const auto shown = [](const std::string& day) { return day.substr(8, 2) + "/" + day.substr(5, 2) + "/" + day.substr(0, 4); };
    return range.from == range.to ? shown(range.from) : shown(range.from) + " to " + shown(range.to);
  }

  // A document of the shop's bills, one row each with its bill, in the
  // language it is given, under the period the screen chose.
  ReportScreen::Builder billsBuilder() {
    const auto bills = app::runOnce(graph->queries().documents().bills({}));
    return [bills](const RunChoices& choices, const l10n::ReportscreenTestsTexts& t) {
      using namespace domain::reports;
      ReportDoc doc{t.rSales(), choices.periodLabel};
      std::int64_t total = 0;
      ReportSection section{t.rSaleTransactions(), {t.colName(), t.colCash()}, {}, std::vector<std::string>{}, true};
      for (const auto& bill : bills) {
        section.rows.push_back({Cell(TextCell{bill.billNumber}), Cell(MoneyCell{bill.invoice.totalPaise})});
        section.billIds->push_back(bill.invoice.id);
        total += bill.invoice.totalPaise;
      }
      doc.summary.push_back({t.rSales(), Cell(MoneyCell{total}), true, Tone::good, std::string("total")});
      doc.sections.push_back(std::move(section));
      return doc;
    };
  }
  std::unique_ptr<ReportScreen> billsReport(const std::string& key, bool embedded = true) {
    auto screen = report(key, embedded);
    screen->setBuilder(billsBuilder());
    settle();
    return screen;
  }

  // The embedded sales report whose run number `heldRun` waits until `held`
  // finishes, the others going straight on; the catalogue's builder unless given one.
  std::unique_ptr<ReportScreen> heldSales(std::shared_ptr<QPromise<void>> held, int& gated, int heldRun,
                                          ReportScreen::Builder builder = {}) {
    ReportScreenInputs inputs;
    inputs.reportKey = "sales";
    inputs.embedded = true;
    auto screen = std::make_unique<ReportScreen>(*context, shared, inputs);
    if (builder) screen->setBuilder(std::move(builder));
    screen->setRunGate([held, &gated, heldRun]() -> QCoro::Task<void> {
      if (++gated == heldRun) co_await held->future();
    });
    return shown(std::move(screen));
  }

  SharedPeriod shared;
};

TEST_F(ReportScreenTest, APeriodChangedDuringARunShowsOnlyTheLaterRun) {
  auto held = std::make_shared<QPromise<void>>();
  held->start();
  int gated = 0;
  // The first run waits until the test lets it go; later ones go straight on.
  auto screen = heldSales(held, gated, 1, billsBuilder());
  runUntil([&] { return gated == 1; });
  // The sale filters' choices (every bill of every year) wait for the first document.
  settle();
  EXPECT_EQ(screen->findChild<QWidget*>("sales-filter-kind"), nullptr);
  QTest::mouseClick(child<QPushButton>(*screen, "period-lastMonth"), Qt::LeftButton);
  runUntil([&] { return screen->findChild<QWidget*>("report-body") != nullptr; });
  EXPECT_TRUE(subtitle(*screen).startsWith(QString::fromStdString(label(Preset::lastMonth)))) << subtitle(*screen).toStdString();
  held->finish();  // the first run ends last, with this month's figures
  settle();
  settle();
  EXPECT_TRUE(subtitle(*screen).startsWith(QString::fromStdString(label(Preset::lastMonth))));
  EXPECT_EQ(screen->runsStarted(), 2);
  EXPECT_NE(screen->findChild<QWidget*>("sales-filter-kind"), nullptr);
  // The embedded range report carried its period over.
  ASSERT_TRUE(shared.value.has_value());
  EXPECT_EQ(shared.value->preset, "lastMonth");
}

// The catalogue's builder reads on a connection of its own, off the window's
// thread: what the window's connection holds uncommitted is not in it, and
// while a run is out the last document stays, the indicator beside the sync
// line turning, until the new one lands.
TEST_F(ReportScreenTest, ARunReadsTheCommittedBooksWhileTheLastDocumentStays) {
  auto held = std::make_shared<QPromise<void>>();
  held->start();
  int gated = 0;
  // The first run goes straight on; the second waits until the test lets it go.
  auto screen = heldSales(held, gated, 2);
  waitForResult(*screen);
  auto* running = child(*screen, "report-running");
  ASSERT_NE(running, nullptr);
  EXPECT_FALSE(running->isVisible());
  ASSERT_GT(shownRows(*screen), 0);
  const QString committed = child<QLabel>(*screen, "sum-sales-total")->text();
  QWidget* first = screen->findChild<QWidget*>("report-body");

  data::local::AppDatabase& database = *graph->database();
  {
    data::sql::Transaction uncommitted(database.connection());
    database.connection().exec("UPDATE invoices SET total_paise = total_paise + 10000000");
    QTest::mouseClick(child<QPushButton>(*screen, "report-refresh"), Qt::LeftButton);
    runUntil([&] { return gated == 2; });
    settle();
    EXPECT_EQ(screen->findChild<QWidget*>("report-body"), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(running->isVisible());
    held->finish();
    runUntil([&] {
      QWidget* body = screen->findChild<QWidget*>("report-body");
      return body != nullptr && body != first && !running->isVisible();
    });
    EXPECT_EQ(child<QLabel>(*screen, "sum-sales-total")->text(), committed);
  }
  // The sale filters' choices came from the pool too.
  EXPECT_NE(screen->findChild<QWidget*>("sales-filter-kind"), nullptr);
}

// What a shown document holds where the first screenful is: the summary
// values by name, the first table's rows and the line under it.
std::string firstScreenful(QWidget& screen) {
  std::string out = screen.findChild<QLabel*>("report-subtitle")->text().toStdString() + "\n";
  for (auto* label : screen.findChildren<QLabel*>()) {
    if (label->objectName().startsWith("sum-")) out += label->objectName().toStdString() + " " + label->text().toStdString() + "\n";
  }
  auto* table = screen.findChild<QTableView*>("report-table-0");
  if (table == nullptr) return out + "no table\n";
  const QAbstractItemModel* model = table->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      out += model->index(row, column).data().toString().toStdString() + " | ";
    }
    out += model->index(row, 0).data(Qt::UserRole + 1).toString().toStdString() + "\n";
  }
  auto* more = screen.findChild<QLabel*>("report-more-0");
  out += more->isVisibleTo(&screen) ? more->text().toStdString() : std::string("all rows shown");
  return out;
}

// The sales register's first part (its summary and the top of its first
// table) shows while the whole document is still being built, the indicator
// turning; it is what the whole document then shows in those places, its
// rows already open their bills, and a search typed meanwhile waits for
// the whole document.
TEST_F(ReportScreenTest, TheFirstScreenfulShowsBeforeTheWholeReportAndIsItsTop) {
  auto held = std::make_shared<QPromise<void>>();
  held->start();
  int wholes = 0;
  ReportScreenInputs inputs;
  inputs.reportKey = "sales";
  auto made = std::make_unique<ReportScreen>(*context, shared, inputs);
  made->setWholeGate([held, &wholes]() -> QCoro::Task<void> {
    ++wholes;
    co_await held->future();
  });
  auto screen = shown(std::move(made));
  runUntil([&] { return screen->findChild<QWidget*>("report-body") != nullptr && wholes == 1; });
  auto* running = child(*screen, "report-running");
  EXPECT_TRUE(running->isVisible());
  const std::string first = firstScreenful(*screen);
  ASSERT_NE(screen->findChild<QTableView*>("report-table-0"), nullptr);
  ASSERT_GT(screen->findChild<QTableView*>("report-table-0")->model()->rowCount(), 0);
  EXPECT_EQ(screen->findChild<QTableView*>("report-table-1"), nullptr) << "the later tables come with the whole";
  EXPECT_EQ(screen->findChild<QWidget*>("sales-filter-kind"), nullptr) << "the choices wait for the whole";

  // A search typed now waits: the first rows give way until the whole lands.
  auto* table = child<QTableView>(*screen, "report-table-0");
  QLineEdit* search = nullptr;
  for (auto* field : screen->findChildren<QLineEdit*>()) {
    if (field->objectName().startsWith("report-search-")) search = field;
  }
  ASSERT_NE(search, nullptr);
  QTest::keyClicks(search, "zzzz-nothing");
  settle();
  EXPECT_FALSE(table->isVisible());
  search->clear();
  settle();
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(firstScreenful(*screen), first);

  // A row of the first part opens its bill.
  const std::string id = table->model()->index(0, 0).data(Qt::UserRole + 1).toString().toStdString();
  ASSERT_FALSE(id.empty());
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
  settle();
  EXPECT_EQ(path(), "/bill/" + id);

  held->finish();
  waitForResult(*screen);
  EXPECT_EQ(firstScreenful(*screen), first);
  EXPECT_NE(screen->findChild<QTableView*>("report-table-1"), nullptr);
  EXPECT_EQ(screen->runsStarted(), 1);
}

// A run overtaken while it waits never shows its first part or its whole
// over the later run's first part, which stays until its own whole lands.
TEST_F(ReportScreenTest, AnOvertakenRunsFirstPartNeverShowsOverTheLaterRun) {
  auto firstRun = std::make_shared<QPromise<void>>();
  firstRun->start();
  auto laterWhole = std::make_shared<QPromise<void>>();
  laterWhole->start();
  int gated = 0, wholes = 0;
  auto screen = heldSales(firstRun, gated, 1);
  screen->setWholeGate([laterWhole, &wholes]() -> QCoro::Task<void> {
    if (++wholes == 1) co_await laterWhole->future();  // the later run's whole: the first to be built
  });
  runUntil([&] { return gated == 1; });
  QTest::mouseClick(child<QPushButton>(*screen, "period-lastMonth"), Qt::LeftButton);
  runUntil([&] { return screen->findChild<QWidget*>("report-body") != nullptr && wholes == 1; });
  const QString later = QString::fromStdString(label(Preset::lastMonth));
  EXPECT_TRUE(subtitle(*screen).startsWith(later)) << subtitle(*screen).toStdString();

  firstRun->finish();  // this month's run goes on now, and whatever it reads lands
  settle();
  app::workPool().waitForDone();
  settle();
  settle();
  EXPECT_TRUE(subtitle(*screen).startsWith(later)) << subtitle(*screen).toStdString();
  EXPECT_EQ(wholes, 1);
  EXPECT_TRUE(child(*screen, "report-running")->isVisible());

  laterWhole->finish();
  waitForResult(*screen);
  EXPECT_TRUE(subtitle(*screen).startsWith(later)) << subtitle(*screen).toStdString();
  EXPECT_EQ(screen->runsStarted(), 2);
}

TEST_F(ReportScreenTest, OnlyItsOwnInputsRunTheReportAgain) {
  auto screen = billsReport("sales");
  waitForResult(*screen);
  const int runs = screen->runsStarted();
  const QString before = subtitle(*screen);

  // New data and a finished sync change nothing until Refresh.
  data::repositories::BillLine line;
  line.name = "Tea";
  line.unit = "pcs";
  line.qtyMilli = 1000;
  line.unitPricePaise = 1000;
  data::repositories::BillRequest request;
  request.receivedParts = {{"cash", 1000, std::nullopt}};
  graph->repository()->documents().createBill({line}, request);
  syncStatus->changed.tell();
  settle();
  EXPECT_EQ(screen->runsStarted(), runs);

  // Typing in the search filters the rows already there.
  const int all = shownRows(*screen);
  ASSERT_GT(all, 1);
  QTest::keyClicks(child<QLineEdit>(*screen, "report-search-all"), "zzzz-nothing");
  settle();
  EXPECT_EQ(shownRows(*screen), 0);
  EXPECT_EQ(screen->runsStarted(), runs);
  child<QLineEdit>(*screen, "report-search-all")->clear();
  settle();
  EXPECT_EQ(shownRows(*screen), all);
  EXPECT_EQ(screen->runsStarted(), runs);

  QTest::mouseClick(child<QPushButton>(*screen, "report-refresh"), Qt::LeftButton);
  settle();
  EXPECT_EQ(screen->runsStarted(), runs + 1);
  QTest::mouseClick(child<QPushButton>(*screen, "period-today"), Qt::LeftButton);
  settle();
  EXPECT_EQ(screen->runsStarted(), runs + 2);
  EXPECT_EQ(before.isEmpty(), false);
}

TEST_F(ReportScreenTest, AHindiScreenSharesEnglishFiles) {
  texts = l10n::localizationsFor("hi");
  // A report without a workbook export of its own: its CSV is the document's.
  auto screen = billsReport("profit");
  waitForResult(*screen);
  const auto hindi = l10n::localizationsFor("hi");
  const auto english = l10n::localizationsFor("en");
  EXPECT_EQ(child<QLabel>(*screen, "report-title")->text().toStdString(),
            l10n::ReportscreenTestsTexts::of(*hindi).rProfit());
  auto* menu = child<QPushButton>(*screen, "report-download")->menu();
  ASSERT_NE(menu, nullptr);
  menu->findChild<QAction*>("share-csv")->trigger();
  runUntil([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "share-or-save" && top->isVisible()) return true;
    }
    return false;
  });
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "share-or-save" && top->isVisible()) {
      top->findChild<QPushButton*>("share-or-save-share")->click();
    }
  }
  runUntil([this] { return !services.shared.empty(); });
  const QByteArray csv = services.shared.back().content;
  const std::string text = csv.toStdString();
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF" + l10n::ReportscreenTestsTexts::of(*english).rSales() + "\n", 0), 0u)
      << text.substr(0, 80);
  EXPECT_EQ(text.find(l10n::ReportscreenTestsTexts::of(*hindi).rSales()), std::string::npos);
  const DateRange month = rangeFor(Preset::month, today(), {});
  EXPECT_EQ(services.shared.back().fileName.toStdString(), "profit-" + month.from + "-to-" + month.to + ".csv");
}

// The window of that object name now shown (a dialog), or null.
QWidget* shownTop(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name && top->isVisible()) return top;
  }
  return nullptr;
}

TEST_F(ReportScreenTest, AWorkbookExportAsksWhatGoesInRemembersItAndWritesEnglish) {
  texts = l10n::localizationsFor("hi");
  auto screen = report("gst", false);
  waitForResult(*screen);
  const DateRange month = rangeFor(Preset::month, today(), {});
  const auto share = [this] {
    const std::size_t before = services.shared.size();
    runUntil([] { return shownTop("share-or-save") != nullptr; });
    shownTop("share-or-save")->findChild<QPushButton*>("share-or-save-share")->click();
    runUntil([this, before] { return services.shared.size() > before; });
  };

  QTest::mouseClick(child<QToolButton>(*screen, "share-xlsx"), Qt::LeftButton);
  runUntil([] { return shownTop("excel-options") != nullptr; });
  QWidget* dialog = shownTop("excel-options");
  auto* summary = dialog->findChild<QCheckBox*>("excel-summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isChecked());  // always in the file
  EXPECT_FALSE(summary->isEnabled());
  auto* b2b = dialog->findChild<QCheckBox*>("excel-b2b");
  ASSERT_NE(b2b, nullptr);
  EXPECT_TRUE(b2b->isChecked());  // nothing remembered: every option
  b2b->click();
  dialog->findChild<QPushButton*>("excel-make")->click();
  share();
  EXPECT_EQ(services.shared.back().fileName.toStdString(), "gst-" + month.from + "-to-" + month.to + ".xlsx");
  EXPECT_EQ(services.shared.back().mimeType, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_TRUE(services.shared.back().content.startsWith("PK"));
  const auto stored = storedList(preferences.value("excel_options.gst"));
  EXPECT_NE(std::find(stored.begin(), stored.end(), "summary"), stored.end());
  EXPECT_EQ(std::find(stored.begin(), stored.end(), "b2b"), stored.end());

  // The CSV of the same sheets starts from the remembered choice, in English.
  QTest::mouseClick(child<QToolButton>(*screen, "share-csv"), Qt::LeftButton);
  runUntil([] { return shownTop("excel-options") != nullptr; });
  dialog = shownTop("excel-options");
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("excel-b2b")->isChecked());
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("excel-hsn")->isChecked());
  dialog->findChild<QPushButton*>("excel-make")->click();
  share();
  const std::string csv = services.shared.back().content.toStdString();
  EXPECT_EQ(services.shared.back().fileName.toStdString(), "gst-" + month.from + "-to-" + month.to + ".csv");
  EXPECT_NE(csv.find("\nTax,GST due,From IGST credit,From CGST credit,From SGST credit,Pay in cash\n"), std::string::npos)
      << csv.substr(0, 300);
  EXPECT_NE(csv.find("\n\nHSN summary\n"), std::string::npos);
  EXPECT_EQ(csv.find("\n\nB2B\n"), std::string::npos);

  // Cancelled, nothing is made and the choice stays.
  const std::size_t shared = services.shared.size();
  QTest::mouseClick(child<QToolButton>(*screen, "share-pdf"), Qt::LeftButton);
  runUntil([] { return shownTop("excel-options") != nullptr; });
  shownTop("excel-options")->findChild<QPushButton*>("excel-cancel")->click();
  settle();
  EXPECT_EQ(services.shared.size(), shared);
  EXPECT_EQ(storedList(preferences.value("excel_options.gst")), stored);
}

TEST_F(ReportScreenTest, ReportsOutsideTheRightsAreLockedAndUnknownKeysEmpty) {
  signInAs({"billing"}, nullptr);
  settle();
  auto profit = report("profit", false);
  EXPECT_NE(profit->findChild<QWidget*>("report-locked"), nullptr);
  EXPECT_EQ(profit->findChild<QWidget*>("report-result"), nullptr);
  EXPECT_EQ(profit->runsStarted(), 0);
  auto counter = report("counter", false);
  waitForResult(*counter);
  EXPECT_EQ(counter->findChild<QWidget*>("report-locked"), nullptr);
  auto unknown = report("Sales", false);
  EXPECT_NE(unknown->findChild<QWidget*>("report-unknown"), nullptr);
  EXPECT_EQ(unknown->runsStarted(), 0);

  // Bill history needs the owner or its own right; a view-only right opens it too.
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    std::vector<std::string> viewOnly;
    bool locked;
  };
  const Case cases[] = {
      {"reports alone", {"reports"}, {}, true},
      {"its own right", {"billing", "bill_history"}, {}, false},
      {"the owner", {"owner"}, {}, false},
      {"its right to view", {"billing"}, {"bill_history"}, false},
  };
  for (const Case& c : cases) {
    session.change([&](app::SessionView& view) {
      view.rights = c.rights;
      view.visibleRights = c.rights;
      view.visibleRights.insert(view.visibleRights.end(), c.viewOnly.begin(), c.viewOnly.end());
    });
    settle();
    auto history = report("bill-history", false);
    EXPECT_EQ(history->findChild<QWidget*>("report-locked") != nullptr, c.locked) << c.label;
    if (c.locked) {
      EXPECT_EQ(history->runsStarted(), 0) << c.label;
    }
  }
}

// Widgets a form replaced are hidden and wait for their deletion, which this
// rig's loop never runs: the shown one of a name is the one the person sees.
template <typename T = QWidget>
T* shownChild(QWidget& in, const char* name) {
  for (T* found : in.findChildren<T*>(name)) {
    if (found->isVisible()) return found;
  }
  return nullptr;
}

// "Cash & Bank reports" shows its "&" instead of making "B" a mnemonic, on
// the group's button and on every entry of every group's menu.
TEST_F(ReportScreenTest, NoGroupOrReportTitleBecomesAMnemonic) {
  auto screen = shown(std::make_unique<ReportsScreen>(*context, shared));
  settle();
  int groups = 0;
  for (auto* button : screen->findChildren<QPushButton*>()) {
    if (!button->objectName().startsWith("report-group-")) continue;
    ++groups;
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
    ASSERT_NE(button->menu(), nullptr);
    for (QAction* action : button->menu()->actions()) {
      EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();
    }
  }
  EXPECT_GT(groups, 0);
  auto* cash = child<QPushButton>(*screen, "report-group-cash");
  ASSERT_NE(cash, nullptr);
  EXPECT_EQ(cash->text().replace("&&", "&").toStdString(), l10n::ReportscreenTestsTexts::of(*texts).repGroupCash());
}

TEST_F(ReportScreenTest, TheKeyboardAloneChoosesOpensAndDownloads) {
  auto screen = shown(std::make_unique<ReportsScreen>(*context, shared));
  settle();
  const auto shownTitle = [&]() -> QLabel* {
    for (auto* title : screen->findChildren<QLabel*>("report-title")) {
      if (title->isVisible()) return title;
    }
    return nullptr;
  };
  // A group's menu opens from the keyboard and its first entry is chosen with Enter.
  auto* inventory = child<QPushButton>(*screen, "report-group-inventory");
  inventory->setFocus();
  QTimer::singleShot(0, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  QTest::keyClick(inventory, Qt::Key_Space);
  settle();
  // The offscreen platform leaves no window active once a popup closes; a
  // desktop gives the activation back to the window.
  QApplication::setActiveWindow(screen.get());
  runUntil([&] {
    auto* title = shownTitle();
    return title != nullptr &&
           title->text() == QString::fromStdString(l10n::ReportscreenTestsTexts::of(*texts).rStock());
  });

  // A search, then Enter, opens the first card.
  auto* search = child<QLineEdit>(*screen, "reports-search");
  search->setFocus();
  QTest::keyClicks(search, "day register");
  settle();
  EXPECT_NE(screen->findChild<QWidget*>("report-daybook"), nullptr);
  QTest::keyClick(search, Qt::Key_Return);
  settle();
  runUntil([&] {
    auto* title = shownTitle();
    return title != nullptr &&
           title->text() == QString::fromStdString(l10n::ReportscreenTestsTexts::of(*texts).rDayBook());
  });
  EXPECT_EQ(preferences.value("reports.last"), "daybook");

  // A period chip from the keyboard runs the report again for its days.
  auto* embedded = shownChild<ReportScreen>(*screen, "report-embedded");
  ASSERT_NE(embedded, nullptr);
  embedded->setBuilder(billsBuilder());
  waitForResult(*embedded);
  auto* week = shownChild<QPushButton>(*screen, "period-week");
  ASSERT_NE(week, nullptr);
  week->setFocus();
  QTest::keyClick(week, Qt::Key_Space);
  settle();
  runUntil([&] {
    auto* shownSubtitle = shownChild<QLabel>(*screen, "report-subtitle");
    return shownSubtitle != nullptr && shownSubtitle->text().startsWith(QString::fromStdString(label(Preset::week)));
  });
  EXPECT_TRUE(shownChild<QPushButton>(*screen, "period-week")->isChecked());
  EXPECT_TRUE(shownChild<QPushButton>(*screen, "period-week")->hasFocus());

  // Enter on a row of bills opens that bill.
  QTest::mouseClick(shownChild<QPushButton>(*screen, "period-all"), Qt::LeftButton);
  settle();
  waitForResult(*screen);
  QTableView* bills = nullptr;
  runUntil([&] {
    for (auto* table : screen->findChildren<QTableView*>()) {
      if (table->isVisible() && !table->objectName().isEmpty() && table->model()->rowCount() > 0 &&
          table->model()->index(0, 0).data(Qt::UserRole + 1).isValid()) {
        bills = table;
        return true;
      }
    }
    return false;
  });
  ASSERT_NE(bills, nullptr);
  bills->setFocus();
  bills->setCurrentIndex(bills->model()->index(0, 0));
  const std::string id = bills->model()->index(0, 0).data(Qt::UserRole + 1).toString().toStdString();
  QTest::keyClick(bills, Qt::Key_Return);
  settle();
  EXPECT_EQ(path(), "/bill/" + id);

  // The Download menu opens from the keyboard with its entries.
  auto* download = shownChild<QPushButton>(*screen, "report-download");
  ASSERT_NE(download, nullptr);
  download->setFocus();
  QStringList entries;
  QTimer::singleShot(0, [&entries] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) entries << action->objectName();
      QTest::keyClick(menu, Qt::Key_Escape);
    }
  });
  QTest::keyClick(download, Qt::Key_Space);
  settle();
  EXPECT_EQ(entries, (QStringList{"share-csv", "share-pdf", "report-print"}));
}

// A filter or a tick changed from the keyboard runs the report again with it
// while the very control the person used keeps the focus: it is updated in
// place, never made again under the same name.
TEST_F(ReportScreenTest, AFilterChangedFromTheKeyboardKeepsItsControlAndTheFocus) {
  auto screen = billsReport("item-sales");
  waitForResult(*screen);
  runUntil([&] { return screen->findChild<QComboBox*>("sales-filter-kind") != nullptr; });
  const auto& rt = l10n::ReportscreenTexts::of(*texts);
  const QString billsOnly = QString::fromStdString(rt.billsOnly());
  auto* kind = child<QComboBox>(*screen, "sales-filter-kind");
  auto* clear = child<QPushButton>(*screen, "sales-filter-clear");
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(clear->isVisible());
  const int runs = screen->runsStarted();

  kind->setFocus();
  QTest::keyClick(kind, Qt::Key_Down);
  settle();
  runUntil([&] { return subtitle(*screen).contains(billsOnly); });
  EXPECT_EQ(screen->findChild<QComboBox*>("sales-filter-kind"), kind);
  EXPECT_EQ(QApplication::focusWidget(), kind);
  EXPECT_EQ(kind->currentText(), billsOnly);
  EXPECT_EQ(screen->runsStarted(), runs + 1);
  EXPECT_EQ(screen->findChild<QPushButton*>("sales-filter-clear"), clear);
  EXPECT_TRUE(clear->isVisible());

  auto* gst = child<QPushButton>(*screen, "report-tick-gst");
  ASSERT_NE(gst, nullptr);
  gst->setFocus();
  QTest::keyClick(gst, Qt::Key_Space);
  settle();
  EXPECT_EQ(screen->findChild<QPushButton*>("report-tick-gst"), gst);
  EXPECT_EQ(QApplication::focusWidget(), gst);
  EXPECT_TRUE(gst->isChecked());
  EXPECT_EQ(screen->runsStarted(), runs + 2);
  EXPECT_EQ(preferences.value("report_ticks.item-sales"), "[\"gst\"]");

  // Clearing the filters sets the same chooser back to every transaction.
  clear->setFocus();
  QTest::keyClick(clear, Qt::Key_Space);
  settle();
  runUntil([&] { return !subtitle(*screen).contains(billsOnly); });
  EXPECT_EQ(screen->findChild<QComboBox*>("sales-filter-kind"), kind);
  EXPECT_EQ(kind->currentIndex(), 0);
  EXPECT_FALSE(clear->isVisible());
  EXPECT_TRUE(gst->isChecked());
  EXPECT_EQ(screen->runsStarted(), runs + 3);
}

// A category that comes into the books while the stock report is open puts
// its chip in its place in the row: the chips already there stay the same
// widgets and the one the keys are on keeps the focus.
TEST_F(ReportScreenTest, AChipThatComesUnderneathTakesItsPlaceAndTheFocusStays) {
  data::repositories::NewItem item;
  item.name = "Jeera";
  item.category = "Masala";
  allRightsBooks()->items().addItem(item);
  auto screen = report("stock");
  waitForResult(*screen);
  runUntil([&] { return screen->findChild<QPushButton*>("report-category-Masala") != nullptr; });
  auto* all = child<QPushButton>(*screen, "report-category-all");
  auto* low = child<QPushButton>(*screen, "running-low-only");
  auto* masala = child<QPushButton>(*screen, "report-category-Masala");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(low, nullptr);
  low->setFocus();
  item.name = "Anar dana";
  item.category = "Aa spices";
  allRightsBooks()->items().addItem(item);
  runUntil([&] { return screen->findChild<QPushButton*>("report-category-Aa spices") != nullptr; });
  settle();
  EXPECT_EQ(screen->findChild<QPushButton*>("report-category-all"), all);
  EXPECT_EQ(screen->findChild<QPushButton*>("report-category-Masala"), masala);
  EXPECT_EQ(screen->findChild<QPushButton*>("running-low-only"), low);
  EXPECT_EQ(QApplication::focusWidget(), low);

  std::vector<std::string> expected{"report-category-all"};
  for (const std::string& category :
       app::runOnce(graph->queries().items().categories(data::repositories::CategoryOf::items))) {
    expected.push_back("report-category-" + category);
  }
  std::vector<std::string> laidOut;
  QLayout* row = child(*screen, "report-stock-filters")->layout();
  for (int i = 0; i < row->count(); ++i) {
    const QString name = row->itemAt(i)->widget()->objectName();
    if (name.startsWith("report-category-")) laidOut.push_back(name.toStdString());
  }
  EXPECT_EQ(laidOut, expected);
}

// Nothing cut off: every label and button is at least as wide as its text
// needs and lies inside the window.
std::vector<std::string> cutOff(QWidget* top) {
  std::vector<std::string> cut;
  const QRect window = top->rect();
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(top) || widget->objectName().isEmpty()) continue;
    QString text;
    bool wraps = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      wraps = label->wordWrap();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    const QRect at(widget->mapTo(top, QPoint(0, 0)), widget->size());
    const bool narrow = !wraps && widget->width() < widget->minimumSizeHint().width();
    const bool outside = at.right() > window.right() + 1;
    const bool shortRows = wraps && widget->hasHeightForWidth() && widget->height() < widget->heightForWidth(widget->width());
    if (narrow || outside || shortRows) cut.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
  }
  return cut;
}

TEST_F(ReportScreenTest, EveryLanguageFitsAt640And1100) {
  for (const std::string language : {"en", "hi", "bn", "gu", "mr"}) {
    texts = l10n::localizationsFor(language);
    for (const int width : {640, 1100}) {
      for (const char* key : {"sales", "stock", "staff"}) {
        for (const bool embedded : {true, false}) {
          auto screen = report(key, embedded, width);
          waitForResult(*screen);
          EXPECT_TRUE(cutOff(screen.get()).empty())
              << key << (embedded ? " embedded" : "") << " in " << language << " at " << width << ": "
              << ::testing::PrintToString(cutOff(screen.get()));
          if (language != "en") {
            // The controls speak the language; the figures are the builders' own.
            for (const char* part : {"report-period", "report-sale-filters", "report-stock-filters"}) {
              auto* holder = screen->findChild<QWidget*>(part);
              if (holder == nullptr || !holder->isVisible()) continue;
              const auto left = testing::englishLeftIn(testing::shownTexts(holder), language);
              EXPECT_TRUE(left.empty()) << key << " " << part << " in " << language << ": "
                                        << ::testing::PrintToString(left);
            }
          }
        }
      }
      auto list = shown(std::make_unique<ReportsScreen>(*context, shared), width);
      child<QLineEdit>(*list, "reports-search")->setText("s");
      settle();
      EXPECT_TRUE(cutOff(list.get()).empty()) << "the list in " << language << " at " << width << ": "
                                              << ::testing::PrintToString(cutOff(list.get()));
    }
  }
}

}  // namespace
}  // namespace tamvio::features::reportscreen

