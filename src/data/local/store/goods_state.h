#pragma once
// Where a goods document stands, read back from the books. Goods records keep
// no row of their own, so the version and status that guard an edit, delete,
// restore or cancel are read from the derived ids its postings leave:
//   version 1 is final when created; from final V, the mirror rows of V
//   (an edit or a delete) lead to V + 1, final when V + 1 was posted (an
//   edit), else deleted; from deleted V, a posting of V + 1 (a restore)
//   leads to final V + 1; a cancellation posting makes it cancelled for good.
// Evidence is the receivables entry of each journal the document may post
// and the stock movements of the given lines, all looked up by primary key.
// A version that posted nothing at all (no amount, no stock) leaves no trace.
#include <cstdint>
#include <string>
#include <vector>

#include "data/local/store/store_context.h"

namespace tamvio::data::local {

enum class GoodsStatus { final, deleted, cancelled };

struct GoodsState {
  std::int64_t version = 1;
  GoodsStatus status = GoodsStatus::final;
  bool held = false;  // some posting of the document is in the books

  friend bool operator==(const GoodsState&, const GoodsState&) = default;
};

// `documentKind` is "purchase" (goods in) or "debit_note" (goods out);
// `lineIds` are the lines whose stock movements count as evidence.
GoodsState goodsState(StoreContext& context, const std::string& documentKind, const std::string& documentId,
                      const std::vector<std::string>& lineIds);

}  // namespace tamvio::data::local
