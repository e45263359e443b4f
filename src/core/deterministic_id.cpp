/*
 * Joins a fixed prefix and the keys of a row into one name and hashes it with uuid5, so equal keys
 * give equal ids without any stored state. The methods differ in prefix, key order and letter
 * case, all of which are part of the hashed bytes. batchNumber is the exception: it gives a
 * normalised text, which batch then uses as a key.
 */
#include "core/deterministic_id.h"

#include "core/text.h"
#include "core/uuid.h"

namespace tamvio::core {

namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view part : parts) name += part;
  return name;
}

}  // namespace

std::string DeterministicId::uuid5(std::string_view name) {
  // The namespace text is parsed once, at the first call, and its bytes are reused afterwards.
  static const UuidBytes bytes = uuidBytes(nameSpace);
  return uuidV5(bytes, name);
}

std::string DeterministicId::journal(std::string_view sourceTypeCode, std::string_view sourceId) {
  return uuid5(joined({"journal:", sourceTypeCode, ":", lowerCase(sourceId)}));
}

std::string DeterministicId::stockMovement(std::string_view stockKindCode, std::string_view sourceId) {
  return uuid5(joined({"stock:", stockKindCode, ":", lowerCase(sourceId)}));
}

std::string DeterministicId::batchNumber(std::string_view number) { return upperCase(collapseWhiteSpace(number)); }

std::string DeterministicId::batch(std::string_view itemId, std::string_view number) {
  // The number is normalised here too, so " ab  12 " and "AB 12" typed on two devices lead to the
  // same batch id.
  return uuid5(joined({"batch:", lowerCase(itemId), ":", batchNumber(number)}));
}

std::string DeterministicId::attendance(std::string_view staffId, std::string_view date) {
  return uuid5(joined({"attendance:", lowerCase(staffId), ":", date}));
}

std::string DeterministicId::serviceReminder(std::string_view invoiceLineId) {
  return uuid5(joined({"service:", lowerCase(invoiceLineId)}));
}

std::string DeterministicId::listPrice(std::string_view priceListId, std::string_view itemId) {
  return uuid5(joined({"listprice:", lowerCase(priceListId), ":", lowerCase(itemId)}));
}

std::string DeterministicId::versioned(std::int64_t version, std::string_view id) {
  // Version 1 keeps the plain id, while version 2 of "AB" hashes "v2:ab", so each later version
  // gets an id of its own.
  if (version <= 1) return lowerCase(id);
  return uuid5(joined({"v", std::to_string(version), ":", lowerCase(id)}));
}

std::string DeterministicId::entry(std::string_view journalId, std::string_view accountCode,
                                   const std::optional<std::string>& moneyAccountId) {
  std::string name = joined({"entry:", lowerCase(journalId), ":", accountCode});
  // Without a money account the name ends after the account code, with no trailing colon. An empty
  // but present account would add the colon and so give another id.
  if (moneyAccountId) name += ":" + lowerCase(*moneyAccountId);
  return uuid5(name);
}

// The case of the business id counts here, unlike in taxComponent, which lower-cases it.
std::string DeterministicId::firstFirm(std::string_view businessId) { return uuid5(joined({"firm:", businessId})); }

std::string DeterministicId::partyPrice(std::string_view partyId, std::string_view itemId) {
  return uuid5(joined({"partyprice:", lowerCase(partyId), ":", lowerCase(itemId)}));
}

std::string DeterministicId::repeatBill(std::string_view repeatBillId, std::string_view dueDate) {
  return uuid5(joined({"repeat:", lowerCase(repeatBillId), ":", dueDate}));
}

std::string DeterministicId::gstFiling(std::string_view period, std::string_view returnType) {
  return uuid5(joined({"gstfiling:", period, ":", returnType}));
}

std::string DeterministicId::taxComponent(std::string_view businessId, std::string_view kind, std::string_view rate) {
  return uuid5(joined({"tax_component:", lowerCase(businessId), ":", kind, ":", rate}));
}

std::string DeterministicId::invoiceVersion(std::string_view invoiceId, std::int64_t version) {
  return uuid5(joined({"version:", lowerCase(invoiceId), ":", std::to_string(version)}));
}

// The new version is part of the name, so reversing the same row in two different edits gives two
// ids.
std::string DeterministicId::editReversal(std::int64_t newVersion, std::string_view oldRowId) {
  return uuid5(joined({"edit:", std::to_string(newVersion), ":", lowerCase(oldRowId)}));
}

}  // namespace tamvio::core
