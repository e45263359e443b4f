#include "data/local/schema_upgrade.h"

namespace tamvio::data::local {

namespace {

using Kind = UpgradeAction::Kind;

UpgradeAction add(std::string_view table, std::vector<std::string_view> columns, std::int64_t fromAtLeast = 0) {
  return {Kind::AddColumns, table, std::move(columns), fromAtLeast};
}
UpgradeAction create(std::vector<std::string_view> tables) { return {Kind::CreateTables, {}, std::move(tables), 0}; }
UpgradeAction index(std::vector<std::string_view> indexes) { return {Kind::CreateIndexes, {}, std::move(indexes), 0}; }
UpgradeAction addTriggers(std::vector<std::string_view> triggers) {
  return {Kind::CreateTriggers, {}, std::move(triggers), 0};
}
UpgradeAction reindex(std::vector<std::string_view> indexes) { return {Kind::ReplaceIndexes, {}, std::move(indexes), 0}; }
UpgradeAction uniqueUnlessBroken(std::vector<std::string_view> indexes) {
  return {Kind::UniqueUnlessBroken, {}, std::move(indexes), 0};
}

}  // namespace

const std::vector<UpgradeStep>& upgradeSteps() {
  // The order matters: ascending to version 20, then descending from 53 to
  // 21 (41 before 42), then the rebuild, then the indexes of 54 to 60, which
  // need every column they cover in place. Guards skip columns of tables that
  // another step creates with all their columns.
  static const std::vector<UpgradeStep> steps{
      {2, false,
       {add("business", {"hlc", "field_hlcs"}), add("invoices", {"created_by", "created_by_name"}),
        add("payments", {"created_by", "created_by_name"}), add("stock_movements", {"created_by"}),
        add("outbox", {"user_id"})}},
      {3, false, {add("business", {"bill_terms"})}},
      {4, false, {add("invoices", {"type", "supplier_bill_number", "supplier_bill_date"})}},
      {5, false, {add("invoices", {"valid_until", "source_document_id"}), add("invoice_lines", {"source_line_id"})}},
      {6, false, {create({"staff", "attendance", "staff_payments"})}},
      {7, false, {create({"expenses"})}},
      // invoice_lines_invoice, ledger_entries_party, stock_movements_item and
      // ledger_entries_account_date came here too; they now cover later
      // columns, and 55 and 60 make them.
      {8, false,
       {index({"invoices_type_date", "invoices_party", "invoice_lines_item", "payment_allocations_invoice",
               "attendance_staff_date"})}},
      {9, false, {add("parties", {"category"}), add("items", {"category", "barcode", "low_stock_milli"})}},
      {10, false, {add("business", {"payment_terms_days"}), add("invoices", {"due_date"})}},
      {11, false, {add("payments", {"discount_paise"})}},
      {12, false,
       {create({"money_accounts", "money_movements"}), add("ledger_entries", {"money_account_id"}),
        add("payments", {"account_id"}), add("expenses", {"account_id"}, 7), add("staff_payments", {"account_id"}, 6)}},
      {13, false, {create({"repeat_bills"}), add("invoices", {"repeat_bill_id"})}},
      {14, false, {add("sync_rejections", {"payload", "hlc", "user_id"})}},
      {15, false, {add("business", {"pincode"}), add("parties", {"pincode"})}},
      {16, false,
       {add("business", {"item_settings", "item_custom_fields", "custom_units", "unit_conversions"}),
        add("items", {"kind", "purchase_price_paise", "purchase_price_includes_tax", "mrp_paise", "sale_mrp_discount_bp",
                      "sale_discount_kind", "sale_discount_value", "wholesale_price_paise", "wholesale_mrp_discount_bp",
                      "wholesale_min_qty_milli", "description", "location", "custom1", "custom2", "custom3", "custom4",
                      "custom5", "custom6", "opening_unit_cost_paise", "base_unit", "base_size_milli", "mid_unit",
                      "mid_size_milli", "wholesale_price_includes_tax"}),
        add("invoice_lines", {"unit_size_milli", "details"})}},
      {18, false,
       {create({"batches"}), add("items", {"track_batches"}), add("invoice_lines", {"batch_id"}),
        add("stock_movements", {"batch_id"}), add("business", {"batch_warning_days"})}},
      {19, false,
       {create({"serial_entries"}), add("items", {"track_serials", "model_no"}), add("invoice_lines", {"serials"}),
        add("stock_movements", {"serials"})}},
      {20, false, {add("staff", {"weekly_offs"}, 6)}},
      {53, false, {add("business", {"more_details"}), add("firms", {"more_details"}, 43)}},
      {52, false, {add("parties", {"gst_address"})}},
      {51, false,
       {add("invoices", {"binned_at", "binned_by", "binned_by_name"}), add("payments", {"version"})}},
      {50, false, {add("payments", {"with_bill"})}},
      {49, false, {add("payments", {"receipt_number"})}},
      {48, false,
       {create({"tds_tcs_rates"}), add("parties", {"pan", "tds_rate_id"}),
        add("invoices", {"tds_rate_id", "tds_milli_pct", "tds_paise", "tcs_rate_id", "tcs_milli_pct", "tcs_paise"}),
        add("payments", {"tds_paise", "tcs_paise"})}},
      {47, false, {create({"party_prices"})}},
      {46, false, {add("ledger_entries", {"firm_id"})}},
      {45, false, {add("payments", {"firm_id"}), add("expenses", {"firm_id"}, 7)}},
      {44, false,
       {add("firms", {"code"}, 43), add("invoices", {"firm_id"}), add("stock_movements", {"firm_id"}),
        add("stock_transfers", {"firm_id"}, 29)}},
      {43, false,
       {create({"firms"}), add("business", {"multi_firm", "multi_godown"}),
        add("godowns", {"firm_id", "phone", "email", "gstin", "pincode", "address"}, 29)}},
      {41, false, {add("invoices", {"reserves_stock"})}},
      {42, false, {add("invoices", {"tax_in_cost"})}},
      {40, false,
       {add("invoices", {"version", "edited_at", "edited_by", "edited_by_name", "edited_after_filing"}),
        create({"invoice_versions", "gst_filings"})}},
      {39, false, {add("parties", {"shipping_address"}), add("invoices", {"shipping_address"})}},
      {38, false, {add("items", {"option_1", "option_2", "parent_item_id", "variant_1", "variant_2"})}},
      {37, false, {add("business", {"books_closed_until"})}},
      {36, false, {add("items", {"returnable", "container_item_id"}), create({"container_returns"})}},
      {35, false, {add("business", {"loyalty_settings"}), add("invoices", {"points_redeemed"})}},
      {34, false, {add("items", {"warranty_months", "service_days"}), create({"service_reminders"})}},
      {33, false, {add("items", {"drug_schedule"}), add("invoices", {"prescription"})}},
      {32, false, {create({"price_lists", "price_list_prices"}), add("parties", {"price_list_id"})}},
      {31, false, {add("invoices", {"transport"})}},
      {30, false, {add("items", {"brand"})}},
      {29, false,
       {create({"godowns", "stock_transfers", "stock_transfer_lines"}), add("stock_movements", {"godown_id"}),
        add("invoices", {"godown_id"})}},
      {28, false,
       {add("parties", {"commission_kind", "commission_value"}), add("invoices", {"referrer_id", "commission_paise"})}},
      {27, false, {add("staff", {"incentive_bp"}, 6), add("invoices", {"salesman_id"})}},
      {26, false, {add("business", {"bill_fields"}), add("invoices", {"custom_fields"})}},
      {25, false, {add("parties", {"credit_limit_paise"})}},
      {24, false, {add("business", {"transaction_settings"})}},
      {23, false,
       {create({"tax_components"}), add("tax_rates", {"parts", "supply_kind"}), add("business", {"tax_settings"})}},
      {22, false,
       {add("business", {"print_settings", "email", "tagline", "bank_name", "bank_account", "bank_ifsc", "logo",
                         "signature"})}},
      {21, false, {add("invoices", {"cash_customer_name", "cash_customer_phone", "billing_address"})}},
      {16, true, {{Kind::RebuildItems, "items", {}, 0}}},
      {54, false,
       {uniqueUnlessBroken({"invoices_series_number"}),
        index({"invoices_source", "invoices_type_finalized", "ledger_entries_journal"})}},
      {55, false,
       {reindex({"invoice_lines_invoice", "ledger_entries_party", "stock_movements_item"}),
        addTriggers({"stock_movements_insert_forgets_stock_value", "stock_movements_update_forgets_stock_value",
                     "stock_movements_delete_forgets_stock_value", "items_insert_forgets_stock_value",
                     "items_update_forgets_stock_value", "items_delete_forgets_stock_value",
                     "invoice_lines_insert_forgets_stock_value", "invoice_lines_update_forgets_stock_value",
                     "invoice_lines_delete_forgets_stock_value", "business_insert_forgets_stock_value",
                     "business_update_forgets_stock_value", "business_delete_forgets_stock_value"})}},
      {56, false, {index({"invoice_lines_folded_id"})}},
      {57, false, {index({"items_parent"})}},
      // No two documents of a series with one number, where the file holds none yet.
      {58, false, {uniqueUnlessBroken({"invoices_series_number"})}},
      {59, false, {index({"invoices_binned"})}},
      {60, false, {reindex({"ledger_entries_account_date"})}},
  };
  return steps;
}

}  // namespace tamvio::data::local
