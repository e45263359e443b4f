#pragma once
// The staff pages in the whole application over the sample shop on a
// database file (three staff members, two weeks of marks, an advance),
// driven by object names; with the records they leave in the outbox.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "../page_rig.h"
#include "app/providers/live_views.h"
#include "data/local/sql/connection.h"
#include "data/repositories/queries.h"
#include "data/repositories/staff_reads.h"
#include "features/staff/staff_day_list.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {

class StaffPages : public PageRig {
protected:
  data::repositories::BillingRepository& books() { return *graph->repository(); }
  std::string staffId(const std::string& name) {
    for (const auto& member : app::runOnce(graph->queries().staff().allStaff())) {
      if (member.name == name) return member.id;
    }
    return "(no " + name + ")";
  }
  // Each member's mark of the day ("-" for none), in list order.
  std::string marksOf(const std::string& day) {
    std::string out;
    for (const auto& row : app::runOnce(graph->queries().staff().staffDay(day))) {
      out += (out.empty() ? "" : ", ") + row.staff.name + " " + (row.attendance ? row.attendance->status : "-");
    }
    return out;
  }
  std::int64_t outboxRows() {
    data::sql::Statement count(graph->database()->connection(), "SELECT count(*) FROM outbox");
    count.step();
    return count.integer(0);
  }
  // The payload of the newest record of the entity.
  std::string lastPayload(const std::string& entity) {
    data::sql::Statement last(graph->database()->connection(),
                        "SELECT payload FROM outbox WHERE entity = ? ORDER BY rowid DESC LIMIT 1");
    last.bind(1, data::sql::SqlValue(entity));
    return last.step() ? last.text(0) : "(none)";
  }

  // The attendance page's list of members, if shown.
  staff::StaffDayList* members() const { return find<staff::StaffDayList>("staff-list"); }
  // Whether the shown day lists the member.
  bool listed(const std::string& staffId) const {
    auto* list = members();
    return list != nullptr && list->isVisible() && list->rows().rowOf(staffId) >= 0;
  }
  // A tap on the part of a member's card that the key names ("mark-absent-"
  // and the id), where it is drawn.
  void tap(const std::string& key) {
    auto* list = members();
    ASSERT_NE(list, nullptr) << key;
    const auto place = list->placeOf(key);
    ASSERT_TRUE(place.has_value()) << key;
    ASSERT_TRUE(list->viewport()->rect().contains(place->center())) << key;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place->center());
    letItSettle();
  }
  // What a member's card shows, by the role of the list's rows.
  std::string shownOf(const std::string& staffId, int role) const {
    auto* list = members();
    if (list == nullptr || list->rows().rowOf(staffId) < 0) return "(not listed)";
    return list->rows().index(list->rows().rowOf(staffId)).data(role).toString().toStdString();
  }
  std::string subtitleOf(const std::string& staffId) const {
    return shownOf(staffId, staff::StaffDayModel::subtitleRole);
  }
  // The status whose chip is chosen on the member's card ("" for none).
  std::string chosenOf(const std::string& staffId) const { return shownOf(staffId, staff::StaffDayModel::statusRole); }
};

}  // namespace tamvio::features::testing
