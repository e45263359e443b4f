#pragma once
// More bill setup pages and dialogs over the sample shop, for the shots: the
// item settings (page and the item form's drawer), the additional charges,
// the document names, and this computer's printing tile and dialog.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* productSettingsShot(ShotContext& context);
QWidget* itemSettingsDrawerShot(ShotContext& context);
// The drawer with a switch changed, asking before the change is dropped.
QWidget* itemSettingsLeaveShot(ShotContext& context);
QWidget* chargesDialogShot(ShotContext& context);
QWidget* documentNamesShot(ShotContext& context);
QWidget* printerTileShot(ShotContext& context);
QWidget* printerDialogShot(ShotContext& context);

}  // namespace tamvio::shots
