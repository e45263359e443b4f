#pragma once
// The top bar, the global search, the list of refused changes and the bill
// view over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* topBarShot(ShotContext& context);
QWidget* topBarLongNameShot(ShotContext& context);
QWidget* searchDialogShot(ShotContext& context);
QWidget* needsAttentionShot(ShotContext& context);
// The bill view of a sale, a cancelled sale and a binned one.
QWidget* billViewShot(ShotContext& context);
QWidget* billViewCancelledShot(ShotContext& context);
QWidget* billViewBinnedShot(ShotContext& context);
// Print on a computer with no printer, offering a PDF instead.
QWidget* billViewNoPrinterShot(ShotContext& context);

}  // namespace tamvio::shots
