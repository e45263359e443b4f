#pragma once
// Derived ids: rows that every device derives by itself from an operation
// (ledger entries, stock movements, reversals, version snapshots), or that
// several devices may create for one business key (a batch, a day's
// attendance, a list price, the first firm), get name-based UUIDs, so the same
// inputs give the same id everywhere and inserting them again is harmless.
//
// The names hashed below are a permanent format shared by every device and
// every version of the program: never change a prefix, the order of the keys
// or which keys are lower-cased. Ids used as keys are lower-cased; dates,
// numbers and codes are hashed as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

struct DeterministicId {
  // The namespace of every derived id. Permanent: every stored and exchanged
  // derived id depends on it.
  static constexpr std::string_view nameSpace = "e245065e-25af-418f-824b-05defbf4d0d5";

  // The version-5 UUID of a name under the namespace.
  static std::string uuid5(std::string_view name);

  // "journal:" + source type code + ":" + source id.
  static std::string journal(std::string_view sourceTypeCode, std::string_view sourceId);
  // "stock:" + stock kind code + ":" + source id.
  static std::string stockMovement(std::string_view stockKindCode, std::string_view sourceId);
  // "batch:" + item id + ":" + normal batch number.
  static std::string batch(std::string_view itemId, std::string_view batchNumber);
  // The stored form of a batch number: trimmed, inner white space runs made one
  // space, upper case.
  static std::string batchNumber(std::string_view batchNumber);
  // "attendance:" + staff id + ":" + date as passed (callers pass yyyy-MM-dd).
  static std::string attendance(std::string_view staffId, std::string_view date);
  // "service:" + sold invoice line id.
  static std::string serviceReminder(std::string_view invoiceLineId);
  // "listprice:" + price list id + ":" + item id.
  static std::string listPrice(std::string_view priceListId, std::string_view itemId);
  // The id of a posting of version N of an edited bill: version 1 or less is
  // the id itself (lower case, not hashed); else "v" + N + ":" + id.
  static std::string versioned(std::int64_t version, std::string_view id);

  // The other names in use, kept here so that every prefix stands in one place.
  // "entry:" + journal id + ":" + account code [+ ":" + money account id].
  static std::string entry(std::string_view journalId, std::string_view accountCode,
                           const std::optional<std::string>& moneyAccountId);
  // "firm:" + the business id as stored (not lower-cased): the first firm.
  static std::string firstFirm(std::string_view businessId);
  // "partyprice:" + party id + ":" + item id.
  static std::string partyPrice(std::string_view partyId, std::string_view itemId);
  // "repeat:" + repeat-bill id + ":" + due date: the bill made for one due date.
  static std::string repeatBill(std::string_view repeatBillId, std::string_view dueDate);
  // "gstfiling:" + period + ":" + return type.
  static std::string gstFiling(std::string_view period, std::string_view returnType);
  // "tax_component:" + business id + ":" + kind (cgst, sgst, ...) + ":" + rate.
  static std::string taxComponent(std::string_view businessId, std::string_view kind, std::string_view rate);
  // "version:" + invoice id + ":" + version: the snapshot of one bill version.
  static std::string invoiceVersion(std::string_view invoiceId, std::int64_t version);
  // "edit:" + new version + ":" + old row id: a reversal row written by an edit.
  static std::string editReversal(std::int64_t newVersion, std::string_view oldRowId);
};

}  // namespace tamvio::core
