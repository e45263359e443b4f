// Pending sale orders, goods by a custom bill field, the register of
// scheduled medicines, containers still with customers and loyalty points.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/quantity.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/medicines/prescription.h"
#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

namespace {

// The parts that are present, joined with ", ".
std::string present(std::initializer_list<const std::optional<std::string>*> parts) {
  // Missing and empty parts are both skipped before the separator is added, so a name without an
  // address stands alone with no stray comma. The list holds pointers, so the parts must live
  // until the call returns.
  std::string out;
  for (const auto* part : parts) {
    if (!*part || (*part)->empty()) continue;
    out += (out.empty() ? "" : ", ") + **part;
  }
  return out;
}

// A prescription that is missing or not JSON of the expected form reads as empty.
domain::medicines::Prescription prescriptionOf(const std::optional<std::string>& text) {
  // One unreadable prescription must not stop the whole register, so its row stays with empty
  // patient and doctor. Only the JSON library's exceptions are caught; others pass on to the
  // caller.
  try {
    return domain::medicines::Prescription::parse(text);
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

}  // namespace

ReportDoc pendingOrders(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // The query takes no period, so params.range does not narrow the pending orders.
  const auto rows = queries.pendingOrders();
  ReportSection section{.title = t.rPendingOrders(),
                        .headers = {t.colBillNo(), t.date(), t.deliverBy(), t.colParty(), t.kindProduct(),
                                    t.orderedQty(), t.bpPending(), t.ifUnit()},
                        .rows = {}};
  // The rows are order lines, and an order with three items gives three of them. The set counts
  // each number once for the summary.
  std::set<std::string> orders;
  for (const auto& row : rows) {
    orders.insert(row.number);
    // An order without a delivery date gets an empty cell, so the cells after it stay under their
    // headers.
    section.rows.push_back({TextCell{row.number}, DateCell{row.date},
                            row.validUntil ? Cell(DateCell{*row.validUntil}) : Cell(emptyCell()), TextCell{row.party},
                            TextCell{row.name}, QtyCell{row.orderedMilli}, QtyCell{row.pendingMilli},
                            TextCell{row.unit}});
  }
  ReportDoc doc{.title = t.rPendingOrders(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.saleOrders(), .cell = NumberCell{static_cast<std::int64_t>(orders.size())}, .big = true});
  doc.sections.push_back(std::move(section));
  return doc;
}

ReportDoc byField(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  std::vector<data::repositories::FieldGoods> rows;
  // Without a chosen field there is nothing to group by. The query is skipped, and the report
  // comes out with no sections and zero totals.
  if (params.billFieldKey) rows = queries.goodsByField(params.range, *params.billFieldKey);
  // Points into params and is null when no field description is given; display receives it either
  // way to make the section title.
  const domain::billing::BillField* field = params.billField ? &*params.billField : nullptr;
  // One section per value as typed, in the order values first come (values
  // that differ in letter case only sort together but stay apart).
  std::vector<ReportSection> sections;
  // Holds positions and not pointers, because adding a section may move the others in memory.
  std::map<std::string, std::size_t> sectionOf;
  std::int64_t sales = 0;
  for (const auto& row : rows) {
    // The present size is the position a new section will take. For the values A, B, A the first
    // two get 0 and 1, and the third is not added but finds 0, so its row joins the first section.
    const auto [at, added] = sectionOf.emplace(row.value, sections.size());
    if (added) {
      sections.push_back({.title = domain::billing::BillFields::display(field, row.value),
                          .headers = {t.kindProduct(), t.qty(), t.ifUnit(), t.salesExGst()},
                          .rows = {}});
    }
    sales += row.taxablePaise;
    sections[at->second].rows.push_back({TextCell{row.item}, QtyCell{row.qtyMilli}, TextCell{row.unit}, MoneyCell{row.taxablePaise}});
  }
  ReportDoc doc{.title = t.rByField(), .subtitle = params.periodLabel};
  // The sections have to be counted here, before they are moved into the document below.
  doc.summary.push_back({.label = t.variantValues(), .cell = NumberCell{static_cast<std::int64_t>(sections.size())}});
  doc.summary.push_back({.label = t.salesExGst(), .cell = MoneyCell{sales}, .big = true});
  doc.sections = std::move(sections);
  doc.notes.push_back(t.rByFieldNote());
  return doc;
}

ReportDoc scheduleRegister(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto rows = queries.scheduleRegister(params.range);
  ReportSection section{.title = t.rSchedule(),
                        .headers = {t.date(), t.colBillNo(), t.rxPatient(), t.rxDoctor(), t.kindProduct(),
                                    t.drugSchedule(), t.actBatch(), t.qty()},
                        .rows = {}};
  for (const auto& row : rows) {
    // Parsed anew for each row, as the prescription is stored as text with the sale. The pointers
    // given to present in the next statement refer to this local.
    const auto rx = prescriptionOf(row.prescription);
    // The patient's cell joins name and address, and the doctor's cell joins the name with
    // doctorReg, so the register needs no columns of their own for the second parts.
    section.rows.push_back({DateCell{row.date}, TextCell{row.number}, TextCell{present({&rx.patient, &rx.patientAddress})},
                            TextCell{present({&rx.doctor, &rx.doctorReg})}, TextCell{row.item}, TextCell{row.schedule},
                            TextCell{row.batch.value_or("")},
                            TextCell{core::Quantity::format(row.qtyMilli) + " " + row.unit}});
  }
  ReportDoc doc{.title = t.rSchedule(), .subtitle = params.periodLabel};
  // Counts the rows of the register, not bills: two medicines on one bill count as two.
  doc.summary.push_back({.label = t.rScheduleSales(), .cell = NumberCell{static_cast<std::int64_t>(rows.size())}, .big = true});
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.rScheduleNote());
  return doc;
}

ReportDoc containers(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // One value of the live view; the subscription ends at once.
  std::vector<data::repositories::ContainerHeld> held;
  {
    // held is declared outside this block because the callback writes to it by reference. It is
    // read below without waiting, so the view has to hand over its value during subscribe;
    // otherwise the report is empty.
    const auto view = data::repositories::MoneyReads(queries.database()).containersHeld();
    auto subscription = view.subscribe([&held](const auto& value) { held = value; });
    subscription.cancel();
  }
  ReportSection section{.title = t.rContainers(), .headers = {t.colParty(), t.kindProduct(), t.qty()}, .rows = {}};
  std::int64_t out = 0;
  for (const auto& row : held) {
    // The total runs over all parties and items together.
    out += row.qtyMilli;
    section.rows.push_back({TextCell{row.party}, TextCell{row.item}, QtyCell{row.qtyMilli}});
  }
  ReportDoc doc{.title = t.rContainers(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.rContainersOut(), .cell = QtyCell{out}, .big = true});
  doc.sections.push_back(std::move(section));
  return doc;
}

ReportDoc loyalty(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  auto& connection = queries.database().connection();
  const auto business = data::sql::selectRows<data::local::BusinessData>(connection, "LIMIT 1");
  // A view of text that business owns, so business has to live until the settings are parsed. With
  // no business row or no stored settings it stays empty, and parse gets that.
  std::optional<std::string_view> stored;
  if (!business.empty() && business.front().loyaltySettings) stored = *business.front().loyaltySettings;
  const auto settings = domain::loyalty::LoyaltySettings::parse(stored);
  // The settings have to be parsed first, since the balances are worked out with them.
  const auto balances = data::repositories::PartyReads(queries.database()).loyaltyTotals(settings);
  // Reads the parties once into a map, so the loop below needs no query per balance.
  std::map<std::string, std::string> names;
  for (const auto& party : data::sql::selectRows<data::local::Party>(connection)) names.emplace(party.id, party.name);

  // Keeps the points left beside the balance, as the sort, the total and the last column all use
  // them.
  struct Row {
    std::string name;
    domain::loyalty::LoyaltyBalance balance;
    std::int64_t left;
  };
  std::vector<Row> rows;
  for (const auto& [id, balance] : balances) {
    // A balance whose party is not found keeps its row with an empty name, so its points still
    // count in the total.
    const auto name = names.find(id);
    rows.push_back({name == names.end() ? std::string() : name->second, balance,
                    balance.earnedPoints - balance.usedPoints});
  }
  // Most points left first. Parties with equal points keep the order in which the balances came.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.left > b.left; });
  ReportSection section{.title = t.loyaltyTitle(),
                        .headers = {t.colParty(), t.colSpend(), t.colEarned(), t.colUsed(), t.colLeft()},
                        .rows = {}};
  std::int64_t left = 0;
  for (const Row& row : rows) {
    // Points left are earned less used, so 120 earned and 45 used add 75 here. A negative rest
    // would lower the total.
    left += row.left;
    section.rows.push_back({TextCell{row.name}, MoneyCell{row.balance.spendPaise}, NumberCell{row.balance.earnedPoints},
                            NumberCell{row.balance.usedPoints}, NumberCell{row.left}});
  }
  ReportDoc doc{.title = t.loyaltyTitle(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.colLeft(), .cell = NumberCell{left}, .big = true});
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.loyaltyNote());
  return doc;
}

}  // namespace tamvio::features::reports::builders
