#pragma once
// The pages that bring files in and send them out, over the sample shop:
// the GSTR-2B check, the period export, the sheet import and the activity
// log, in each view.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* gstr2bStartShot(ShotContext& context);
QWidget* gstr2bResultShot(ShotContext& context);
QWidget* exportShot(ShotContext& context);
QWidget* importStartShot(ShotContext& context);
QWidget* importReviewShot(ShotContext& context);
QWidget* importDoneShot(ShotContext& context);
QWidget* importStoppedShot(ShotContext& context);
QWidget* activityShot(ShotContext& context);
QWidget* activityOfflineShot(ShotContext& context);

}  // namespace tamvio::shots
