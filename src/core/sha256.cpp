/*
 * Hashes the bytes in one call, then spells out the digest byte by byte.
 */
#include "core/sha256.h"

#include <openssl/sha.h>

#include <array>

namespace tamvio::core {

std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  static constexpr char hexDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const unsigned char byte : digest) {
    // The high half goes first, so a byte of 10 becomes "0a" and keeps its leading zero.
    text.push_back(hexDigits[byte >> 4]);
    text.push_back(hexDigits[byte & 0x0f]);
  }
  return text;
}

}  // namespace tamvio::core
