#pragma once
// The product page over the sample shop, and the variants dialog, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* productScreenShot(ShotContext& context);
QWidget* productStockShot(ShotContext& context);
QWidget* makeVariantsShot(ShotContext& context);

}  // namespace tamvio::shots
