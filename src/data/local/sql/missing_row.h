#pragma once
// A row that a caller needs by its id is not in the table.
#include <stdexcept>

namespace tamvio::data::sql {

class MissingRow : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace tamvio::data::sql
