#pragma once
// The keys of a list of table columns, in order, for comparing column lists.
#include <string>
#include <vector>

#include "domain/printing/table_column.h"

namespace tamvio::features::billpage {

using Keys = std::vector<std::string>;

inline Keys keysOf(const std::vector<domain::printing::TableColumn>& columns) {
  Keys keys;
  for (const auto& column : columns) keys.push_back(column.key);
  return keys;
}

}  // namespace tamvio::features::billpage
