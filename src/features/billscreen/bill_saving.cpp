#include "features/billscreen/bill_saving.h"

namespace tamvio::features::billpage {

// Stands in until saving is built: nothing is saved.
QCoro::Task<void> saveBill(BillPageHost&, QWidget*, std::optional<BillAction>, BillAction) { co_return; }

QCoro::Task<void> previewBill(BillPageHost&, QWidget*) { co_return; }

}  // namespace tamvio::features::billpage
