#pragma once
// The party prices page, its import preview and the price lists over the
// sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* partyPricesByCustomerShot(ShotContext& context);
QWidget* partyPricesByProductShot(ShotContext& context);
QWidget* partyPricesImportShot(ShotContext& context);
QWidget* priceListsShot(ShotContext& context);
QWidget* priceListsEmptyShot(ShotContext& context);
QWidget* priceListShot(ShotContext& context);

}  // namespace tamvio::shots
