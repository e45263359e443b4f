#pragma once
// The firms, godowns and stock transfer pages and their dialogs over the
// sample shop with two firms, three godowns and two transfers, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* firmsShot(ShotContext& context);
QWidget* firmDialogShot(ShotContext& context);
QWidget* godownsShot(ShotContext& context);
QWidget* godownsEmptyShot(ShotContext& context);
QWidget* godownFormShot(ShotContext& context);
QWidget* transfersShot(ShotContext& context);
QWidget* transferViewShot(ShotContext& context);
QWidget* transferFormShot(ShotContext& context);
QWidget* transferFormEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
