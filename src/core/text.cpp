#include "core/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tamvio::core {

bool isWhiteSpace(char32_t c) { return c == 0xFEFF || u_isUWhiteSpace(static_cast<UChar32>(c)); }

namespace {

// Calls f(codePoint, start, end) for each code point; invalid bytes come as U+FFFD.
template <typename F>
void forEachCodePoint(std::string_view text, F f) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    f(c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c), static_cast<std::size_t>(start),
      static_cast<std::size_t>(i));
  }
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string trim(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t stop) {
    if (isWhiteSpace(c)) return;
    begin = std::min(begin, start);
    end = stop;
  });
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string collapseWhiteSpace(std::string_view text) {
  const std::string trimmed = trim(text);
  std::string out;
  out.reserve(trimmed.size());
  bool inSpace = false;
  forEachCodePoint(trimmed, [&](char32_t c, std::size_t start, std::size_t stop) {
    if (isWhiteSpace(c)) {
      if (!inSpace) out += ' ';
      inSpace = true;
      return;
    }
    inSpace = false;
    out.append(trimmed, start, stop - start);
  });
  return out;
}

std::string lowerCase(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
  }
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string upperCase(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
  }
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

}  // namespace tamvio::core
