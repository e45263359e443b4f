#pragma once
// The repeat bills list and its schedule dialog over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* repeatBillsShot(ShotContext& context);
QWidget* scheduleDialogShot(ShotContext& context);

}  // namespace tamvio::shots
