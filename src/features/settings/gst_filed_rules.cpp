/*
 * Turns the stored marks of filed returns into ready texts for the page and works out which months
 * to offer. Months travel as "yyyy-MM" strings and get a day only where a date is needed to parse
 * or format them. filedPage() builds each row from the label helpers and keeps the marks in the
 * order given.
 */
#include "features/settings/gst_filed_rules.h"

#include <chrono>

#include "core/date_text.h"
#include "l10n/areas/settings.h"
#include "l10n/date_texts.h"

namespace tamvio::features::settings {

std::vector<std::string> filedMonthChoices(std::string_view today) {
  using namespace std::chrono;
  const year_month_day date = core::DateText::parse(today);
  year_month month = date.year() / date.month();
  std::vector<std::string> months;
  months.reserve(filedMonthCount);
  // Stepping back before each push leaves out the month of today: 2026-02-10 gives 2026-01,
  // 2025-12 and so on down to 2024-08.
  for (int back = 0; back < filedMonthCount; ++back) {
    month -= std::chrono::months{1};
    months.push_back(core::DateText::of(month / 1).substr(0, 7));
  }
  return months;
}

std::string returnTypeLabel(std::string_view returnType) { return returnType == "gstr1" ? "GSTR-1" : "GSTR-3B"; }

std::string filedMonthLabel(const std::string& localeName, const std::string& period) {
  const auto first = core::DateText::parse(period + "-01");
  return l10n::DateTexts(localeName).format(l10n::DatePattern::month, first) + " " + period.substr(0, 4);
}

FiledPage filedPage(const l10n::SettingsTexts& texts, const std::vector<data::local::GstFiling>& marks,
                    bool mayChange) {
  FiledPage page;
  page.none = marks.empty();
  page.mayChange = mayChange;
  const std::string locale = texts.localeName();
  for (const auto& filing : marks) {
    FiledRow row;
    // Two returns of one month need two keys, as in "2026-03-gstr1".
    row.key = filing.period + "-" + filing.returnType;
    row.id = filing.id;
    row.month = filedMonthLabel(locale, filing.period);
    row.title = row.month + " · " + returnTypeLabel(filing.returnType);
    row.line = texts.gstFiledOn(core::DateText::shown(filing.filedOn));
    if (filing.arn && !filing.arn->empty()) row.line += " · ARN " + *filing.arn;
    page.rows.push_back(std::move(row));
  }
  return page;
}

}  // namespace tamvio::features::settings
