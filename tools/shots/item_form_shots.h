#pragma once
// The item form over the sample shop, for the shots: a new product with
// every optional section switched on, and an existing one being edited.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* itemFormNewShot(ShotContext& context);
QWidget* itemFormNewEndShot(ShotContext& context);
QWidget* itemFormEditShot(ShotContext& context);
// A new product with a typed name, asking before it is left.
QWidget* itemLeaveShot(ShotContext& context);

}  // namespace tamvio::shots
