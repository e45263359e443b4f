#pragma once
// The dialog that chooses the product table's columns of printed bills and
// the bill page: which show, in which order (dragged in the sample table, or
// moved with Ctrl+Left and Ctrl+Right on a focused sample heading) and under
// which heading. It saves nothing: Done gives the edited list, any other way
// out gives none.
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "domain/printing/table_column.h"
#include "domain/products/product_settings.h"

class QWidget;

namespace tamvio::l10n {
class CommonTexts;
}

namespace tamvio::features::billpage {

QCoro::Task<std::optional<std::vector<domain::printing::TableColumn>>> showTableColumnsDialog(
    QWidget* screen, const l10n::CommonTexts& texts, bool editable,
    std::vector<domain::printing::TableColumn> columns, std::vector<std::optional<std::string>> fieldNames,
    bool gstShop, domain::products::ProductSettings items);

}  // namespace tamvio::features::billpage
