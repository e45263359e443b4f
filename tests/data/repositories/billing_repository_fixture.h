#pragma once
// A business database with a small catalogue (ten stocked items at 18 %, a
// customer and a supplier in the business's own state), a fixed clock, a
// fake server for shared numbers, and the row counts of every table: what the
// "nothing was written" checks compare.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/hlc.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/tables/invoices_table.h"
#include "data/repositories/bill_input.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/repository_errors.h"

namespace tamvio::data::repositories::testing {

using Json = nlohmann::ordered_json;

inline constexpr const char* businessId = "0190a1b2-0000-7000-8000-000000000001";
inline constexpr const char* customerId = "0190a1b2-0000-7000-8000-0000000000c1";
inline constexpr const char* supplierId = "0190a1b2-0000-7000-8000-0000000000d1";
inline constexpr const char* gst18 = "0190a1b2-0000-7000-8000-000000000018";
inline constexpr const char* firmX = "0190a1b2-0000-7000-8000-0000000000f1";
inline constexpr const char* firmY = "0190a1b2-0000-7000-8000-0000000000f2";

// 2026-04-01T06:30:00Z: business date 2026-04-01 in India.
inline core::Moment fixedNow() { return core::fromMillis(1775025000000); }
inline std::string itemId(int n) { return "0190a1b2-0000-7000-8000-0000000001" + std::to_string(10 + n); }

// The refusal a call ends with, as one comparable text: the reason code (with
// what the refusal holds), or the sentence of an argument error.
inline std::string refusalOf(const std::function<void()>& call) {
  try {
    call();
    return "no refusal";
  } catch (const NotAllowed& e) {
    std::string text = "not_allowed";
    for (const std::string& needed : e.needed()) text += " " + needed;
    return text;
  } catch (const PeriodClosed& e) {
    return "period_closed " + e.closedUntil();
  } catch (const NotPositive& e) {
    return "not_positive " + e.field();
  } catch (const UnknownKind& e) {
    return "unknown_kind " + e.field();
  } catch (const core::DomainError& e) {
    return e.reason();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
}

// Stands in for the server's number service: counts the calls, remembers the
// last request, and answers, fails or gives an answer without a series.
struct FakeNumberServer {
  int calls = 0;
  std::string kind;
  std::string prefix;
  std::int64_t start = 0;
  bool fails = false;
  SharedNumber answer{.number = 41, .prefix = "INV", .seriesId = "0190a1b2-0000-7000-8000-0000000005e1"};

  SharedNumbers callback() {
    return [this](const std::string& askedKind, const std::string& askedPrefix, std::int64_t askedStart) {
      ++calls;
      kind = askedKind;
      prefix = askedPrefix;
      start = askedStart;
      if (fails) throw std::runtime_error("no connection");
      return answer;
    };
  }
};

// How a test's repository is built; the defaults are a writing device "A"
// whose user holds "billing" and a grid without a permission map.
struct RepoSetup {
  bool canWrite = true;
  std::string seriesCode = "A";
  std::vector<std::string> rights{"billing"};
  domain::rights::UserGrid grid{};
  std::optional<std::string> booksClosedUntil{};
  std::optional<std::string> firmId{};
  FakeNumberServer* server = nullptr;
};

class BillingFixture : public ::testing::Test {
public:  // test-only fixture
  explicit BillingFixture(std::string path = ":memory:") : database(std::move(path)) {}

  local::AppDatabase database;
  std::shared_ptr<core::Hlc> hlc = std::make_shared<core::Hlc>("a", fixedNow);

  sql::Connection& db() { return database.connection(); }

  void SetUp() override { seedCatalogue(); }

  void run(const std::string& sql, const std::vector<sql::SqlValue>& values = {}) {
    sql::Statement statement(db(), sql);
    statement.bindAll(values);
    statement.run();
  }

  std::string text(const std::string& sql, const std::vector<sql::SqlValue>& values = {}) {
    sql::Statement statement(db(), sql);
    statement.bindAll(values);
    return statement.step() ? statement.text(0) : std::string("<none>");
  }

  std::int64_t integer(const std::string& sql, const std::vector<sql::SqlValue>& values = {}) {
    sql::Statement statement(db(), sql);
    statement.bindAll(values);
    return statement.step() ? statement.integer(0) : -1;
  }

  void seedCatalogue() {
    run("INSERT INTO business (id, name, state_code, gstin, gst_mode) VALUES (?, 'Asha Stores', '27', "
        "'27AAPFU0939F1ZV', 'regular')",
        {std::string(businessId)});
    run("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES (?, 'GST 18%', 1800, 1)", {std::string(gst18)});
    for (int n = 1; n <= 10; ++n) {
      run("INSERT INTO items (id, name, unit, tax_rate_id, sale_price_paise, track_stock) VALUES (?, ?, 'pcs', ?, ?, 1)",
          {itemId(n), "Item " + std::to_string(n), std::string(gst18), std::int64_t(10000 * n)});
    }
    run("INSERT INTO parties (id, name, type, state_code) VALUES (?, 'Ravi Traders', 'customer', '27')",
        {std::string(customerId)});
    run("INSERT INTO parties (id, name, type, state_code) VALUES (?, 'Mehta Supply', 'supplier', '27')",
        {std::string(supplierId)});
  }

  void setTransactionSettings(const std::string& json) {
    run("UPDATE business SET transaction_settings = ?", {json});
  }

  std::unique_ptr<BillingRepository> repository(const RepoSetup& setup = {}) {
    BillingRepository::Options options;
    options.booksClosedUntil = setup.booksClosedUntil;
    options.firmId = setup.firmId;
    options.hlc = hlc;
    options.userId = "user-1";
    if (setup.server) options.sharedNumbers = setup.server->callback();
    return std::make_unique<BillingRepository>(businessId, setup.canWrite, database, "device-1", setup.seriesCode,
                                               "Asha", setup.rights, setup.grid, fixedNow,
                                               std::move(options));
  }

  // A line of item n: quantity in whole units, 18 % on top of the price.
  static BillLine line(int n, std::int64_t qty = 1) {
    BillLine line;
    line.itemId = itemId(n);
    line.name = "Item " + std::to_string(n);
    line.unit = "pcs";
    line.hsnSac = "8471";
    line.qtyMilli = qty * 1000;
    line.unitPricePaise = 10000 * n;
    line.taxRateBp = 1800;
    return line;
  }

  // Every table's row count, outbox included.
  std::map<std::string, std::int64_t> rowCounts() {
    std::map<std::string, std::int64_t> counts;
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      counts[std::string(table.name)] = integer("SELECT count(*) FROM \"" + std::string(table.name) + "\"");
    }
    return counts;
  }

  struct OutboxRow {
    std::string entity;
    std::string entityId;
    std::string opType;
    Json payload;
    std::string hlc;
  };
  std::vector<OutboxRow> outbox() {
    std::vector<OutboxRow> rows;
    sql::Statement select(db(), "SELECT entity, entity_id, op_type, payload, hlc FROM outbox ORDER BY seq");
    while (select.step()) {
      rows.push_back({select.text(0), select.text(1), select.text(2), Json::parse(select.text(3)), select.text(4)});
    }
    return rows;
  }
  // The newest outbox record of an entity (an empty one when there is none).
  OutboxRow lastRow(const std::string& entity) {
    const auto rows = outbox();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (row->entity == entity) return *row;
    }
    return OutboxRow{};
  }
  Json lastPayload(const std::string& entity) { return lastRow(entity).payload; }
  std::vector<Json> payloadsOf(const std::string& entity) {
    std::vector<Json> payloads;
    for (const OutboxRow& row : outbox()) {
      if (row.entity == entity) payloads.push_back(row.payload);
    }
    return payloads;
  }

  // A saved document, as the edit path is handed it.
  static local::Invoice savedBill(std::string type = "sale", std::string date = "2026-03-20") {
    local::Invoice bill;
    bill.id = "0190a1b2-0000-7000-8000-00000000b111";
    bill.type = std::move(type);
    bill.version = 2;
    bill.seriesId = "0190a1b2-0000-7000-8000-00000000ee01";
    bill.number = 17;
    bill.status = "final";
    bill.partyId = customerId;
    bill.invoiceDate = std::move(date);
    bill.finalizedAt = core::fromMillis(1773991800000);  // 2026-03-20T07:30:00Z
    return bill;
  }

  // A stored document of a series (for the highest-number reads).
  void storeBill(const std::string& id, const std::string& seriesId, std::int64_t number,
                 const std::string& type = "sale", const std::string& status = "final") {
    run("INSERT INTO invoices (id, type, series_id, number, status, invoice_date, subtotal_paise, cgst_paise, "
        "sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
        "VALUES (?, ?, ?, ?, ?, '2026-03-01', 0, 0, 0, 0, 0, 0, 1772323200)",
        {id, type, seriesId, number, status});
  }
};

}  // namespace tamvio::data::repositories::testing
