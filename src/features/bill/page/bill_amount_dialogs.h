#pragma once
// The two small questions of the bill page: one money amount (the TDS or TCS
// amount, a referrer's commission) and the loyalty points to use on a bill.
// Each gives nothing when cancelled or dismissed.
#include <cstdint>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::domain::loyalty {
struct LoyaltySettings;
}
namespace tamvio::l10n {
class BillPageTexts;
}

namespace tamvio::features::billpage {

// The amount as the dialog first shows it: 150000 "1500", 12050 "120.50".
std::string amountText(std::int64_t paise);

// Titled `title`, filled with `paise`; none for a cancel or an unreadable amount.
QCoro::Task<std::optional<std::int64_t>> askAmount(QWidget* screen, const l10n::BillPageTexts& texts,
                                                   const std::string& title, std::int64_t paise);

// The points to use, from the minimum up to `available`; stays open with a
// hint for any other number.
QCoro::Task<std::optional<std::int64_t>> askPoints(QWidget* screen, const l10n::BillPageTexts& texts,
                                                   std::int64_t available,
                                                   const domain::loyalty::LoyaltySettings& settings);

}  // namespace tamvio::features::billpage
