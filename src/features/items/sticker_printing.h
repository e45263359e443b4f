#pragma once
// Price stickers and barcode labels shown as a PDF preview and then printed
// or shared, the same way for the sticker dialog and the barcode screen.
// The PDF is laid out off the window's thread: 650 stickers take a while.
#include <vector>

#include <QCoro/QCoroTask>

#include "data/labels/sticker.h"
#include "features/items/sticker_rules.h"
#include "platform/platform_services.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::platform {
class Preferences;
}

namespace tamvio::features::items {

// The paper the printing service gets for the layout.
platform::PrintPage stickerPrintPage(const data::labels::StickerLayout& layout);

// This computer's last choice, and keeping a new one.
StickerChoice storedStickerChoice(const platform::Preferences& preferences);
void storeStickerChoice(platform::Preferences& preferences, const StickerChoice& choice);

// `setBusy` is told while the PDF is made; a failure is shown over `screen`.
// True once the stickers were printed or shared; false when the preview
// was closed or the PDF could not be made.
QCoro::Task<bool> previewStickers(QWidget* screen, app::PageContext& context,
                                  std::vector<data::labels::Sticker> stickers, StickerChoice choice,
                                  std::function<void(bool)> setBusy);

}  // namespace tamvio::features::items
