#pragma once
// The home screen and the phone's dashboard tab over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* homeScreenShot(ShotContext& context);
QWidget* phoneDashboardShot(ShotContext& context);
// Home with the daily backup not made: its card among the notices.
QWidget* homeBackupNotMadeShot(ShotContext& context);

}  // namespace tamvio::shots
