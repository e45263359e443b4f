#pragma once
// SHA-256 of a byte string, for digests that are compared, not for secrets
// that must resist guessing (a PIN wants the slow verifier).
#include <string>
#include <string_view>

namespace tamvio::core {

// The digest in 64 lower-case hex characters.
std::string sha256Hex(std::string_view bytes);

}  // namespace tamvio::core
