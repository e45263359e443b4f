#pragma once
// The price-sticker dialog and the barcode label screen over the sample shop, for the shots.
#include <QWidget>

#include "screens.h"

namespace tamvio::shots {

QWidget* stickerDialogShot(ShotContext& context);
QWidget* stickerOwnSizeShot(ShotContext& context);
QWidget* barcodeScreenShot(ShotContext& context);

}  // namespace tamvio::shots
