/*
 * Paints the mark in code at any requested size and gathers seven sizes into one icon, so that Qt
 * can pick a fitting one.
 */
#include "app/startup/window_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace tamvio::app {

// A stand-in until the brand marks are drawn: a rounded square with the initial.
QPixmap windowMark(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap holds undefined pixels; clearing it keeps the area outside the rounded corners
  // transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  square.addRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
  QLinearGradient fill(0, 0, size, size);
  fill.setColorAt(0, QColor(0x3B, 0x2A, 0x8C));
  fill.setColorAt(1, QColor(0x1E, 0x15, 0x4F));
  painter.fillPath(square, fill);
  QFont font;
  // Size 16 gives 9.6, cut to 9; the minimum of 8 matters only below size 14.
  font.setPixelSize(std::max(8, static_cast<int>(size * 0.6)));
  font.setWeight(QFont::ExtraBold);
  painter.setFont(font);
  painter.setPen(QColor(0xF4, 0xC4, 0x30));
  painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, "T");
  return pixmap;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(windowMark(size));
  return icon;
}

}  // namespace tamvio::app
