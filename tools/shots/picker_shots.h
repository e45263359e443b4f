#pragma once
// The serial number picker and the batch picker over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* serialPickerShot(ShotContext& context);
QWidget* batchPickerShot(ShotContext& context);

}  // namespace tamvio::shots
