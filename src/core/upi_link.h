#pragma once
// UPI payment links: "upi://pay?pa=…&pn=…&am=…&cu=INR[&tn=…]", which a phone's
// payment app opens with the payee and the amount filled in. The parameter
// order and the form encoding are what payment apps expect; keep them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

// The link, or nothing without a UPI id or for an amount below one paisa.
// The amount is written in rupees with two decimals; the note only when given.
std::optional<std::string> upiPayLink(std::int64_t amountPaise, std::string_view payeeName,
                                      std::optional<std::string_view> payeeUpiId,
                                      std::optional<std::string_view> note = std::nullopt);

}  // namespace tamvio::core
