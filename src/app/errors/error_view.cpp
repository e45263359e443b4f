/*
 * Lays out the centred failure view once, in its constructor, and shortens the technical text
 * through technicalText. The detail line and the row of actions are made only when there is
 * something to put in them.
 */
#include "app/errors/error_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/errors/wrap_layout.h"
#include "core/text.h"

namespace tamvio::app {

std::string technicalText(std::string_view text) {
  const std::string folded = core::collapseWhiteSpace(text);
  std::size_t characters = 0;
  std::string cut;
  bool longer = false;
  core::forEachCodePoint(folded, [&](char32_t, std::size_t start, std::size_t end) {
    // Counts code points, not bytes, so a multi-byte character is never cut in half. A text of 220
    // stays as it is; the 221st only sets the flag that adds the ellipsis.
    if (characters++ < 220) {
      cut.append(folded, start, end - start);
    } else {
      longer = true;
    }
  });
  return longer ? cut + "\u2026" : cut;
}

ErrorView::ErrorView(const QString& friendly, const QString& technical, const QList<QWidget*>& actions,
                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("error-view");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  // With the equal stretch at the end this keeps the content in the vertical middle.
  column->addStretch(1);
  auto* sentence = new QLabel(friendly);
  sentence->setObjectName("error-view-text");
  sentence->setTextFormat(Qt::PlainText);  // server and user texts reach this view
  sentence->setWordWrap(true);
  sentence->setAlignment(Qt::AlignCenter);
  column->addWidget(sentence);
  if (!technical.isEmpty()) {
    auto* detail = new QLabel(QString::fromStdString(technicalText(technical.toStdString())));
    detail->setObjectName("error-view-detail");
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = detail->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    detail->setFont(small);
    QPalette outline = detail->palette();
    outline.setColor(QPalette::WindowText, outline.color(QPalette::PlaceholderText));
    detail->setPalette(outline);
    column->addWidget(detail);
  }
  if (!actions.isEmpty()) {
    column->addSpacing(8);
    auto* row = new QWidget;
    auto* wrap = new WrapLayout(12, 8, true, row);
    // Adding an action to the row's layout makes the row its parent, so the view deletes it with
    // itself.
    for (QWidget* action : actions) wrap->addWidget(action);
    column->addWidget(row);
  }
  column->addStretch(1);
}

}  // namespace tamvio::app
