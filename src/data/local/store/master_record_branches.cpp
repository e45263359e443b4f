// Apply branches of the master records that hold no postings: the business,
// tax groups and components, TDS/TCS rates, godowns, firms, price lists and
// their prices, party prices, service reminders, GST filings, staff, repeat
// bills and numbering series. Each entity's key table is the full list of
// what its payloads may write.
#include "core/date_text.h"
#include "core/domain_error.h"
#include "data/local/store/branches.h"
#include "data/local/store/master_key.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/party_prices_table.h"
#include "data/local/tables/price_list_prices_table.h"
#include "data/local/tables/price_lists_table.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/local/tables/service_reminders_table.h"
#include "data/local/tables/staff_table.h"
#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "domain/tax/gst_mode.h"

namespace tamvio::data::local {

namespace {

constexpr KeyShape json = KeyShape::json;

// The one business row is made at start-up, never by a record: update only.
constexpr auto businessKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "legal_name"},
    {.key = "phone"},
    {.key = "address"},
    {.key = "pincode"},
    {.key = "state_code"},
    {.key = "gstin"},
    {.key = "gst_mode"},
    {.key = "multi_firm"},
    {.key = "multi_godown"},
    {.key = "upi_id"},
    {.key = "bill_terms"},
    {.key = "payment_terms_days"},
    {.key = "item_settings", .shape = json},
    {.key = "item_custom_fields", .shape = json},
    {.key = "custom_units", .shape = json},
    {.key = "unit_conversions", .shape = json},
    {.key = "batch_warning_days"},
    {.key = "print_settings", .shape = json},
    {.key = "email"},
    {.key = "tagline"},
    {.key = "bank_name"},
    {.key = "bank_account"},
    {.key = "bank_ifsc"},
    {.key = "logo"},
    {.key = "signature"},
    {.key = "more_details", .shape = json},
    {.key = "tax_settings", .shape = json},
    {.key = "transaction_settings", .shape = json},
    {.key = "bill_fields", .shape = json},
    {.key = "loyalty_settings", .shape = json},
    {.key = "books_closed_until"},
});

constexpr auto taxRateKeys = std::to_array<MasterKey>({
    {.key = "label"},
    {.key = "rate_bp"},
    {.key = "is_active", .fallback = orBool(true)},
    {.key = "parts", .shape = json},
    {.key = "supply_kind"},
});

// A component's kind and rate are its identity.
constexpr auto taxComponentKeys = std::to_array<MasterKey>({
    {.key = "label"},
    {.key = "kind", .fixed = true},
    {.key = "rate_milli_pct", .fixed = true},
    {.key = "is_active", .fallback = orBool(true)},
});

constexpr auto tdsTcsRateKeys = std::to_array<MasterKey>({
    {.key = "kind", .fixed = true},
    {.key = "name"},
    {.key = "rate_milli_pct"},
    {.key = "is_active", .fallback = orBool(true)},
});

constexpr auto godownKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "kind", .fallback = orText("godown")},
    {.key = "is_active", .fallback = orBool(true)},
    {.key = "firm_id"},
    {.key = "phone"},
    {.key = "email"},
    {.key = "gstin"},
    {.key = "pincode"},
    {.key = "address"},
});

constexpr auto firmKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "code"},
    {.key = "gstin"},
    {.key = "state_code"},
    {.key = "address"},
    {.key = "pincode"},
    {.key = "phone"},
    {.key = "email"},
    {.key = "more_details", .shape = json},
    {.key = "is_active", .fallback = orBool(true)},
});

constexpr auto priceListKeys = std::to_array<MasterKey>({{.key = "name"}});

// The list (or party) and the item are the row's identity; only the price
// and its tax flag merge.
constexpr auto priceListPriceKeys = std::to_array<MasterKey>({
    {.key = "price_list_id", .fixed = true},
    {.key = "item_id", .fixed = true},
    {.key = "price_paise"},
    {.key = "includes_tax", .fallback = orBool(true)},
});

constexpr auto partyPriceKeys = std::to_array<MasterKey>({
    {.key = "party_id", .fixed = true},
    {.key = "item_id", .fixed = true},
    {.key = "price_paise"},
    {.key = "includes_tax", .fallback = orBool(true)},
});

constexpr auto serviceReminderKeys = std::to_array<MasterKey>({
    {.key = "invoice_line_id", .fixed = true},
    {.key = "done_on"},
    {.key = "snoozed_until"},
});

// The period and the return are the filing's identity.
constexpr auto gstFilingKeys = std::to_array<MasterKey>({
    {.key = "period", .fixed = true},
    {.key = "return_type", .fixed = true},
    {.key = "filed_on"},
    {.key = "arn"},
});

constexpr auto staffKeys = std::to_array<MasterKey>({
    {.key = "name"},
    {.key = "phone"},
    {.key = "user_id"},
    {.key = "pay_type", .fallback = orText("monthly")},
    {.key = "rate_paise", .fallback = orInt(0)},
    {.key = "weekly_off"},
    {.key = "weekly_offs", .shape = KeyShape::offDays},
    {.key = "incentive_bp"},
    {.key = "joined_on"},
    {.key = "left_on"},
});

// "lines" is stored as the JSON text of whatever value came, "null" when none.
constexpr auto repeatBillKeys = std::to_array<MasterKey>({
    {.key = "party_id"},
    {.key = "lines", .shape = json},
    {.key = "notes"},
    {.key = "frequency"},
    {.key = "weekday"},
    {.key = "month_day"},
    {.key = "start_on"},
    {.key = "end_on"},
    {.key = "active", .fallback = orBool(true)},
    {.key = "maker_device_id"},
});

constexpr auto invoiceSeriesKeys = std::to_array<MasterKey>({
    {.key = "prefix"},
    {.key = "owner_device_id", .fallback = orText("")},
});
static_assert(keysFitColumns<InvoiceSery>(invoiceSeriesKeys));
static_assert(keysFitColumns<GstFiling>(gstFilingKeys));

// Every later bill is taxed by the business's GST mode, and its closing date
// is compared with document dates as text: an unknown mode or a text that is
// no date would break every bill or close every date, so the record is
// refused. A value of another JSON type is left to the key's own reader.
void updateBusiness(StoreContext& context, const SyncOp& op) {
  const Json* mode = payloadValue(op.payload, "gst_mode");
  if (mode && mode->is_string() && !domain::tax::findGstMode(mode->get_ref<const std::string&>())) {
    throw core::FormatError("business \"gst_mode\": no GST mode named \"" + mode->get<std::string>() + "\"");
  }
  const Json* closed = payloadValue(op.payload, "books_closed_until");
  if (closed && closed->is_string()) {
    try {
      (void)core::DateText::parse(closed->get_ref<const std::string&>());
    } catch (const core::FormatError&) {
      throw core::FormatError("business \"books_closed_until\": expected a yyyy-MM-dd date, got \"" +
                              closed->get<std::string>() + "\"");
    }
  }
  updateMaster<BusinessCompanion, businessKeys>(context, op);
}

// Filing a return again undeletes it: after the insert or merge, a restore
// at the record's stamp, so an older unmarking that arrives later loses on
// every device alike (also on one that first saw the filing as new).
void createGstFiling(StoreContext& context, const SyncOp& op) {
  createOrMerge<GstFilingsCompanion>(context, op, masterRow<GstFilingsCompanion>(op.payload, gstFilingKeys),
                                     op.payload);
  tombstone(context, GstFiling::tableName, op.derived("restore", Json::object()));
}

// A delete stamped with each device's own moment and no clock: there is no
// restore of a repeat bill.
void deleteRepeatBill(StoreContext& context, const SyncOp& op) {
  RepeatBillsCompanion row;
  row.deletedAt = std::optional<core::Moment>(context.now());
  sql::update(context.connection, row, "\"id\" = ?1", {op.entityId});
}

// Numbering series carry no clocks: a create of an existing id overwrites it.
void createInvoiceSeries(StoreContext& context, const SyncOp& op) {
  InvoiceSeriesCompanion row = masterRow<InvoiceSeriesCompanion>(op.payload, invoiceSeriesKeys);
  row.id = op.entityId;
  sql::insert(context.connection, row, sql::OnConflict::Update);
}

constexpr BranchEntry kMasterRecordEntries[] = {
    {"business", "update", updateBusiness},
    {"tax_rate", "create", createMaster<TaxRatesCompanion, taxRateKeys>},
    {"tax_rate", "update", updateMaster<TaxRatesCompanion, taxRateKeys>},
    {"tax_component", "create", createMaster<TaxComponentsCompanion, taxComponentKeys>},
    {"tax_component", "update", updateMaster<TaxComponentsCompanion, taxComponentKeys>},
    {"tds_tcs_rate", "create", createMaster<TdsTcsRatesCompanion, tdsTcsRateKeys>},
    {"tds_tcs_rate", "update", updateMaster<TdsTcsRatesCompanion, tdsTcsRateKeys>},
    {"godown", "create", createMaster<GodownsCompanion, godownKeys>},
    {"godown", "update", updateMaster<GodownsCompanion, godownKeys>},
    {"firm", "create", createMaster<FirmsCompanion, firmKeys>},
    {"firm", "update", updateMaster<FirmsCompanion, firmKeys>},
    {"price_list", "create", createMaster<PriceListsCompanion, priceListKeys>},
    {"price_list", "update", updateMaster<PriceListsCompanion, priceListKeys>},
    {"price_list", "delete", tombstoneMaster<PriceListsCompanion>},
    {"price_list", "restore", tombstoneMaster<PriceListsCompanion>},
    {"price_list_price", "create", insertOrMergeValues<PriceListPricesCompanion, priceListPriceKeys>},
    {"price_list_price", "update", insertOrMergeValues<PriceListPricesCompanion, priceListPriceKeys>},
    {"party_price", "create", insertOrMergeValues<PartyPricesCompanion, partyPriceKeys>},
    {"party_price", "update", insertOrMergeValues<PartyPricesCompanion, partyPriceKeys>},
    {"service_reminder", "create", insertOrMergeValues<ServiceRemindersCompanion, serviceReminderKeys>},
    {"service_reminder", "update", insertOrMergeValues<ServiceRemindersCompanion, serviceReminderKeys>},
    {"gst_filing", "create", createGstFiling},
    {"gst_filing", "update", updateMaster<GstFilingsCompanion, gstFilingKeys>},
    {"gst_filing", "delete", tombstoneMaster<GstFilingsCompanion>},
    {"gst_filing", "restore", tombstoneMaster<GstFilingsCompanion>},
    {"staff", "create", createMaster<StaffMembersCompanion, staffKeys>},
    {"staff", "update", updateMaster<StaffMembersCompanion, staffKeys>},
    {"staff", "delete", tombstoneMaster<StaffMembersCompanion>},
    {"staff", "restore", tombstoneMaster<StaffMembersCompanion>},
    {"repeat_bill", "create", createMaster<RepeatBillsCompanion, repeatBillKeys>},
    {"repeat_bill", "update", updateMaster<RepeatBillsCompanion, repeatBillKeys>},
    {"repeat_bill", "delete", deleteRepeatBill},
    {"invoice_series", "create", createInvoiceSeries},
};

}  // namespace

std::span<const BranchEntry> masterRecordBranches() { return kMasterRecordEntries; }

}  // namespace tamvio::data::local
