/*
 * Finds the demands that go with one kind of change to one kind of record. The demands stand in a
 * fixed table that is built on the first call and searched from the top, and the first row that
 * fits wins. Nothing is judged here: the caller gets the row and has to compare its rights, grid
 * rows and special case with the person and the document.
 */
#include "devserver/record_guards.h"

#include <algorithm>

namespace tamvio::devserver {

// The pointer leads into a static table, so the caller does not own it and may keep it while the
// program runs. Null means that no row names the entity, which is not the same as a row with empty
// rights.
const RecordGuard* recordGuard(std::string_view entity, std::string_view opType) {
  using Special = RecordGuard::Special;
  // Shared by the delete and restore rows of a payment. It must stand before the table, which
  // copies it while being built.
  static const std::vector<std::string_view> paymentBinRows = {"sale_invoice", "sale_docs", "sale_order", "counter",
                                                               "purchase_docs"};
  // A specific kind of change comes before the entity's catch-all.
  static const std::vector<RecordGuard> guards = {
      {.entity = "invoice", .special = Special::document},
      {.entity = "invoice_series"},  // numbering: any document may start a series
      // A payment goes to the bin on its own or with its document, a sale order's too.
      {.entity = "payment", .opType = "delete", .rights = {"billing", "collection", "purchases"},
       .gridRows = paymentBinRows, .gridAction = "delete", .gridNeedsMap = true},
      {.entity = "payment", .opType = "restore", .rights = {"billing", "collection", "purchases"},
       .gridRows = paymentBinRows, .gridAction = "delete", .gridNeedsMap = true},
      {.entity = "payment", .rights = {"billing", "collection", "purchases"}},
      {.entity = "item", .opType = "create", .rights = {"items", "stock"}, .gridRows = {"items", "stock"},
       .gridAction = "create"},
      {.entity = "item", .opType = "update", .rights = {"items"}, .gridRows = {"items"}, .gridAction = "edit"},
      {.entity = "item", .opType = "delete", .rights = {"items"}, .gridRows = {"items"}, .gridAction = "delete"},
      {.entity = "item", .rights = {"items"}},
      {.entity = "item_price", .rights = {"items"}},
      {.entity = "batch", .rights = {"items", "stock", "purchases"}},
      {.entity = "party", .opType = "create", .rights = {"parties", "billing", "purchases", "orders"},
       .gridRows = {"parties"}, .gridAction = "create"},
      {.entity = "party", .opType = "update", .rights = {"parties"}, .gridRows = {"parties"}, .gridAction = "edit"},
      {.entity = "party", .rights = {"parties"}},
      {.entity = "party_price", .rights = {"items"}},
      {.entity = "price_list", .rights = {"items"}},
      {.entity = "price_list_price", .rights = {"items"}},
      {.entity = "repeat_bill", .rights = {"billing"}},
      {.entity = "service_reminder", .rights = {"billing", "collection"}},
      {.entity = "container_return", .rights = {"billing", "stock"}},
      {.entity = "expense", .rights = {"expenses"}},
      {.entity = "money_account", .rights = {"settings"}},
      {.entity = "money_movement", .rights = {"settings"}},
      {.entity = "business", .rights = {"settings"}},
      {.entity = "firm", .rights = {"settings"}},
      {.entity = "godown", .rights = {"stock", "settings"}},  // settings hands the shop's godowns to the first firm
      {.entity = "stock_adjustment", .rights = {"stock"}},
      {.entity = "stock_transfer", .rights = {"stock"}},
      {.entity = "staff", .rights = {"attendance"}},
      {.entity = "staff_payment", .rights = {"attendance"}},
      {.entity = "attendance", .rights = {"attendance"}, .special = Special::ownStaffDay},
      {.entity = "tax_component", .rights = {"settings"}},
      {.entity = "tax_rate", .rights = {"settings"}},
      {.entity = "tds_tcs_rate", .rights = {"settings"}},
      {.entity = "gst_filing", .rights = {"owner"}},
  };
  // A row without an opType fits any change of its entity, so it must stand below the specific
  // rows. "payment" with "delete" stops at the row that asks for the grid, while "payment" with
  // "create" passes the delete and restore rows and takes the last payment row.
  const auto found = std::ranges::find_if(guards, [&](const RecordGuard& guard) {
    return guard.entity == entity && (guard.opType.empty() || guard.opType == opType);
  });
  return found == guards.end() ? nullptr : &*found;
}

}  // namespace tamvio::devserver
