#pragma once
// The rules of a sheet import: which column holds which field, the lenient
// readers of cell texts, and the check that turns every data row into an
// ImportRow. Pure: what the checks need from the database comes in the
// ImportContext. No row fails the whole check; every bad cell becomes a
// problem of its row.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/import_field.h"
#include "domain/import/import_row.h"

namespace tamvio::domain::import {

using SheetRows = std::vector<std::vector<std::string>>;
// Column index (0-based) -> field key, in column order.
using ColumnMap = std::map<int, std::string>;

struct ImportRules {
  // The field of each header cell: the text is lower-cased, composed (NFC)
  // and stripped of white space and punctuation; the first field in table
  // order whose words hold it and whose key is not taken yet gets the column.
  // So the leftmost of two columns with one meaning wins.
  static ColumnMap matchHeaders(const std::vector<std::string>& header, ImportKind kind);

  // One row per data row (every row after the header), in sheet order. The
  // rows share the names, barcodes and serial numbers seen so far, and (for
  // products) the first row of each name; a later row may add its batch or
  // serials to that first row and its faults to that row's problems.
  static std::vector<ImportRow> check(ImportKind kind, const SheetRows& rows, const ColumnMap& columns,
                                      const ImportContext& context);

  // The readers: nothing for an empty cell, core::FormatError for text they
  // cannot read. Decimal texts are read exactly, never through binary floating
  // point, and rounded halves away from zero.
  // Rupees ("₹ 1,250.50", "Rs. 99", "-5") to paise; at most 100,000,000,000 rupees.
  static std::optional<std::int64_t> paise(std::string_view cell);
  // A quantity to thousandths; at most 1,000,000,000.
  static std::optional<std::int64_t> milli(std::string_view cell);
  // A GST percentage ("18", "18%", "0.18") to basis points; 0 to 100 per cent.
  static std::optional<std::int64_t> gstBp(std::string_view cell);
  static std::optional<bool> yesNo(std::string_view cell);
  // An expiry cell (a sheet day number, MM/YY, M/YYYY, D/M/YYYY or
  // yyyy-MM-dd) to "yyyy-MM-dd"; dates that do not exist are refused.
  static std::optional<std::string> expiry(std::string_view cell);

  // These two give nothing instead of an error.
  // The ten digits of an Indian mobile number, without "+91" or a leading 0.
  static std::optional<std::string> phone(std::string_view cell);
  // The two-digit GST state code of a code ("7", "07") or a state name.
  static std::optional<std::string> stateCode(std::string_view cell);

  // The one form in which phone numbers are compared: the last ten digits of
  // the text ("+91 98765 43210", "098765 43210" and "9876543210" meet).
  static std::string phoneKey(std::string_view text);
  // How a party's phone is stored, as the party form stores it: "+91" and the
  // ten digits.
  static std::string storedPhone(std::string_view tenDigits);
};

}  // namespace tamvio::domain::import
