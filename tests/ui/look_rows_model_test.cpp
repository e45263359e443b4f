// The plain rows under a drawn list: what a new list of rows tells the view.
// Rows that keep their kinds and keys are redrawn only where they changed,
// rows added at the end are inserted after the rest, and anything else
// (a row gone, a key or kind changed) resets the list.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <string>
#include <vector>

#include "ui/look_rows_model.h"

namespace tamvio::ui {
namespace {

struct DrawnLine {
  int kind = 0;
  std::string key{};
  std::string text{};

  friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

TEST(LookRowsModel, TellsTheViewOnlyWhatChanged) {
  const std::vector<DrawnLine> start{{0, "a", "one"}, {0, "b", "two"}};
  const struct {
    const char* what;
    std::vector<DrawnLine> next;
    int resets;
    std::vector<int> changed;  // the rows redrawn
    std::vector<int> inserted;  // the first and last rows added
  } cases[] = {
      {"the same rows", start, 0, {}, {}},
      {"a text changed", {{0, "a", "one"}, {0, "b", "TWO"}}, 0, {1}, {}},
      {"rows added at the end", {{0, "a", "one"}, {0, "b", "two"}, {0, "c", "three"}, {1, "d", "four"}}, 0, {}, {2, 3}},
      {"a row gone", {{0, "a", "one"}}, 1, {}, {}},
      {"a key changed", {{0, "a", "one"}, {0, "x", "two"}}, 1, {}, {}},
      {"a kind changed", {{1, "a", "one"}, {0, "b", "two"}}, 1, {}, {}},
      {"a row added before", {{0, "z", "zero"}, {0, "a", "one"}, {0, "b", "two"}}, 1, {}, {}},
  };
  for (const auto& c : cases) {
    LookRowsModel<DrawnLine> model;
    model.show(start);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.show(c.next);
    EXPECT_EQ(model.rows(), c.next) << c.what;
    EXPECT_EQ(resets.count(), c.resets) << c.what;
    std::vector<int> changed;
    for (const auto& signal : changes) changed.push_back(signal.at(0).value<QModelIndex>().row());
    EXPECT_EQ(changed, c.changed) << c.what;
    std::vector<int> inserted;
    for (const auto& signal : inserts) {
      inserted.push_back(signal.at(1).toInt());
      inserted.push_back(signal.at(2).toInt());
    }
    EXPECT_EQ(inserted, c.inserted) << c.what;
    EXPECT_EQ(model.index(0).data(LookList::keyRole).toString().toStdString(), c.next.front().key) << c.what;
    EXPECT_EQ(model.index(0).data(LookList::kindRole).toInt(), c.next.front().kind) << c.what;
  }
}

}  // namespace
}  // namespace tamvio::ui
