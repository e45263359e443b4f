#pragma once
// The home dashboard over the sample shop's books, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* homeDashboardShot(ShotContext& context);

}  // namespace tamvio::shots
