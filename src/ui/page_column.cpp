/*
 * Builds the page from the outside in: an outer layout without margins, the optional bar, then a
 * scroll area whose Narrow child holds the body that carries the returned column.
 */
#include "ui/page_column.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "ui/narrow.h"

namespace tamvio::ui {

QVBoxLayout* pageColumn(QWidget* page, int maxWidth, QWidget* bar) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (bar != nullptr) outer->addWidget(bar);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("page-scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(12);
  scroll->setWidget(new Narrow(body, maxWidth));
  // QScrollArea::setWidget() turns background filling on, so this has to follow it for the page's
  // own background to show through.
  scroll->widget()->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
  return column;
}

}  // namespace tamvio::ui
