#pragma once
// Rows of the batch and serial-number views.
#include <cstdint>
#include <optional>
#include <string>

#include "domain/batches/batch_stock.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

// MRP and manufacturing date are left empty.
struct ExpiringBatch {
  domain::batches::BatchStock batch;
  std::string itemName;

  friend bool operator==(const ExpiringBatch&, const ExpiringBatch&) = default;
};

struct SerialMove {
  std::string serial;
  std::string itemId;
  std::string itemName;
  std::int64_t direction = 0;  // +1 in, -1 out
  std::string occurredOn;
  std::string kind;
  // The document of the movement, when there is one.
  std::optional<std::string> invoiceId;
  std::optional<domain::documents::DocumentKind> docType;  // none too for a stored code of no kind
  std::optional<std::string> number;
  std::optional<std::string> party;
  // The largest "warranty_months" of that document's lines of the item.
  std::optional<std::int64_t> warrantyMonths;

  friend bool operator==(const SerialMove&, const SerialMove&) = default;
};

// A serial number whose balance for an item is neither 0 nor 1.
struct SerialProblem {
  std::string itemId;
  std::string serial;
  std::int64_t balance = 0;

  friend bool operator==(const SerialProblem&, const SerialProblem&) = default;
};

}  // namespace tamvio::data::repositories
