#pragma once
// The built-in list of everyday goods and services words (English, Hindi in
// Latin letters, Devanagari) with the four-digit heading each points to, in
// the fixed order searches rank ties by. Words are lower case and may hold a
// space or a hyphen; a heading may come back in a later row.
#include <string_view>
#include <vector>

namespace tamvio::domain::hsn {

struct EverydayWord {
  std::string_view word;
  std::string_view heading;
};

// Every word of the list, in list order.
const std::vector<EverydayWord>& everydayWords();

}  // namespace tamvio::domain::hsn
