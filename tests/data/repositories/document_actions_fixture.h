#pragma once
// The bill fixture with what the document action tests compare: every table's
// content as text (the "nothing kept" checks), and a refusal as its reason.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "billing_repository_fixture.h"

namespace tamvio::data::repositories::testing {

class DocumentActionsFixture : public BillingFixture {
public:  // test-only fixture
  using BillingFixture::BillingFixture;

  // Every row of every table, outbox included, as sorted text per table.
  std::map<std::string, std::vector<std::string>> snapshot() {
    std::map<std::string, std::vector<std::string>> tables;
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      sql::Statement select(db(), "SELECT * FROM \"" + std::string(table.name) + "\"");
      std::vector<std::string>& rows = tables[std::string(table.name)];
      while (select.step()) {
        std::string row;
        for (int c = 0; c < select.columnCount(); ++c) row += (select.isNull(c) ? "NULL" : select.text(c)) + "|";
        rows.push_back(std::move(row));
      }
      std::sort(rows.begin(), rows.end());
    }
    return tables;
  }

  // The reason code of the refusal a call ends with, the sentence of an
  // argument error, or "no refusal".
  static std::string reasonOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const core::DomainError& e) {
      return e.reason();
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    return "no refusal";
  }
};

}  // namespace tamvio::data::repositories::testing
