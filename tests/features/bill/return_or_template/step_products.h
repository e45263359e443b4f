#pragma once
// Products on a step editor's shelf, and the English texts, for the tests of
// the editor's rules and of the rows it lists.
#include <cstdint>
#include <string>

#include "features/bill/return_or_template/step_editor_model.h"
#include "l10n/areas/bill_return_or_template_tests.h"

namespace tamvio::features::stepeditor::shelf {

inline const l10n::BillReturnOrTemplateTestsTexts& englishTexts() {
  static const auto texts = l10n::localizationsFor("en");
  return *texts;
}

// A stock-tracked product sold by the piece at 18 % GST.
inline ItemStock product(const std::string& id, const std::string& name, std::int64_t price = 1000) {
  ItemStock row;
  row.item.id = id;
  row.item.name = name;
  row.item.kind = "product";
  row.item.unit = "pcs";
  row.item.salePricePaise = price;
  row.item.trackStock = true;
  row.rateBp = 1800;
  return row;
}

}  // namespace tamvio::features::stepeditor::shelf
