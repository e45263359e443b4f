#pragma once
// Icons are glyphs of the Material Icons font (installed with the system's
// fonts), named by their ligature ("inventory_2", "search"). The widget kit
// shows them in labels and buttons; the application's style draws them in
// place of the toolkit's own pictures.
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>

namespace tamvio::ui::theme {

QFont glyphFont(int pixelSize);

// The glyph in the colour, sharp at whatever size it is drawn; disabled at
// 38 % of the colour's opacity.
QIcon glyphIcon(const QString& ligature, const QColor& colour);

}  // namespace tamvio::ui::theme
