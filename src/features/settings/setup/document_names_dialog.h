#pragma once
// The document names dialog of the numbering page: the business's own
// heading for each of the eleven document kinds (empty keeps the usual one)
// and whether a sale without GST prints as a bill of supply. Read once when
// it opens; the GST mode is followed live (it changes only the sale box's
// hint and note). It writes itself and closes after the write succeeded.
#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

// Object name "doc-names-dialog"; without `mayEdit` the boxes are disabled and Save is absent.
QCoro::Task<void> showDocumentNamesDialog(QWidget* page, app::PageContext& context, bool mayEdit);

}  // namespace tamvio::features::setup
