#include "features/billscreen/bill_blocks.h"
#include "features/billscreen/bill_page_host.h"

namespace tamvio::features::billpage {

namespace {

// Stands in until the grid is built.
class EmptyGrid : public BillBlock {
public:
  using BillBlock::BillBlock;
  void rebuild() override {}
};

}  // namespace

BillBlock* makeBillGrid(BillPageHost& host, QWidget* parent) { return new EmptyGrid(host, parent); }

}  // namespace tamvio::features::billpage
