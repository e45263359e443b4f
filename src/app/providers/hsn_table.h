#pragma once
// The HSN and SAC code list as the item screens search it, and the codes the
// shop already uses. The list is read once per run, on a worker thread (it is
// unpacked and indexed, which takes a noticeable moment), at the first read
// of index(); a failed read is not tried again in the same run.
#include <functional>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "domain/hsn/hsn_index.h"

template <typename T>
class QFuture;

namespace tamvio::data::repositories {
struct ItemStock;
}

namespace tamvio::app {

using HsnIndexPtr = std::shared_ptr<const domain::hsn::HsnIndex>;

class HsnTable {
public:
  // Reads and indexes the list; runs on a worker thread and may throw.
  using Read = std::function<domain::hsn::HsnIndex()>;

  explicit HsnTable(Read read);
  ~HsnTable();
  HsnTable(const HsnTable&) = delete;
  HsnTable& operator=(const HsnTable&) = delete;

  // Loading (the first call starts the read), the index, or the failure.
  const AsyncValue<HsnIndexPtr>& index();
  Notice changed;  // the read completed or failed
  // How many reads were started: for tests of the once-per-run rule.
  int reads() const { return reads_; }

private:
  struct Landing;
  static QCoro::Task<void> land(std::shared_ptr<Landing> landing, QFuture<HsnIndexPtr> future);
  Read read_;
  std::shared_ptr<Landing> landing_;
  int reads_ = 0;
};

// The shop's codes by product name, from all live products: products
// without a code left out, and of two products of one name the later in
// name order kept. In the items' (name) order.
domain::hsn::ShopCodes shopHsnCodes(const std::vector<data::repositories::ItemStock>& items);

}  // namespace tamvio::app
