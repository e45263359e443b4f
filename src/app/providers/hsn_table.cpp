/*
 * Runs the slow read on a worker the first time the index is asked for, and brings its result or
 * failure back through a future to a coroutine that stores it in the shared landing and tells the
 * listeners of a table that still lives. Separately it gathers the shop's own codes from its
 * items, one entry per product name.
 */
#include "app/providers/hsn_table.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <string>
#include <unordered_map>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "app/providers/pool_work.h"
#include "data/repositories/item_stock.h"

namespace tamvio::app {

// What the worker's result lands in; it outlives the table while a read is in
// flight, so a read that ends after the table is gone lands nowhere.
struct HsnTable::Landing {
  AsyncValue<HsnIndexPtr> value;
  HsnTable* owner = nullptr;
  bool started = false;
};

QCoro::Task<void> HsnTable::land(std::shared_ptr<Landing> landing, QFuture<HsnIndexPtr> future) {
  try {
    HsnIndexPtr index = co_await future;
    landing->value.setValue(std::move(index));
  } catch (...) {
    landing->value.setError(std::current_exception());
  }
  // Told after the value is stored, so a listener that calls index() finds the outcome.
  if (landing->owner != nullptr) landing->owner->changed.tell();
}

HsnTable::HsnTable(Read read) : read_(std::move(read)), landing_(std::make_shared<Landing>()) {
  landing_->owner = this;
}

HsnTable::~HsnTable() { landing_->owner = nullptr; }

const AsyncValue<HsnIndexPtr>& HsnTable::index() {
  if (!landing_->started) {
    landing_->started = true;
    ++reads_;
    auto promise = std::make_shared<QPromise<HsnIndexPtr>>();
    QFuture<HsnIndexPtr> future = promise->future();
    promise->start();
    // The work holds the promise and a copy of the read function, not the table, which may be gone
    // before it ends.
    workPool().start([promise, read = read_] {
      try {
        promise->addResult(std::make_shared<const domain::hsn::HsnIndex>(read()));
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    land(landing_, std::move(future));
  }
  return landing_->value;
}

domain::hsn::ShopCodes shopHsnCodes(const std::vector<data::repositories::ItemStock>& items) {
  domain::hsn::ShopCodes codes;
  std::unordered_map<std::string, std::size_t> at;  // name -> position in codes
  for (const auto& row : items) {
    if (!row.item.hsnSac || row.item.hsnSac->empty()) continue;
    // Items A with code 1, B with 2 and A with 3 give A 3, B 2.
    const auto [found, added] = at.try_emplace(row.item.name, codes.size());
    if (added) {
      codes.emplace_back(row.item.name, *row.item.hsnSac);
    } else {
      codes[found->second].second = *row.item.hsnSac;
    }
  }
  return codes;
}

}  // namespace tamvio::app
