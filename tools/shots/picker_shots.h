#pragma once
// The serial number, batch and unit pickers and the units screen over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

class ShotBusiness;

// Presses the screen's button and draws the dialog it opened inside the page.
QWidget* pressedDialog(ShotBusiness* page, QWidget* screen, const char* button, const char* name);

QWidget* serialPickerShot(ShotContext& context);
QWidget* batchPickerShot(ShotContext& context);
QWidget* unitPickerShot(ShotContext& context);
QWidget* unitsScreenShot(ShotContext& context);

}  // namespace tamvio::shots
