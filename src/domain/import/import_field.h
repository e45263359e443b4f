#pragma once
// The columns a product or party sheet can bring in. Each field has a key (its
// name in the column map and in the row values) and the header words that
// mean it, written lower case with no spaces or punctuation. The lists are
// constant; their order decides which field a shared word would go to, and
// no word stands under two keys of one kind.
#include <span>
#include <string_view>

#include "core/enum_codes.h"

namespace tamvio::domain::import {

enum class ImportKind { products, parties };

// The kind's name, as the import screen's route carries it.
inline constexpr core::EnumCodes<ImportKind, 2> importKindNames{{"products", "parties"}};

struct ImportField {
  std::string_view key;
  std::span<const std::string_view> synonyms;
  bool required;  // only `name`: without it no row is checked
};

struct ImportFields {
  // The kind's fields in table order: 27 for products, 13 for parties.
  static std::span<const ImportField> of(ImportKind kind);
};

}  // namespace tamvio::domain::import
