/*
 * Breaks text into a limited number of lines, and keeps tool tips for texts that do not fit.
 * fitText() does the measuring both for elidedToLines() and for ElidedLabel, which keeps the full
 * text and derives the shown one from it in refresh() whenever text, line limit, width or font
 * change. The label's height comes from the same measurement, so after a refresh the layout is
 * told when it may differ. For line edits, HintWatch compares the placeholder with the room in the
 * field instead.
 */
#include "ui/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

namespace tamvio::ui {

namespace {

struct Fit {
  QString shown;
  bool cut = false;
  int height = 0;  // of the lines shown, as the fonts that draw them need (fallback fonts too)
};

// Lays out one line more than allowed, just to learn whether text is left over: with `lines` at 2,
// a third line sets `more` and is not kept. Without a usable width the text comes back whole, at
// the height of one line.
Fit fitText(const QString& text, const QFont& font, int width, int lines) {
  const QFontMetrics metrics(font);
  if (width <= 0) return {text, false, metrics.height()};
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList shown;
  qreal height = 0;
  int lastStart = 0;
  bool more = false;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (shown.size() == lines) {
      more = true;
      break;
    }
    lastStart = line.textStart();
    shown.append(text.mid(lastStart, line.textLength()));
    height += line.height();
  }
  layout.endLayout();
  // With a limit of 0 lines the list is empty and has no last line to replace.
  if (more && !shown.isEmpty()) {
    // The rest of the text is wider than the line, so it ends in the ellipsis.
    shown.last() = metrics.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
  }
  // A line's range includes the blanks at its break, which would shift centred or right-aligned
  // text.
  for (QString& line : shown) line = line.trimmed();
  // Rounded up so that no part of a pixel is lost: two lines of 17.4 need 35, not 34. One line of
  // the font is the least.
  return {shown.join('\n'), more, std::max(metrics.height(), static_cast<int>(std::ceil(height)))};
}

// Re-reads the placeholder's room whenever the field's size or font changes.
class HintWatch : public QObject {
public:
  explicit HintWatch(QLineEdit* field) : QObject(field), field_(field) {
    // tipWhenHintCut() finds the watch by this name, and its cast relies on no other direct child
    // of the field having it.
    setObjectName("hint-watch");
    field->installEventFilter(this);
  }
  // Contents 100 wide with a left text margin of 6 leave 100 - 6 - 4 = 90, so a hint of 95 becomes
  // the tool tip. A hint that fits clears the tip, whoever set it.
  void check() {
    QStyleOptionFrame option;
    option.initFrom(field_);
    option.lineWidth = field_->hasFrame() ? field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field_) : 0;
    const QMargins margins = field_->textMargins();
    // As the field draws it: inside its contents, less its text margins and 2 on either side.
    const int room = field_->style()->subElementRect(QStyle::SE_LineEditContents, &option, field_).width() -
                     margins.left() - margins.right() - 4;
    const QString hint = field_->placeholderText();
    const bool cut = !hint.isEmpty() && field_->fontMetrics().horizontalAdvance(hint) > room;
    field_->setToolTip(cut ? hint : QString());
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new placeholder raises none of these events, so tipWhenHintCut() has to be called again
    // after setting one.
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::Show:
        if (watched == field_) check();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QLineEdit* field_;
};

}  // namespace

QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
  return fitText(text, font, width, lines).shown;
}

ElidedLabel::ElidedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
  setTextFormat(Qt::PlainText);
  // The layout ignores the wished width, so a long text cannot widen the window; it is cut
  // instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setContentsMargins(0, 0, 0, 2);  // room for an underscore, which some fonts draw below their descent
}

ElidedLabel::ElidedLabel(const QString& text, int lines, QWidget* parent) : ElidedLabel(lines, parent) {
  setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  refresh();
  updateGeometry();
}

void ElidedLabel::setLines(int lines) {
  if (lines == lines_) return;
  lines_ = lines;
  refresh();
  updateGeometry();
}

int ElidedLabel::lineHeight() const {
  const QMargins margins = contentsMargins();
  // Depends on the current width, so both size hints can change when the label is resized.
  return fitText(full_, font(), contentsRect().width(), lines_).height + margins.top() + margins.bottom();
}

QSize ElidedLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(full_.simplified()) + margins.left() + margins.right(), lineHeight()};
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(), lineHeight()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  const int before = height();
  refresh();
  // Asking for a new layout only when the height differs lets the resizing come to rest.
  if (lineHeight() != before) updateGeometry();  // more or fewer lines fit now
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    refresh();
    updateGeometry();
  }
}

void ElidedLabel::refresh() {
  const Fit fit = fitText(full_, font(), contentsRect().width(), lines_);
  elided_ = fit.cut;
  setText(fit.shown);
  // An empty tip removes the one left from a time when the text was cut.
  showTip(elided_ ? full_ : QString());
}

void ElidedLabel::showTip(const QString& tip) {
  setToolTip(tip);
  // A label that lets the mouse through shows its tip on the control it stands in.
  if (testAttribute(Qt::WA_TransparentForMouseEvents) && parentWidget() != nullptr) parentWidget()->setToolTip(tip);
}

void tipWhenHintCut(QLineEdit* field) {
  auto* watch = static_cast<HintWatch*>(field->findChild<QObject*>("hint-watch", Qt::FindDirectChildrenOnly));
  if (watch == nullptr) watch = new HintWatch(field);
  // Checked at once, as the field may already have its final size and send no further event.
  watch->check();
}

}  // namespace tamvio::ui
