#pragma once
// The catalogue and settings tests' shared fixture: the billing fixture's
// business, a repository for a user of chosen rights, refusals as comparable
// texts, and the replay check: the outbox records a call made, applied to a
// copy of the database taken before the call, must give the same books.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../local/store/store_fixture.h"
#include "billing_repository_fixture.h"
#include "data/local/tables/outbox_table.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::data::repositories::testing {

// The refusal a call ends with: the reason code with what the refusal holds,
// the sentence of an argument error, or "no refusal".
inline std::string refusalText(const std::function<void()>& call) {
  const auto joined = [](const std::string& head, const std::vector<std::string>& values) {
    std::string text = head;
    for (const std::string& value : values) text += " " + value;
    return text;
  };
  try {
    call();
    return "no refusal";
  } catch (const NotAllowed& e) {
    return joined("not_allowed", e.needed());
  } catch (const PeriodClosed& e) {
    return "period_closed " + e.closedUntil();
  } catch (const TaxGroupRefused& e) {
    static constexpr const char* problems[] = {"zeroOnly", "notHalves", "uneven", "sum", "noIgst"};
    return std::string("tax_group_refused ") + problems[static_cast<int>(e.problem())];
  } catch (const TaxGroupInUse& e) {
    return joined("tax_group_in_use", e.itemNames());
  } catch (const TaxRateInUse& e) {
    return joined("tax_rate_in_use", e.groupLabels());
  } catch (const TaxRateExists& e) {
    return "tax_rate_exists " + e.label();
  } catch (const core::DomainError& e) {
    return e.reason();
  } catch (const std::invalid_argument& e) {
    return e.what();
  } catch (const sql::MissingRow& e) {
    return e.what();
  } catch (const core::FormatError&) {
    return "format_error";
  }
}

class CatalogueFixture : public BillingFixture {
public:  // test-only fixture
  // A writing device "A" whose user holds the rights.
  std::unique_ptr<BillingRepository> as(std::vector<std::string> rights, RepoSetup setup = {}) {
    setup.rights = std::move(rights);
    return repository(setup);
  }

  // From here on, the records made are checked by expectReplayed.
  void snapshot() {
    copy_ = std::make_unique<local::AppDatabase>(":memory:");
    sqlite3_backup* backup = sqlite3_backup_init(copy_->connection().handle(), "main", db().handle(), "main");
    ASSERT_NE(backup, nullptr);
    ASSERT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    sqlite3_backup_finish(backup);
    sinceSeq_ = integer("SELECT coalesce(max(seq), 0) FROM outbox");
  }

  // The records since the snapshot carry the whole change: applied in order
  // to the copy, they give the same synced tables.
  void expectReplayed() {
    ASSERT_TRUE(copy_) << "no snapshot";
    local::LocalStore other(*copy_, [] { return fixedNow(); });
    const auto rows = sql::selectRows<local::OutboxData>(db(), "WHERE seq > ?1 ORDER BY seq", {sinceSeq_});
    sql::inTransaction(copy_->connection(), [&] {
      for (const local::OutboxData& row : rows) {
        other.apply(local::SyncOp{row.opId, row.entity, row.entityId, row.opType, Json::parse(row.payload), row.hlc,
                                  row.userId});
      }
    });
    EXPECT_EQ(local::testing::canonicalDump(*copy_), local::testing::canonicalDump(database));
  }

  // The outbox records since the snapshot, as "entity opType".
  std::vector<std::string> recordKinds() {
    std::vector<std::string> kinds;
    for (const auto& row : sql::selectRows<local::OutboxData>(db(), "WHERE seq > ?1 ORDER BY seq", {sinceSeq_})) {
      kinds.push_back(row.entity + " " + row.opType);
    }
    return kinds;
  }

  // Each case's call is refused as expected and leaves every table as it was.
  struct Refusal {
    std::string label;
    std::function<void()> call;
    std::string expected;
  };
  void expectRefusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.label);
      const auto before = rowCounts();
      EXPECT_EQ(refusalText(c.call), c.expected);
      EXPECT_EQ(rowCounts(), before);
    }
  }

private:
  std::unique_ptr<local::AppDatabase> copy_;
  std::int64_t sinceSeq_ = 0;
};

}  // namespace tamvio::data::repositories::testing
