// Wraps PCRE2 for 8-bit text; the code unit width has to be defined before pcre2.h is included.
// The public constructor and `whole` both end in the private constructor, which compiles the
// pattern or throws, so `match` and `replaceAll` can rely on a compiled pattern. Each match call
// makes its own match data and leaves the pattern unchanged.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "core/regex.h"

#include <pcre2.h>

#include <stdexcept>
#include <string>

namespace tamvio::core {

struct Regex::Code {
  pcre2_code* code = nullptr;
  // PCRE2 accepts null here, which is what remains when compiling fails and the constructor
  // throws.
  ~Code() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern, bool caseless) : Regex(pattern, caseless, false) {}

Regex Regex::whole(std::string_view pattern, bool caseless) { return Regex(pattern, caseless, true); }

Regex::Regex(std::string_view pattern, bool caseless, bool whole) : code_(std::make_unique<Code>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // End anchoring takes part in the matching itself, so PCRE2 goes on to other alternatives:
  // `a|ab` compiled as whole still matches "ab".
  const std::uint32_t options =
      PCRE2_UTF | (caseless ? PCRE2_CASELESS : 0u) | (whole ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0u);
  code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                              &error, &offset, nullptr);
  if (!code_->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::invalid_argument("bad pattern at " + std::to_string(offset) + ": " +
                                reinterpret_cast<const char*>(message));
  }
  pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);  // optional speed-up; falls back silently
}

// Defined here because the unique_ptr needs the complete Code type to delete it.
Regex::~Regex() = default;

std::optional<Regex::Groups> Regex::match(std::string_view text) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr), &pcre2_match_data_free);
  const char* subject = text.data() ? text.data() : "";  // PCRE2 refuses a null subject
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0,
                             data.get(), nullptr);
  if (rc < 0) return std::nullopt;  // no match, or text that is not UTF-8
  std::uint32_t groupCount = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groupCount);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  Groups groups(groupCount + 1);
  // The return code is one more than the highest group that took part. For `(a)|(b)`, "a" returns
  // 2 and group 2 is never visited; "b" returns 3 and group 1 is found unset.
  for (std::uint32_t i = 0; i <= groupCount && static_cast<int>(i) < rc; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    // The groups are views into the caller's text, so they last only as long as it does.
    groups[i] = text.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]);
  }
  return groups;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  const char* subject = text.data() ? text.data() : "";
  const char* with = replacement.data() ? replacement.data() : "";
  const std::uint32_t options =
      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // A first guess at the size. If it is too small, the first attempt reports the length needed,
  // including the closing zero, and the second has room.
  std::string out(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(code_->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, options,
                                    nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(with), replacement.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(length, '\0');  // the length needed, reported by OVERFLOW_LENGTH
  }
  return std::string(text);
}

}  // namespace tamvio::core
