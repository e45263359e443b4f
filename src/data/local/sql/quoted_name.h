#pragma once
// A table or column name written into SQL text: between double quotes. Only
// names the program itself declares are written so; outside values are
// always bound.
#include <string>
#include <string_view>

namespace tamvio::data::sql {

inline std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace tamvio::data::sql
