#pragma once
// The long lists of the file pages (the activity log, the GSTR-2B sections)
// are the kit's drawn list that stands in a scrolling page.
#include "ui/page_list.h"

namespace tamvio::features::reports {

using PageList = ui::PageList;

}  // namespace tamvio::features::reports
