/*
 * Gathers the row types of the table headers and names them in one macro list, so code that must
 * visit the whole schema can be generated from a single place. A caller passes its own macro,
 * which is expanded once per row type in list order. The includes only make the types known and
 * their order carries no meaning; the sequence in the list does.
 */
#pragma once
// Every table of a business database, in creation order (also the order in
// which a restore walks them).
#include "data/local/tables/attendance_table.h"
#include "data/local/tables/batches_table.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/container_returns_table.h"
#include "data/local/tables/expenses_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/invoice_versions_table.h"
#include "data/local/tables/invoices_table.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/local_state_table.h"
#include "data/local/tables/money_accounts_table.h"
#include "data/local/tables/money_movements_table.h"
#include "data/local/tables/outbox_table.h"
#include "data/local/tables/parties_table.h"
#include "data/local/tables/party_prices_table.h"
#include "data/local/tables/payment_allocations_table.h"
#include "data/local/tables/payments_table.h"
#include "data/local/tables/price_list_prices_table.h"
#include "data/local/tables/price_lists_table.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/local/tables/service_reminders_table.h"
#include "data/local/tables/serial_entries_table.h"
#include "data/local/tables/staff_payments_table.h"
#include "data/local/tables/staff_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/local/tables/stock_transfer_lines_table.h"
#include "data/local/tables/stock_transfers_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"

// X receives the row type, the first argument of that table's TAMVIO_TABLE, not the SQL name:
// X(Expense) stands for "expenses", and T::tableName leads from one to the other. Nothing
// separates the entries, so X must bring its own semicolon or comma. The names are unqualified, so
// expand the list inside tamvio::data::local or let X add the namespace. A table that is included
// but not listed still compiles, yet every expansion passes over it.
#define TAMVIO_ALL_TABLES(X)                                                                                   \
  X(BusinessData) X(TaxRate) X(TaxComponent) X(TdsTcsRate) X(Party) X(Item) X(InvoiceSery) X(Invoice)           \
  X(InvoiceLine) X(Payment) X(PaymentAllocation) X(LedgerEntry) X(StockMovement) X(StaffMember) X(AttendanceDay) \
  X(StaffPayment) X(Expense) X(MoneyAccount) X(MoneyMovement) X(RepeatBill) X(OutboxData) X(SyncRejection)      \
  X(LocalStateData) X(Batche) X(SerialEntry) X(Godown) X(Firm) X(StockTransfer) X(StockTransferLine)            \
  X(PriceList) X(PriceListPrice) X(PartyPrice) X(ServiceReminder) X(ContainerReturn) X(InvoiceVersion) X(GstFiling)
