#pragma once
// The documents list over the sample shop, for the shots: the plain list, a
// filtered one with its summary, and an empty one.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* documentsShot(ShotContext& context);
QWidget* documentsDueShot(ShotContext& context);
QWidget* documentsEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
