#pragma once
// The additional charges dialog of the numbering page: the master switch and
// three charges (ticked, name, amount or percentage, SAC, GST and its group).
// It works on a copy read once from the business record, checks on Save and
// writes itself, closing only after the write succeeded; the offered tax
// groups follow the books while it is open.
#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::setup {

// Object name "charges-dialog"; without `mayEdit` every control and Save are disabled.
QCoro::Task<void> showChargesDialog(QWidget* page, app::PageContext& context, bool mayEdit);

}  // namespace tamvio::features::setup
