// The posting rules of trade documents: sale and purchase bills, their notes
// and cancellations, challans, and the TDS, TCS and commission of a bill.
#include <algorithm>

#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "core/text.h"
#include "domain/posting/journal_builder.h"
#include "domain/posting/posting_rules.h"

namespace tamvio::domain::posting {

namespace {

using core::IntMath;

// Receivables debit total against sales and output GST. A positive round-off
// (the total rounded up) is a credit to round_off.
std::vector<AmountLine> saleLines(const InvoiceDoc& doc) {
  // In paise: subtotal 99960, CGST 8996 and SGST 8996 make 117952, rounded up by 48 to a total of
  // 118000. The lines are then +118000, -99960, -8996, -8996, 0 and -48, which add up to zero; the
  // zero IGST line gets no entry.
  return {
      {AccountCode::receivables, doc.partyId, doc.totalPaise, std::nullopt},
      {AccountCode::sales, std::nullopt, -doc.subtotalPaise, std::nullopt},
      {AccountCode::gstOutCgst, std::nullopt, -doc.cgstPaise, std::nullopt},
      {AccountCode::gstOutSgst, std::nullopt, -doc.sgstPaise, std::nullopt},
      {AccountCode::gstOutIgst, std::nullopt, -doc.igstPaise, std::nullopt},
      {AccountCode::roundOff, std::nullopt, -doc.roundOffPaise, std::nullopt},
  };
}

// Receivables credit total against purchases and input GST; with tax in cost
// the GST is part of the purchase and nothing is claimed.
std::vector<AmountLine> purchaseLines(const InvoiceDoc& doc) {
  const std::int64_t gst = IntMath::add(IntMath::add(doc.cgstPaise, doc.sgstPaise), doc.igstPaise);
  const bool inCost = doc.taxInCost;
  // With subtotal 10000, CGST 900, SGST 900 and total 11800, tax in cost gives purchases 11800 and
  // three zero GST lines that the builder drops; otherwise purchases gets 10000 and the two taxes
  // 900 each. Both ways the debits match the 11800 credited to the party. The round-off sign is
  // opposite to a sale's, since here the total is on the credit side.
  return {
      {AccountCode::receivables, doc.partyId, -doc.totalPaise, std::nullopt},
      {AccountCode::purchases, std::nullopt, inCost ? IntMath::add(doc.subtotalPaise, gst) : doc.subtotalPaise,
       std::nullopt},
      {AccountCode::gstInCgst, std::nullopt, inCost ? 0 : doc.cgstPaise, std::nullopt},
      {AccountCode::gstInSgst, std::nullopt, inCost ? 0 : doc.sgstPaise, std::nullopt},
      {AccountCode::gstInIgst, std::nullopt, inCost ? 0 : doc.igstPaise, std::nullopt},
      {AccountCode::roundOff, std::nullopt, doc.roundOffPaise, std::nullopt},
  };
}

// One movement per line that moves stock and names an item, in line order;
// the id depends on the kind and the line, so an event and its cancellation
// get different ids and re-posting gives the same ones.
std::vector<StockMovementDraft> invoiceStock(const InvoiceDoc& doc, StockKind kind, int sign,
                                             std::string_view date) {
  std::vector<StockMovementDraft> movements;
  for (const InvoiceLineDoc& line : doc.lines) {
    // The itemId test also guards the dereference below.
    if (!line.movesStock || !line.itemId) continue;
    // The source id is the line's id, not the document's. Batch and serial numbers come from the
    // line, while godown and firm are those of the whole document. A stock quantity of 2500 with
    // sign -1 becomes -2500, out of stock.
    movements.push_back({
        .id = core::DeterministicId::stockMovement(code(kind), line.id),
        .itemId = *line.itemId,
        .qtyDeltaMilli = sign * line.stockQtyMilli,
        .kind = kind,
        .sourceId = core::lowerCase(line.id),
        .date = std::string(date),
        .batchId = line.batchId,
        .serialNumbers = line.serialNumbers,
        .godownId = doc.godownId,
        .firmId = doc.firmId,
    });
  }
  return movements;
}

// Gives the journal and the movements the same date. The lines and the sign arrive separately, so
// a caller that mirrors the lines must also flip the sign, or money and stock would run in
// opposite senses. When every amount is 0 the journal is absent, but the stock still moves.
Posting billPosting(const InvoiceDoc& doc, SourceType sourceType, const std::vector<AmountLine>& lines,
                    StockKind stockKind, int sign, std::string_view date) {
  return Posting{journal(sourceType, doc.id, date, lines), invoiceStock(doc, stockKind, sign, date)};
}

// A journal of two lines between `account` (debit) and the party's
// receivables (credit), or its mirror; nothing for an amount below 1.
std::optional<Posting> partyCharge(SourceType sourceType, AccountCode account, bool mirrored,
                                   std::string_view billId, std::string_view partyId, std::string_view date,
                                   std::int64_t amountPaise) {
  // Leaves at once, so the caller gets no Posting at all instead of one with an empty journal.
  if (amountPaise < 1) return std::nullopt;
  std::vector<AmountLine> lines{
      {account, std::nullopt, amountPaise, std::nullopt},
      {AccountCode::receivables, std::string(partyId), -amountPaise, std::nullopt},
  };
  if (mirrored) lines = mirror(std::move(lines));
  // The source id is the bill's own, so only the source type keeps this journal's id apart from
  // that of the bill's main journal.
  return Posting{journal(sourceType, billId, date, lines), {}};
}

}  // namespace

Posting PostingRules::invoiceFinalized(const InvoiceDoc& doc) {
  return billPosting(doc, SourceType::invoice, saleLines(doc), StockKind::invoice, -1, doc.billDate);
}

// The lines are worked out again from the document, so it must still hold the figures that were
// posted, or the mirror will not cancel them exactly.
Posting PostingRules::invoiceCancelled(const InvoiceDoc& doc, std::string_view cancelDate) {
  return billPosting(doc, SourceType::invoiceCancel, mirror(saleLines(doc)), StockKind::invoiceCancel, +1,
                     cancelDate);
}

// Reverses a sale by the note's own figures, lines and date, so a partial return takes back only
// what the note lists.
Posting PostingRules::creditNote(const InvoiceDoc& doc) {
  return billPosting(doc, SourceType::creditNote, mirror(saleLines(doc)), StockKind::creditNote, +1, doc.billDate);
}

// Undoing a return is a sale again: the lines are not mirrored and the goods leave stock.
Posting PostingRules::creditNoteCancelled(const InvoiceDoc& doc, std::string_view cancelDate) {
  return billPosting(doc, SourceType::creditNoteCancel, saleLines(doc), StockKind::creditNoteCancel, -1,
                     cancelDate);
}

// Opposite to a sale on both sides: the party is credited and the goods come in.
Posting PostingRules::purchaseFinalized(const InvoiceDoc& doc) {
  return billPosting(doc, SourceType::purchase, purchaseLines(doc), StockKind::purchase, +1, doc.billDate);
}

Posting PostingRules::purchaseCancelled(const InvoiceDoc& doc, std::string_view cancelDate) {
  return billPosting(doc, SourceType::purchaseCancel, mirror(purchaseLines(doc)), StockKind::purchaseCancel, -1,
                     cancelDate);
}

// Sends purchased goods back: the party is debited and stock goes down.
Posting PostingRules::debitNote(const InvoiceDoc& doc) {
  return billPosting(doc, SourceType::debitNote, mirror(purchaseLines(doc)), StockKind::debitNote, -1,
                     doc.billDate);
}

Posting PostingRules::debitNoteCancelled(const InvoiceDoc& doc, std::string_view cancelDate) {
  return billPosting(doc, SourceType::debitNoteCancel, purchaseLines(doc), StockKind::debitNoteCancel, +1,
                     cancelDate);
}

// Reads only the document's lines, godown, firm and date; its amounts have no effect.
Posting PostingRules::challanIssued(const InvoiceDoc& doc) {
  return Posting{std::nullopt, invoiceStock(doc, StockKind::challan, -1, doc.billDate)};
}

Posting PostingRules::challanCancelled(const InvoiceDoc& doc, std::string_view cancelDate) {
  return Posting{std::nullopt, invoiceStock(doc, StockKind::challanCancel, +1, cancelDate)};
}

// Credits the party, so a bill of 11800 with TDS of 100 leaves 11700 receivable.
std::optional<Posting> PostingRules::tds(std::string_view billId, std::string_view partyId, std::string_view date,
                                         std::int64_t amountPaise) {
  return partyCharge(SourceType::tds, AccountCode::tdsReceivable, false, billId, partyId, date, amountPaise);
}

std::optional<Posting> PostingRules::tdsCancelled(std::string_view billId, std::string_view partyId,
                                                  std::string_view date, std::int64_t amountPaise) {
  return partyCharge(SourceType::tdsCancel, AccountCode::tdsReceivable, true, billId, partyId, date, amountPaise);
}

// Also credits the party, which on a purchase adds to what the business owes it.
std::optional<Posting> PostingRules::tcs(std::string_view billId, std::string_view partyId, std::string_view date,
                                         std::int64_t amountPaise) {
  return partyCharge(SourceType::tcs, AccountCode::tcsPaid, false, billId, partyId, date, amountPaise);
}

std::optional<Posting> PostingRules::tcsCancelled(std::string_view billId, std::string_view partyId,
                                                  std::string_view date, std::int64_t amountPaise) {
  return partyCharge(SourceType::tcsCancel, AccountCode::tcsPaid, true, billId, partyId, date, amountPaise);
}

std::optional<Posting> PostingRules::commission(std::string_view billId, std::string_view earningPartyId,
                                                std::string_view date, std::int64_t amountPaise) {
  return partyCharge(SourceType::commission, AccountCode::commission, false, billId, earningPartyId, date,
                     amountPaise);
}

std::optional<Posting> PostingRules::commissionCancelled(std::string_view billId, std::string_view earningPartyId,
                                                         std::string_view date, std::int64_t amountPaise) {
  return partyCharge(SourceType::commissionCancel, AccountCode::commission, true, billId, earningPartyId, date,
                     amountPaise);
}

// A commission of 500 on a bill of 3000 with a return of 1000 gives 500000 / 3000 = 166. A return
// of 4000 would give 666 and is cut to 500. Each call rounds by itself, so three returns of 1000
// take back 498, not 500.
std::int64_t PostingRules::returnedCommission(std::int64_t commissionPaise, std::int64_t billTotalPaise,
                                              std::int64_t returnTotalPaise) {
  if (commissionPaise < 1 || billTotalPaise < 1 || returnTotalPaise < 1) return 0;
  // Floor, not half up: a return never takes back more than its share.
  return std::min(IntMath::mul(commissionPaise, returnTotalPaise) / billTotalPaise, commissionPaise);
}

std::int64_t PostingRules::commissionFor(std::string_view kind, std::int64_t value, std::int64_t billSubtotalPaise) {
  // Also keeps negative figures away from the rounding and the minimum below.
  if (value < 1 || billSubtotalPaise < 1) return 0;
  if (kind == "percent") {
    // The value is capped before multiplying, so an oversized rate cannot inflate the product. A
    // value of 250 on 12345 gives 3086250 / 10000 = 308.625, rounded to 309; a value of 12000
    // counts as 10000 and yields the whole subtotal.
    return IntMath::divHalfUp(IntMath::mul(billSubtotalPaise, std::min<std::int64_t>(value, 10000)), 10000);
  }
  // Here the value is in paise: a flat 500 on a subtotal of 300 earns 300.
  return std::min(value, billSubtotalPaise);
}

}  // namespace tamvio::domain::posting
