#pragma once
// The top bar, the global search and the list of refused changes over the
// sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* topBarShot(ShotContext& context);
QWidget* searchDialogShot(ShotContext& context);
QWidget* needsAttentionShot(ShotContext& context);

}  // namespace tamvio::shots
