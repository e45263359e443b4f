// DocumentCommands::createBill: one new document (or a new version of a
// saved one) and the payments made with it, as one batch of records.
#include <algorithm>
#include <stdexcept>

#include "core/business_date.h"
#include "core/closed_period.h"
#include "core/int_math.h"
#include "core/text.h"
#include "data/local/records/invoice_record.h"
#include "data/local/records/payment_record.h"
#include "data/local/sql/table_read.h"
#include "data/local/store/invoice_rows.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/waiting_for_restore_sync.h"
#include "domain/documents/document_kind.h"
#include "domain/tax/gst_mode.h"
#include "domain/tax/gstin.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories {
namespace {

using Json = nlohmann::ordered_json;
using domain::documents::DocumentKind;
using domain::documents::traitsOf;
using domain::rights::UserGrid;
using domain::tax::GstMode;
using local::records::InvoiceRecord;
using local::records::PaymentAllocationRecord;
using local::records::PaymentRecord;
using local::records::Withholding;

// The sentences the bill page shows unchanged.
constexpr const char* onlySavedBills = "Only a saved bill can be edited.";
constexpr const char* purchaseNeedsSupplier = "A purchase bill or order needs the supplier.";
constexpr const char* saleOrderNeedsCustomer = "A sale order needs the customer.";
constexpr const char* dueDateRefused = "Only sale and supplier bills fall due, and not before the bill date.";
constexpr const char* paymentsDoNotAddUp = "The payments do not add up to what is paid now.";

std::optional<std::string> trimmedText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = core::trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// " IN (?, ?, ...)" with one placeholder per value.
std::string placeholders(std::size_t count) {
  std::string text = "(";
  for (std::size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
  return text + ")";
}

// Each line whose batch is found gets the batch's number, expiry and
// manufacturing dates in its details.
std::vector<BillLine> withBatchDetails(sql::Connection& connection, std::vector<BillLine> lines) {
  std::vector<std::string> ids;
  for (const BillLine& line : lines) {
    if (line.batchId && std::find(ids.begin(), ids.end(), *line.batchId) == ids.end()) ids.push_back(*line.batchId);
  }
  if (ids.empty()) return lines;
  sql::Statement select(connection,
                        "SELECT id, number, expiry_on, mfg_on FROM batches WHERE id IN " + placeholders(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) select.bind(static_cast<int>(i + 1), ids[i]);
  std::map<std::string, Json> details;
  while (select.step()) {
    Json entries = Json::object();
    entries["batch"] = select.text(1);
    if (!select.isNull(2)) entries["expiry_on"] = select.text(2);
    if (!select.isNull(3)) entries["mfg_on"] = select.text(3);
    details[select.text(0)] = std::move(entries);
  }
  for (BillLine& line : lines) {
    if (!line.batchId) continue;
    if (const auto found = details.find(*line.batchId); found != details.end()) line = line.withDetails(found->second);
  }
  return lines;
}

// Each 0-rate line of an item whose tax group is exempt or outside GST gets
// that supply kind in its details (the GST report tells them apart by it).
std::vector<BillLine> withSupplyKind(sql::Connection& connection, std::vector<BillLine> lines) {
  std::vector<std::string> ids;
  for (const BillLine& line : lines) {
    if (line.taxRateBp == 0 && line.itemId && std::find(ids.begin(), ids.end(), *line.itemId) == ids.end()) {
      ids.push_back(*line.itemId);
    }
  }
  if (ids.empty()) return lines;
  std::string sql =
      "SELECT i.id, t.supply_kind FROM items i JOIN tax_rates t ON t.id = i.tax_rate_id "
      "WHERE t.supply_kind IN ('exempt', 'non_gst') AND i.id IN ";
  sql += placeholders(ids.size());
  sql::Statement select(connection, sql);
  for (std::size_t i = 0; i < ids.size(); ++i) select.bind(static_cast<int>(i + 1), ids[i]);
  std::map<std::string, std::string> kinds;
  while (select.step()) kinds[select.text(0)] = select.text(1);
  for (BillLine& line : lines) {
    if (line.taxRateBp != 0 || !line.itemId) continue;
    if (const auto found = kinds.find(*line.itemId); found != kinds.end()) {
      Json entries = Json::object();
      entries["supply_kind"] = found->second;
      line = line.withDetails(entries);
    }
  }
  return lines;
}

// The money paid now: only on a new sale, supplier bill or credit note; a
// walk-in document is paid in full; a party pays at most the total less the
// TDS on a sale (plus the TCS on a supplier bill), never below 0.
std::int64_t paidNow(const BillRequest& request, std::optional<DocumentKind> kind, bool editing,
                     std::int64_t totalPaise, std::int64_t withheld) {
  if (editing || !kind || !(traitsOf(*kind).carriesMoney || *kind == DocumentKind::creditNote)) return 0;
  if (!request.partyId) return totalPaise;
  const std::int64_t most =
      std::max<std::int64_t>(0, kind == DocumentKind::purchase ? core::IntMath::add(totalPaise, withheld)
                                                               : core::IntMath::add(totalPaise, -withheld));
  return std::clamp<std::int64_t>(request.receivedNowPaise, 0, most);
}

// The parts of the money paid now: one part in the chosen mode, or the given
// parts, which must add up exactly and each be at least 1 paisa.
std::vector<PaymentPart> paymentParts(const BillRequest& request, std::int64_t paid) {
  if (paid <= 0) return {};
  if (request.receivedParts.empty()) return {PaymentPart{request.receivedMode, paid, request.receivedAccountId}};
  std::int64_t sum = 0;
  for (const PaymentPart& part : request.receivedParts) {
    if (part.amountPaise < 1) throw std::invalid_argument(paymentsDoNotAddUp);
    sum = core::IntMath::add(sum, part.amountPaise);
  }
  if (sum != paid) throw std::invalid_argument(paymentsDoNotAddUp);
  return request.receivedParts;
}

// The draft was filled from the saved bill as it was then: a bill saved
// again, cancelled or binned since, or one that returns or a later bill now
// rest on, is not replaced by it.
void refuseStaleEdit(sql::Connection& connection, const local::Invoice& editing) {
  const std::optional<local::Invoice> stored = sql::findById<local::Invoice>(connection, editing.id);
  if (stored && (stored->version != editing.version || stored->status != editing.status)) {
    throw BillNotEditable("changed");
  }
  sql::Statement later(connection,
                       "SELECT type FROM invoices WHERE source_document_id = ? AND status = 'final' AND "
                       "(type IN ('credit_note', 'debit_note', 'sale', 'purchase') OR (? = 'quotation' AND "
                       "type = 'sale_order')) ORDER BY type IN ('credit_note', 'debit_note') DESC LIMIT 1");
  later.bind(1, editing.id).bind(2, editing.type);
  if (!later.step()) return;
  const auto* laterKind = domain::documents::traitsOf(later.text(0));
  throw BillNotEditable(laterKind != nullptr && laterKind->returnNote ? "returned" : "billed");
}

}  // namespace

std::string DocumentCommands::createBill(const std::vector<BillLine>& lines, const BillRequest& request) {
  sql::Connection& connection = gate_.database_.connection();
  if (waitingForRestoreSync(gate_.database_)) throw WaitingForRestoreSync();

  const std::optional<local::Invoice>& editing = request.editing;
  std::string kind = request.type;
  std::optional<std::string> sourceDocumentId = request.sourceDocumentId;
  std::optional<std::string> repeatBillId = request.repeatBillId;
  if (editing) {
    if (!gate_.can("owner")) {
      const bool allowed = gate_.grid_.permissions.has_value() &&
                           gate_.grid_.forFirm(editing->firmId).canAny(UserGrid::documentRows(editing->type), "edit");
      if (!allowed) throw NotAllowed({"owner"});
    }
    const auto* edited = domain::documents::traitsOf(editing->type);
    if (editing->status != "final" || (edited != nullptr && edited->returnNote)) {
      throw std::invalid_argument(onlySavedBills);
    }
    // The saved date counts as well as the new one: an edit may neither
    // move a bill out of closed books nor into them.
    if (gate_.booksClosedUntil_ && editing->invoiceDate <= *gate_.booksClosedUntil_)
      throw PeriodClosed(*gate_.booksClosedUntil_);
    kind = editing->type;
    sourceDocumentId = editing->sourceDocumentId;
    repeatBillId = editing->repeatBillId;
  }

  std::map<std::string, std::string> customFields;
  for (const auto& [key, value] : request.customFields) {
    std::string trimmed = core::trim(value);
    if (!trimmed.empty()) customFields[key] = std::move(trimmed);
  }

  // The stored code goes on as written; the rules below ask its kind, which a code of no kind has not.
  const std::optional<DocumentKind> known = domain::documents::findDocumentKind(kind);
  const bool bill = known && traitsOf(*known).carriesMoney;
  gate_.require(rightsFor(kind));
  if (!editing)
    gate_.requireAction(UserGrid::documentRows(kind), "create", request.firmId ? request.firmId : gate_.firmId_);
  if ((known == DocumentKind::purchase || known == DocumentKind::purchaseOrder) && !request.partyId) {
    throw std::invalid_argument(purchaseNeedsSupplier);
  }
  if (known == DocumentKind::saleOrder && !request.partyId) throw std::invalid_argument(saleOrderNeedsCustomer);

  const std::optional<std::string> firm = editing ? editing->firmId : request.firmId ? request.firmId : gate_.firmId_;
  // A document without a firm belongs to the first firm, so a user kept out
  // of the first firm may not save one either.
  if (!gate_.grid_.canFirm(firm ? *firm : gate_.firstFirmId())) throw NotAllowed({"billing"});

  const TaxContext context = taxContext(connection, request.partyId, firm, request.placeOfSupply);
  const std::vector<BillLine> detailed = withSupplyKind(connection, withBatchDetails(connection, lines));
  std::vector<domain::tax::LineInput> inputs;
  inputs.reserve(detailed.size());
  for (const BillLine& line : detailed) inputs.push_back(line.input());
  const domain::tax::InvoiceResult result = domain::tax::TaxCalculator::calculate(
      domain::tax::forDocument(context.mode, kind), context.interState, inputs, request.roundOff);

  const std::string id = editing ? editing->id : request.id ? *request.id : gate_.newId();
  const std::string date = request.date ? *request.date : core::BusinessDate::of(gate_.now_());
  if (request.dueDate && !(bill && *request.dueDate >= date)) {
    throw std::invalid_argument(dueDateRefused);
  }
  // Every check that can refuse the document runs before a number is taken:
  // under shared numbering each number asked for is used up on the server.
  const std::string opType = editing ? "edit" : "finalize";
  Json dated = Json::object();
  dated["invoice_date"] = date;
  if (core::ClosedPeriod::refuses("invoice", opType, dated, gate_.booksClosedUntil_))
    throw PeriodClosed(*gate_.booksClosedUntil_);
  const bool withParty = request.partyId.has_value();
  // TDS on a sale, TCS on a supplier bill; only an amount above 0 is sent.
  const std::int64_t withheld =
      request.tdsTcs && request.tdsTcs->amountPaise > 0 && withParty && bill ? request.tdsTcs->amountPaise : 0;
  const std::vector<PaymentPart> parts =
      paymentParts(request, paidNow(request, known, editing.has_value(), result.totalPaise, withheld));

  if (editing) refuseStaleEdit(connection, *editing);
  const std::optional<SharedNumber> answer = editing ? std::nullopt : gate_.askForNumber(kind, firm);
  // The number is read and the bill recorded under one write lock.
  sql::Transaction transaction(connection);
  TakenNumber taken = editing ? TakenNumber{editing->seriesId, std::nullopt, editing->number, std::nullopt}
                              : gate_.numberFor(kind, firm, answer);

  InvoiceRecord invoice;
  if (editing) {
    invoice.baseVersion = editing->version;
    invoice.editedAt = local::records::utcText(gate_.now_());
  }
  invoice.type = kind;
  invoice.reservesStock = known == DocumentKind::deliveryChallan;
  if (known == DocumentKind::purchase) {
    invoice.supplierBillNumber = request.supplierBillNumber;
    invoice.supplierBillDate = request.supplierBillDate;
  }
  invoice.validUntil = request.validUntil;
  invoice.sourceDocumentId = sourceDocumentId;
  invoice.repeatBillId = repeatBillId;
  invoice.dueDate = request.dueDate;
  invoice.seriesId = taken.seriesId;
  invoice.number = taken.number;
  invoice.seriesStart = taken.seriesStart;
  invoice.invoiceDate = date;
  invoice.partyId = request.partyId;
  invoice.placeOfSupply = context.placeOfSupply;
  invoice.gstMode = domain::tax::gstModeName(context.mode);
  invoice.supplierGst = domain::tax::isPurchaseSide(kind);
  invoice.businessStateCode = context.sellerState;
  invoice.notes = request.notes;
  if (!withParty) {
    invoice.cashCustomerName = trimmedText(request.cashCustomerName);
    invoice.cashCustomerPhone = trimmedText(request.cashCustomerPhone);
  }
  invoice.billingAddress = trimmedText(request.billingAddress);
  invoice.shippingAddress = trimmedText(request.shippingAddress);
  invoice.roundOff = request.roundOff;
  if (!customFields.empty()) invoice.customFields = Json(customFields);
  invoice.salesmanId = request.salesmanId;
  if (known == DocumentKind::sale && request.referrerId) {
    invoice.referrerId = request.referrerId;
    invoice.commissionPaise = request.commissionPaise;
  }
  invoice.godownId = request.godownId;
  invoice.firmId = firm;
  if (!request.transport.isEmpty()) invoice.transport = request.transport.toJson();
  if (!request.prescription.isEmpty()) invoice.prescription = request.prescription.toJson();
  if (withheld > 0) {
    const Withholding withholding{request.tdsTcs->rateId, request.tdsTcs->rateMilliPct, request.tdsTcs->amountPaise};
    (known == DocumentKind::sale ? invoice.tds : invoice.tcs) = withholding;
  }
  if (request.pointsRedeemed > 0 && known == DocumentKind::sale && withParty)
    invoice.pointsRedeemed = request.pointsRedeemed;
  invoice.madeByName = gate_.madeByName_;
  if (editing) {
    invoice.finalizedAt = local::records::utcText(editing->finalizedAt);
  } else if (request.date && !repeatBillId) {
    invoice.finalizedAt = *request.date + "T11:00:00+05:30";
  } else {
    invoice.finalizedAt = local::records::utcText(gate_.now_());
  }
  invoice.subtotalPaise = result.subtotalPaise;
  invoice.cgstPaise = result.cgstPaise;
  invoice.sgstPaise = result.sgstPaise;
  invoice.igstPaise = result.igstPaise;
  invoice.roundOffPaise = result.roundOffPaise;
  invoice.totalPaise = result.totalPaise;
  invoice.lines = lineRecords(detailed, result);
  // Fixed here, so every computer posts the movements this one sees.
  local::fixStockEffects(connection, invoice);

  std::vector<local::SyncOp> records;
  if (taken.seriesRecord) records.push_back(std::move(*taken.seriesRecord));
  records.push_back(gate_.op("invoice", opType, id, invoice.toJson()));
  const bool outward = known == DocumentKind::purchase || known == DocumentKind::creditNote;
  for (const PaymentPart& part : parts) {
    const PaymentRecord payment{
        .firmId = firm,
        .partyId = request.partyId,
        .direction = outward ? "out" : "in",
        .mode = part.mode,
        .accountId = part.accountId,
        .amountPaise = part.amountPaise,
        .paidOn = date,
        .madeByName = gate_.madeByName_,
        .withBill = true,
        .allocations = {PaymentAllocationRecord{.id = gate_.newId(), .invoiceId = id, .amountPaise = part.amountPaise}},
    };
    records.push_back(gate_.op("payment", "create", gate_.newId(), payment.toJson()));
  }
  gate_.store_.recordAll(records);
  transaction.commit();
  return id;
}

}  // namespace tamvio::data::repositories
