// Validity checks take the whole text: a valid text with a line break after
// it is refused, wherever the check lives.
#include <gtest/gtest.h>

#include <functional>

#include "core/domain_error.h"
#include "core/hlc.h"
#include "core/moment.h"
#include "domain/billing/bill_fields.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/tax/gstin.h"

namespace tamvio {
namespace {

// Turns a parser that reports bad text by throwing into a yes or no, so it fits the table below.
// Only a format error counts as a refusal; another exception escapes and fails the test.
bool readsAsMoment(std::string_view text) {
  try {
    core::parseMoment(text);
    return true;
  } catch (const core::FormatError&) {
    return false;
  }
}

TEST(WholeTextChecks, RefuseATrailingLineBreak) {
  struct Row {
    const char* check;
    std::function<bool(std::string_view)> accepts;
    std::string valid;
  };
  // The clock row builds a new clock for each call, so a stamp taken in by one call cannot change
  // the answer to the next.
  const std::vector<Row> rows{
      {"GSTIN", domain::tax::Gstin::isValid, "27ABCDE1234F1Z0"},
      {"moment", readsAsMoment, "2026-03-31T20:00:00.000Z"},
      {"clock stamp", [](std::string_view text) { return core::Hlc("a", core::fixedClock(core::Moment{})).observe(text); },
       "0001774986000000-0000-device"},
      {"transaction prefix", domain::billing::TransactionPrefixes::valid, "INV-1"},
      {"typed amount",
       [](std::string_view text) {
         return domain::billing::BillFields::typing(domain::billing::BillFieldType::amount).matches(text);
       },
       "12.50"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    // The bare text has to pass first: only then do the refusals below come from the line break
    // and not from a bad sample.
    EXPECT_TRUE(row.accepts(row.valid));
    EXPECT_FALSE(row.accepts(row.valid + "\n"));
    EXPECT_FALSE(row.accepts(row.valid + "\r\n"));
    // A line break in front is refused as well, which a check anchored only at its end would let
    // through.
    EXPECT_FALSE(row.accepts("\n" + row.valid));
  }
}

}  // namespace
}  // namespace tamvio
