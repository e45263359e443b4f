#pragma once
// The backup, recycle bin, close-the-year and GST filed pages over the sample
// shop, and their dialogs, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* backupShot(ShotContext& context);
QWidget* backupPasswordShot(ShotContext& context);
QWidget* recycleBinShot(ShotContext& context);
QWidget* recycleBinEmptyShot(ShotContext& context);
QWidget* closeYearShot(ShotContext& context);
QWidget* closeYearConfirmShot(ShotContext& context);
QWidget* gstFiledShot(ShotContext& context);
QWidget* gstFiledEmptyShot(ShotContext& context);
QWidget* gstMarkShot(ShotContext& context);

}  // namespace tamvio::shots
