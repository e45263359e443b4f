#pragma once
// Unicode-aware helpers on UTF-8 text. White space is Unicode white space
// (and the byte-order mark), as typed text can carry no-break and other spaces.
#include <unicode/utf8.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::core {

// White space and line breaks of typed text: one rule for every reader of it.
bool isWhiteSpace(char32_t c);
// A character that ends a line: LF, VT, FF, CR, NEL, U+2028 and U+2029 (each is also white space).
bool isLineBreak(char32_t c);

// Calls f(codePoint, start, end) for each code point of UTF-8 text, with its
// byte range; bytes that are not UTF-8 come as U+FFFD.
template <typename F>
void forEachCodePoint(std::string_view text, F&& f) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    f(c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c), static_cast<std::size_t>(start),
      static_cast<std::size_t>(i));
  }
}
bool hasLineBreak(std::string_view text);
// The byte offset of the first character at or after `at` that is not white space.
std::size_t skipWhiteSpace(std::string_view text, std::size_t at);
// The number of characters (code points) of UTF-8 text, not its bytes.
std::size_t characterCount(std::string_view text);
// Without white space at both ends.
std::string trim(std::string_view text);
// Whether a stored text is there and not empty.
inline bool filled(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }
// Trimmed, and every inner run of white space replaced by one space.
std::string collapseWhiteSpace(std::string_view text);
// Full Unicode case mapping, independent of any locale.
std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);
// The parts with the separator between each two.
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Unicode canonical composition (NFC), so that a letter typed precomposed and
// one typed as base and mark compare equal.
std::string normalizeNfc(std::string_view text);
// The whole text as a whole number: an optional '-' and ASCII digits, nothing
// else (no '+', no white space), within 64 bits; none otherwise.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

}  // namespace tamvio::core
