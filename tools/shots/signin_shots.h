#pragma once
// The sign-in pages over a made-up session, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* loginNumberShot(ShotContext& context);
QWidget* loginCodeShot(ShotContext& context);
QWidget* pinMismatchShot(ShotContext& context);
QWidget* lockListShot(ShotContext& context);
QWidget* lockWrongPinShot(ShotContext& context);
QWidget* startFormShot(ShotContext& context);
QWidget* startListShot(ShotContext& context);
QWidget* switchBusinessShot(ShotContext& context);
QWidget* switchBusinessFormShot(ShotContext& context);

}  // namespace tamvio::shots
