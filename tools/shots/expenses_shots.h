#pragma once
// The expenses page, the add-expense sheet and the service-due page over the
// sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* expensesShot(ShotContext& context);
QWidget* expensesEmptyShot(ShotContext& context);
QWidget* addExpenseShot(ShotContext& context);
QWidget* serviceDueShot(ShotContext& context);
QWidget* serviceDueEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
