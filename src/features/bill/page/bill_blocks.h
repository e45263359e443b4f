#pragma once
// The blocks the bill page lays out, top to bottom: the customer block beside
// the details block, the grid, the payments block beside the totals block.
#include <QtWidgets/QWidget>

namespace tamvio::features::billpage {

class BillBlock;
class BillPageHost;

BillBlock* makeCustomerBlock(BillPageHost& host, QWidget* parent = nullptr);
BillBlock* makeDetailsBlock(BillPageHost& host, QWidget* parent = nullptr);
BillBlock* makeBillGrid(BillPageHost& host, QWidget* parent = nullptr);
BillBlock* makePaymentsBlock(BillPageHost& host, QWidget* parent = nullptr);
BillBlock* makeTotalsBlock(BillPageHost& host, QWidget* parent = nullptr);

}  // namespace tamvio::features::billpage
