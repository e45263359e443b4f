#pragma once
// The searchable list of HSN and SAC codes, built once from the asset text
// and immutable after. It keeps the codes in file order, the code for each
// code text (the later line when a code is listed twice) and, per code, its
// word set: the words of its description and extra words.
//
// Words of a text: the lower-cased text split at every run of characters
// other than a to z, 0 to 9 and the Devanagari block; pieces of fewer than 2
// characters dropped; a piece of 4 or more characters ending in "s" loses it
// (bags gives bag, gas stays gas); each word once, in order of occurrence.
//
// The asset text: lines separated by line feeds, fields by tabs: kind ("S"
// for a service, anything else for goods), code, description, extra words
// (optional; later fields ignored). Lines of fewer than three fields are
// skipped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/hsn/hsn_code.h"

namespace tamvio::domain::hsn {

// The shop's own codes: item name and code text, in the shop's order.
using ShopCodes = std::vector<std::pair<std::string, std::string>>;

class HsnIndex {
public:
  static HsnIndex fromTsv(std::string_view text);

  // At most limit matches, best first, of service codes only or of goods
  // codes only. Text of 2 to 8 digits (spaces ignored) finds the codes that
  // begin with them, in file order. Other text is searched by words: codes
  // of the shop's items whose names hold the first word, then the everyday
  // headings named in the text (longest word first), then codes by how many
  // of the words their word sets hold (broader codes first on a tie). A
  // code is offered once.
  std::vector<HsnMatch> search(std::string_view typed, std::size_t limit, const ShopCodes& shop = {},
                               bool service = false) const;

  const std::vector<HsnCode>& codes() const { return codes_; }

private:
  explicit HsnIndex(std::vector<HsnCode> codes);
  std::optional<HsnCode> find(std::string_view code) const;

  std::vector<HsnCode> codes_;
  std::unordered_map<std::string, std::size_t> byCode_;  // position in codes_
  std::vector<std::vector<std::string>> words_;          // parallel to codes_
};

}  // namespace tamvio::domain::hsn
