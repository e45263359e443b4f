#pragma once
// The billing fixture plus a replica: an empty second store over the same
// seeded rows, to which every queued record is applied in order. Equal dumps
// afterwards mean the operation records alone carry the change, as another
// device would receive it.
#include <functional>
#include <string>

#include "../local/store/store_fixture.h"
#include "billing_repository_fixture.h"
#include "data/local/sql/table.h"

namespace tamvio::data::repositories::testing {

class MastersFixture : public BillingFixture {
public:  // test-only fixture
  local::AppDatabase replica{":memory:"};

  void SetUp() override { BillingFixture::SetUp(); }

  // Copies every seeded row into the replica; call once the test's own rows are in.
  void seedReplica() {
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      sql::Statement select(db(), "SELECT * FROM \"" + std::string(table.name) + "\"");
      while (select.step()) {
        std::string sql = "INSERT INTO \"" + std::string(table.name) + "\" VALUES (";
        std::vector<sql::SqlValue> values;
        for (int column = 0; column < select.columnCount(); ++column) {
          sql += column ? ", ?" : "?";
          values.push_back(select.value(column));
        }
        sql::Statement insert(replica.connection(), sql + ")");
        insert.bindAll(values);
        insert.run();
      }
    }
    seeded = true;
  }

  // Applies the outbox to the replica (seeded now unless seeded before) and
  // compares the synced tables.
  void expectReplayMatches() {
    if (!seeded) ADD_FAILURE() << "seedReplica() was not called before the changes";
    local::LocalStore store(replica, [] { return fixedNow(); });
    sql::Statement select(db(), "SELECT op_id, entity, entity_id, op_type, payload, hlc, user_id FROM outbox "
                                "ORDER BY seq");
    while (select.step()) {
      const local::SyncOp record{select.text(0), select.text(1), select.text(2), select.text(3),
                                 Json::parse(select.text(4)), select.text(5),
                                 select.isNull(6) ? std::nullopt : std::optional<std::string>(select.text(6))};
      sql::inTransaction(replica.connection(), [&] { store.apply(record); });
    }
    EXPECT_EQ(local::testing::canonicalDump(replica), local::testing::canonicalDump(database));
  }

  // A final bill of a party with its total, no tax kept back.
  void storePartyBill(const std::string& id, const std::string& type, const std::string& partyId,
                      std::int64_t totalPaise, const std::string& date, std::int64_t number,
                      const std::optional<std::string>& firm = std::nullopt, const std::string& status = "final") {
    run("INSERT INTO invoices (id, type, series_id, number, status, invoice_date, party_id, firm_id, subtotal_paise, "
        "cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
        "VALUES (?, ?, 'series-1', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 1772323200)",
        {id, type, number, status, date, partyId, firm ? sql::SqlValue(*firm) : sql::SqlValue(), totalPaise,
         totalPaise});
  }

  // The allocations of the newest payment as "bill:paise" pairs.
  std::string allocationsOfLastPayment() {
    std::string text;
    const Json payload = lastPayload("payment");
    for (const Json& allocation : payload["allocations"]) {
      if (!text.empty()) text += " ";
      text += allocation["invoice_id"].get<std::string>() + ":" + std::to_string(allocation["amount_paise"].get<std::int64_t>());
    }
    return text;
  }

  // Runs the call and expects its refusal, with nothing written anywhere.
  void expectRefused(const std::string& label, const std::string& refusal, const std::function<void()>& call) {
    SCOPED_TRACE(label);
    const auto before = rowCounts();
    EXPECT_EQ(refusalOf(call), refusal);
    EXPECT_EQ(rowCounts(), before);
  }

  bool seeded = false;
};

inline domain::rights::UserGrid gridOnlyFirms(std::vector<std::string> firms) {
  domain::rights::UserGrid grid;
  grid.firmIds = std::move(firms);
  return grid;
}

}  // namespace tamvio::data::repositories::testing
