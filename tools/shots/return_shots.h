#pragma once
// The return screen over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

// A party's sale with its first line coming back whole.
QWidget* returnShot(ShotContext& context);
// A walk-in sale, refunded in cash.
QWidget* returnWalkInShot(ShotContext& context);
// A walk-in refund on UPI from one of two named bank accounts.
QWidget* returnRefundAccountShot(ShotContext& context);
// A supplier bill whose supplier pays back now.
QWidget* returnToSupplierShot(ShotContext& context);

}  // namespace tamvio::shots
