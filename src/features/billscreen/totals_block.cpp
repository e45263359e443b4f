#include "features/billscreen/bill_blocks.h"
#include "features/billscreen/bill_page_host.h"

namespace tamvio::features::billpage {

namespace {

// Stands in until the block is built.
class EmptyTotalsBlock : public BillBlock {
public:
  using BillBlock::BillBlock;
  void rebuild() override {}
};

}  // namespace

BillBlock* makeTotalsBlock(BillPageHost& host, QWidget* parent) { return new EmptyTotalsBlock(host, parent); }

}  // namespace tamvio::features::billpage
