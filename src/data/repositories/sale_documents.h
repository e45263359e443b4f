#pragma once
// The final documents behind the sales and purchases reports and their
// exports: documents, their lines and quantities per item.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

struct SaleTransaction {
  std::string id;
  std::string date;
  std::optional<std::string> customFields{};
  std::string type;
  std::string number;
  std::string party;  // the party's name, else the trimmed walk-in name, else empty
  bool walkIn = false;
  std::optional<std::string> phone{};
  std::optional<std::string> gstin{};
  std::optional<std::string> billingAddress{};
  std::optional<std::string> shippingAddress{};
  std::optional<std::string> gstAddress{};
  std::optional<std::string> notes{};
  std::int64_t owedPaise = 0;  // total less TDS plus TCS
  std::int64_t totalPaise = 0;
  std::int64_t paidPaise = 0;  // by active payments, at most what is owed
  std::optional<std::string> fromNumber{};
  std::optional<std::string> fromType{};
  std::map<std::string, std::int64_t> paidByMode{};
  std::optional<std::string> supplierBillNumber{};

  bool isReturn() const {
    const auto* traits = domain::documents::traitsOf(type);
    return traits != nullptr && traits->returnNote;
  }
  int sign() const { return isReturn() ? -1 : 1; }

  friend bool operator==(const SaleTransaction&, const SaleTransaction&) = default;
};

// Over the documents of a register, each returned one counted negative.
struct SaleTransactionSums {
  std::int64_t count = 0;
  std::int64_t paidPaise = 0;     // the sum of sign x paid
  std::int64_t balancePaise = 0;  // the sum of sign x (owed - paid)

  friend bool operator==(const SaleTransactionSums&, const SaleTransactionSums&) = default;
};

struct SaleTransactionLine {
  std::string name;
  std::optional<std::string> barcode{};
  std::optional<std::string> hsnSac{};
  std::optional<std::string> category{};
  std::string unit;
  std::int64_t qtyMilli = 0;  // in the line's unit
  std::int64_t unitPricePaise = 0;
  std::int64_t discountPaise = 0;
  std::int64_t taxRateBp = 0;
  std::int64_t taxablePaise = 0;
  std::int64_t taxPaise = 0;
  std::int64_t totalPaise = 0;

  friend bool operator==(const SaleTransactionLine&, const SaleTransactionLine&) = default;
};

// Signed: returns are taken off.
struct ItemTotal {
  std::optional<std::string> itemId{};
  std::string name;
  std::string unit;
  std::int64_t qtyMilli = 0;  // base quantity
  std::int64_t taxablePaise = 0;
  std::int64_t taxPaise = 0;

  friend bool operator==(const ItemTotal&, const ItemTotal&) = default;
};

}  // namespace tamvio::data::repositories
