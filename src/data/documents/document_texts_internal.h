#pragma once
// The texts and pieces the simple documents share, for their builders and
// their tests only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/repositories/party_balance_rows.h"
#include "print/block.h"
#include "print/document.h"

namespace tamvio::data::documents::internal {

// Both simple-document page kinds: A4 portrait, 32 pt margins.
print::PageFormat a4Page();

inline constexpr print::Colour grey{0x61, 0x61, 0x61};

bool present(const std::optional<std::string>& text);

// DocumentPdfs::rs of the amount without its sign (also for the one amount
// whose magnitude does not fit).
std::string rsWithoutSign(std::int64_t paise);
// "+ ₹120.00" above 0; "- ₹120.00" for 0 or below, the sign dropped from the amount.
std::string amountText(std::int64_t paise);
// "Settled", "₹500.00 due" or "₹500.00 advance" (the sign dropped).
std::string balanceText(std::int64_t paise);
// "UPI" for "upi", "Bank transfer" for "bank", "Cash" for anything else.
std::string modeText(std::string_view mode);
// What a statement row is: "Bill INV-0001", "Payment (UPI)", "Opening balance".
std::string detailsLabel(const repositories::StatementRow& row);
// The payable half-day units as days: 51 gives "25.5", 52 gives "26".
std::string halfDays(std::int64_t units);

print::Block gap(double points);

}  // namespace tamvio::data::documents::internal
