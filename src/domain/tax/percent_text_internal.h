#pragma once
// The one reading of a typed percentage that both tax parsers share: blanks
// (Unicode white space spelled out: the regex's own \s is ASCII only), one to
// three whole digits, optionally a decimal mark and one to three digits.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/decimal_text.h"
#include "core/regex.h"

namespace tamvio::domain::tax::internal {

// The typed text in thousandths of a percent, or none when it does not read;
// `commaToo` also takes a comma as the decimal mark. No range is applied.
inline std::optional<std::int64_t> typedMilliPercent(std::string_view text, bool commaToo) {
#define TAMVIO_BLANKS R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*)"
  static const core::Regex pointOnly =
      core::Regex::whole(TAMVIO_BLANKS R"(([0-9]{1,3})(?:\.([0-9]{1,3}))?)" TAMVIO_BLANKS);
  static const core::Regex pointOrComma =
      core::Regex::whole(TAMVIO_BLANKS R"(([0-9]{1,3})(?:[.,]([0-9]{1,3}))?)" TAMVIO_BLANKS);
#undef TAMVIO_BLANKS
  const auto groups = (commaToo ? pointOrComma : pointOnly).match(text);
  if (!groups) return std::nullopt;
  return core::scaledDecimal(*(*groups)[1], (*groups)[2], 3);
}

}  // namespace tamvio::domain::tax::internal
