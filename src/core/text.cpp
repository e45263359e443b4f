/*
 * Classifies, trims, counts and maps UTF-8 text. The white space functions walk it with
 * forEachCodePoint but copy the original bytes, so malformed bytes, which count as no white space,
 * survive trimming and collapsing unchanged. Case mapping and normalisation first try a cheap
 * route for simple text and hand the rest to ICU, which turns malformed bytes into U+FFFD.
 */
#include "core/text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>

namespace tamvio::core {

// The byte-order mark is named separately because Unicode does not class it as white space.
bool isWhiteSpace(char32_t c) { return c == 0xFEFF || u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool isLineBreak(char32_t c) {
  return (c >= U'\n' && c <= U'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool hasLineBreak(std::string_view text) {
  bool found = false;
  forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t) { found = found || isLineBreak(c); });
  return found;
}

// Gives the text's size when only white space is left. An offset past the end is clamped, since
// substr would throw.
std::size_t skipWhiteSpace(std::string_view text, std::size_t at) {
  std::size_t end = text.size();
  bool stopped = false;
  forEachCodePoint(text.substr(std::min(at, text.size())), [&](char32_t c, std::size_t start, std::size_t) {
    if (stopped || isWhiteSpace(c)) return;
    stopped = true;
    // The walk starts at the offset, so its positions are relative to it. The flag keeps the first
    // hit, as the walk cannot be stopped early.
    end = at + start;
  });
  return end;
}

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Blocks with no letter that changes case: the Indic scripts (Devanagari to
// Sinhala), general punctuation, currency signs (the rupee sign) and the
// mathematical operators (the minus sign). Text made of these and ASCII maps
// case byte by byte, without the full Unicode mapping.
bool caseless(UChar32 c) {
  // The gap from U+20D0 to U+21FF must stay out: it holds characters with case, such as the Roman
  // numerals from U+2160.
  return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x2000 && c <= 0x20CF) || (c >= 0x2200 && c <= 0x22FF);
}

bool asciiCaseOnly(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // Malformed bytes also answer no, so they go through ICU.
    if (c < 0 || !caseless(c)) return false;
  }
  return true;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  // Every byte that does not continue a character starts one.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string trim(std::string_view text) {
  // These start crossed over, so text that is empty or all white space leaves begin at or past end
  // and gives an empty result. For " a b " they end at 1 and 4, keeping the inner space.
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
  // A run writes its space at its first character only: "a", tab, space, "b" gives "a b". Trimming
  // beforehand means no run can stand at either end.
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
  // One pass for the plain ASCII of ids and codes; the caseless check only once a byte past ASCII shows up.
  std::string out(text);
  // Bytes of a multi-byte character are all 0x80 or above, so the ASCII mapping in this loop
  // cannot damage one.
  bool ascii = true;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  if (ascii || asciiCaseOnly(text)) return out;
  // The ASCII result is dropped and the original text mapped afresh. Clearing is needed because
  // toUTF8String appends. The root locale keeps "I" mapping to "i" even on a Turkish system.
  out.clear();
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// Empty parts keep their separators: "a", "" and "b" joined by "," give "a,,b".
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

std::string upperCase(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
  }
  std::string out;
  // Full mapping can change the length: "ß" becomes "SS".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string normalizeNfc(std::string_view text) {
  // ASCII text is already in NFC. If ICU reports a failure below, the text comes back as it was.
  if (isAscii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  const icu::UnicodeString normal = nfc->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()))), status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normal.toUTF8String(out);
  return out;
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12a" parses as 12 but stops
  // short of the end and is refused. A number beyond 64 bits sets the error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tamvio::core
