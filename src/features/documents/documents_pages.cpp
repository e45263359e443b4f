#include "features/documents/documents_pages.h"

#include <memory>

#include "app/root/page_context.h"
#include "app/router/router_view.h"
#include "features/documents/documents_screen.h"
#include "l10n/areas/documents.h"

namespace tamvio::features {

// One context for every list; it lives as long as the page factory's builders.
void addDocumentsPages(app::PageFactory& pages, app::PageContext& context) {
  auto shared = std::make_shared<documents::DocumentsContext>(documents::DocumentsContext{
      .graph = context.graph, .texts = context.texts, .router = context.router, .clock = context.clock});
  pages.add("DocumentsScreen", [shared](const app::PageRequest& request) -> QWidget* {
    const auto type = request.args.find("type");
    return new documents::DocumentsScreen(*shared, type == request.args.end() ? std::string() : type->second);
  });
}

}  // namespace tamvio::features
