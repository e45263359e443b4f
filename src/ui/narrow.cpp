#include "ui/narrow.h"

#include <QtWidgets/QHBoxLayout>

namespace tamvio::ui {

Narrow::Narrow(QWidget* child, int maxWidth, QWidget* parent) : QWidget(parent) {
  setObjectName("narrow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  child->setMaximumWidth(maxWidth);
  child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
  row->addStretch(1);
  row->addWidget(child, 1000);  // takes all it may before the margins grow
  row->addStretch(1);
}

}  // namespace tamvio::ui
