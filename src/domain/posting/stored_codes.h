#pragma once
// How the enums of the books reach their stored code texts: each stored enum
// specialises `StoredCodes` beside itself with its code table (one code per
// value, in declaration order) and says whether stored codes are ever read
// back (`parsed`). `code` and `from` then work for all of them alike.
#include <string>
#include <string_view>

#include "core/domain_error.h"
#include "core/enum_codes.h"

namespace tamvio::domain::posting {

template <class E>
struct StoredCodes;  // specialised beside each stored enum

// A stored code that names no value of its enum: the record that holds it
// cannot be read, and the operation being applied fails.
class NoElement : public core::FormatError {
public:
  explicit NoElement(std::string_view code)
      : core::FormatError("No element: no value has the stored code \"" + std::string(code) + "\"") {}
};

// The stored code of a value.
template <class E>
constexpr std::string_view code(E value) {
  return StoredCodes<E>::table.code(value);
}

// The first value whose stored code equals the text exactly; NoElement for
// any other text.
template <class E>
E from(std::string_view text) {
  static_assert(StoredCodes<E>::parsed, "this enum is only written, never read back");
  if (auto value = StoredCodes<E>::table.find(text)) return *value;
  throw NoElement(text);
}

}  // namespace tamvio::domain::posting
