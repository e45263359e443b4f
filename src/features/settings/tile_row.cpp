/*
 * Lays out a push button as a settings row: an icon, a wrapped title over a subtitle, and widgets
 * added at the end. The whole subtitle is kept apart from the text on show, so that each resize
 * can cut it afresh for the new width. The row's size comes from its inner layout, because the
 * button itself has no text or icon to measure.
 */
#include "features/settings/tile_row.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <vector>

#include "ui/icon_glyph.h"

namespace tamvio::features::settings {
namespace {

// The text as it fits in `lines` lines of the width, the last one cut with "…".
QString inLines(const QString& text, const QFont& font, int width, int lines) {
  // Without a usable width or a line limit there is nothing to cut to; a later resize fits the
  // text again.
  if (width <= 0 || lines <= 0) return text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  int start = 0;
  for (int line = 0; line < lines; ++line) {
    QTextLine made = layout.createLine();
    if (!made.isValid()) {
      layout.endLayout();
      return text;  // it fits
    }
    made.setLineWidth(width);
    // Remembers where the last permitted line begins. If lines start at 0, 20 and 40 and two are
    // permitted, start is 20: the first 20 characters stay, and the rest is shortened to one line.
    if (line == lines - 1) start = made.textStart();
  }
  // One more line is tried only to learn whether text is left over.
  const bool more = layout.createLine().isValid();
  layout.endLayout();
  if (!more) return text;
  const QString last = QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width);
  return text.left(start) + last;
}

// A wrapped label that measures each width once: QLabel shapes its whole text
// again on every height-for-width question, and one pass of the page's layout
// asks each tile several times. The heights are kept for the text and font
// they were measured with and forgotten when either changes.
class WrappedLabel : public QLabel {
public:
  using QLabel::QLabel;
  int heightForWidth(int width) const override {
    if (text() != measuredText_ || font() != measuredFont_) {
      heights_.clear();
      measuredText_ = text();
      measuredFont_ = font();
    }
    for (const auto& [known, height] : heights_) {
      if (known == width) return height;
    }
    const int height = QLabel::heightForWidth(width);
    // Holds four widths at most and drops the one measured first: with 300, 310, 320 and 330
    // known, measuring 340 forgets 300.
    if (heights_.size() == 4) heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
  }

private:
  // Mutable because heightForWidth is const and still has to fill the store.
  mutable QString measuredText_;
  mutable QFont measuredFont_;
  mutable std::vector<std::pair<int, int>> heights_;
};

}  // namespace

TileRow::TileRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QPushButton(parent) {
  setProperty("kind", "text");
  setProperty("settingsTile", true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(12, 8, 12, 8);
  row_->setSpacing(16);
  auto* mark = ui::iconLabel(icon, 24, QString(), this);
  mark->setObjectName("tile-icon");
  row_->addWidget(mark, 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  title_ = new WrappedLabel(title, this);
  title_->setObjectName("tile-title");
  // Plain text keeps characters such as "<" in a title from being read as markup.
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  ui::setTextStyle(title_, "bodyLarge");
  words->addWidget(title_);
  subtitle_ = new WrappedLabel(this);
  subtitle_->setObjectName("tile-subtitle");
  subtitle_->setTextFormat(Qt::PlainText);
  subtitle_->setWordWrap(true);
  ui::setTextStyle(subtitle_, "bodySmall");
  ui::setTone(subtitle_, "muted");
  words->addWidget(subtitle_);
  row_->addLayout(words, 1);
  // The title lives in a label and the button's own text is empty, so assistive tools must be
  // given the name here.
  setAccessibleName(title);
  setSubtitle(subtitle);
}

void TileRow::setTitle(const QString& title) {
  if (title_->text() == title) return;
  title_->setText(title);
  setAccessibleName(title);
}

void TileRow::setSubtitle(const QString& subtitle, int maxLines) {
  fullSubtitle_ = subtitle;
  maxLines_ = maxLines;
  subtitle_->setVisible(!subtitle.isEmpty());
  // Held to its lines; the whole text stays readable in the tool tip.
  subtitle_->setToolTip(maxLines > 0 ? subtitle : QString());
  // Reads the two fields stored above, so they have to be set first.
  fitSubtitle();
  setAccessibleDescription(subtitle);
}

void TileRow::fitSubtitle() {
  const QString shown =
      maxLines_ > 0 ? inLines(fullSubtitle_, subtitle_->font(), subtitle_->contentsRect().width(), maxLines_)
                    : fullSubtitle_;
  // Setting a label's text asks for a new layout; skipping equal text avoids that on every resize.
  if (subtitle_->text() != shown) subtitle_->setText(shown);
}

void TileRow::keyPressEvent(QKeyEvent* event) {
  // Enter acts as a click here, and the event is not passed on, so the base class cannot handle it
  // a second time.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TileRow::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  fitSubtitle();
}

void TileRow::setTrailing(QWidget* control) {
  control->setParent(this);
  // Goes after whatever is already in the row, so the order of calls is the order from left to
  // right; a second call adds another control and replaces nothing.
  row_->addWidget(control, 0, Qt::AlignVCenter);
}

void TileRow::showForward() {
  auto* forward = ui::iconLabel("chevron_right", 24, "muted", this);
  forward->setObjectName("tile-forward");
  row_->addWidget(forward, 0, Qt::AlignVCenter);
}

QSize TileRow::sizeHint() const { return row_->sizeHint().expandedTo(QSize(0, 56)); }

// The least height is that of the wrapped text at the present width, so a parent layout that
// respects it does not squeeze lines away.
QSize TileRow::minimumSizeHint() const { return QSize(row_->minimumSize().width(), heightForWidth(width())); }

// A row of 48 is raised to 56, while one of 70 stays at 70.
int TileRow::heightForWidth(int width) const { return std::max(56, row_->heightForWidth(width)); }

}  // namespace tamvio::features::settings
