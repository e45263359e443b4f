/*
 * Fits plain text into a fixed number of lines, ending the last one in an ellipsis when text is
 * left over; the label keeps the full text and cuts it afresh on each new text or resize.
 */
#include "app/errors/elided_label.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

namespace tamvio::app {

QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
  if (width <= 0) return text;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList shown;
  int lastStart = 0;
  bool more = false;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // One line beyond the limit is requested just to learn that text remains; with exactly as many
    // lines as allowed, createLine turns invalid first and nothing is elided.
    if (shown.size() == lines) {
      more = true;
      break;
    }
    lastStart = line.textStart();
    shown.append(text.mid(lastStart, line.textLength()));
  }
  layout.endLayout();
  if (more && !shown.isEmpty()) {
    // The rest of the text is wider than the line, so it ends in the ellipsis.
    shown.last() = QFontMetrics(font).elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
  }
  for (QString& line : shown) line = line.trimmed();
  return shown.join('\n');
}

ElidedLabel::ElidedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
  setTextFormat(Qt::PlainText);
  // Ignoring the width hint keeps the shortened text from influencing the width it was cut to.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setContentsMargins(0, 0, 0, 2);  // room for an underscore, which some fonts draw below their descent
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  refresh();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refresh();
}

void ElidedLabel::refresh() { setText(elidedToLines(full_, font(), contentsRect().width(), lines_)); }

}  // namespace tamvio::app
