#pragma once
// The mark of the application at a given size, for the window icon and the
// already-open page.
#include <QIcon>
#include <QPixmap>

namespace tamvio::app {

QPixmap windowMark(int size);
// The mark at the usual icon sizes, 16 to 256 pixels.
QIcon applicationIcon();

}  // namespace tamvio::app
