#pragma once
// One checked data row of a product or party sheet: the values the repository
// stores for it (by the keys the row rules write), the problems that keep it
// out, notes that do not, and the existing record it matches. A row with any
// problem is not imported; for a product of several rows, a fault in any of
// its rows is also a problem of its first row.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


namespace tamvio::domain::import {

// Shown in this order; each has one text of the catalogue.
enum class ImportProblem {
  noName,
  nameTwice,
  badNumber,
  badGstin,
  gstinState,
  unknownGst,
  barcodeTwice,
  barcodeTaken,
  badPhone,
  badPincode,
  unknownState,
  badRate,
  unitWithoutRate,
  badExpiry,
  serialTwice,
  stockAndSerials,
  batchesAndSerials,
  serialTooLong,
};

enum class ImportNote {
  badImei,               // some serials look like IMEIs but fail the check; they stand in badImeis
  existingStockLeftOut,  // an existing product gets no opening batches or serials from a sheet
  hsnFilled,             // set by the import screen from the HSN index, never by the row rules
};

struct ImportRow {
  int row = 0;  // sheet row number, the header row being 1
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  std::vector<ImportProblem> problems;  // in the order found, each once
  std::optional<std::string> existingId;
  std::optional<int> partOfLine;     // a continuation row: the `row` of its product's first row
  std::set<std::string> badFields;   // field keys whose cells caused a problem
  std::vector<ImportNote> notes;
  std::vector<std::string> badImeis;

  friend bool operator==(const ImportRow&, const ImportRow&) = default;
};

// What the checks need from the database, built by the repository.
struct ImportContext {
  std::map<std::int64_t, std::string> taxRateIds;  // GST rate in basis points -> tax rate id (products)
  std::map<std::string, std::string> idsByName;    // lower-cased name -> item or party id
  // Products: barcode -> item id. Parties: phone -> party id, in any stored
  // form; phones are compared by their last ten digits (ImportRules::phoneKey).
  std::map<std::string, std::string> idsByCode;
  bool canSetCost = true;  // products: whether purchase prices are imported
};


}  // namespace tamvio::domain::import
