#pragma once
// The HSN / SAC search dialog over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* hsnSearchShot(ShotContext& context);

}  // namespace tamvio::shots
