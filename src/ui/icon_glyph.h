#pragma once
// Icons are glyphs of the Material Icons font (installed with the system's
// fonts), named by their ligature ("inventory_2", "search"), so they take the
// colour and size of the text around them.
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

class QAbstractButton;

namespace tamvio::ui {

QFont iconFont(int pixelSize);
// The glyph as an icon for buttons and actions, sharp at any size.
QIcon glyphIcon(const QString& name, const QColor& colour);
// Gives the button the glyph as its icon, in its own palette's colour of
// `role` (its text's unless told).
void setGlyphIcon(QAbstractButton* button, const QString& name, QPalette::ColorRole role = QPalette::ButtonText);

// A label showing one icon at the size, in the given tone of the theme
// ("outline", "muted", ...; empty for the text colour).
QLabel* iconLabel(const QString& name, int pixelSize, const QString& tone, QWidget* parent);

// Gives the widget one of the theme's text styles or tones (the style
// sheet's rules on the "textStyle" and "tone" properties).
void setTextStyle(QWidget* widget, const char* textStyle);
void setTone(QWidget* widget, const char* tone);

}  // namespace tamvio::ui
