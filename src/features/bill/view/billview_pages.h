#pragma once
// The bill view's page ("/bill/:id"), with the makers of the bill PDFs it
// prints, previews and shares.
// bill_printing.h takes bills by value in its templates: the whole type first.
#include "data/repositories/bill_detail.h"
#include "features/common/sharing/bill_printing.h"

namespace tamvio::app {
class PageFactory;
struct PageContext;
}

namespace tamvio::features {

void addBillViewPages(app::PageFactory& pages, app::PageContext& context, sharing::BillPdfMakers makers);

}  // namespace tamvio::features
