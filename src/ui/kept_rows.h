#pragma once
// A column of rows, one widget per key, kept from one state to the next: a
// new list of rows makes the widgets of the keys that came, drops those of
// the keys that went and sets the rest in place, in the list's order. A row
// kept is the same widget, so the keys stay where they were and nothing
// flickers; a screen never clears the column and makes it again.
//
// For lists of a few dozen rows; past that, a model under a view (LookList).
// The column is a box layout, or any layout that can remove a widget, tell
// its index and insert one at an index (a FlowLayout of chips).
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include "ui/kept_rows_fwd.h"

namespace tamvio::ui {

template <typename Row, typename Key, typename Layout>
class KeptRows {
public:
  using KeyOf = std::function<Key(const Row&)>;
  // Makes a row's widget; the column parents and places it.
  using Make = std::function<QWidget*(const Row&)>;
  // Sets a row's widget to the row, changing only what differs; called on a
  // new widget too, right after it is made.
  using Sync = std::function<void(QWidget*, const Row&)>;

  // The rows go into `layout` from `first` on: what the layout holds before
  // that index (a heading, say) stays put, as does what comes after the rows.
  KeptRows(Layout* layout, KeyOf keyOf, Make make, Sync sync, int first = 0)
      : layout_(layout), keyOf_(std::move(keyOf)), make_(std::move(make)), sync_(std::move(sync)), first_(first) {}

  void show(const std::vector<Row>& rows) {
    std::map<Key, QPointer<QWidget>> next;
    std::vector<QWidget*> order;
    order.reserve(rows.size());
    for (const Row& row : rows) {
      Key key = keyOf_(row);
      if (next.count(key) != 0) continue;  // a key shows once
      QWidget* widget = nullptr;
      if (const auto it = shown_.find(key); it != shown_.end() && it->second) {
        widget = it->second;
        shown_.erase(it);
      } else {
        widget = make_(row);
      }
      sync_(widget, row);
      next.emplace(std::move(key), widget);
      order.push_back(widget);
    }
    // What went is hidden now and freed later: the press that led here may
    // have come from one of its buttons.
    for (auto& [key, widget] : shown_) {
      if (!widget) continue;
      layout_->removeWidget(widget);
      widget->hide();
      widget->deleteLater();
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int at = first_ + static_cast<int>(i);
      QWidget* widget = order[i];
      if (layout_->indexOf(widget) == at) continue;
      if (layout_->indexOf(widget) >= 0) layout_->removeWidget(widget);
      layout_->insertWidget(at, widget);
      widget->show();
    }
    shown_ = std::move(next);
  }

  // The widget shown for a key, or null.
  QWidget* find(const Key& key) const {
    const auto it = shown_.find(key);
    return it == shown_.end() ? nullptr : it->second.data();
  }
  std::size_t size() const { return shown_.size(); }
  bool empty() const { return shown_.empty(); }

private:
  Layout* layout_;
  KeyOf keyOf_;
  Make make_;
  Sync sync_;
  int first_;
  std::map<Key, QPointer<QWidget>> shown_;
};

}  // namespace tamvio::ui
