#pragma once
// The repeat bills list and its schedule dialog over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* repeatBillsShot(ShotContext& context);
// With a template whose dates the maker was refused (books closed), listed on its tile.
QWidget* repeatBillsOwedShot(ShotContext& context);
QWidget* scheduleDialogShot(ShotContext& context);

}  // namespace tamvio::shots
