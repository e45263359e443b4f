#pragma once
// The bill page over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

// A sale on credit to a customer, beside a supplier bill in another tab.
QWidget* billPageSaleShot(ShotContext& context);
// A supplier bill.
QWidget* billPagePurchaseShot(ShotContext& context);

}  // namespace tamvio::shots
