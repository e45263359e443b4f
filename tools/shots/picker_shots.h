#pragma once
// The serial number, batch and unit pickers and the units screen over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* serialPickerShot(ShotContext& context);
QWidget* batchPickerShot(ShotContext& context);
QWidget* unitPickerShot(ShotContext& context);
QWidget* unitsScreenShot(ShotContext& context);

}  // namespace tamvio::shots
