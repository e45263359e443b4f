/*
 * Turns stored stock movements into the steps that FIFO costing works on. A caller loads
 * CostFacts, prepares the text from select() with its own WHERE, and passes each row to addMove,
 * which picks the step and its cost and hands the move to the builder. The Column enum reads the
 * row by position, so it must keep the exact order of the columns in select(). The same CostFacts
 * should serve both calls, since they choose the amount column in one and the firm key in the
 * other.
 */
#include "data/repositories/cost_moves.h"

#include <optional>

#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "data/repositories/report_sql.h"

namespace tamvio::data::repositories {

using core::IntMath;
using domain::costing::CostStep;
using domain::costing::MoveText;

// Without a business row the defaults stay: not regular and no first firm. A null GST mode also
// counts as not regular.
CostFacts CostFacts::of(sql::Connection& connection) {
  CostFacts facts;
  sql::Statement business(connection, "SELECT id, gst_mode FROM business LIMIT 1");
  if (business.step()) {
    facts.regular = !business.isNull(1) && business.textView(1) == "regular";
    facts.firstFirmId = core::DeterministicId::firstFirm(business.text(0));
  }
  return facts;
}

namespace cost_moves {

namespace {

// The columns of `select`, by position.
enum Column : int { id, item, firm, qty, kind, source, batch, date, sourceLine, amount, lineQty, sourceAmount,
                    sourceLineQty, openingCost, priceBase };

// Gives a view into the row, not a copy, so it must be used before the statement moves on.
std::optional<std::string_view> optionalText(const sql::Statement& row, int column) {
  return row.isNull(column) ? std::nullopt : std::optional<std::string_view>(row.textView(column));
}
std::optional<std::int64_t> optionalInteger(const sql::Statement& row, int column) {
  return row.isNull(column) ? std::nullopt : std::optional<std::int64_t>(row.integer(column));
}

// The part of a line's amount that a movement of |q| carries; none without
// an amount or a line quantity.
std::optional<std::int64_t> shareOfLine(std::optional<std::int64_t> paise, std::optional<std::int64_t> lineQty,
                                        std::int64_t q) {
  // An unknown cost stays none instead of becoming 0, which would read as free goods. This also
  // keeps a zero quantity out of the division.
  if (!paise || !lineQty || *lineQty == 0) return std::nullopt;
  // The product is taken in big integers so that it cannot overflow. For a line of 1001 paise and
  // 2000 thousandths, a movement of 1000 gives 500.5, rounded away from zero to 501.
  const core::BigInt numerator = IntMath::product(*paise, q);
  // The line quantity is positive on every stored line; a negative one keeps the sign rule.
  return *lineQty > 0 ? IntMath::divHalfAway(numerator, *lineQty) : IntMath::divHalfAway(-numerator, -*lineQty);
}

}  // namespace

// Here l is the movement's own line and pl the line it was made from. Both amounts exclude tax for
// a regular business and include it otherwise. With OfItems::stored the inner join drops movements
// whose item has no row. The text ends in a space, ready for the caller's WHERE.
std::string select(const CostFacts& facts, OfItems of) {
  return std::string("SELECT m.id, m.item_id, m.firm_id, m.qty_delta_milli AS q, m.kind, m.source_id, m.batch_id, "
                     "m.occurred_on, l.source_line_id AS src, ") +
         (facts.regular ? "l.taxable_paise" : "l.total_paise") + " AS amt, " + report_sql::baseQty("l") + " AS lq, " +
         (facts.regular ? "pl.taxable_paise" : "pl.total_paise") + " AS pamt, " + report_sql::baseQty("pl") +
         " AS plq, it.opening_unit_cost_paise AS oc, " + report_sql::priceBase("it") +
         " AS bs FROM stock_movements m " + (of == OfItems::stored ? "JOIN items ix ON ix.id = m.item_id " : "") +
         "LEFT JOIN items it ON it.id = CASE WHEN m.kind = 'opening' THEN m.item_id END "
         "LEFT JOIN invoice_lines l ON l.id = CASE WHEN m.kind IN ('purchase', 'purchase_cancel', 'debit_note', "
         "'debit_note_cancel', 'credit_note') THEN m.source_id END "
         "LEFT JOIN invoice_lines pl ON pl.id = l.source_line_id ";
}

std::string_view itemOf(const sql::Statement& row) { return row.textView(item); }
// A null quantity counts as 0, which addMove then skips.
std::int64_t qtyOf(const sql::Statement& row) { return row.isNull(qty) ? 0 : row.integer(qty); }
std::string_view dateOf(const sql::Statement& row) { return row.textView(date); }

std::optional<std::string_view> sourceLineOf(const sql::Statement& row) { return optionalText(row, sourceLine); }

bool isTransfer(const sql::Statement& row) {
  // As SQL's LIKE 'transfer%': ASCII letters in any case.
  const std::string_view text = row.textView(kind);
  constexpr std::string_view prefix = "transfer";
  if (text.size() < prefix.size()) return false;
  for (std::size_t at = 0; at < prefix.size(); ++at) {
    char c = text[at];
    // Folding only A to Z by hand keeps the match independent of the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[at]) return false;
  }
  return true;
}

void reserveForEvery(domain::costing::FifoMovesBuilder& builder, sql::Connection& connection) {
  // Ids and sources are canonical UUIDs.
  constexpr std::size_t idBytes = 36;
  sql::Statement count(connection, "SELECT count(*) FROM stock_movements");
  // The count includes transfers and movements of nothing, so it may reserve more than addMove
  // fills.
  if (count.step()) builder.reserve(static_cast<std::size_t>(count.integer(0)), idBytes);
}

// The cost step of each stock kind: what comes in opens a lot at the line's
// cost, goods sold and coming back undo what went out, returns to a supplier
// undo their purchase's lot.
bool addMove(domain::costing::FifoMovesBuilder& builder, const sql::Statement& row, const CostFacts& facts) {
  // The sign of the quantity gives the direction and the kind gives the meaning; together they
  // choose the step. The move itself carries only the positive size.
  const std::int64_t q = qtyOf(row);
  if (q == 0 || isTransfer(row)) return false;
  const std::int64_t size = q < 0 ? -q : q;
  const bool in = q > 0;
  // These are starting values: the branches below replace the step, cost and label where they
  // differ. A movement without a source stands as its own source.
  MoveText move{.id = row.textView(id),
                .item = row.textView(item),
                .firm = optionalText(row, firm),
                .date = row.textView(date),
                .step = CostStep::lotIn,
                .qtyMilli = size,
                .source = row.isNull(source) ? row.textView(id) : row.textView(source),
                .undoOf = std::nullopt,
                .costPaise = std::nullopt,
                .batchId = optionalText(row, batch),
                .label = "purchase"};
  // Clearing the first firm's id puts its movements under the same key as movements that name no
  // firm, so both share one set of lots.
  if (move.firm && *move.firm == facts.firstFirmId) move.firm.reset();
  const std::string_view kindText = row.textView(kind);
  auto lotIn = [&](std::optional<std::int64_t> cost, std::string_view label) {
    move.step = CostStep::lotIn;
    move.costPaise = cost;
    move.label = label;
  };
  if (kindText == "purchase" || kindText == "purchase_cancel") {
    // The cost is the movement's share of its line, so a line that came in as several movements is
    // split between them by quantity.
    if (in) lotIn(shareOfLine(optionalInteger(row, amount), optionalInteger(row, lineQty), size), "purchase");
    else move.step = CostStep::lotUndo;
  } else if (kindText == "opening") {
    if (in) {
      const std::optional<std::int64_t> unitCost = optionalInteger(row, openingCost);
      // The price base is at least 1 by the statement's own rule.
      const std::int64_t base = optionalInteger(row, priceBase).value_or(1000);
      // The unit cost is for one price base. For 2500 thousandths at 4000 paise per 1000 this
      // gives 10000 paise; without a stored unit cost the lot has no known cost.
      lotIn(unitCost ? std::optional(IntMath::divHalfAway(IntMath::product(size, *unitCost), base)) : std::nullopt,
            "opening");
    } else {
      move.step = CostStep::lotUndo;
    }
  } else if (kindText == "debit_note" || kindText == "debit_note_cancel") {
    if (in) {
      // Goods coming back in under a debit note are costed from the purchase line the note was
      // made from, not from the note's own line.
      lotIn(shareOfLine(optionalInteger(row, sourceAmount), optionalInteger(row, sourceLineQty), size), "purchase");
    } else {
      move.step = CostStep::lotUndo;
      // Names the purchase line, so that the return is taken from that purchase's lot.
      move.undoOf = optionalText(row, sourceLine);
    }
  } else if (kindText == "credit_note") {
    if (in) {
      move.step = CostStep::outUndo;
      // Links the returned goods to the line they were sold on, whose outgoing cost is being
      // undone.
      move.undoOf = optionalText(row, sourceLine);
    } else {
      move.step = CostStep::out;
    }
  } else if (kindText == "adjustment") {
    // Stock added by an adjustment has no bill to take a cost from, so its lot opens without one.
    if (in) lotIn(std::nullopt, "adjustment");
    else move.step = CostStep::out;
  } else if (kindText == "invoice" || kindText == "invoice_cancel" || kindText == "challan" ||
             kindText == "challan_cancel" || kindText == "credit_note_cancel") {
    // The sign alone decides here: an invoice of -2000 goes out, and its cancelling of +2000
    // undoes an out.
    move.step = in ? CostStep::outUndo : CostStep::out;
  } else {
    // Any kind not named above still moves stock, so it is kept: incoming goods open a lot without
    // a cost.
    if (in) lotIn(std::nullopt, "return");
    else move.step = CostStep::out;
  }
  builder.add(move);
  return true;
}

}  // namespace cost_moves

}  // namespace tamvio::data::repositories
