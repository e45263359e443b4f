#pragma once
// Adds or changes one TDS or TCS rate: a name and a percentage, saved through
// the repository (which checks the right to change settings). Gives the id of
// the saved rate; none when cancelled, when the screen went away meanwhile or
// when saving failed (the failure is shown on the screen).
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/local/tables/tds_tcs_rates_table.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::pickers {

QCoro::Task<std::optional<std::string>> showTdsTcsRateDialog(QWidget* screen, app::PageContext& context,
                                                             std::string kind,
                                                             std::optional<data::local::TdsTcsRate> rate = {});

}  // namespace tamvio::features::pickers
