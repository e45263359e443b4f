#pragma once
// The page of the step-style editor: a return without a bill ("/return/new")
// and a repeat-bill template ("/repeat-bills/new", "/repeat-bills/:id/edit").
namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addStepEditorPages(app::PageFactory& pages, app::PageContext& context);

}  // namespace tamvio::features
