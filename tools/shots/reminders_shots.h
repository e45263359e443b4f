#pragma once
// The payment reminders page over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* remindersShot(ShotContext& context);
QWidget* remindersEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
