#pragma once
// One row of an item's history: a document line, or a stock movement that no
// document explains (opening stock, adjustments, transfers).
#include <cstdint>
#include <optional>
#include <string>

#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

struct ProductMove {
  bool isDocument = false;
  std::optional<std::string> docId;  // a movement's source id
  std::string type;                  // as stored: a document's kind code or a movement's kind
  // A document line's kind; none for a movement and for a stored code of no kind.
  std::optional<domain::documents::DocumentKind> kind;
  std::optional<std::string> status;
  std::optional<std::string> number;
  std::optional<std::string> party;  // a movement's note
  std::string day;
  // A line's quantity in its unit; a movement's signed change in the stock unit.
  std::int64_t qtyMilli = 0;
  std::optional<std::string> unit;
  std::int64_t sizeMilli = 1000;
  std::optional<std::int64_t> pricePaise;
  std::optional<std::int64_t> totalPaise;
  std::optional<std::int64_t> paidPaise;

  // Total less paid for a sale or purchase that is not cancelled. TDS, TCS
  // and returns are left out on purpose: the product page shows this figure,
  // so a bill paid in full net of TDS keeps its TDS as due.
  std::int64_t duePaise() const {
    if (!kind || !domain::documents::traitsOf(*kind).carriesMoney || cancelled()) return 0;
    return totalPaise.value_or(0) - paidPaise.value_or(0);
  }
  bool cancelled() const { return status == std::optional<std::string>("cancelled"); }

  friend bool operator==(const ProductMove&, const ProductMove&) = default;
};

}  // namespace tamvio::data::repositories
