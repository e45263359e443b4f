#include <set>
#include <vector>

#include "core/regex.h"
#include "core/text.h"
#include "domain/import/import_rules.h"

namespace tamvio::domain::import {

namespace {

// Lower case, composed, without white space runs, . _ - / ( ) % ₹ : ' ’ * #
// and the word "rs" (ASCII word boundaries). Composition first, so that a
// Hindi word typed with a separate nukta meets the table's word.
std::string headerWord(std::string_view text) {
  static const core::Regex noise(
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF})"
      R"(._\-/()%₹:'’*#]+|\brs\b)");
  return noise.replaceAll(core::normalizeNfc(core::lowerCase(text)));
}

// The kind's fields with their words in the same composed form as the headers.
struct NormalField {
  std::string_view key;
  std::set<std::string, std::less<>> words;
};

const std::vector<NormalField>& normalFields(ImportKind kind) {
  static const auto build = [](ImportKind k) {
    std::vector<NormalField> out;
    for (const ImportField& field : ImportFields::of(k)) {
      NormalField normal{field.key, {}};
      for (std::string_view word : field.synonyms) normal.words.insert(core::normalizeNfc(word));
      out.push_back(std::move(normal));
    }
    return out;
  };
  static const std::vector<NormalField> products = build(ImportKind::products);
  static const std::vector<NormalField> parties = build(ImportKind::parties);
  return kind == ImportKind::products ? products : parties;
}

}  // namespace

ColumnMap ImportRules::matchHeaders(const std::vector<std::string>& header, ImportKind kind) {
  ColumnMap columns;
  std::set<std::string_view> taken;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string word = headerWord(header[i]);
    if (word.empty()) continue;
    for (const NormalField& field : normalFields(kind)) {
      if (taken.contains(field.key) || !field.words.contains(word)) continue;
      columns.emplace(static_cast<int>(i), std::string(field.key));
      taken.insert(field.key);
      break;
    }
  }
  return columns;
}

}  // namespace tamvio::domain::import
