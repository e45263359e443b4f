#pragma once
// The kinds of shop spending: the keys stored with an expense, in the order
// the add-expense sheet offers them, and their labels. The expenses report
// and the expenses screens name a category alike.
#include <string>
#include <string_view>

#include "l10n/text_areas.h"

namespace tamvio::features::reports {

inline constexpr std::string_view kExpenseCategories[] = {
    "rent", "electricity", "transport", "repairs", "phone_internet", "shop_supplies", "tea_snacks", "other"};

// "Rent", "Electricity" ... and "Other" for any other key.
std::string expenseCategoryLabel(const l10n::ReportsTexts& texts, std::string_view category);

}  // namespace tamvio::features::reports
