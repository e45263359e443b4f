#pragma once
// Unicode-aware helpers on UTF-8 text. White space is Unicode white space
// (and the byte-order mark), as typed text can carry no-break and other spaces.
#include <string>
#include <string_view>

namespace tamvio::core {

bool isWhiteSpace(char32_t c);
// Without white space at both ends.
std::string trim(std::string_view text);
// Trimmed, and every inner run of white space replaced by one space.
std::string collapseWhiteSpace(std::string_view text);
// Full Unicode case mapping, independent of any locale.
std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);

}  // namespace tamvio::core
