#pragma once
// Sample data for a test copy: a small grocery shop's last two weeks (profile,
// fourteen items with opening stock, six parties, a purchase, daily sales,
// payments, a cancelled bill, staff with attendance and an advance,
// expenses). Everything is recorded through the repository's ordinary
// operations, so it is posted, numbered and queued exactly as typed-in data.
//
// Every choice comes from one generator seeded with 2026 and every date from
// the moment given, so two runs on empty businesses on the same day make the
// same books.
#include <cstdint>

#include "core/clock.h"
#include "core/domain_error.h"
#include "data/local/app_database.h"
#include "data/repositories/billing_repository.h"

namespace tamvio::data::demo {

// The business already holds a document: sample data would mix with real books.
class DemoDataRefused : public core::DomainError {
public:
  DemoDataRefused() : core::DomainError("business_has_bills", "Sample data can only be added to a business without bills.") {}
};

// A small generator of our own (SplitMix64): the same numbers on every
// platform and library, which the standard distributions do not promise.
class DemoRandom {
public:
  explicit DemoRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A whole number from 0 to bound - 1, without modulo bias.
  int below(int bound);

private:
  std::uint64_t state_;
};

struct DemoData {
  static constexpr std::uint64_t seed = 2026;

  // Fills the freshly prepared business behind `repository` (whose database
  // is `database`, read here for the state code, the tax rates and whether
  // any document exists). `now` fixes the days: day n is the business date n
  // days before it. Throws DemoDataRefused before any write when a document
  // exists; a refusal of the repository part way stops the filling.
  static void addTo(repositories::BillingRepository& repository, local::AppDatabase& database,
                    const core::Clock& now);
};

}  // namespace tamvio::data::demo
