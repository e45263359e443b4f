// DocumentCommands: returns against a bill (credit and debit notes) and
// their refunds.
#include <algorithm>
#include <set>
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
#include "domain/tax/gstin.h"
#include "domain/tax/tax_calculator.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::data::repositories {
namespace {

using core::IntMath;
using domain::documents::codeOf;
using domain::documents::DocumentKind;
using domain::tax::GstMode;
using local::records::InvoiceRecord;
using local::records::PaymentAllocationRecord;
using local::records::PaymentRecord;

constexpr const char* onlyFinalBills = "Only a final sale or supplier bill takes returns.";
constexpr const char* nothingToReturn = "Nothing to return.";
constexpr const char* moreThanLeft = "More than is left to return.";
constexpr const char* numbersNotOnBill = "Those numbers are not on the bill.";

// The note that takes goods back from the bill; a credit note where the kind names none.
DocumentKind noteFor(const local::Invoice& bill) {
  const auto* traits = domain::documents::traitsOf(bill.type);
  return traits != nullptr && traits->returnedAs ? *traits->returnedAs : DocumentKind::creditNote;
}

std::vector<local::InvoiceLine> linesOf(sql::Connection& connection, const std::string& documentId) {
  return sql::selectRows<local::InvoiceLine>(connection, "WHERE invoice_id = ? ORDER BY position", {documentId});
}

using core::filled;

// The serials already taken back from each line of the bill by its final notes.
std::map<std::string, std::set<std::string>> returnedSerials(sql::Connection& connection, const std::string& billId) {
  // Notes that are not final do not count, so their serials can be returned again. The query
  // leaves out lines without serials or a source line, which makes reading sourceLineId below
  // sound.
  const std::vector<local::InvoiceLine> lines = sql::selectRows<local::InvoiceLine>(
      connection,
      "WHERE serials IS NOT NULL AND source_line_id IS NOT NULL AND invoice_id IN (SELECT id FROM invoices "
      "WHERE source_document_id = ? AND type IN ('credit_note', 'debit_note') AND status = 'final')",
      {billId});
  std::map<std::string, std::set<std::string>> serials;
  for (const local::InvoiceLine& line : lines) {
    for (std::string& serial : DocumentCommands::serialsOfLine(line)) serials[*line.sourceLineId].insert(serial);
  }
  return serials;
}

// The chosen serials once each, in the order first chosen.
std::vector<std::string> distinct(const std::vector<std::string>& serials) {
  // Repeats have to go because createReturn compares the count of serials with the quantity; a
  // serial chosen twice would pass for two pieces.
  std::vector<std::string> kept;
  for (const std::string& serial : serials) {
    if (std::find(kept.begin(), kept.end(), serial) == kept.end()) kept.push_back(serial);
  }
  return kept;
}

// The bill's lines that come back, in line order, each with its share of the
// line's discount (rounded half up) and its chosen serials.
void returnLinesOf(const std::vector<local::InvoiceLine>& billLines,
                   const std::map<std::string, std::int64_t>& quantities,
                   const std::map<std::string, std::vector<std::string>>& serials, std::vector<BillLine>& lines,
                   std::vector<const local::InvoiceLine*>& sources) {
  // Fills lines and sources side by side, so sources[i] is the bill line behind lines[i]. The
  // pointers lead into billLines, which must outlive them and must not be changed.
  for (const local::InvoiceLine& saved : billLines) {
    const auto chosen = quantities.find(saved.id);
    // A line not chosen, or chosen with less than 1, is left out. Ids in quantities that are not
    // on this bill match nothing and are ignored.
    if (chosen == quantities.end() || chosen->second < 1) continue;
    // The link to the bill's line is not reset here as billsFromOrders does, because returnable
    // and returnedSerials count by it.
    BillLine line = lineFrom(saved);
    line.qtyMilli = chosen->second;
    // A discount of 25 on qty 2000 with 1000 coming back is 12.5 and becomes 13. The first test
    // also keeps a zero quantity from being the divisor.
    line.discountPaise = saved.qtyMilli < 1 || saved.discountPaise < 1
                             ? 0
                             : IntMath::divHalfUp(IntMath::mul(saved.discountPaise, chosen->second), saved.qtyMilli);
    if (const auto picked = serials.find(saved.id); picked != serials.end()) line.serials = distinct(picked->second);
    lines.push_back(std::move(line));
    sources.push_back(&saved);
  }
}

// What createReturn needs from the tax step: the amounts, and the mode, flag and state that the
// note stores next to them.
struct ReturnTax {
  GstMode mode = GstMode::none;
  bool supplierGst = false;
  std::optional<std::string> homeState;
  domain::tax::InvoiceResult result;
};

// The note is taxed as the bill was: a supplier bill that carried tax in
// its supplier's mode, any other bill that carried tax as regular GST.
ReturnTax returnTaxOf(sql::Connection& connection, const local::Invoice& bill, const std::string& kind,
                      const std::vector<BillLine>& lines) {
  const auto business = BillingRepositoryReads::business(connection);
  if (!business) throw std::runtime_error("the business row is missing");
  const auto firm = BillingRepositoryReads::firm(connection, bill.firmId);
  // Judged by the amounts on the bill and not by today's settings, which may have changed since it
  // was made.
  const bool carriedTax = bill.cgstPaise + bill.sgstPaise + bill.igstPaise > 0;
  ReturnTax tax;
  tax.supplierGst = domain::documents::findDocumentKind(bill.type) == DocumentKind::purchase && carriedTax;
  // The order of these steps matters. The business mode is the start, a firm without a GSTIN sets
  // it to none, and a bill other than a taxed purchase that did carry tax then overrides both with
  // regular.
  tax.mode = domain::tax::gstModeFrom(business->gstMode);
  if (firm && !filled(firm->gstin)) tax.mode = GstMode::none;
  if (!tax.supplierGst && carriedTax) tax.mode = GstMode::regular;
  // For a taxed supplier bill the mode to calculate with is derived from the note's kind, while
  // tax.mode keeps the mode of this business.
  const GstMode calculation = tax.supplierGst ? domain::tax::forDocument(tax.mode, kind) : tax.mode;
  // The firm's state goes before the state of the business. Compared with the bill's place of
  // supply, it decides between IGST and the CGST and SGST pair.
  tax.homeState = firm && filled(firm->stateCode) ? firm->stateCode : business->stateCode;
  const bool interState = domain::tax::PlaceOfSupply::isInterState(bill.placeOfSupply, tax.homeState);
  std::vector<domain::tax::LineInput> inputs;
  inputs.reserve(lines.size());
  for (const BillLine& line : lines) inputs.push_back(line.input());
  tax.result = domain::tax::TaxCalculator::calculate(calculation, interState, inputs);
  return tax;
}

}  // namespace

// The column holds a JSON list of texts; null means the line has no serials.
std::vector<std::string> DocumentCommands::serialsOfLine(const local::InvoiceLine& line) {
  if (!line.serials) return {};
  return nlohmann::ordered_json::parse(*line.serials).get<std::vector<std::string>>();
}

// Answers for each line of the bill the quantity sold and the quantity already returned, both in
// thousandths of the line's unit. A line sold at 5000 with 2000 back gives {5000, 2000}, and one
// without returns has 0 as the second number.
std::map<std::string, std::pair<std::int64_t, std::int64_t>> DocumentCommands::returnable(const std::string& billId) {
  sql::Connection& connection = gate_.database_.connection();
  std::map<std::string, std::int64_t> returned;
  sql::Statement select(connection,
                        "SELECT l.source_line_id, sum(l.qty_milli) AS q FROM invoice_lines l "
                        "JOIN invoices r ON r.id = l.invoice_id WHERE r.source_document_id = ? "
                        "AND r.type IN ('credit_note', 'debit_note') AND r.status = 'final' GROUP BY l.source_line_id");
  select.bind(1, billId);
  while (select.step()) {
    // Note lines without a source line form a group with a null key and cannot be set against a
    // line of the bill.
    if (!select.isNull(0)) returned[select.text(0)] = select.integer(1);
  }
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> result;
  for (const local::InvoiceLine& line : linesOf(connection, billId)) {
    const auto found = returned.find(line.id);
    result[line.id] = {line.qtyMilli, found == returned.end() ? 0 : found->second};
  }
  return result;
}

// Works out the amounts of a return without storing anything or taking a number. It shares
// returnLinesOf and returnTaxOf with createReturn, so the same choice gives the same tax. How much
// is left to return is not checked here.
std::optional<domain::tax::InvoiceResult> DocumentCommands::previewReturn(
    const std::string& billId, const std::map<std::string, std::int64_t>& quantities) {
  sql::Connection& connection = gate_.database_.connection();
  const local::Invoice bill = sql::requireById<local::Invoice>(connection, billId);
  std::vector<BillLine> lines;
  std::vector<const local::InvoiceLine*> sources;
  // Kept in a variable because sources points into it.
  const std::vector<local::InvoiceLine> billLines = linesOf(connection, billId);
  returnLinesOf(billLines, quantities, {}, lines, sources);
  if (lines.empty()) return std::nullopt;
  return returnTaxOf(connection, bill, std::string(codeOf(noteFor(bill))), lines).result;
}

// Makes a final credit or debit note for part or all of a bill, with a refund where one is due,
// and returns the note's id. The checks and the tax come first, then the number, then the storing;
// an error in the checks therefore uses up no number.
std::string DocumentCommands::createReturn(const std::string& billId,
                                            const std::map<std::string, std::int64_t>& quantities,
                                            const std::string& notes, const std::optional<std::string>& refundAccountId,
                                            const std::optional<std::string>& refundMode,
                                            const std::map<std::string, std::vector<std::string>>& serials) {
  sql::Connection& connection = gate_.database_.connection();
  if (waitingForRestoreSync(gate_.database_)) throw WaitingForRestoreSync();
  const local::Invoice bill = sql::requireById<local::Invoice>(connection, billId);
  const auto billKind = domain::documents::findDocumentKind(bill.type);
  // The kind must name a note that takes it back. noteFor would otherwise fall back to a credit
  // note, so this test has to come before it.
  if (!billKind || !domain::documents::traitsOf(*billKind).returnedAs || bill.status != "final") {
    throw std::invalid_argument(onlyFinalBills);
  }
  // Decides the rights needed here and, further down, which way the refund money goes.
  const bool supplierBill = billKind == DocumentKind::purchase;
  const std::vector<std::string> rights{supplierBill ? "purchases" : "billing"};
  gate_.require(rights);
  gate_.requireFirm(bill.firmId, rights);
  const std::string kind(codeOf(noteFor(bill)));

  const std::vector<local::InvoiceLine> billLines = linesOf(connection, billId);
  const auto left = returnable(billId);
  std::vector<BillLine> lines;
  std::vector<const local::InvoiceLine*> sources;
  returnLinesOf(billLines, quantities, serials, lines, sources);
  if (lines.empty()) throw std::invalid_argument(nothingToReturn);

  // Read at the first line with chosen serials, so a return without serials does not run the
  // query.
  std::optional<std::map<std::string, std::set<std::string>>> alreadyBack;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const BillLine& line = lines[i];
    const auto& [sold, returned] = left.at(sources[i]->id);
    // Earlier returns count too: with 5000 sold and 3000 back, asking for 3000 makes 6000 and is
    // refused, while 2000 is accepted.
    if (IntMath::add(line.qtyMilli, returned) > sold) throw std::invalid_argument(moreThanLeft);
    // Serials are optional; a line returned without them is checked by quantity alone.
    if (line.serials.empty()) continue;
    const std::vector<std::string> onLine = serialsOfLine(*sources[i]);
    if (!alreadyBack) alreadyBack = returnedSerials(connection, billId);
    const std::set<std::string>& back = (*alreadyBack)[sources[i]->id];
    // Each serial must stand on this very line of the bill and not be on an earlier final note for
    // it.
    const bool allOnLine = std::all_of(line.serials.begin(), line.serials.end(), [&](const std::string& serial) {
      return std::find(onLine.begin(), onLine.end(), serial) != onLine.end() && !back.contains(serial);
    });
    // Serials count single pieces in stock units, so the line's quantity is converted first. Three
    // serials stand for 3 * 1000 = 3000, and the converted quantity has to be exactly that.
    const std::int64_t stock = domain::units::UnitConversion::stockQty(line.qtyMilli, line.unitSizeMilli);
    if (!allOnLine || IntMath::mul(static_cast<std::int64_t>(line.serials.size()), 1000) != stock) {
      throw std::invalid_argument(numbersNotOnBill);
    }
  }

  const ReturnTax tax = returnTaxOf(connection, bill, kind, lines);
  const GstMode mode = tax.mode;
  const bool supplierGst = tax.supplierGst;
  const std::optional<std::string>& homeState = tax.homeState;
  const domain::tax::InvoiceResult& result = tax.result;

  // Closed books refuse before a number is taken: under shared numbering a
  // number the server gave is used up even when the note is then refused.
  const std::string today = core::BusinessDate::of(gate_.now_());
  // ClosedPeriod reads the date out of a payload, so a small one is built. It carries today, the
  // date of the note, and not the date of the bill.
  core::JsonObject dated = core::JsonObject::object();
  dated["invoice_date"] = today;
  if (core::ClosedPeriod::refuses("invoice", "finalize", dated, gate_.booksClosedUntil_))
    throw PeriodClosed(*gate_.booksClosedUntil_);

  // Asked for before the transaction, so the write lock is not held during the request; numberFor
  // then uses the answer under the lock.
  const std::optional<SharedNumber> answer = gate_.askForNumber(kind, bill.firmId);
  // The number is read and the note recorded under one write lock.
  sql::Transaction transaction(connection);
  TakenNumber taken = gate_.numberFor(kind, bill.firmId, answer);
  const std::string id = gate_.newId();
  // Without a party there is no account to credit, so the money goes back in cash unless a mode is
  // given. With a party and no mode no refund is made, and the note lowers what openBills shows as
  // due.
  const std::optional<std::string> refundIn =
      !bill.partyId && !refundMode ? std::optional<std::string>("cash") : refundMode;

  InvoiceRecord note;
  note.type = kind;
  note.sourceDocumentId = billId;
  note.seriesId = taken.seriesId;
  note.number = taken.number;
  note.seriesStart = taken.seriesStart;
  note.invoiceDate = today;
  note.partyId = bill.partyId;
  // Copied from the bill and also used in returnTaxOf, so the stored place and the calculated tax
  // agree.
  note.placeOfSupply = bill.placeOfSupply;
  // This is tax.mode, not the mode the tax was calculated with; for a taxed supplier bill the two
  // can differ, and supplierGst on the next line marks that case.
  note.gstMode = domain::tax::gstModeName(mode);
  note.supplierGst = supplierGst;
  note.businessStateCode = homeState;
  if (!notes.empty()) note.notes = notes;
  note.godownId = bill.godownId;
  note.firmId = bill.firmId;
  note.madeByName = gate_.madeByName_;
  note.finalizedAt = local::records::utcText(gate_.now_());
  note.subtotalPaise = result.subtotalPaise;
  note.cgstPaise = result.cgstPaise;
  note.sgstPaise = result.sgstPaise;
  note.igstPaise = result.igstPaise;
  note.roundOffPaise = result.roundOffPaise;
  note.totalPaise = result.totalPaise;
  note.lines = lineRecords(lines, result);
  // Needs the finished lines and has to run before toJson below, which takes the note as it then
  // stands.
  local::fixStockEffects(connection, note);

  std::vector<local::SyncOp> records;
  // The series goes first, so that the note's series id refers to something already recorded.
  if (taken.seriesRecord) records.push_back(std::move(*taken.seriesRecord));
  records.push_back(gate_.op("invoice", "finalize", id, note.toJson()));
  // A note that comes to 0 gets no refund, even when a mode was given.
  if (refundIn && result.totalPaise > 0) {
    // A supplier pays back in and a customer is paid out. The one allocation sets the whole amount
    // against the note, not against the bill.
    const PaymentRecord refund{
        .firmId = bill.firmId,
        .partyId = bill.partyId,
        .direction = supplierBill ? "in" : "out",
        .mode = *refundIn,
        .accountId = refundAccountId,
        .amountPaise = result.totalPaise,
        .paidOn = today,
        .madeByName = gate_.madeByName_,
        .withBill = true,
        .allocations = {PaymentAllocationRecord{
            .id = gate_.newId(), .invoiceId = id, .amountPaise = result.totalPaise}},
    };
    records.push_back(gate_.op("payment", "create", gate_.newId(), refund.toJson()));
  }
  // Series, note and refund are recorded in this order and become final together with the commit
  // below.
  gate_.store_.recordAll(records);
  transaction.commit();
  return id;
}

}  // namespace tamvio::data::repositories
