#pragma once
// The stock movements as FIFO moves, numbered as their rows are read: one
// statement text for every reader (the reports' cost book, the kept stock
// value), each row's texts mapped to numbers without a text copy of the move.
// Only purchases and returns read their line, and only openings their
// item's row: the join key is null for every other movement, so the sales
// (nearly all of them) cost no lookup beyond their item's id in its index.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/local/app_database.h"
#include "domain/costing/fifo_moves.h"

namespace tamvio::data::repositories {

// What a movement's cost depends on beyond its own row and lines.
struct CostFacts {
  bool regular = false;     // a regular GST business costs purchases without tax
  std::string firstFirmId;  // movements of the first firm cost under the item's own key

  static CostFacts of(sql::Connection& connection);
};

namespace cost_moves {

// Whose movements `select` reads: those of stored items only (a report
// lists the items it costs), or any (a figure that counts stored items
// alone anyway, and need not find each movement's item in the index).
enum class OfItems { stored, any };

// SELECT ... FROM stock_movements m ... : the columns `addMove` reads, for a
// WHERE of the caller's (on m). Transfers are read too: they move stock
// between places and cost nothing (see `isTransfer`).
std::string select(const CostFacts& facts, OfItems of = OfItems::stored);

// The row's item, quantity, date and kind, by the statement's columns.
std::string_view itemOf(const sql::Statement& row);
std::int64_t qtyOf(const sql::Statement& row);
std::string_view dateOf(const sql::Statement& row);
bool isTransfer(const sql::Statement& row);
// The line that the row's line was made from (a return's or a debit note's
// source line): its amount or id feeds the cost. None for other rows.
std::optional<std::string_view> sourceLineOf(const sql::Statement& row);

// Room in the builder for every stored movement, before a read of all (or
// nearly all) of them: the count comes from the table's b-tree, cheaply.
void reserveForEvery(domain::costing::FifoMovesBuilder& builder, sql::Connection& connection);

// The row as a move of the builder; false (and nothing added) for a
// movement of nothing or a transfer.
bool addMove(domain::costing::FifoMovesBuilder& builder, const sql::Statement& row, const CostFacts& facts);

}  // namespace cost_moves

}  // namespace tamvio::data::repositories
