/*
 * Turns glyph names into icons and labels, and sets the properties that choose a widget's text
 * style and tone.
 */
#include "ui/icon_glyph.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStyle>

#include "ui/theme/glyph_icon.h"

namespace tamvio::ui {
namespace {

// Rules that select on a property are matched when the widget is polished, so a property changed
// later has no effect on the look without this.
void repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace

QFont iconFont(int pixelSize) { return ui::theme::glyphFont(pixelSize); }

QIcon glyphIcon(const QString& name, const QColor& colour) { return ui::theme::glyphIcon(name, colour); }

void setGlyphIcon(QAbstractButton* button, const QString& name, QPalette::ColorRole role) {
  // The colour is read now, so a later change of palette reaches the icon only through another
  // call.
  button->setIcon(glyphIcon(name, button->palette().color(role)));
}

QLabel* iconLabel(const QString& name, int pixelSize, const QString& tone, QWidget* parent) {
  auto* label = new QLabel(name, parent);
  label->setTextFormat(Qt::PlainText);
  // The font size in the style sheet too, so that a text style rule cannot override it.
  label->setFont(iconFont(pixelSize));
  label->setStyleSheet(QString("font-family: 'Material Icons'; font-size: %1px;").arg(pixelSize));
  label->setAlignment(Qt::AlignCenter);
  // A quarter is added in whole numbers: 24 gives a square of 30, 18 one of 22.
  label->setFixedSize(pixelSize + pixelSize / 4, pixelSize + pixelSize / 4);  // the whole glyph, whatever the font's metrics
  if (!tone.isEmpty()) label->setProperty("tone", tone);
  label->setAccessibleName(QString());
  return label;
}

void setTextStyle(QWidget* widget, const char* textStyle) {
  widget->setProperty("textStyle", QString::fromLatin1(textStyle));
  repolish(widget);
}

void setTone(QWidget* widget, const char* tone) {
  widget->setProperty("tone", QString::fromLatin1(tone));
  repolish(widget);
}

}  // namespace tamvio::ui
