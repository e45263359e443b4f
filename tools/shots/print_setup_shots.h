#pragma once
// The print setup page over the sample shop, with its preview drawn, and the
// product table dialog it opens, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* printSetupShot(ShotContext& context);
QWidget* printSetupThermalShot(ShotContext& context);
QWidget* printSetupColumnsShot(ShotContext& context);

}  // namespace tamvio::shots
