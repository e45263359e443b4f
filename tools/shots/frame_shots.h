#pragma once
// The desktop frame and the phone shell around the sample shop's home
// dashboard, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* frameShot(ShotContext& context);
QWidget* phoneShellShot(ShotContext& context);
QWidget* phoneMenuShot(ShotContext& context);

}  // namespace tamvio::shots
