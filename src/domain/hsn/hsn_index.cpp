/*
 * Cuts descriptions and typed text into words by the same rules and ranks codes by how well the
 * two sets agree. `fromTsv` parses lines into codes, and the constructor derives from them a
 * lookup by code text and a word set for each position. `search` then tries digits, the shop's
 * items, everyday words and scored descriptions in turn, passing what it finds through one filter
 * that drops repeats. Positions tie the three members together, so reordering the codes alone
 * would break both the lookup and the word sets.
 */
#include "domain/hsn/hsn_index.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "core/text.h"
#include "domain/hsn/everyday_headings.h"

namespace tamvio::domain::hsn {

namespace {

// Characters that words are made of: a to z, 0 to 9 and the Devanagari block.
bool wordCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 0x0900 && c <= 0x097F);
}

std::vector<std::string> wordsOf(std::string_view text) {
  const std::string lower = core::lowerCase(text);
  std::vector<std::string> words;
  std::string piece;
  std::size_t pieceLength = 0;
  const auto finish = [&] {
    // The length counts characters, not bytes, so a single Devanagari letter of three bytes is
    // still dropped as too short. The "s" goes before the duplicate test, so "bags bag" gives one
    // "bag".
    if (pieceLength >= 4 && piece.back() == 's') piece.pop_back();
    if (pieceLength >= 2 && std::find(words.begin(), words.end(), piece) == words.end()) words.push_back(piece);
    piece.clear();
    pieceLength = 0;
  };
  core::forEachCodePoint(lower, [&](char32_t c, std::size_t start, std::size_t stop) {
    if (!wordCharacter(c)) return finish();
    piece.append(lower, start, stop - start);
    ++pieceLength;
  });
  // The last piece has no separator after it and would be lost without this call.
  finish();
  return words;
}

std::string withoutWhiteSpace(std::string_view text) {
  std::string kept;
  core::forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t stop) {
    if (!core::isWhiteSpace(c)) kept.append(text.substr(start, stop - start));
  });
  return kept;
}

// Whether the code point that ends at / starts at a byte position is a word
// character (none lies before the start or after the end).
bool wordCharacterBefore(std::string_view text, std::size_t position) {
  if (position == 0) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(position);
  UChar32 c;
  U8_PREV(bytes, 0, i, c);
  // Malformed bytes decode to a negative value and count as a word boundary.
  return c >= 0 && wordCharacter(static_cast<char32_t>(c));
}

bool wordCharacterAt(std::string_view text, std::size_t position) {
  if (position >= text.size()) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(position);
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
  return c >= 0 && wordCharacter(static_cast<char32_t>(c));
}

// Whether the word occurs in the text as a whole word, an "s" after it allowed.
bool occursAsWord(std::string_view text, std::string_view word) {
  // After a failed hit the search resumes one byte further on, so a later whole word is still
  // found: in "open pen", "pen" fails at 1 and matches at 5.
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (wordCharacterBefore(text, at)) continue;
    std::size_t end = at + word.size();
    // The "s" must end the word: "egg" is found in "eggs" but not in "eggshell".
    if (end < text.size() && text[end] == 's' && !wordCharacterAt(text, end + 1)) return true;
    if (!wordCharacterAt(text, end)) return true;
  }
  return false;
}

bool digitsOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool measureWord(std::string_view word) {
  // As the index cuts them: "grams" is "gram", "litres" "litre"; "kgs" keeps its "s".
  static constexpr std::string_view units[] = {"kg",  "kgs", "gm",  "gms", "gram", "gr",    "ml",  "ltr",
                                               "lt",  "litre", "liter", "pc", "pcs", "pkt", "nos", "mm",
                                               "cm",  "mtr", "qtl", "dozen", "doz"};
  // One digit anywhere is enough, so "500ml" and "a4" both count as measures.
  if (std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  return std::find(std::begin(units), std::end(units), word) != std::end(units);
}

// Typed "parb rice 5kg" against the words of "RICE, PARBOILED" gives begun 1 for "parb", whole 1
// and leads for "rice", and nothing for "5kg", which the description lacks.
WordMatch wordMatch(const std::vector<std::string>& typed, const std::vector<std::string>& described) {
  WordMatch match;
  match.described = described.size();
  for (const std::string& w : typed) {
    const bool whole = std::find(described.begin(), described.end(), w) != described.end();
    if (measureWord(w)) {
      if (whole) ++match.measures;
      continue;
    }
    if (whole) {
      ++match.whole;
      // `whole` is true only if the word was found, so `described` has a front here.
      match.leads = match.leads || described.front() == w;
    } else if (core::characterCount(w) >= 4 &&
               std::any_of(described.begin(), described.end(), [&](const std::string& x) { return x.starts_with(w); })) {
      ++match.begun;
    }
  }
  return match;
}

// Equal matches give false both ways round, which is how `search` recognises a tie.
bool closerMatch(const WordMatch& a, const WordMatch& b) {
  if (a.whole != b.whole) return a.whole > b.whole;
  if (a.begun != b.begun) return a.begun > b.begun;
  if (a.measures != b.measures) return a.measures > b.measures;
  return a.leads && !b.leads;
}

bool closerDescription(const WordMatch& a, const WordMatch& b) { return a.described < b.described; }

// The parameter has been moved from, so the body must read `codes_`, not `codes`.
HsnIndex::HsnIndex(std::vector<HsnCode> codes) : codes_(std::move(codes)) {
  words_.reserve(codes_.size());
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    byCode_[codes_[i].code] = i;
    words_.push_back(wordsOf(codes_[i].description + " " + codes_[i].extraWords));
  }
}

HsnIndex HsnIndex::fromTsv(std::string_view text) {
  std::vector<HsnCode> codes;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    // A last line without a line feed ends at the text's size; the next start then lies beyond it
    // and the loop stops.
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (fields.size() < 3) continue;
    codes.push_back(HsnCode{std::string(fields[1]), std::string(fields[2]),
                            fields.size() > 3 ? std::string(fields[3]) : std::string(), fields[0] == "S"});
  }
  return HsnIndex(std::move(codes));
}

std::optional<HsnCode> HsnIndex::find(std::string_view code) const {
  const auto found = byCode_.find(std::string(code));
  if (found == byCode_.end()) return std::nullopt;
  return codes_[found->second];
}

// Steps: (1) text of fewer than 2 characters finds nothing; (2) 2 to 8 digits
// search by code; otherwise by words: (3) the shop's items whose names hold
// the first word, (4) the everyday words in the text, longest first, (5) the
// codes scored by the words their word sets hold. Every step offers through
// one rule, so a code is offered once and the list stops at limit.
std::vector<HsnMatch> HsnIndex::search(std::string_view typed, std::size_t limit, const ShopCodes& shop,
                                       bool service) const {
  std::vector<HsnMatch> matches;
  std::unordered_set<std::string> offered;
  // The first step to offer a code decides its flags: one found through the shop stays fromShop
  // and is not marked usual later. A code of the other sort is turned away before it is recorded.
  const auto add = [&](const std::optional<HsnCode>& code, bool fromShop, bool usual) {
    if (!code || code->service != service || !offered.insert(code->code).second) return;
    if (matches.size() < limit) matches.push_back(HsnMatch{*code, fromShop, usual});
  };

  const std::string q = core::lowerCase(core::trim(typed));
  if (core::characterCount(q) < 2) return matches;

  // Dropping white space lets a code typed in its spaced form, "1006 30 10", be searched as
  // 10063010.
  const std::string digits = withoutWhiteSpace(q);
  if (digits.size() >= 2 && digits.size() <= 8 && digitsOnly(digits)) {
    for (const HsnCode& code : codes_) {
      if (code.code.starts_with(digits)) add(code, false, false);
    }
    return matches;
  }

  const std::vector<std::string> words = wordsOf(q);
  // Text of two or more characters can still hold no word: "a b" has only pieces that are too
  // short. `front` below needs at least one.
  if (words.empty()) return matches;
  const std::string& first = words.front();

  for (const auto& [name, code] : shop) {
    const auto nameWords = wordsOf(name);
    // An item whose code is not in the list offers nothing, because `find` returns no value and
    // `add` passes over it.
    if (std::find(nameWords.begin(), nameWords.end(), first) != nameWords.end()) add(find(withoutWhiteSpace(code)), true, false);
  }

  std::vector<EverydayWord> named;
  for (const EverydayWord& entry : everydayWords()) {
    if (occursAsWord(q, entry.word)) named.push_back(entry);
  }
  // "pen drive" names both "pen" (9608) and "pen drive" (8523). The longer word goes first, so
  // 8523 is offered ahead of 9608 although its row comes later.
  std::stable_sort(named.begin(), named.end(), [](const EverydayWord& a, const EverydayWord& b) {
    return core::characterCount(a.word) > core::characterCount(b.word);
  });
  // A heading is offered only where the list has a code of exactly those four digits.
  for (const EverydayWord& entry : named) add(find(entry.heading), false, true);

  if (matches.size() >= limit) return matches;
  // In "5 kg" the "5" is too short to be a word and "kg" is left, so codes that hold "kg" may be
  // candidates. In "rice 5kg" they need to answer "rice".
  const bool onlyMeasures = std::all_of(words.begin(), words.end(), [](const std::string& w) { return measureWord(w); });
  std::vector<std::pair<std::size_t, WordMatch>> candidates;  // position, match
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i].service != service) continue;
    const WordMatch match = wordMatch(words, words_[i]);
    if (match.found(onlyMeasures)) candidates.emplace_back(i, match);
  }
  // Asking `closerMatch` both ways separates a worse match from a tie. Ties go to the shorter
  // code, then to the description with fewer words, and the stable sort leaves the rest in file
  // order.
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    if (closerMatch(a.second, b.second)) return true;
    if (closerMatch(b.second, a.second)) return false;
    const std::size_t lengthA = codes_[a.first].code.size(), lengthB = codes_[b.first].code.size();
    if (lengthA != lengthB) return lengthA < lengthB;
    return closerDescription(a.second, b.second);
  });
  for (const auto& candidate : candidates) {
    if (matches.size() >= limit) break;
    add(codes_[candidate.first], false, false);
  }
  return matches;
}

}  // namespace tamvio::domain::hsn
