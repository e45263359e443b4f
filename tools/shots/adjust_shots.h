#pragma once
// The stock adjustment dialog over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* adjustStockShot(ShotContext& context);

}  // namespace tamvio::shots
