#pragma once
// The page of the documents area: the list of one kind of document ("/documents/:type").
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addDocumentsPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
