#pragma once
// What a document list shows (DocumentReads::bills and billKeys); a plain
// value that list screens keep and compare.
#include <cstdint>
#include <optional>
#include <string>

#include "data/repositories/visible_firms.h"

namespace tamvio::data::repositories {

// Every filter left empty is not applied.
struct BillFilter {
  std::string type = "sale";
  std::optional<std::string> partyId{};
  // None: everything but the recycle bin.
  std::optional<std::string> status{};
  std::optional<std::string> from{};  // yyyy-MM-dd, inclusive
  std::optional<std::string> to{};    // yyyy-MM-dd, inclusive
  // Matched, as typed, against numbers, names, phones, supplier bill numbers,
  // filled bill fields and the total in whole rupees.
  std::optional<std::string> search{};
  std::int64_t limit = 200;
  std::optional<std::string> createdBy{};
  std::optional<VisibleFirms> firms{};
  // Only final sales and purchases with money still due (BillSummary::duePaise
  // above 0), narrowed in the select so that the rest is never read.
  bool dueOnly = false;
};

}  // namespace tamvio::data::repositories
