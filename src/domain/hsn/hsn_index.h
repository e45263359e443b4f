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

// How closely one code's word set answers the typed words; codes are ranked
// by it. A typed word that is a quantity or a unit ("25", "5kg", "kg", "ml")
// says nothing about the goods: it only breaks ties, and alone it makes no
// candidate unless nothing else was typed.
struct WordMatch {
  std::size_t whole = 0;     // goods words the code holds as they are
  std::size_t begun = 0;     // goods words of 4 or more characters that begin one of its words
  std::size_t measures = 0;  // quantity and unit words it holds
  bool leads = false;        // its description begins with a goods word typed ("RICE, PARBOILED")
  std::size_t described = 0; // words of the code: fewer is a closer description

  // Whether the code is a candidate at all; `onlyMeasures`: nothing but
  // quantities and units was typed.
  bool found(bool onlyMeasures) const { return whole + begun > 0 || (onlyMeasures && measures > 0); }
};

// Whether a typed word names a quantity or a unit rather than the goods.
bool measureWord(std::string_view word);
// `typed` and `described` are word sets as the index makes them.
WordMatch wordMatch(const std::vector<std::string>& typed, const std::vector<std::string>& described);
// More whole words first, then more begun words, then more units, then a
// description led by a typed word. Equal so far, codes are ranked by their
// length (the broader heading first), then by `closerDescription`.
bool closerMatch(const WordMatch& a, const WordMatch& b);
bool closerDescription(const WordMatch& a, const WordMatch& b);

class HsnIndex {
public:
  static HsnIndex fromTsv(std::string_view text);

  // At most limit matches, best first, of service codes only or of goods
  // codes only. Text of 2 to 8 digits (spaces ignored) finds the codes that
  // begin with them, in file order. Other text is searched by words: codes
  // of the shop's items whose names hold the first word, then the everyday
  // headings named in the text (longest word first), then codes by how
  // closely their word sets answer the words (`closerMatch`; broader codes
  // first on a tie). A code is offered once.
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
