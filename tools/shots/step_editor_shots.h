#pragma once
// The step-style editor over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

// A walk-in return with products on it, batches and serial numbers asked for.
QWidget* stepReturnShot(ShotContext& context);
// A party's return giving money back now.
QWidget* stepReturnPartyShot(ShotContext& context);
// A walk-in return with products on it, asking before it is left.
QWidget* stepLeaveShot(ShotContext& context);
// The customer step of a new repeat bill.
QWidget* stepRepeatCustomersShot(ShotContext& context);
// A repeat bill being changed: its own lines and a product tapped on.
QWidget* stepRepeatShot(ShotContext& context);

}  // namespace tamvio::shots
