#pragma once
// Secret texts of the stand-in server (bearer tokens, one-time codes), drawn
// from the system's secure random generator.
#include <cstddef>
#include <string>

namespace tamvio::devserver {

// 2 x byteCount lower-case hex digits.
std::string randomHex(std::size_t byteCount);
// digitCount decimal digits, each equally likely.
std::string randomDigits(std::size_t digitCount);

}  // namespace tamvio::devserver
