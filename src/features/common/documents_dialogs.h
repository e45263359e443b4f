#pragma once
// The dialogs of the documents list: the two-calendar choice of a date range,
// the choice of a customer or supplier to narrow the list to, and the ticks
// of the sale orders to make bills from. Each gives its answer or nothing
// when cancelled or closed.
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QDate>

#include "data/repositories/bill_summary.h"
#include "data/repositories/party_balance_rows.h"
#include "features/common/documents_rules.h"

class QWidget;

namespace tamvio::l10n {
class CommonTexts;
}

namespace tamvio::features::documents {

// From 1 January 2000 to a year after today; it starts at the chosen range
// or, without one, at the first of this month to today. An end picked before
// the start is raised to the start.
QCoro::Task<std::optional<DayRange>> pickRange(QWidget* parent, const l10n::CommonTexts& texts,
                                               std::optional<DayRange> current, QDate today);

struct ChosenParty {
  std::string id;
  std::string name;
};
// The customers (or suppliers) of the list, narrowed as the user types.
QCoro::Task<std::optional<ChosenParty>> pickParty(QWidget* parent, const l10n::CommonTexts& texts,
                                                  std::vector<data::repositories::PartyBalance> parties,
                                                  bool suppliers);

// Every order ticked at first; the ids of those still ticked, in the order given.
QCoro::Task<std::optional<std::vector<std::string>>> chooseOrders(QWidget* parent, const l10n::CommonTexts& texts,
                                                                  const std::vector<data::repositories::BillSummary>& orders);

}  // namespace tamvio::features::documents
