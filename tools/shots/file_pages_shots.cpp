/*
 * Shows the GSTR-2B, export, import and activity pages with prepared input. Where a page asks for
 * a file, a temporary one is written and set as the picker's answer before the page is told to
 * open it. Imports run through the event loop, so those shots turn it until the screen's state
 * says that reading or importing has ended. The activity page gets a function in place of the
 * server, which either returns a fixed reply or throws.
 */
#include "file_pages_shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "core/api_exception.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "domain/tax/gstin.h"
#include "features/import/import_screen.h"
#include "features/files/activity_screen.h"
#include "features/files/export_screen.h"
#include "features/files/gstr2b_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

using Json = nlohmann::ordered_json;

// A file for a picker to answer with, in the temporary folder.
QString shotFile(const char* name, const QByteArray& bytes) {
  // The path depends on the name alone, so a later run overwrites the file, and two shots using
  // different contents need different names.
  const QString path = QDir::temp().filePath(QString("tamvio-shot-") + name);
  QFile file(path);
  // The file is closed, and so flushed, when it goes out of scope on return, before the page reads
  // it. The path is returned even if opening failed.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  return path;
}

// Fourteen characters plus the computed check digit make the full fifteen. The purchases and the
// statement both take the number from here, so they agree on the supplier.
std::string supplierGstin() {
  std::string first = "27AAACS1234K1Z";
  return first + domain::tax::Gstin::checkDigit(first);
}

void addPurchases(data::repositories::BillingRepository& books) {
  data::repositories::PartyOptions supplier;
  supplier.gstin = supplierGstin();
  supplier.stateCode = "27";
  const std::string party = books.parties().addParty("Shree Ganesh Wholesale Traders", std::nullopt, supplier);
  // Chosen against the statement below. INV/0042 is ₹10,000 and appears there as inv-42 with the
  // same amounts. GW-118 is ₹2,500 in both, but its tax differs. GW-131 is only in the books.
  const std::pair<const char*, std::int64_t> bills[] = {{"INV/0042", 1000000}, {"GW-118", 250000}, {"GW-131", 82000}};
  for (const auto& [number, price] : bills) {
    data::repositories::BillLine line;
    line.name = "Toor dal 30 kg bag";
    line.unit = "bag";
    line.qtyMilli = 1000;
    line.unitPricePaise = price;
    // Basis points: 500 is 5 %. On INV/0042 that makes ₹500 on top of the price, the 250 + 250 of
    // the statement; on GW-118 it makes ₹125, where the statement has 75 + 75 = 150.
    line.taxRateBp = 500;
    line.priceIncludesTax = false;
    data::repositories::BillRequest request;
    request.type = "purchase";
    request.partyId = party;
    request.supplierBillNumber = number;
    request.date = "2026-04-08";
    books.documents().createBill({line}, request);
  }
}

// The supplier's two invoices, and one from another state's supplier that has no purchase in the
// books and carries igst instead of cgst and sgst.
QByteArray statement() {
  const std::string gstin = supplierGstin();
  return QByteArray::fromStdString(R"({"data": {"docdata": {"b2b": [{"ctin": ")" + gstin +
                                   R"(", "trdnm": "Shree Ganesh Wholesale Traders", "inv": [
      {"inum": "inv-42", "dt": "08-04-2026", "txval": 10000.00, "cgst": 250.00, "sgst": 250.00},
      {"inum": "GW-118", "dt": "08-04-2026", "txval": 2500.00, "cgst": 75.00, "sgst": 75.00}]},
    {"ctin": "29AABCK5678L1Z2", "trdnm": "Karnataka Spices Co", "inv": [
      {"inum": "KS/2026/0007", "dt": "12-04-2026", "txval": 4200.00, "igst": 210.00}]}]}}})");
}

features::reports::Gstr2bScreen* gstr2bPage(ShotBusiness* page) {
  // The period is April 2026, which covers both the 8 April purchases and the invoices of the
  // statement.
  auto* screen = new features::reports::Gstr2bScreen(page->context(), {"2026-04-01", "2026-04-30"}, page);
  page->column()->addWidget(screen);
  return screen;
}

features::import::ImportScreen* importPage(ShotBusiness* page, bool withSheet) {
  auto* screen = new features::import::ImportScreen(page->context(), domain::import::ImportKind::products, page);
  page->column()->addWidget(screen);
  if (withSheet) {
    // Set before chooseFile, which gets its file from this answer. The rows mix plain products
    // with awkward ones: a price with a rupee sign, a row without a name, one product in two
    // batches, an expiry in month 13, and a price that is not a number.
    page->services().openFileAnswer = shotFile(
        "products.csv",
        "Item name,Unit,Sale price,GST %,Opening stock,Batch no.,Expiry,Notes\n"
        "Basmati rice 5 kg,bag,650,5,12,,,\n"
        "Sunflower oil 1 L,pcs,₹ 165,5,40,,,\n"
        ",pcs,20,5,3,,,no name here\n"
        "Dolo 650,strip,30,12,,B2231,03/27,\n"
        "Dolo 650,,,12,,B2290,13/27,\n"
        "Detergent 1 kg,pcs,abc,18,5,,,\n"
        "Green tea 100 g,pcs,140,5,8,,,\n");
    screen->chooseFile();
    // The sheet is read on the pool: the shot waits for the review.
    while (screen->state().reading) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return screen;
}

// Builds one activity entry in the shape of the server's reply. The series doubles as the device
// id, and an entry without an earlier state gets an empty object as its before.
Json entry(int seq, const char* user, const char* series, const char* entity, const char* op, Json details,
           Json before = Json::object()) {
  // The clock text grows with seq: 8 gives 4480000 and 9 gives 4540000 in the part added here.
  // That part keeps its seven digits up to seq 99, so the texts also sort in the order of the
  // entries.
  return Json{{"seq", seq},          {"hlc", "000177623" + std::to_string(4000000 + seq * 60000) + "-0001-a"},
              {"user_id", user},     {"user_name", std::string(user) == "u1" ? "Asha" : "Ravi Kumar"},
              {"device_id", series}, {"series_code", series},
              {"entity", entity},    {"entity_id", "e" + std::to_string(seq)},
              {"op_type", op},       {"details", std::move(details)},
              {"before", std::move(before)}};
}

}  // namespace

QWidget* gstr2bStartShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  gstr2bPage(page);
  return page;
}

QWidget* gstr2bResultShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The purchases have to be in the books before the statement is opened and compared with them.
  addPurchases(*page->graph().repository());
  auto* screen = gstr2bPage(page);
  page->services().openFileAnswer = shotFile("gstr2b.json", statement());
  screen->openFile();
  return page;
}

QWidget* exportShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::files::ExportScreen(page->context(), page));
  return page;
}

QWidget* importStartShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  importPage(page, false);
  return page;
}

QWidget* importReviewShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  importPage(page, true);
  return page;
}

QWidget* importDoneShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = importPage(page, true);
  // importPage has already waited for the sheet to be read, so there are rows to import.
  screen->runImport();
  // The rows go in a batch per turn of the event loop.
  while (screen->state().progress) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return page;
}

// Stopped after the first batch of a 250-row sheet.
QWidget* importStoppedShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::import::ImportScreen(page->context(), domain::import::ImportKind::products, page);
  page->column()->addWidget(screen);
  std::string sheet = "Item name,Sale price\n";
  // Long enough to need more than one batch, so that there is something left to stop.
  for (int n = 1; n <= 250; ++n) sheet += "Sheet product " + std::to_string(n) + ",25\n";
  page->services().openFileAnswer = shotFile("many-products.csv", QByteArray::fromStdString(sheet));
  screen->chooseFile();
  while (screen->state().reading) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Connected before the import starts, so that the first progress signal is not missed. The click
  // comes from inside that signal, while the import is still under way.
  QObject::connect(screen, &features::import::ImportScreen::importProgressed, screen, [screen] {
    if (auto* stop = screen->findChild<QPushButton*>("import-stop")) stop->click();
  });
  screen->runImport();
  while (screen->state().progress) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return page;
}

QWidget* activityShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // Newest first, from seq 9 down to 3, and next_before repeats the lowest seq, where an older
  // page would go on. The entries cover different entities and operations, with an earlier state
  // only on the item update.
  const Json reply{
      {"entries",
       Json::array({entry(9, "u2", "B", "invoice", "finalize", {{"type", "sale"}, {"total_paise", 118000}}),
                    entry(8, "u1", "A", "item", "update", {{"sale_price_paise", 4500}, {"brand", "Lux"}},
                          {{"sale_price_paise", 4000}}),
                    entry(7, "u2", "B", "payment", "create", {{"direction", "in"}, {"amount_paise", 250000}}),
                    entry(6, "u1", "A", "stock_adjustment", "create", {{"qty_delta_milli", -2500}, {"note", "Damaged"}}),
                    entry(5, "u1", "A", "expense", "create", {{"amount_paise", 1200000}, {"category", "Rent"}}),
                    entry(4, "u2", "B", "party", "create", {{"name", "Meena Provision Store"}}),
                    entry(3, "u1", "A", "business", "update", {{"name", "Sharma General Stores"}})})},
      {"next_before", 3}};
  // The function keeps its own copy of the reply, because the screen can call it after the local
  // one here has gone.
  page->column()->addWidget(new features::reports::ActivityScreen(
      page->context(),
      [reply](std::string, std::string, data::remote::ActivityFilter) -> QCoro::Task<Json> { co_return reply; },
      std::nullopt, std::nullopt, page));
  // The reply arrives through a coroutine, so the loop gets a turn before the page is handed back.
  QApplication::processEvents();
  return page;
}

QWidget* activityOfflineShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::reports::ActivityScreen(
      page->context(),
      [](std::string, std::string, data::remote::ActivityFilter) -> QCoro::Task<Json> {
        // The co_return after it is never reached, but it makes the lambda a coroutine. The
        // exception is therefore kept in the task and comes out where the screen awaits it, not at
        // the call.
        throw core::ApiException(0, "no connection");
        co_return Json::object();
      },
      std::nullopt, std::nullopt, page));
  QApplication::processEvents();
  return page;
}

}  // namespace tamvio::shots
