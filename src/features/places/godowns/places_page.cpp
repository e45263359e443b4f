/*
 * Builds the frame into the given screen and returns pointers to the parts the caller fills: the
 * title's text, the actions and the column. It installs the screen's layout, so it is meant to run
 * once on a screen that has none yet.
 */
#include "features/places/godowns/places_page.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "ui/flow_layout.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"

namespace tamvio::features::godowns {

namespace {
// Room under the last card for the floating button.
constexpr int kEndSpace = 72;
}  // namespace

PlacesPage makePlacesPage(QWidget* screen, const char* prefix, int maxWidth) {
  const QString name(prefix);
  PlacesPage page;
  new ui::MessageBarHost(screen);
  auto* outer = new QVBoxLayout(screen);
  auto* head = new QHBoxLayout;
  page.title = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true}, screen);
  page.title->setObjectName(name + "-title");
  head->addWidget(page.title, 1);
  outer->addLayout(head);
  // The actions under the title, wrapping onto a second row where they do not fit.
  auto* actions = new QWidget(screen);
  actions->setObjectName(name + "-actions");
  page.actions = new ui::FlowLayout(actions, 8, ui::FlowRows::toRight);
  outer->addWidget(actions);
  // Made without a parent, as it goes into the Narrow wrapper, which the scroll area takes over in
  // setWidget.
  page.content = new QWidget;
  page.content->setObjectName(name + "-content");
  page.column = new QVBoxLayout(page.content);
  page.column->setContentsMargins(0, 0, 0, kEndSpace);
  page.scroll = new QScrollArea(screen);
  // Lets the content follow the width of the view; otherwise it would keep its own size.
  page.scroll->setWidgetResizable(true);
  page.scroll->setFrameShape(QFrame::NoFrame);
  page.scroll->setWidget(new ui::Narrow(page.content, maxWidth));
  outer->addWidget(page.scroll, 1);
  return page;
}

}  // namespace tamvio::features::godowns
