#pragma once
// The people and devices pages over canned answers of the server, with their
// dialogs, and the failed load.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* usersShot(ShotContext& context);
QWidget* usersFailedShot(ShotContext& context);
QWidget* userAddDialogShot(ShotContext& context);
QWidget* userEditDialogShot(ShotContext& context);
QWidget* rolesDialogShot(ShotContext& context);
QWidget* yourNameDialogShot(ShotContext& context);
QWidget* devicesShot(ShotContext& context);
QWidget* removeDeviceShot(ShotContext& context);

}  // namespace tamvio::shots
