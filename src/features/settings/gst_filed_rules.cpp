#include "features/settings/gst_filed_rules.h"

#include <chrono>

#include "core/date_text.h"

namespace tamvio::features::settings {

std::vector<std::string> filedMonthChoices(std::string_view today) {
  using namespace std::chrono;
  const year_month_day date = core::DateText::parse(today);
  year_month month = date.year() / date.month();
  std::vector<std::string> months;
  months.reserve(filedMonthCount);
  for (int back = 0; back < filedMonthCount; ++back) {
    month -= std::chrono::months{1};
    months.push_back(core::DateText::of(month / 1).substr(0, 7));
  }
  return months;
}

std::string returnTypeLabel(std::string_view returnType) { return returnType == "gstr1" ? "GSTR-1" : "GSTR-3B"; }

}  // namespace tamvio::features::settings
