/*
 * Checks how records for the master tables (firms, taxes, staff, prices, filings and others) merge
 * into the local database. Most tests run a list of cases: records are applied, then the row is
 * compared as text, often with the clocks kept per key in field_hlcs. Where a key has a clock, the
 * newer stamp decides and not the order of arrival; a few tables work without clocks and have
 * tests of their own. The cases of one test share a database, so they keep apart by table or id,
 * or empty the table afterwards. The last tests cover records that must be refused whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>

#include "core/deterministic_id.h"
#include "core/domain_error.h"
#include "data/local/tables/business_table.h"
#include "store_fixture.h"
#include "master_row_text.h"

namespace tamvio::data::local::testing {
namespace {

Json json(const char* text) { return Json::parse(text); }

// The three stamps rise in time, and their text sorts the same way, which the comparison by
// std::max in the update test relies on.
const std::string t1 = stamp(1000);
const std::string t2 = stamp(2000, 0, "b");
const std::string t3 = stamp(3000);

class MasterRecords : public StoreTest {
protected:
  std::string row(const std::string& table, const std::string& id, const std::vector<std::string>& columns) {
    return rowText(db(), table, id, columns);
  }
  std::string clockOf(const std::string& table, const std::string& id, const std::string& key) {
    const Json map = Json::parse(scalar("SELECT field_hlcs FROM \"" + table + "\" WHERE id = '" + id + "'"));
    return map.contains(key) ? map[key].get<std::string>() : "<none>";
  }
  // Puts the row in directly instead of through a record, so the update tests for the business
  // find a row that no create record made.
  void seedBusiness() {
    BusinessCompanion business;
    business.id = std::string("B1");
    business.name = std::string("Old Name");
    sql::insert(db(), business);
  }
};

// The whole books after applying the records in this order to a new database.
std::string booksAfter(const std::vector<SyncOp>& records) {
  // Each call gets its own in-memory database, so no order can see rows left by another.
  AppDatabase database(":memory:");
  // The clock stands still, so a delete writes the same moment in each order and the dumps can be
  // compared as a whole.
  LocalStore store(database, [] { return fixedNow(); });
  // Each record gets its own transaction, as if it had arrived alone.
  for (const SyncOp& record : records) sql::inTransaction(database.connection(), [&] { store.apply(record); });
  return canonicalDump(database);
}

// The label doubles as the row's id, which keeps cases of the same table apart.
struct CreateCase {
  std::string label;
  std::string entity;
  std::string table;
  Json payload;
  std::vector<std::string> columns;
  std::string expected;
  std::optional<std::string> clocked;  // keys of the clock map; none for a table without clocks
};

// Tells three things apart: the column's value, its default when the key is absent, and whether
// the key got a clock. An absent key takes the default without a clock, while a key sent as null
// takes the default and is clocked. So "is_active":null on a tax component gives is_active=1 with
// "is_active" among the clocks, but the tax group, which lacks the key, gets is_active=1 and no
// clock for it.
TEST_F(MasterRecords, CreateWritesTheListedColumnsWithTheirDefaults) {
  // Off days are stored sorted, so [7,1] becomes "1,7"; an empty list or a value that is no list
  // becomes NULL, though the key is still clocked. Clocks follow the payload's keys and not the
  // columns: "bogus" gets one. Price and reminder rows clock only their values, not the ids that
  // say what they belong to. A filing's create also clocks deleted_at, so that it can be weighed
  // against an unmarking.
  const std::vector<CreateCase> cases = {
      {"tax group", "tax_rate", "tax_rates", json(R"({"label":"GST 18%","rate_bp":1800,"parts":["C9","S9"]})"),
       {"label", "rate_bp", "is_active", "parts", "supply_kind"},
       R"(label=GST 18% | rate_bp=1800 | is_active=1 | parts=["C9","S9"] | supply_kind=NULL)",
       "label,rate_bp,parts"},
      {"tax component whose null switch takes the default", "tax_component", "tax_components",
       json(R"({"label":"CGST 9%","kind":"cgst","rate_milli_pct":9000,"is_active":null})"),
       {"label", "kind", "rate_milli_pct", "is_active"}, "label=CGST 9% | kind=cgst | rate_milli_pct=9000 | is_active=1",
       "label,kind,rate_milli_pct,is_active"},
      {"tds rate", "tds_tcs_rate", "tds_tcs_rates",
       json(R"({"kind":"tds","name":"194C","rate_milli_pct":1000,"is_active":false})"),
       {"kind", "name", "rate_milli_pct", "is_active"}, "kind=tds | name=194C | rate_milli_pct=1000 | is_active=0",
       "kind,name,rate_milli_pct,is_active"},
      {"godown of a firm", "godown", "godowns", json(R"({"name":"Van 1","kind":"van","firm_id":"F2","phone":"98450"})"),
       {"name", "kind", "is_active", "firm_id", "phone", "email"},
       "name=Van 1 | kind=van | is_active=1 | firm_id=F2 | phone=98450 | email=NULL", "name,kind,firm_id,phone"},
      {"godown with defaults", "godown", "godowns", json(R"({"name":"Back room"})"), {"kind", "is_active", "firm_id"},
       "kind=godown | is_active=1 | firm_id=NULL", "name"},
      {"firm with printed details", "firm", "firms",
       json(R"({"name":"Sunrise","code":"SUN","more_details":[{"name":"FSSAI","value":"101"}]})"),
       {"name", "code", "gstin", "more_details", "is_active"},
       R"(name=Sunrise | code=SUN | gstin=NULL | more_details=[{"name":"FSSAI","value":"101"}] | is_active=1)",
       "name,code,more_details"},
      {"firm without printed details", "firm", "firms", json(R"({"name":"Moon"})"), {"more_details"},
       "more_details=NULL", "name"},
      {"keys outside the firm's list reach no column", "firm", "firms",
       json(R"({"name":"Star","id":"other","hlc":"9","field_hlcs":"{}","deleted_at":5,"bogus":1})"),
       {"id", "name", "hlc"}, "id=keys outside the firm's list reach no column | name=Star | hlc=" + t1,
       // "deleted_at" gets no clock: only delete and restore records set it
       "name,id,hlc,field_hlcs,bogus"},
      {"price list", "price_list", "price_lists", json(R"({"name":"Wholesale"})"), {"name", "deleted_at"},
       "name=Wholesale | deleted_at=NULL", "name"},
      {"staff with off days out of order", "staff", "staff", json(R"({"name":"Ravi","weekly_offs":[7,1],"rate_paise":1500000})"),
       {"name", "pay_type", "rate_paise", "weekly_off", "weekly_offs"},
       "name=Ravi | pay_type=monthly | rate_paise=1500000 | weekly_off=NULL | weekly_offs=1,7",
       "name,weekly_offs,rate_paise"},
      {"staff whose off days are no list", "staff", "staff", json(R"({"name":"Asha","weekly_offs":"sunday","weekly_off":7})"),
       {"pay_type", "rate_paise", "weekly_off", "weekly_offs"},
       "pay_type=monthly | rate_paise=0 | weekly_off=7 | weekly_offs=NULL", "name,weekly_offs,weekly_off"},
      {"staff with an empty off-day list", "staff", "staff", json(R"({"name":"Gita","weekly_offs":[]})"),
       {"weekly_offs"}, "weekly_offs=NULL", "name,weekly_offs"},
      {"repeat bill without lines", "repeat_bill", "repeat_bills",
       json(R"({"party_id":"P1","frequency":"weekly","weekday":1,"start_on":"2026-04-01","maker_device_id":"D1"})"),
       {"lines", "frequency", "weekday", "month_day", "active", "maker_device_id"},
       "lines=null | frequency=weekly | weekday=1 | month_day=NULL | active=1 | maker_device_id=D1",
       "party_id,frequency,weekday,start_on,maker_device_id"},
      {"repeat bill with lines", "repeat_bill", "repeat_bills",
       json(R"({"party_id":"P1","lines":[{"item_id":"I1","qty_milli":1000}],"frequency":"monthly","month_day":0,
                "start_on":"2026-04-01","active":false,"maker_device_id":"D1"})"),
       {"lines", "month_day", "active"}, R"(lines=[{"item_id":"I1","qty_milli":1000}] | month_day=0 | active=0)",
       "party_id,lines,frequency,month_day,start_on,active,maker_device_id"},
      {"numbering series", "invoice_series", "invoice_series", json(R"({"prefix":"INV-A"})"),
       {"prefix", "owner_device_id"}, "prefix=INV-A | owner_device_id=", std::nullopt},
      {"gst filing", "gst_filing", "gst_filings",
       json(R"({"period":"2026-03","return_type":"gstr1","filed_on":"2026-04-11"})"),
       {"period", "return_type", "filed_on", "arn", "deleted_at"},
       "period=2026-03 | return_type=gstr1 | filed_on=2026-04-11 | arn=NULL | deleted_at=NULL",
       "period,return_type,filed_on,deleted_at"},
      {"list price clocks its value keys only", "price_list_price", "price_list_prices",
       json(R"({"price_list_id":"L1","item_id":"I1","price_paise":9900})"),
       {"price_list_id", "item_id", "price_paise", "includes_tax"},
       "price_list_id=L1 | item_id=I1 | price_paise=9900 | includes_tax=1", "price_paise"},
      {"party price", "party_price", "party_prices", json(R"({"party_id":"P1","item_id":"I1","includes_tax":false})"),
       {"party_id", "item_id", "price_paise", "includes_tax"},
       "party_id=P1 | item_id=I1 | price_paise=NULL | includes_tax=0", "includes_tax"},
      {"service reminder", "service_reminder", "service_reminders",
       json(R"({"invoice_line_id":"L1","snoozed_until":"2026-05-01"})"),
       {"invoice_line_id", "done_on", "snoozed_until"}, "invoice_line_id=L1 | done_on=NULL | snoozed_until=2026-05-01",
       "snoozed_until"},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Applying the record a second time must leave the row as the first time did.
    applyTwice(op(c.entity, c.label, "create", c.payload, t1));
    EXPECT_EQ(row(c.table, c.label, c.columns), c.expected);
    // The series table has no clocks, so its case ends with the columns.
    if (c.clocked) {
      // The expected keys stand in the payload's order, with a filing's added deleted_at at the
      // end.
      EXPECT_EQ(clockKeys(db(), c.table, c.label), *c.clocked);
      EXPECT_EQ(row(c.table, c.label, {"hlc"}), "hlc=" + t1);
    }
  }
}

// Describes one update on top of an optional create at t1. Apart from the business, which uses the
// seeded row, the label is the row's id here too.
struct UpdateCase {
  std::string label;
  std::string entity;
  std::string table;
  std::optional<Json> create;  // none: the row is there already (the business) or missing
  Json update;
  std::string updateStamp;
  std::vector<std::string> columns;
  std::string expected;
  std::string clockedKey;  // a key whose clock must now be the update's stamp
};

// Shows which keys an update may change and what happens to the others. A key that is fixed once
// the row exists keeps its column, yet its clock still moves: the component stays at 9000 although
// the update sends 18000, while the clock of rate_milli_pct becomes t2. A clock at the update's
// stamp is therefore no proof that the column changed.
TEST_F(MasterRecords, UpdateMergesOnlyTheMappedKeysThatAreNewer) {
  seedBusiness();
  // These two payloads are kept apart from the list because they start the rows of the tax
  // component case and of both staff cases.
  const Json component = json(R"({"label":"CGST 9%","kind":"cgst","rate_milli_pct":9000})");
  const Json staff = json(R"({"name":"Ravi","weekly_offs":[7,1]})");
  // An update must be strictly newer: one at t1 against a create at t1 leaves the name "Sunrise".
  // A key sent as null clears its column, as firm_id does for the godown, while an absent key
  // leaves it alone, so the name "Van" stays. Off days lose their repeats, so [5,3,5] becomes
  // "3,5". An update of a missing godown makes no row.
  const std::vector<UpdateCase> cases = {
      {"business profile and settings", "business", "business", std::nullopt,
       json(R"({"name":"New Name","gst_mode":"regular","multi_firm":true,"print_settings":{"paper":"a5"},
                "payment_terms_days":null,"books_closed_until":"2026-03-31"})"),
       t2, {"name", "gst_mode", "multi_firm", "print_settings", "payment_terms_days", "books_closed_until"},
       R"(name=New Name | gst_mode=regular | multi_firm=1 | print_settings={"paper":"a5"} | payment_terms_days=NULL | books_closed_until=2026-03-31)",
       "print_settings"},
      {"tax component keeps its kind and rate", "tax_component", "tax_components", component,
       json(R"({"label":"CGST 9 %","kind":"igst","rate_milli_pct":18000,"is_active":false})"), t2,
       {"label", "kind", "rate_milli_pct", "is_active"}, "label=CGST 9 % | kind=cgst | rate_milli_pct=9000 | is_active=0",
       "rate_milli_pct"},
      {"tds rate keeps its kind", "tds_tcs_rate", "tds_tcs_rates",
       json(R"({"kind":"tds","name":"194C","rate_milli_pct":1000})"),
       json(R"({"kind":"tcs","name":"194Q","rate_milli_pct":100})"), t2, {"kind", "name", "rate_milli_pct"},
       "kind=tds | name=194Q | rate_milli_pct=100", "kind"},
      {"godown leaves its firm", "godown", "godowns", json(R"({"name":"Van","firm_id":"F1"})"),
       json(R"({"firm_id":null,"kind":"van"})"), t2, {"name", "kind", "firm_id"}, "name=Van | kind=van | firm_id=NULL",
       "firm_id"},
      {"firm details cleared", "firm", "firms", json(R"({"name":"Sunrise","more_details":[1]})"),
       json(R"({"more_details":null,"code":"SN","is_active":false})"), t2, {"name", "code", "more_details", "is_active"},
       "name=Sunrise | code=SN | more_details=NULL | is_active=0", "code"},
      {"an update at the create's own stamp loses", "firm", "firms", json(R"({"name":"Sunrise"})"),
       json(R"({"name":"Other"})"), t1, {"name"}, "name=Sunrise", "<none>"},
      {"staff off days cleared by an empty list", "staff", "staff", staff, json(R"({"weekly_offs":[]})"), t2,
       {"weekly_offs"}, "weekly_offs=NULL", "weekly_offs"},
      {"staff off days from a list with repeats", "staff", "staff", staff, json(R"({"weekly_offs":[5,3,5]})"), t2,
       {"weekly_offs"}, "weekly_offs=3,5", "weekly_offs"},
      {"repeat bill lines and switch", "repeat_bill", "repeat_bills",
       json(R"({"party_id":"P1","frequency":"weekly","weekday":1,"start_on":"2026-04-01","maker_device_id":"D1"})"),
       json(R"({"lines":[{"item_id":"I2"}],"notes":"milk","active":false,"weekday":null})"), t2,
       {"lines", "notes", "active", "weekday"}, R"(lines=[{"item_id":"I2"}] | notes=milk | active=0 | weekday=NULL)",
       "lines"},
      {"gst filing keeps its period", "gst_filing", "gst_filings",
       json(R"({"period":"2026-03","return_type":"gstr1","filed_on":"2026-04-11"})"),
       json(R"({"period":"2026-04","filed_on":"2026-04-12","arn":"AA1"})"), t2, {"period", "filed_on", "arn"},
       "period=2026-03 | filed_on=2026-04-12 | arn=AA1", "period"},
      {"price list renamed", "price_list", "price_lists", json(R"({"name":"Wholesale"})"), json(R"({"name":"Retail"})"),
       t2, {"name"}, "name=Retail", "name"},
      {"list price keeps its list and item", "price_list_price", "price_list_prices",
       json(R"({"price_list_id":"L1","item_id":"I1","price_paise":9900})"),
       json(R"({"price_paise":null,"includes_tax":false,"item_id":"I9"})"), t2,
       {"item_id", "price_paise", "includes_tax"}, "item_id=I1 | price_paise=NULL | includes_tax=0", "price_paise"},
      {"an update of a row never made writes nothing", "godown", "godowns", std::nullopt, json(R"({"name":"Ghost"})"),
       t2, {"name"}, "<none>", ""},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string id = c.entity == "business" ? "B1" : c.label;
    // The create carries t1, so an update at t2 is newer and one at t1 is a tie.
    if (c.create) apply(op(c.entity, id, "create", *c.create, t1));
    applyTwice(op(c.entity, id, "update", c.update, c.updateStamp));
    EXPECT_EQ(row(c.table, id, c.columns), c.expected);
    // The row that was never made has no clock map to read.
    if (c.clockedKey.empty()) continue;
    if (c.clockedKey == "<none>") {
      // The tie must leave the row's stamp at t1.
      EXPECT_EQ(row(c.table, id, {"hlc"}), "hlc=" + t1);
    } else {
      EXPECT_EQ(clockOf(c.table, id, c.clockedKey), c.updateStamp);
      // The row's own stamp must be the highest one applied. With a create that is the later of t1
      // and the update's stamp; without one the empty text sorts before the update's stamp, which
      // is then expected.
      EXPECT_EQ(row(c.table, id, {"hlc"}), "hlc=" + std::max(c.updateStamp, c.create ? t1 : std::string()));
    }
  }
}

// Lists records for one row together with the single end state that the allowed orders must reach.
struct OrderCase {
  std::string label;
  std::string table;
  std::string id;
  std::vector<SyncOp> records;  // applied in every order that starts with a create
  std::vector<std::string> columns;
  std::string expected;
};

// Rows with derived ids are created on several devices; each device sees the
// creates, updates and deletes in its own order, and all must end alike. A
// later create merges by clock: a key it lacks is left as it is.
TEST_F(MasterRecords, EveryArrivalOrderEndsInTheSameBooks) {
  const std::string firstFirm = core::DeterministicId::firstFirm("B1");
  const std::string cgst = core::DeterministicId::taxComponent("B1", "cgst", "9000");
  const std::string filing = core::DeterministicId::gstFiling("2026-03", "gstr1");
  // The records of a case stand in stamp order, and each key ends with the newest record that
  // carries it. For the first firm, gstin comes from t1 because nothing later sends it, the name
  // "Sunrise" from t2 and the phone 333 from t3. The filing ends live, since its create at t3 is
  // newer than the delete at t2, whichever of them arrives first.
  const std::vector<OrderCase> cases = {
      {"the first firm made on two devices", "firms", firstFirm,
       {op("firm", firstFirm, "create",
           json(R"({"name":"Sunrise Traders","gstin":"29ABCDE1234F1Z5","phone":"111","more_details":[1]})"), t1),
        op("firm", firstFirm, "create", json(R"({"name":"Sunrise","phone":"222"})"), t2),
        op("firm", firstFirm, "update", json(R"({"phone":"333"})"), t3)},
       {"name", "gstin", "phone", "more_details", "hlc"},
       "name=Sunrise | gstin=29ABCDE1234F1Z5 | phone=333 | more_details=[1] | hlc=" + t3},
      {"a built-in tax component", "tax_components", cgst,
       {op("tax_component", cgst, "create", json(R"({"label":"CGST 9%","kind":"cgst","rate_milli_pct":9000})"), t1),
        op("tax_component", cgst, "create",
           json(R"({"label":"CGST @9%","kind":"cgst","rate_milli_pct":9000,"is_active":true})"), t2),
        op("tax_component", cgst, "update", json(R"({"is_active":false})"), t3)},
       {"label", "is_active"}, "label=CGST @9% | is_active=0"},
      {"a staff member", "staff", "S1",
       {op("staff", "S1", "create", json(R"({"name":"Ravi","weekly_offs":[7]})"), t1),
        op("staff", "S1", "create", json(R"({"name":"Ravi Kumar","rate_paise":900000})"), t2),
        op("staff", "S1", "update", json(R"({"weekly_offs":[6,7]})"), t3)},
       {"name", "rate_paise", "weekly_offs"}, "name=Ravi Kumar | rate_paise=900000 | weekly_offs=6,7"},
      {"a party", "parties", "P1",
       {op("party", "P1", "create", json(R"({"name":"Asha Stores","phone":"1","gstin":"G1"})"), t1),
        op("party", "P1", "create", json(R"({"name":"Asha","phone":"2"})"), t2),
        op("party", "P1", "update", json(R"({"phone":"3"})"), t3)},
       {"name", "gstin", "phone"}, "name=Asha | gstin=G1 | phone=3"},
      {"an item with custom fields", "items", "I1",
       {op("item", "I1", "create", json(R"({"name":"Soap","custom_1":"Red","sale_price_paise":1000})"), t1),
        op("item", "I1", "create", json(R"({"name":"Soap 100g","custom_1":"Blue"})"), t2),
        op("item", "I1", "update", json(R"({"sale_price_paise":1200})"), t3)},
       {"name", "custom1", "sale_price_paise"}, "name=Soap 100g | custom1=Blue | sale_price_paise=1200"},
      {"a filing unmarked between two filings", "gst_filings", filing,
       {op("gst_filing", filing, "create",
           json(R"({"period":"2026-03","return_type":"gstr1","filed_on":"2026-04-11"})"), t1),
        op("gst_filing", filing, "delete", Json::object(), t2),
        op("gst_filing", filing, "create",
           json(R"({"period":"2026-03","return_type":"gstr1","filed_on":"2026-04-20","arn":"AA9"})"), t3)},
       {"filed_on", "arn", "deleted_at"}, "filed_on=2026-04-20 | arn=AA9 | deleted_at=NULL"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::size_t> order(c.records.size());
    // The indexes must start sorted, because next_permutation stops after the last order in
    // sequence; from 0, 1, 2 it visits all six.
    std::iota(order.begin(), order.end(), 0);
    // Holds the dump of the first order, which the later orders are measured against.
    std::optional<std::string> first;
    do {
      // In a do-while loop, continue jumps to the condition, so the next order is still produced.
      // An update that arrives before its row exists may write nothing, so such orders could not
      // end alike. With one record of three that is not a create, four of the six orders remain.
      if (c.records[order[0]].opType != "create") continue;
      std::vector<SyncOp> records;
      for (const std::size_t i : order) records.push_back(c.records[i]);
      const std::string books = booksAfter(records);
      if (!first) {
        first = books;
        // booksAfter works on a database of its own, so the records are applied once more to the
        // fixture's database, where row can read them. This happens for the first order only; the
        // others are tied to it through the dump.
        for (const SyncOp& record : records) apply(record);
        EXPECT_EQ(row(c.table, c.id, c.columns), c.expected);
      } else {
        // Comparing whole dumps also catches a difference in a column that the case does not list.
        EXPECT_EQ(books, *first) << "order starting with " << records[0].hlc;
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Unlike in the order test, the sequence is fixed here, because the point is what a late or
// repeated record does to a row that is already there.
struct SequenceCase {
  std::string label;
  std::string table;
  std::string id;
  std::vector<SyncOp> records;  // applied in this order, each twice
  std::vector<std::string> columns;
  std::string expected;
};

// For these tables a second create acts as an update of the values, and for party prices and
// reminders an update may make the row. The columns that say what the row belongs to stay as first
// written.
TEST_F(MasterRecords, RowsAddressedByTheirIdentityMergeOnlyTheirValues) {
  // deleted_at holds whole seconds, so the milliseconds of the fixed clock are divided by 1000.
  const std::string now = std::to_string(core::toMillis(fixedNow()) / 1000);
  // Both payloads name the same return and differ only in the filing date, so the date shows which
  // create won.
  const Json filed = json(R"({"period":"2026-03","return_type":"gstr3b","filed_on":"2026-04-11"})");
  const Json filedLater = json(R"({"period":"2026-03","return_type":"gstr3b","filed_on":"2026-04-25"})");
  // In the first case the price goes 9900 at t1, then 9500 at t3, and the 9700 that arrives last
  // with t2 loses. includes_tax still becomes 0, because no earlier record had sent that key. The
  // party price keeps t1 as its row stamp, since the create at t2 brings no value. A filing's date
  // and its deleted_at are weighed apart: a create at t2 after a delete at t3 moves the date to
  // 2026-04-25 but leaves the filing unmarked.
  const std::vector<SequenceCase> cases = {
      {"a list price created again merges its price by clock", "price_list_prices", "LP",
       {op("price_list_price", "LP", "create", json(R"({"price_list_id":"L1","item_id":"I1","price_paise":9900})"), t1),
        op("price_list_price", "LP", "create", json(R"({"price_list_id":"L2","item_id":"I2","price_paise":9500})"), t3),
        op("price_list_price", "LP", "create",
           json(R"({"price_list_id":"L1","item_id":"I1","price_paise":9700,"includes_tax":false})"), t2)},
       {"price_list_id", "item_id", "price_paise", "includes_tax"},
       "price_list_id=L1 | item_id=I1 | price_paise=9500 | includes_tax=0"},
      {"a party price update for a new pair inserts it", "party_prices", "PP",
       {op("party_price", "PP", "update", json(R"({"party_id":"P1","item_id":"I1","price_paise":500})"), t1),
        op("party_price", "PP", "create", json(R"({"party_id":"P1","item_id":"I1"})"), t2)},
       {"party_id", "price_paise", "includes_tax", "hlc"}, "party_id=P1 | price_paise=500 | includes_tax=1 | hlc=" + t1},
      {"a service reminder first seen as an update", "service_reminders", "SR",
       {op("service_reminder", "SR", "update", json(R"({"invoice_line_id":"L1","done_on":"2026-04-02"})"), t1),
        op("service_reminder", "SR", "update", json(R"({"snoozed_until":"2026-04-09","done_on":null})"), t2)},
       {"invoice_line_id", "done_on", "snoozed_until"}, "invoice_line_id=L1 | done_on=NULL | snoozed_until=2026-04-09"},
      {"a filing marked again after an older unmarking is live", "gst_filings", "GF",
       {op("gst_filing", "GF", "create", filed, t1), op("gst_filing", "GF", "delete", Json::object(), t2),
        op("gst_filing", "GF", "create", filedLater, t3)},
       {"filed_on", "deleted_at"}, "filed_on=2026-04-25 | deleted_at=NULL"},
      {"a filing marked again before a newer unmarking stays unmarked", "gst_filings", "GF",
       {op("gst_filing", "GF", "create", filed, t1), op("gst_filing", "GF", "delete", Json::object(), t3),
        op("gst_filing", "GF", "create", filedLater, t2)},
       {"filed_on", "deleted_at"}, "filed_on=2026-04-25 | deleted_at=" + now},
      {"an unmarking older than a filing first seen here loses", "gst_filings", "GF",
       {op("gst_filing", "GF", "create", filedLater, t3), op("gst_filing", "GF", "delete", Json::object(), t2)},
       {"filed_on", "deleted_at"}, "filed_on=2026-04-25 | deleted_at=NULL"},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (const SyncOp& record : c.records) applyTwice(record);
    EXPECT_EQ(row(c.table, c.id, c.columns), c.expected);
    // Three cases use the id GF in the same table, and the clocks left by one would decide the
    // next.
    db().exec("DELETE FROM \"" + c.table + "\"");
  }
}

// Each entity has its own table, so the test can use the id "T" for all of them.
struct TombstoneCase {
  std::string entity;
  std::string table;
  Json create;
};

// Delete at t3, an older restore arriving later, a second delete on a device
// with another clock, then a newer restore.
TEST_F(MasterRecords, DeletesAndRestoresFollowTheClockOfDeletedAt) {
  const std::vector<TombstoneCase> cases = {
      {"price_list", "price_lists", json(R"({"name":"Wholesale"})")},
      {"gst_filing", "gst_filings", json(R"({"period":"2026-03","return_type":"gstr1","filed_on":"2026-04-11"})")},
      {"staff", "staff", json(R"({"name":"Ravi"})")},
      {"party", "parties", json(R"({"name":"Asha"})")},
      {"item", "items", json(R"({"name":"Soap"})")},
  };
  // This is the moment of the first delete in seconds, and it must outlast the second delete
  // below.
  const std::string firstMoment = std::to_string(core::toMillis(fixedNow()) / 1000);
  // A second store on the same database whose clock runs an hour ahead, so a moment written by it
  // would be 3600 higher than firstMoment.
  LocalStore laterDevice(database, [] { return fixedNow() + std::chrono::hours(1); });
  for (const TombstoneCase& c : cases) {
    SCOPED_TRACE(c.entity);
    // Joins the value of deleted_at and the clock of that key in one text, so a change to either
    // one shows.
    const auto state = [&] { return row(c.table, "T", {"deleted_at"}) + " @ " + clockOf(c.table, "T", "deleted_at"); };
    apply(op(c.entity, "T", "create", c.create, t1));
    applyTwice(op(c.entity, "T", "delete", Json::object(), t3));
    EXPECT_EQ(state(), "deleted_at=" + firstMoment + " @ " + t3);
    // The restore at t2 is older than the delete at t3, so neither the value nor the clock may
    // move.
    applyTwice(op(c.entity, "T", "restore", Json::object(), t2));
    EXPECT_EQ(state(), "deleted_at=" + firstMoment + " @ " + t3);
    const std::string t4 = stamp(4000);
    // A newer delete of a row already deleted moves the clock to t4 but keeps the first moment.
    // The clock has to move, or a restore stamped between t3 and t4 would win over the newer
    // delete.
    sql::inTransaction(db(), [&] { laterDevice.apply(op(c.entity, "T", "delete", Json::object(), t4)); });
    EXPECT_EQ(state(), "deleted_at=" + firstMoment + " @ " + t4);
    const std::string t5 = stamp(5000);
    // The restore at t5 beats t4 and empties deleted_at. Its clock stays in the map at t5, so an
    // older delete that arrives late can still be recognised as stale.
    applyTwice(op(c.entity, "T", "restore", Json::object(), t5));
    EXPECT_EQ(state(), "deleted_at=NULL @ " + t5);
    EXPECT_EQ(row(c.table, "T", {"hlc"}), "hlc=" + t5);
  }
}

// Repeat bills differ from the tables in the test above: a delete leaves the row's clocks alone,
// and each one applied writes its own moment.
TEST_F(MasterRecords, RepeatBillDeleteCarriesNoClockAndKeepsEachApplyingMoment) {
  apply(op("repeat_bill", "R1", "create",
           json(R"({"party_id":"P1","frequency":"weekly","weekday":1,"start_on":"2026-04-01","maker_device_id":"D1"})"),
           t1));
  // Taken after the create at t1, so it holds the clocks that both deletes must leave unchanged.
  const std::string clocksBefore = row("repeat_bills", "R1", {"hlc", "field_hlcs"});
  applyTwice(op("repeat_bill", "R1", "delete", Json::object(), t2));
  EXPECT_EQ(row("repeat_bills", "R1", {"deleted_at"}),
            "deleted_at=" + std::to_string(core::toMillis(fixedNow()) / 1000));
  LocalStore laterDevice(database, [] { return fixedNow() + std::chrono::hours(1); });
  // The same delete with the same stamp, applied an hour later, overwrites the moment instead of
  // keeping the first.
  sql::inTransaction(db(), [&] { laterDevice.apply(op("repeat_bill", "R1", "delete", Json::object(), t2)); });
  // One hour is 3600 in the seconds of deleted_at.
  EXPECT_EQ(row("repeat_bills", "R1", {"deleted_at"}),
            "deleted_at=" + std::to_string(core::toMillis(fixedNow()) / 1000 + 3600));
  EXPECT_EQ(row("repeat_bills", "R1", {"hlc", "field_hlcs"}), clocksBefore);
}

// A series has no clocks, so the last create to arrive wins even with an older stamp. INV-B at t1
// replaces INV-A at t3, and because it names no owner the owner D1 falls back to an empty text
// instead of being kept.
TEST_F(MasterRecords, NumberingSeriesCreateOverwritesBothColumns) {
  applyTwice(op("invoice_series", "N1", "create", json(R"({"prefix":"INV-A","owner_device_id":"D1"})"), t3));
  applyTwice(op("invoice_series", "N1", "create", json(R"({"prefix":"INV-B"})"), t1));
  EXPECT_EQ(row("invoice_series", "N1", {"prefix", "owner_device_id"}), "prefix=INV-B | owner_device_id=");
}

// The mode must be one of the stored words in their exact spelling, and the date a real calendar
// day written as year-month-day or null. The check holds both for applied records and for own ones
// that are recorded.
TEST_F(MasterRecords, BusinessGstModeAndClosingDateMustBeTheirStoredForms) {
  seedBusiness();
  // Counts up with each use, so the four good updates carry 2000 to 2003 and none loses to the one
  // before it.
  std::int64_t millis = 2000;
  for (const char* good : {R"({"gst_mode":"regular","books_closed_until":"2026-03-31"})",
                           R"({"gst_mode":"composition","books_closed_until":null})"}) {
    SCOPED_TRACE(good);
    apply(op("business", "B1", "update", json(good), stamp(millis++)));
    store.record(op("business", "B1", "update", json(good), stamp(millis++)));
  }
  // The second payload's null must have cleared the date that the first one set.
  EXPECT_EQ(row("business", "B1", {"gst_mode", "books_closed_until"}), "gst_mode=composition | books_closed_until=NULL");

  const std::string before = canonicalDump(database, false);
  // The list mixes wrong shapes with a right shape that names no day, such as 2026-02-30. The last
  // payload pairs a good name with a date that ends in a line break: the name must not change
  // either, since a record is refused whole.
  for (const char* bad : {R"({"gst_mode":"Regular"})", R"({"gst_mode":""})", R"({"gst_mode":"gst"})",
                          R"({"books_closed_until":"zzz"})", R"({"books_closed_until":"31/03/2026"})",
                          R"({"books_closed_until":"2026-3-31"})", R"({"books_closed_until":"2026-02-30"})",
                          R"({"books_closed_until":"2026-03-31T00:00:00Z"})", R"({"books_closed_until":""})",
                          R"({"name":"New","books_closed_until":"2026-03-31\n"})"}) {
    SCOPED_TRACE(bad);
    // The stamp 9000 is newer than the good ones, so these records are not passed over as old
    // before their values matter.
    EXPECT_THROW(apply(op("business", "B1", "update", json(bad), stamp(9000))), core::FormatError);
    EXPECT_THROW(store.record(op("business", "B1", "update", json(bad), stamp(9000))), core::FormatError);
    EXPECT_EQ(canonicalDump(database, false), before);
  }
}

// A value of the wrong type or a missing required key must raise FormatError before anything of
// the record stays behind, in the tables or in the queue.
TEST_F(MasterRecords, AFailedReadWritesNothingAndQueuesNothing) {
  // The update cases need rows to work on: B1, F1 and S1 exist, while the id X is new in each
  // case.
  seedBusiness();
  apply(op("firm", "F1", "create", json(R"({"name":"Sunrise"})"), t1));
  apply(op("staff", "S1", "create", json(R"({"name":"Ravi"})"), t1));
  // Values are not converted: "1800" is no number, 9.5 is not rounded and true is no rate. An
  // update is stricter than a create about off days: a text in place of the list is refused here,
  // while the create case above stores NULL for it. Prices and reminders need their ids when the
  // row is new, even if the record is an update.
  const std::vector<std::pair<std::string, SyncOp>> cases = {
      {"tax group without a label", op("tax_rate", "X", "create", json(R"({"rate_bp":1800})"), t2)},
      {"tax group rate as text", op("tax_rate", "X", "create", json(R"({"label":"18","rate_bp":"1800"})"), t2)},
      {"component rate with a fraction",
       op("tax_component", "X", "create", json(R"({"label":"C","kind":"cgst","rate_milli_pct":9.5})"), t2)},
      {"tds switch as text",
       op("tds_tcs_rate", "X", "create", json(R"({"kind":"tds","name":"N","rate_milli_pct":1,"is_active":"yes"})"), t2)},
      {"godown name null", op("godown", "X", "create", json(R"({"name":null})"), t2)},
      {"firm code as a number", op("firm", "X", "create", json(R"({"name":"A","code":5})"), t2)},
      {"staff off day as text", op("staff", "X", "create", json(R"({"name":"A","weekly_offs":["mon"]})"), t2)},
      {"staff rate as a flag", op("staff", "X", "create", json(R"({"name":"A","rate_paise":true})"), t2)},
      {"repeat bill without its device",
       op("repeat_bill", "X", "create", json(R"({"party_id":"P","frequency":"weekly","start_on":"2026-04-01"})"), t2)},
      {"series without a prefix", op("invoice_series", "X", "create", json(R"({"owner_device_id":"D"})"), t2)},
      {"filing without its date",
       op("gst_filing", "X", "create", json(R"({"period":"2026-03","return_type":"gstr1"})"), t2)},
      {"new list price without its item",
       op("price_list_price", "X", "create", json(R"({"price_list_id":"L1","price_paise":1})"), t2)},
      {"new reminder without its line", op("service_reminder", "X", "update", json(R"({"done_on":"2026-04-02"})"), t2)},
      {"business name null", op("business", "B1", "update", json(R"({"name":null})"), t2)},
      {"firm switch as text", op("firm", "F1", "update", json(R"({"is_active":"no"})"), t2)},
      {"staff off days not a list", op("staff", "S1", "update", json(R"({"weekly_offs":"mon"})"), t2)},
  };
  const std::string before = canonicalDump(database, false);
  for (const auto& [label, record] : cases) {
    SCOPED_TRACE(label);
    // Goes through record and not apply, so the queue entry is at stake as well as the row.
    EXPECT_THROW(store.record(record), core::FormatError);
    // The dump was taken once before the loop, so anything left by one case would show in that
    // case and in those after it.
    EXPECT_EQ(canonicalDump(database, false), before);
  }
}

}  // namespace
}  // namespace tamvio::data::local::testing
