#pragma once
// The rules behind the totals and payments blocks that need no widget: the
// draft's charges kept in step with the business's set-up, when the GST
// parts show, what the bill discount and shipping boxes mean, the cash lines,
// the loyalty points a bill may use and the payment rows a draft may add.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/tax_rates_table.h"
#include "domain/billing/additional_charges.h"
#include "domain/loyalty/loyalty_settings.h"
#include "domain/tax/gst_mode.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {

// The GST parts show for a GST-regular firm, and always on the supplier side.
bool gstApplies(const BillDraft& draft, domain::tax::GstMode firmMode);

// "tcs" on a purchase, "tds" on every other kind.
std::string withholdKind(const BillDraft& draft);

// Brings the draft's charges in step with the active charges of `setup` (none:
// no business record, the list stays as it is; none on the supplier side), in
// set-up order. An entry keeps its typed value unless its charge changed
// between percent and amount. The entries of charges gone are handed back,
// for the caller to free once no widget shows them.
std::vector<std::unique_ptr<DraftCharge>> keepChargesInStep(BillDraft& draft,
                                                            const std::optional<domain::billing::AdditionalCharges>& setup,
                                                            const std::vector<data::local::TaxRate>& taxRates);

// The GST rates shipping may carry: each distinct rate of the active tax
// rates from 1 basis point, ascending.
std::vector<std::int64_t> shippingRates(const std::vector<data::local::TaxRate>& taxRates);

// A rate in basis points as a plain percent: 1800 "18%", 250 "2.5%".
std::string percentText(std::int64_t basisPoints);

// The bill discount of a typed box: none for a blank, unreadable or zero
// text; a percent is held within 0..100 %.
std::optional<domain::billing::LineDiscount> billDiscountOf(std::string_view text, bool percent);

// The cash lines of a cash bill against what the customer owes: how much is
// still pending, and the change to give back for more than that.
std::optional<std::int64_t> pendingCash(const BillDraft& draft, std::int64_t owedPaise);
std::optional<std::int64_t> changeToGive(const BillDraft& draft, std::int64_t owedPaise);

// Points the party may still use.
std::int64_t pointsLeft(const domain::loyalty::LoyaltyBalance& balance);
// Whether "Use points" is offered: at least one point and at least the minimum.
bool canUsePoints(std::int64_t available, const domain::loyalty::LoyaltySettings& settings);
// A typed number of points to use: a whole number from the minimum (and 1)
// up to what is available; none otherwise.
std::optional<std::int64_t> pointsToUse(std::string_view text, std::int64_t available,
                                        const domain::loyalty::LoyaltySettings& settings);

// Payment rows a draft may hold.
inline constexpr std::size_t maxPaymentRows = 4;
// The mode of a row added to the draft: "bank" once a row is UPI, else "upi".
std::string nextPaymentMode(const BillDraft& draft);

}  // namespace tamvio::features::billpage
