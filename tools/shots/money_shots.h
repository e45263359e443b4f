#pragma once
// The money accounts, their dialogs and a passbook over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* moneyAccountsShot(ShotContext& context);
QWidget* moneyAccountsOneShot(ShotContext& context);
QWidget* addAccountDialogShot(ShotContext& context);
QWidget* moveMoneyDialogShot(ShotContext& context);
QWidget* correctBalanceDialogShot(ShotContext& context);
QWidget* removeAccountDialogShot(ShotContext& context);
QWidget* passbookShot(ShotContext& context);
QWidget* passbookEmptyShot(ShotContext& context);

}  // namespace tamvio::shots
