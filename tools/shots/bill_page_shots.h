#pragma once
// The bill page over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

// A sale on credit to a customer, beside a supplier bill in another tab.
QWidget* billPageSaleShot(ShotContext& context);
// A supplier bill.
QWidget* billPagePurchaseShot(ShotContext& context);
// A sale with rows, a note, transport details and money received.
QWidget* billPageFullSaleShot(ShotContext& context);
// A supplier bill with rows.
QWidget* billPageFullPurchaseShot(ShotContext& context);
// A saved sale open for editing.
QWidget* billPageEditShot(ShotContext& context);
// A cash sale with a line at no price, asking before the save.
QWidget* billPageUnpricedShot(ShotContext& context);
QWidget* billPageDozensShot(ShotContext& context);

}  // namespace tamvio::shots
