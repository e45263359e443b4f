/*
 * Builds a page's bar as one row whose widgets belong to the bar, so deleting the bar deletes them
 * too.
 */
#include "ui/app_bar.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "ui/buttons.h"
#include "ui/plain_label.h"

namespace tamvio::ui {

QWidget* appBar(const QString& title, std::function<void()> back, QWidget* action) {
  auto* bar = new QWidget;
  bar->setObjectName("app-bar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  if (back) {
    auto* arrow = iconButton("arrow_back", "back");
    // With the bar as context, the connection ends when the bar is destroyed.
    QObject::connect(arrow, &QPushButton::clicked, bar, std::move(back));
    row->addWidget(arrow);
  }
  auto* heading = plainLabel(title, {.style = "titleLarge", .wraps = true});
  heading->setObjectName("app-bar-title");
  // The stretch gives the title all spare width, pushing the action to the end.
  row->addWidget(heading, 1);
  if (action != nullptr) row->addWidget(action);
  return bar;
}

}  // namespace tamvio::ui
