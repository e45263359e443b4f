#pragma once
// Shows a credit-limit line on a label made by its screen: hidden without a
// limit, small text, muted, or red and semi-bold once over the limit.
#include <optional>

#include "features/common/credit_limit_rules.h"

class QLabel;

namespace tamvio::features {

void showCreditLimit(QLabel* label, const std::optional<CreditLimitLine>& line);

}  // namespace tamvio::features
