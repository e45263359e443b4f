#pragma once
// The party screens the route table names, and the parties list the phone
// home shows in its second segment.
class QWidget;

namespace tamvio::app {
class PageFactory;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features {

void addPartiesPages(app::PageFactory& pages, app::PageContext& context);
QWidget* makePartiesList(app::PageContext& context, QWidget* parent);

}  // namespace tamvio::features
