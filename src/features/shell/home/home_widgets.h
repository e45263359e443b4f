#pragma once
// What the home cards are made of: cards that react to a tap, tinted cards,
// and icon buttons.
#include <functional>
#include <string>

#include <QColor>
#include <QString>

#include "ui/card.h"

class QToolButton;

namespace tamvio::features::home {

// The theme colour `colour` laid thinly over the page background: the
// containers of the primary, secondary and error colours.
QColor containerOf(const QWidget* widget, const QColor& colour);
QColor primaryOf(const QWidget* widget);
QColor errorOf(const QWidget* widget);

// A card in a fill of its own.
void tintCard(ui::Card* card, const QColor& fill);

using ui::TapCard;

// A flat round button showing one icon, with its tooltip.
QToolButton* iconButton(const QString& icon, const QString& tooltip, const QString& name, QWidget* parent);

// "2026-03-05" as "05/03/2026".
std::string dayMonthYear(const std::string& date);

}  // namespace tamvio::features::home
