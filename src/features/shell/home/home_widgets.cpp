/*
 * Colour and widget helpers for the home cards. containerOf blends a theme colour into the page
 * background, primaryOf and errorOf read theme colours from a widget's palette, and tintCard
 * paints a card with the resulting fill.
 */
#include "features/shell/home/home_widgets.h"

#include <QToolButton>
#include <algorithm>
#include <sstream>
#include <vector>

#include "core/date_text.h"
#include "ui/icon_glyph.h"

namespace tamvio::features::home {

// Moves each channel from the page towards the colour by a fixed share, larger on a dark page. On
// a white page a channel of 0.2 becomes 1 + (0.2 - 1) * 0.14 = 0.888.
QColor containerOf(const QWidget* widget, const QColor& colour) {
  const QColor page = widget->palette().color(QPalette::Window);
  const double share = page.lightness() < 128 ? 0.24 : 0.14;
  return QColor::fromRgbF(float(page.redF() + (colour.redF() - page.redF()) * share),
                          float(page.greenF() + (colour.greenF() - page.greenF()) * share),
                          float(page.blueF() + (colour.blueF() - page.blueF()) * share));
}

QColor primaryOf(const QWidget* widget) { return widget->palette().color(QPalette::Highlight); }
QColor errorOf(const QWidget* widget) { return widget->palette().color(QPalette::BrightText); }

// Replaces any style sheet set on the card before; name() gives #rrggbb, so alpha is dropped.
void tintCard(ui::Card* card, const QColor& fill) {
  card->setStyleSheet(QStringLiteral("tamvio--ui--Card { background: %1; border: none; }").arg(fill.name()));
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(icon);
  button->setFont(ui::iconFont(20));
  button->setStyleSheet(QStringLiteral("QToolButton { font-family: 'Material Icons'; font-size: 20px; border: none; "
                                       "background: transparent; padding: 6px; }"));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

std::string dayMonthYear(const std::string& date) { return core::DateText::shown(date); }

}  // namespace tamvio::features::home
