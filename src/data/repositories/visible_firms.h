#pragma once
// The firms a user may see, as the document and place reads narrow to them.
#include <string>
#include <vector>

namespace tamvio::data::repositories {

// A document without a firm counts as the first firm's.
struct VisibleFirms {
  std::string firstFirmId;
  std::vector<std::string> firmIds{};
};

}  // namespace tamvio::data::repositories
