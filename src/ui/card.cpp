#include "ui/card.h"

#include <QtWidgets/QVBoxLayout>

namespace tamvio::ui {

Card::Card(QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
  setObjectName("card");
  setAttribute(Qt::WA_StyledBackground);
  content_->setContentsMargins(16, 12, 16, 12);
  content_->setSpacing(8);
}

}  // namespace tamvio::ui
