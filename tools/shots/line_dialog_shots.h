#pragma once
// The step editor's line dialog and its custom line dialog, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* lineDialogShot(ShotContext& context);
QWidget* customLineDialogShot(ShotContext& context);

}  // namespace tamvio::shots
