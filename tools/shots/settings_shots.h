#pragma once
// The settings page, the theme page and the settings dialogs over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* settingsShot(ShotContext& context);
QWidget* settingsSearchShot(ShotContext& context);
QWidget* settingsNothingShot(ShotContext& context);
QWidget* themeShot(ShotContext& context);
QWidget* profileDialogShot(ShotContext& context);
QWidget* scaleDialogShot(ShotContext& context);
QWidget* paymentTermsDialogShot(ShotContext& context);

}  // namespace tamvio::shots
