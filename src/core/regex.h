#pragma once
// A compiled regular expression (PCRE2, UTF-8 mode). Compile once (a function-
// local static) and match many times. `\d` and `\s` stay ASCII: rules that
// mean Unicode white space spell it out.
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
  struct Code;
  std::unique_ptr<Code> code_;
};

}  // namespace tamvio::core
