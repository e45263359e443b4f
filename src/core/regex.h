#pragma once
// A compiled regular expression (PCRE2, UTF-8 mode). Compile once (a function-
// local static) and match many times. `\d` and `\s` stay ASCII: rules that
// mean Unicode white space spell it out.
//
// A validity check compiles its pattern with `Regex::whole`: the match must
// then cover the whole text. A `^...$` pattern is not enough, as `$` also
// matches before a final newline (a GSTIN with a line break after it would pass).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::core {

class Regex {
public:
  // Throws std::invalid_argument for a pattern that does not compile.
  explicit Regex(std::string_view pattern, bool caseless = false);
  // A pattern that matches only the whole text: anchored at both ends, so
  // it needs no `^` or `$` of its own.
  static Regex whole(std::string_view pattern, bool caseless = false);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The groups of the first match: [0] is the whole match; a group that took
  // no part is nullopt. Nothing when the text does not match.
  using Groups = std::vector<std::optional<std::string_view>>;
  std::optional<Groups> match(std::string_view text) const;
  bool matches(std::string_view text) const { return match(text).has_value(); }
  // The text with every match replaced by `replacement`, taken literally.
  // Text that is not UTF-8 comes back unchanged.
  std::string replaceAll(std::string_view text, std::string_view replacement = {}) const;

private:
  Regex(std::string_view pattern, bool caseless, bool whole);

  struct Code;
  std::unique_ptr<Code> code_;
};

}  // namespace tamvio::core
