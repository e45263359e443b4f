#include "features/settings/tile_row.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/icon_glyph.h"

namespace tamvio::features::settings {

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
  title_ = new QLabel(title, this);
  title_->setObjectName("tile-title");
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  ui::setTextStyle(title_, "bodyLarge");
  words->addWidget(title_);
  subtitle_ = new QLabel(this);
  subtitle_->setObjectName("tile-subtitle");
  subtitle_->setTextFormat(Qt::PlainText);
  subtitle_->setWordWrap(true);
  ui::setTextStyle(subtitle_, "bodySmall");
  ui::setTone(subtitle_, "muted");
  words->addWidget(subtitle_);
  row_->addLayout(words, 1);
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
  if (subtitle_->text() != subtitle) subtitle_->setText(subtitle);
  if (maxLines > 0) {
    // Held to its lines; the whole text stays readable in the tool tip.
    subtitle_->setMaximumHeight(subtitle_->fontMetrics().lineSpacing() * maxLines);
    subtitle_->setToolTip(subtitle);
  } else {
    subtitle_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  setAccessibleDescription(subtitle);
}

void TileRow::setTrailing(QWidget* control) {
  control->setParent(this);
  row_->addWidget(control, 0, Qt::AlignVCenter);
}

void TileRow::showForward() {
  auto* forward = ui::iconLabel("chevron_right", 24, "muted", this);
  forward->setObjectName("tile-forward");
  row_->addWidget(forward, 0, Qt::AlignVCenter);
}

QSize TileRow::sizeHint() const { return row_->sizeHint().expandedTo(QSize(0, 56)); }

QSize TileRow::minimumSizeHint() const { return QSize(row_->minimumSize().width(), heightForWidth(width())); }

int TileRow::heightForWidth(int width) const { return std::max(56, row_->heightForWidth(width)); }

}  // namespace tamvio::features::settings
