/*
 * Builds a repeatable shop in an in-memory database and keeps a second account of it in plain C++
 * containers. Apart from a few catalogue rows written as SQL, changes pass through apply(), which
 * hands the store one numbered operation. The catalogue has to exist before documents are made;
 * generate() then walks day by day, and finalize, note and change update the docs map and the
 * expected stock beside each operation they apply. Random choices come from one seeded engine, so
 * the order of the draws is part of the result.
 */
#pragma once
// A generated business for the report tests: two firms (the first firm's
// documents sometimes without a firm id), a godown, stocked items with
// opening stock (one in batches with expiry dates, one with serials, one
// quoted per box), customers and suppliers, and a quarter of purchases,
// sales, credit and debit notes, edits, cancels, trips to the recycle bin,
// payments, expenses, money moved to the bank and transfers to the godown.
// Everything after the catalogue rows goes in as operation records applied
// by the local store, so the reports read what the app really stores.
//
// The generator also keeps its own account of the documents (their current
// content and status) and of the expected stock, which the tests compare the
// reports with.
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "core/moment.h"
#include "data/local/app_database.h"
#include "data/local/records/invoice_record.h"
#include "data/local/records/money_records.h"
#include "data/local/records/payment_record.h"
#include "data/local/records/transfer_record.h"
#include "data/local/store/local_store.h"

namespace tamvio::data::repositories::testing {

using Json = nlohmann::ordered_json;
namespace records = local::records;

// The first firm's id is derived from this one, so the business row has to be stored under the
// same id for firstFirmId() to match.
inline constexpr const char* reportBusinessId = "0190b000-0000-7000-8000-000000000001";
inline const std::string wholesaleFirmId = "0190b000-0000-7000-8000-0000000000fb";
inline const std::string godownId = "0190b000-0000-7000-8000-0000000000d1";
inline const std::string bankAccountId = "0190b000-0000-7000-8000-0000000000ac";
inline const std::string taxRate18 = "0190b000-0000-7000-8000-000000000018";

inline std::string firstFirmId() { return core::DeterministicId::firstFirm(reportBusinessId); }
// Counts calendar days, so months and leap days come out right: 15 days after 2026-04-20 is
// 2026-05-05.
inline std::string plusDays(const std::string& day, int days) {
  return core::DateText::of(std::chrono::sys_days(core::DateText::parse(day)) + std::chrono::days(days));
}

// One document as the generator last wrote it.
struct DocState {
  records::InvoiceRecord record;
  // One of "final", "cancelled" or "deleted". A restored document is "final" again.
  std::string status = "final";
  // Goes up with an edit, a delete and a restore, but not with a cancel. A bill that is deleted
  // and then restored goes from 1 to 3.
  std::int64_t version = 1;
  bool edited = false;
  // The total in the snapshot of version 1: kept only when an edit replaced version 1.
  std::optional<std::int64_t> firstTotalPaise{};
};

// What the generator needs to know of an item to make lines and count stock. `tracked` false keeps
// it out of the expected stock.
struct ItemSpec {
  std::string id;
  std::string name;
  bool tracked = true;
  std::int64_t pricePaise = 0;  // per stock unit
};

// A test calls either catalogue() and adds its own documents, or generate(), which calls
// catalogue() itself. Calling both would list the items and parties twice.
class ReportBusiness {
public:  // test-only fixture
  // Lives in memory, so each object has a database of its own that is gone with it. The store
  // below is built from it and must stay declared after it.
  local::AppDatabase database{":memory:"};
  // The clock is fixed, so what the store takes from it is the same on each run.
  local::LocalStore store{database, [] { return core::fromMillis(1775025000000); }};

  std::vector<ItemSpec> items;
  std::vector<std::string> customers;
  std::vector<std::string> suppliers;
  std::map<std::string, DocState> docs;  // by invoice id
  // Documents that a credit or debit note gives back from: as on a real
  // computer, they are given back from once and never cancelled or binned after.
  std::set<std::string> notedSources;
  std::vector<std::string> docOrder;     // in the order first made
  // Expected stock per item and place key ("" main, else the godown id), final documents only.
  std::map<std::pair<std::string, std::string>, std::int64_t> stockMilli;

  sql::Connection& db() { return database.connection(); }

  // For rows that are written directly and not as operations, such as the tax rate and the number
  // series.
  void run(const std::string& text, const std::vector<sql::SqlValue>& values = {}) {
    sql::Statement statement(db(), text);
    statement.bindAll(values);
    statement.run();
  }

  // Turns one change into an operation and applies it. It opens no transaction of its own; callers
  // group the operations that belong together, a whole day in the case of generate().
  void apply(const std::string& entity, const std::string& id, const std::string& opType, Json payload) {
    char hlc[48];
    // The counter is padded to 16 digits, so that comparing the stamps as text gives the order in
    // which they were made. The operation's id comes from the same counter and is therefore new
    // for each call.
    std::snprintf(hlc, sizeof hlc, "%016lld-0000-a", static_cast<long long>(1775000000000LL + serial_));
    local::SyncOp op{core::DeterministicId::uuid5("report-op:" + std::to_string(serial_)), entity, id, opType,
                     std::move(payload), hlc, std::string("user-1")};
    ++serial_;
    store.apply(op);
  }

  // The same name gives the same id on every run, so a test can work out an id again from its name
  // instead of passing it around.
  static std::string uid(const std::string& name) { return core::DeterministicId::uuid5("report:" + name); }

  // The catalogue only: business, tax rate, series, firms, godown, items, parties.
  void catalogue() {
    run("INSERT INTO business (id, name, state_code, gstin, gst_mode) VALUES (?, 'Asha Stores', '27', "
        "'27AAPFU0939F1ZV', 'regular')",
        {std::string(reportBusinessId)});
    run("INSERT INTO tax_rates (id, label, rate_bp, is_active) VALUES (?, 'GST 18%', 1800, 1)", {taxRate18});
    // These must match the prefixes in finalize(), which names the series by "series-" and the
    // prefix. A new document type needs its entry in both places.
    for (const char* prefix : {"INV", "PUR", "CN", "DN", "SO", "DC"}) {
      run("INSERT INTO invoice_series (id, prefix, owner_device_id) VALUES (?, ?, 'device-1')",
          {std::string("series-") + prefix, std::string(prefix)});
    }
    sql::inTransaction(db(), [&] {
      apply("firm", firstFirmId(), "create", {{"name", "Asha Stores"}});
      apply("firm", wholesaleFirmId, "create", {{"name", "Asha Wholesale"}, {"code", "W"}});
      apply("godown", godownId, "create", {{"name", "Back room"}});
      apply("money_account", bankAccountId, "create",
            {{"name", "HDFC current"}, {"kind", "bank"}, {"bank_last4", "4321"}, {"opening_balance_paise", 2500000},
             {"opening_date", "2026-04-01"}});
      item("rice", "Rice", 6000, {{"opening_stock_date", "2026-04-01"}, {"opening_stock_milli", 40000},
                                  {"opening_unit_cost_paise", 4000}});
      // Has no opening stock date, so it gets no entry in the expected stock until a document
      // moves it.
      item("oil", "Oil", 15000, {});
      // Quoted per box of 10 (cost 5,000 per box = 500 per piece).
      item("pens", "Pens", 900, {{"base_unit", "box"}, {"base_size_milli", 10000}, {"opening_stock_date", "2026-04-01"},
                                 {"opening_stock_milli", 30000}, {"opening_unit_cost_paise", 5000}});
      // A base unit stored with a size of 0: prices count per stock unit.
      item("soap", "Soap", 3000, {{"base_unit", "box"}, {"base_size_milli", 0}, {"opening_stock_date", "2026-04-01"},
                                  {"opening_stock_milli", 10000}, {"opening_unit_cost_paise", 1200},
                                  {"purchase_price_paise", 1416}, {"purchase_price_includes_tax", true}});
      // The opening quantity is spread over the batches: 8000 + 6000 + 5000 = 19000, which item()
      // adds up for the expected stock.
      item("milk", "Milk", 5000,
           {{"track_batches", true}, {"opening_stock_date", "2026-04-01"}, {"opening_unit_cost_paise", 3000},
            {"opening_batches",
             Json::array({Json{{"number", "M1"}, {"expiry_on", "2026-06-29"}, {"qty_milli", 8000}},
                          Json{{"number", "M2"}, {"expiry_on", "2026-06-30"}, {"qty_milli", 6000}},
                          Json{{"number", "M3"}, {"expiry_on", "2026-07-01"}, {"qty_milli", 5000}}})}});
      // Two serials for an opening quantity of 2000, which is two pieces in thousandths.
      item("phone", "Phone", 900000,
           {{"track_serials", true}, {"opening_stock_date", "2026-04-01"}, {"opening_stock_milli", 2000},
            {"opening_serials", Json::array({"SN-1", "SN-2"})}, {"opening_unit_cost_paise", 700000}});
      // Stock is not tracked, so bills may carry it without moving the expected stock.
      item("repair", "Repair", 20000, {{"track_stock", false}, {"purchase_price_paise", 8000}});
      for (int i = 0; i < 4; ++i) {
        customers.push_back(uid("customer:" + std::to_string(i)));
        apply("party", customers.back(), "create",
              {{"name", "Customer " + std::to_string(i)}, {"type", "customer"}, {"state_code", "27"}});
      }
      for (int i = 0; i < 2; ++i) {
        suppliers.push_back(uid("supplier:" + std::to_string(i)));
        apply("party", suppliers.back(), "create",
              {{"name", "Supplier " + std::to_string(i)}, {"type", "supplier"}, {"state_code", "27"}});
      }
    });
  }

  void item(const std::string& key, const std::string& name, std::int64_t price, Json extra) {
    const std::string id = uid("item:" + key);
    Json payload = {{"name", name}, {"unit", "pcs"}, {"sale_price_paise", price}, {"tax_rate_id", taxRate18},
                    {"track_stock", true}};
    // `extra` wins over the defaults above. An empty `{}` arrives as a JSON null, as for Oil, and
    // update() would throw on it, hence the check.
    if (extra.is_object()) payload.update(extra);
    apply("item", id, "create", payload);
    // Read after the update, so that an item such as Repair, which turns tracking off in `extra`,
    // is seen as untracked.
    const bool tracked = payload["track_stock"].get<bool>();
    items.push_back(ItemSpec{id, name, tracked, price});
    if (!tracked || !payload.contains("opening_stock_date")) return;
    std::int64_t qty = payload.value("opening_stock_milli", std::int64_t{0});
    if (payload.contains("opening_batches")) {
      for (const Json& batch : payload["opening_batches"]) qty += batch["qty_milli"].get<std::int64_t>();
    }
    // Opening stock lies in the main place, whose key is empty. Quantities are in thousandths of
    // the stock unit, so Rice starts at 40000.
    stockMilli[{id, ""}] += qty;
  }

  // Returns a reference into `items`, which holds only until the next item is added. An unknown
  // name throws, so a misspelt one fails at once.
  const ItemSpec& itemNamed(const std::string& name) const {
    for (const ItemSpec& spec : items) {
      if (spec.name == name) return spec;
    }
    throw std::out_of_range(name);
  }

  // A line of the item at 18 % within the state.
  static records::InvoiceLineRecord line(const std::string& id, const ItemSpec& spec, std::int64_t qtyMilli,
                                         std::int64_t pricePaise) {
    // Whole paise, rounded down at each step. A quantity of 1500 at 900 paise is 1350 taxable; 9 %
    // of that is 121.5, kept as 121, and the line total is 1350 + 2 x 121 = 1592. Working out the
    // two halves separately keeps them equal.
    const std::int64_t taxable = qtyMilli * pricePaise / 1000;
    const std::int64_t half = taxable * 900 / 10000;
    return records::InvoiceLineRecord{.id = id,
                                      .itemId = spec.id,
                                      .name = spec.name,
                                      .hsnSac = std::string("1006"),
                                      .unit = "pcs",
                                      .qtyMilli = qtyMilli,
                                      .unitPricePaise = pricePaise,
                                      .taxRateBp = 1800,
                                      .taxablePaise = taxable,
                                      .cgstPaise = half,
                                      .sgstPaise = half,
                                      .totalPaise = taxable + 2 * half};
  }

  static void total(records::InvoiceRecord& record) {
    // Starts again from zero, so it can be called on a record that already has totals, and the
    // result depends on the lines alone.
    record.subtotalPaise = record.cgstPaise = record.sgstPaise = record.igstPaise = 0;
    for (const records::InvoiceLineRecord& l : record.lines) {
      record.subtotalPaise += l.taxablePaise;
      record.cgstPaise += l.cgstPaise;
      record.sgstPaise += l.sgstPaise;
      record.igstPaise += l.igstPaise;
    }
    record.totalPaise = record.subtotalPaise + record.cgstPaise + record.sgstPaise + record.igstPaise;
  }

  // Goods come in with purchases and credit notes and go out with sales and debit notes. Orders,
  // challans and other types give 0, so they pass through countStock without moving anything.
  static std::int64_t stockSign(const std::string& type) {
    if (type == "purchase" || type == "credit_note") return 1;
    if (type == "sale" || type == "debit_note") return -1;
    return 0;
  }

  // The document's goods in or out of the expected stock (sign +1), or back (-1).
  void countStock(const records::InvoiceRecord& record, std::int64_t sign) {
    // The two signs multiply: taking back a sale of 2000 is -1 x -1 x 2000, so 2000 return to the
    // stock. Lines without an item, or with one that is not in `items`, are passed over. Documents
    // move the main place only.
    for (const records::InvoiceLineRecord& l : record.lines) {
      for (const ItemSpec& spec : items) {
        if (l.itemId == spec.id && spec.tracked) stockMilli[{spec.id, ""}] += sign * stockSign(record.type) * l.qtyMilli;
      }
    }
  }

  // Works on its own copy, so the caller's record gets neither number nor totals; the finished one
  // is in docs. A type missing from the prefixes below throws before anything is stored.
  std::string finalize(records::InvoiceRecord record, const std::string& id) {
    const std::map<std::string, std::string> prefixes{
        {"sale", "INV"}, {"purchase", "PUR"}, {"credit_note", "CN"}, {"debit_note", "DN"}, {"sale_order", "SO"}, {"delivery_challan", "DC"}};
    const std::string prefix = prefixes.at(record.type);
    record.seriesId = "series-" + prefix;
    record.number = ++numbers_[prefix];
    record.finalizedAt = record.invoiceDate + "T11:00:00+05:30";
    record.madeByName = "Asha";
    // Has to come before toJson(), so that the stored document and the account carry the same
    // totals.
    total(record);
    apply("invoice", id, "finalize", record.toJson());
    docs[id] = DocState{.record = record};
    docOrder.push_back(id);
    // Pointing into the map is sound because std::map does not move its values when others are
    // added. It must stay next to the push above: finalOf relies on both lists having the same
    // positions.
    orderStates_.push_back(&docs.at(id));
    countStock(record, 1);
    return id;
  }

  // Takes one draw from the engine even for 0 or 100 percent. Adding, removing or reordering a
  // draw changes the rest of the generated business for the same seed.
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  // The size must be at least 1: with 0 the upper end would wrap round to the largest value and
  // give an index far outside the list.
  std::size_t pick(std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_); }
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }

  // The first firm's documents carry its id or none at all.
  std::optional<std::string> someFirm() {
    // A third of the documents have no firm, a third carry the first firm's id and a third belong
    // to the wholesale firm. The first two kinds both count for the first firm.
    const int roll = int(pick(3));
    if (roll == 0) return std::nullopt;
    if (roll == 1) return firstFirmId();
    return wholesaleFirmId;
  }

  // Only goods that are plain (not batches or serials) go on generated bills.
  const ItemSpec& plainItem() {
    static const std::vector<std::string> plain{"Rice", "Oil", "Pens", "Soap", "Repair"};
    return itemNamed(plain[pick(plain.size())]);
  }

  // Makes random content without storing anything. It serves new documents and edits alike; the
  // version is part of the line ids, so an edited bill gets lines with new ids.
  records::InvoiceRecord content(const std::string& id, const std::string& type, const std::string& day, int version) {
    records::InvoiceRecord record;
    record.type = type;
    record.invoiceDate = day;
    record.firmId = someFirm();
    const bool buying = type == "purchase";
    // Purchases have a supplier. A quarter of the sales go to a walk-in without a party, and those
    // get no due date and later no payment.
    if (buying) record.partyId = suppliers[pick(suppliers.size())];
    else if (chance(75)) record.partyId = customers[pick(customers.size())];
    else record.cashCustomerName = "Walk-in";
    if (!buying && record.partyId && chance(60)) record.dueDate = plusDays(day, 15);
    const int count = 1 + int(pick(3));
    for (int n = 0; n < count; ++n) {
      const ItemSpec& spec = buying ? itemNamed(chance(50) ? "Rice" : "Oil") : plainItem();
      // Whole units, with an extra half in one case out of five: 3 units become 3500. A sale has 1
      // to 4 units a line and a purchase 1 to 20.
      const std::int64_t qty = 1000 * between(1, buying ? 20 : 4) + (chance(20) ? 500 : 0);
      // Buying costs seven tenths of the selling price plus up to 300 paise. Rice at 6000 is
      // bought for 4200 to 4500.
      const std::int64_t price = buying ? spec.pricePaise * 7 / 10 + between(0, 300) : spec.pricePaise;
      record.lines.push_back(
          line(core::DeterministicId::uuid5(id + ":v" + std::to_string(version) + ":" + std::to_string(n)), spec, qty,
               price));
    }
    return record;
  }

  // A credit or debit note giving back part of the first line of a final document.
  void note(const std::string& sourceId, const std::string& day) {
    // Inserting doubles as the test: a source that was already given back from is left alone. The
    // mark also keeps change() from cancelling or deleting the source later.
    if (!notedSources.insert(sourceId).second) return;
    const DocState& source = docs.at(sourceId);
    records::InvoiceRecord record;
    record.type = source.record.type == "sale" ? "credit_note" : "debit_note";
    record.invoiceDate = day;
    record.firmId = source.record.firmId;
    record.partyId = source.record.partyId;
    record.cashCustomerName = source.record.cashCustomerName;
    record.sourceDocumentId = sourceId;
    // Relies on the source having a line, which content() guarantees by making at least one.
    const records::InvoiceLineRecord& first = source.record.lines.front();
    for (const ItemSpec& spec : items) {
      if (first.itemId != spec.id) continue;
      // Half of the line, but at least 500. Generated lines start at 1000, so the note does not
      // give back more than was on the line: 3500 gives 1750.
      records::InvoiceLineRecord back =
          line(uid("note-line:" + sourceId + day), spec, std::max<std::int64_t>(500, first.qtyMilli / 2),
               first.unitPricePaise);
      back.sourceLineId = first.id;
      record.lines.push_back(back);
    }
    finalize(record, uid("note:" + sourceId + ":" + day));
  }

  // Lists ids in the order the documents were made. That order is what a random index points into,
  // so it is part of what makes a run repeatable.
  std::vector<std::string> finalOf(const std::string& type) const {
    std::vector<std::string> ids;
    for (std::size_t at = 0; at < docOrder.size(); ++at) {
      const DocState& doc = *orderStates_[at];
      if (doc.record.type == type && doc.status == "final") ids.push_back(docOrder[at]);
    }
    return ids;
  }

  void change(const std::string& id, const std::string& day) {
    // Expects a final document. Of 100 rolls, 40 edit, 30 cancel and 30 delete, and half of the
    // deleted ones are restored the same day.
    DocState& doc = docs.at(id);
    const int roll = int(pick(100));
    const std::string at = day + "T12:00:00Z";
    if (roll < 40) {
      records::InvoiceRecord next = content(id, doc.record.type, doc.record.invoiceDate, int(doc.version) + 1);
      next.firmId = doc.record.firmId;  // an edit never moves a bill to another firm
      // Names the version that the edit replaces. It belongs to the operation only and is cleared
      // again in the account below.
      next.baseVersion = doc.version;
      next.editedAt = at;
      next.madeByName = "Owner";
      total(next);
      apply("invoice", id, "edit", next.toJson());
      // Only when version 1 is being replaced is its total kept. It must be read before doc.record
      // is overwritten further down.
      if (doc.version == 1) doc.firstTotalPaise = doc.record.totalPaise;
      // The old lines leave the expected stock and the new ones enter it. Both calls need the old
      // record to be still in place, so they come before the assignment.
      countStock(doc.record, -1);
      countStock(next, 1);
      // Number, series and time of finalizing stay those of the first version. They are filled in
      // after the operation was made, so the account holds them while the edit's payload was built
      // without them.
      next.seriesId = doc.record.seriesId;
      next.number = doc.record.number;
      next.finalizedAt = doc.record.finalizedAt;
      doc.record = next;
      doc.record.baseVersion.reset();
      ++doc.version;
      doc.edited = true;
    } else if (notedSources.contains(id)) {
      return;
    } else if (roll < 70) {
      apply("invoice", id, "cancel", {{"cancelled_at", at}, {"cancel_reason", "typo"}});
      doc.status = "cancelled";
      countStock(doc.record, -1);
    } else {
      apply("invoice", id, "delete", {{"base_version", doc.version}, {"deleted_at", at}, {"made_by_name", "Owner"}});
      ++doc.version;
      doc.status = "deleted";
      countStock(doc.record, -1);
      if (chance(50)) {
        // The base is the version that the delete produced. A bill at version 1 is deleted with
        // base 1, restored with base 2 and ends at 3.
        apply("invoice", id, "restore",
              {{"base_version", doc.version}, {"restored_at", at}, {"made_by_name", "Owner"}});
        ++doc.version;
        doc.status = "final";
        countStock(doc.record, 1);
      }
    }
  }

  void payment(const std::string& billId, const std::string& day) {
    const DocState& doc = docs.at(billId);
    // A walk-in bill has no party to pay, so it is skipped before a draw is made.
    if (!doc.record.partyId) return;
    records::PaymentRecord record;
    record.firmId = doc.record.firmId;
    record.partyId = doc.record.partyId;
    record.direction = doc.record.type == "purchase" ? "out" : "in";
    // Half cash, a quarter UPI and a quarter bank. Half of the bank payments also name the
    // account.
    record.mode = chance(50) ? "cash" : (chance(50) ? "upi" : "bank");
    if (record.mode == "bank" && chance(50)) record.accountId = bankAccountId;
    // Between three tenths and the whole of the bill, rounded down, and at least 100 paise. A bill
    // of 1592 paid at three tenths gives 477.
    record.amountPaise = std::max<std::int64_t>(100, doc.record.totalPaise * between(3, 10) / 10);
    record.paidOn = day;
    record.withBill = false;
    // Built from the number of the next operation. apply() moves that number on, so two payments
    // on the same bill and day still get different ids.
    const std::string id = uid("payment:" + std::to_string(serial_));
    record.allocations.push_back(records::PaymentAllocationRecord{
        .id = id + ":a", .invoiceId = billId, .amountPaise = record.amountPaise});
    apply("payment", id, "create", record.toJson());
    // Payments are not kept in the generator's account. Tests that need them read the ledger or
    // the bills instead.
    if (chance(15)) apply("payment", id, "cancel", {{"cancelled_at", day + "T13:00:00Z"}});
  }

  // `salesPerDay` 0: two to four a day.
  void generate(std::uint64_t seed, int days, int salesPerDay = 0) {
    // Seeding comes first, so the same seed and arguments repeat the same choices.
    random_.seed(seed);
    catalogue();
    int serial = 0;
    for (int d = 0; d < days; ++d) {
      const std::string day = plusDays("2026-04-01", d);
      // One transaction per day, so a day's documents, changes and payments are stored together.
      sql::inTransaction(db(), [&] {
        if (d % 3 == 0) {
          const std::string id = uid("doc:" + std::to_string(serial++));
          finalize(content(id, "purchase", day, 1), id);
        }
        // A fixed number skips this draw, so the same seed then leads to a different business and
        // not just to more bills.
        const int sales = salesPerDay > 0 ? salesPerDay : 2 + int(pick(3));
        for (int s = 0; s < sales; ++s) {
          const std::string id = uid("doc:" + std::to_string(serial++));
          finalize(content(id, "sale", day, 1), id);
        }
        // Taken after the day's sales are made, and those are still final, so the list is not
        // empty and pick() needs no check. The purchases below are checked first.
        const std::vector<std::string> finalSales = finalOf("sale");
        if (chance(30)) note(finalSales[pick(finalSales.size())], day);
        const std::vector<std::string> finalPurchases = finalOf("purchase");
        if (!finalPurchases.empty() && chance(10)) note(finalPurchases[pick(finalPurchases.size())], day);
        if (chance(40)) change(finalSales[pick(finalSales.size())], day);
        for (int p = 0; p < 2; ++p) payment(finalSales[pick(finalSales.size())], day);
        if (!finalPurchases.empty() && chance(30)) payment(finalPurchases[pick(finalPurchases.size())], day);
        if (chance(40)) {
          // The fields are set in the order they are written, so the four draws have a fixed order
          // too. One expense a day at the most, since its id is made from the day.
          records::ExpenseRecord expense{.firmId = someFirm(),
                                         .category = chance(50) ? "Rent" : "Tea",
                                         .amountPaise = between(1000, 90000),
                                         .mode = chance(70) ? "cash" : "upi",
                                         .paidOn = day};
          apply("expense", uid("expense:" + day), "create", expense.toJson());
          if (chance(20)) apply("expense", uid("expense:" + day), "cancel", {{"cancelled_at", day + "T14:00:00Z"}});
        }
        // On days 5, 15, 25 and so on, counted from 0. In 75 days that makes 7 transfers of 50000
        // paise, which leave cash and bank together unchanged.
        if (d % 10 == 5) {
          records::MoneyMovementRecord move{.kind = "transfer", .fromKind = std::string("cash"), .toKind = "bank",
                                            .amountPaise = 50000, .movedOn = day, .note = std::string("To bank")};
          apply("money_movement", uid("move:" + day), "create", move.toJson());
        }
        if (d % 7 == 3) {
          const ItemSpec& rice = itemNamed("Rice");
          records::TransferRecord transfer{.number = "TRF-A-" + std::to_string(d), .transferDate = day,
                                           .toGodownId = godownId};
          transfer.lines.push_back(records::TransferLineRecord{.id = uid("tl:" + day), .itemId = rice.id,
                                                               .qtyMilli = 2000});
          apply("stock_transfer", uid("transfer:" + day), "create", transfer.toJson());
          // Transfers are not invoices, so countStock does not see them and both places are
          // adjusted here. 2000 leave the main place and arrive in the godown, which keeps the
          // item's overall quantity as it was.
          stockMilli[{rice.id, ""}] -= 2000;
          stockMilli[{rice.id, godownId}] += 2000;
        }
      });
    }
  }

private:
  // The engine gives the same numbers everywhere, but the standard leaves open how the
  // distributions turn them into a range. The same seed may therefore make another business with
  // another standard library, so tests should not write its figures down.
  std::mt19937_64 random_;
  // The states of `docOrder`, beside it: a year of bills is walked daily, and
  // a look-up by id of each made the generation quadratic in strings.
  std::vector<const DocState*> orderStates_;
  // Counts operations, not documents. Stamps, operation ids and payment ids are made from it, so
  // it must not be set back within one object.
  std::int64_t serial_ = 0;
  // The last number given per prefix. Both firms share a series, so numbers run on across them.
  std::map<std::string, std::int64_t> numbers_;
};

}  // namespace tamvio::data::repositories::testing
