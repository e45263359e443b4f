#pragma once
// Postings rendered as compact text, so that a test compares a whole journal
// or movement list with one expected string:
//   "invoice 2024-04-01 inv-1: Dr receivables(p1) 1180, Cr sales 1000"
//   "invoice item-1 -2000 2024-04-01 line-1 batch=b1 godown=g1 firm=f1"
// A party is shown in round brackets, a money account in square ones.
#include <string>
#include <vector>

#include "domain/posting/posting.h"

namespace tamvio::domain::posting::rendered {

inline std::string entryText(const EntryDraft& entry) {
  std::string text = entry.debitPaise > 0 ? "Dr " : "Cr ";
  text += code(entry.account);
  if (entry.partyId) text += "(" + *entry.partyId + ")";
  if (entry.moneyAccountId) text += "[" + *entry.moneyAccountId + "]";
  text += " " + std::to_string(entry.debitPaise > 0 ? entry.debitPaise : entry.creditPaise);
  return text;
}

inline std::string journalText(const std::optional<JournalDraft>& journal) {
  if (!journal) return "no journal";
  std::string text = std::string(code(journal->sourceType())) + " " + journal->date() + " " + journal->sourceId() + ":";
  bool first = true;
  for (const EntryDraft& entry : journal->entries()) {
    text += (first ? " " : ", ") + entryText(entry);
    first = false;
  }
  return text;
}

inline std::string movementText(const StockMovementDraft& movement) {
  std::string text = std::string(code(movement.kind)) + " " + movement.itemId + " " +
                     std::to_string(movement.qtyDeltaMilli) + " " + movement.date + " " + movement.sourceId;
  if (movement.batchId) text += " batch=" + *movement.batchId;
  if (movement.serialNumbers) {
    text += " serials=";
    for (std::size_t i = 0; i < movement.serialNumbers->size(); ++i) {
      text += (i ? "," : "") + (*movement.serialNumbers)[i];
    }
  }
  if (movement.godownId) text += " godown=" + *movement.godownId;
  if (movement.firmId) text += " firm=" + *movement.firmId;
  return text;
}

inline std::vector<std::string> movementTexts(const Posting& posting) {
  std::vector<std::string> texts;
  for (const StockMovementDraft& movement : posting.stockMovements) texts.push_back(movementText(movement));
  return texts;
}

}  // namespace tamvio::domain::posting::rendered
