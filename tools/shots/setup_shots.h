#pragma once
// The bill setup pages and their dialogs over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* taxesShot(ShotContext& context);
QWidget* gstinDialogShot(ShotContext& context);
QWidget* taxRateDialogShot(ShotContext& context);
QWidget* renameRateDialogShot(ShotContext& context);
QWidget* taxGroupDialogShot(ShotContext& context);
QWidget* tdsRateDialogShot(ShotContext& context);
QWidget* moreDetailsShot(ShotContext& context);
QWidget* transactionsShot(ShotContext& context);
QWidget* transactionsSharedShot(ShotContext& context);
QWidget* loyaltyShot(ShotContext& context);

}  // namespace tamvio::shots
