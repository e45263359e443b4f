#pragma once
// The business profile dialog ("profile-dialog"): the printed identity of the
// business (names, contact, bank details, logo and signature, the state of a
// business without GST and the extra detail lines). It edits a copy of the
// record it is given, writes on Save only the columns the user changed, in one
// business update, and closes after that write; a refused write keeps it open
// with every edit. GST registration is on the taxes page, which it links to.
#include <QCoro/QCoroTask>

#include "data/local/tables/business_table.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::settings {

QCoro::Task<void> editBusinessProfile(QWidget* parent, app::PageContext& context, data::local::BusinessData business);

}  // namespace tamvio::features::settings
