/*
 * Puts a title above a width-limited list in the screen's own column layout, in one of two shapes:
 * a given view that scrolls itself, or a new column of rows inside a scroll area.
 */
#include "features/items/titled_list_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"

namespace tamvio::features::items {

TitledListPage makeTitledListPage(QWidget* screen, const char* prefix, int endSpace, QWidget* view) {
  const QString name(prefix);
  TitledListPage page;
  new ui::MessageBarHost(screen);
  auto* column = new QVBoxLayout(screen);
  page.title = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true}, screen);
  page.title->setObjectName(name + "-title");
  column->addWidget(page.title);
  if (view != nullptr) {
    page.list = view;
    page.list->setObjectName(name + "-list");
    page.frame = new ui::Narrow(view, 640, screen);
    column->addWidget(page.frame, 1);
    return page;
  }
  page.list = new QWidget;
  page.list->setObjectName(name + "-list");
  auto* rows = new QVBoxLayout(page.list);
  rows->setContentsMargins(0, 0, 0, endSpace);
  rows->setSpacing(0);
  page.scroll = new QScrollArea(screen);
  // Lets the content take the viewport's width, so wrapped rows follow the window instead of
  // keeping their size hint.
  page.scroll->setWidgetResizable(true);
  page.scroll->setFrameShape(QFrame::NoFrame);
  // setWidget makes the scroll area the owner of the Narrow, which is why it is made without a
  // parent.
  page.scroll->setWidget(new ui::Narrow(page.list));
  page.frame = page.scroll;
  column->addWidget(page.scroll, 1);
  return page;
}

}  // namespace tamvio::features::items
