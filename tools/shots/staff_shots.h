#pragma once
// The staff pages and their dialogs over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* staffListShot(ShotContext& context);
QWidget* staffOffDayShot(ShotContext& context);
QWidget* staffFormNewShot(ShotContext& context);
QWidget* staffFormEditShot(ShotContext& context);
QWidget* staffMonthShot(ShotContext& context);
QWidget* salaryDialogShot(ShotContext& context);
QWidget* advanceDialogShot(ShotContext& context);
QWidget* markDaySheetShot(ShotContext& context);
QWidget* deleteStaffShot(ShotContext& context);

}  // namespace tamvio::shots
