#pragma once
// Small PDFs for tests: one page per text, each page showing its text.
#include <QtCore/QBuffer>
#include <QtCore/QStringList>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace tamvio::testing {

inline QByteArray pdfOfPages(const QStringList& pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A5));
  QPainter painter(&writer);
  for (int page = 0; page < pages.size(); ++page) {
    if (page > 0) writer.newPage();
    painter.drawText(QPointF(200, 200), pages[page]);
  }
  painter.end();
  return bytes;
}

}  // namespace tamvio::testing
