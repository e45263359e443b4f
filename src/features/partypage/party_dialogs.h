#pragma once
// The party page's two dialogs: the sheet of periods a statement is shared
// for, and the party's last prices with their CSV and the way to the
// party's own prices.
#include <optional>

#include <QCoro/QCoroTask>

#include "data/local/tables/parties_table.h"
#include "features/partypage/party_page_rules.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::partypage {

// The sheet "party-period-sheet": one button per period ("period-" and its
// name); none when dismissed.
QCoro::Task<std::optional<StatementPeriod>> askPeriod(QWidget* page, const l10n::PartypageTexts& texts);

// The dialog "party-prices-dialog" over the live last prices of the party
// (supplier bills for a supplier, else bills). "Set prices" shows only when
// the party's own prices page is offered, and leaves the dialog for it.
QCoro::Task<void> showPrices(QWidget* page, app::PageContext& context, data::local::Party party);

}  // namespace tamvio::features::partypage
