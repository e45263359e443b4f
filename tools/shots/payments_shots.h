#pragma once
// Taking and paying money over the sample shop, for the shots: the payment
// dialog, the party chooser it starts with, a payment's page and the lists.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* paymentDialogBillsShot(ShotContext& context);
QWidget* paymentDialogNoBillsShot(ShotContext& context);
QWidget* paymentDialogDiscountShot(ShotContext& context);
QWidget* paymentPartyChoiceShot(ShotContext& context);
QWidget* paymentPageShot(ShotContext& context);
QWidget* moneyInShot(ShotContext& context);
QWidget* moneyOutShot(ShotContext& context);
QWidget* moneyEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
