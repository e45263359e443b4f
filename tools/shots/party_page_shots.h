#pragma once
// The party page and its dialogs over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* partyOverLimitShot(ShotContext& context);
QWidget* partySupplierShot(ShotContext& context);
QWidget* partyPricesShot(ShotContext& context);
QWidget* partyPeriodSheetShot(ShotContext& context);

}  // namespace tamvio::shots
