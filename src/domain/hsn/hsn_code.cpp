/*
 * Groups a code for display; one of four characters or fewer comes back unchanged.
 */
#include "domain/hsn/hsn_code.h"

namespace tamvio::domain::hsn {

std::string HsnCode::spaced() const {
  std::string text = code.substr(0, 4);
  for (std::size_t i = 4; i < code.size(); i += 2) text += " " + code.substr(i, 2);
  return text;
}

}  // namespace tamvio::domain::hsn
