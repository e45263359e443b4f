#pragma once
// The serial number picker and the batch picker over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

class ShotBusiness;

// The dialog drawn 24 from the page's top left, as tall as its content at its width.
void placeDialog(ShotBusiness& page, QWidget* dialog);

QWidget* serialPickerShot(ShotContext& context);
QWidget* batchPickerShot(ShotContext& context);

}  // namespace tamvio::shots
