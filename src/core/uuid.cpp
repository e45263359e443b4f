#include "core/uuid.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "core/hlc.h"

namespace tamvio::core {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDashAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Fetched once: a digest named by EVP_sha1() is looked up in the providers
// again on every use, which costs more than hashing a short name.
const EVP_MD* sha1() {
  static const EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return digest;
}

// One digest context per thread, initialised again for every name: making
// and freeing a context costs more than hashing the short names ids are made of.
EVP_MD_CTX* digestContext() {
  struct Owned {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Owned() { EVP_MD_CTX_free(context); }
  };
  thread_local const Owned owned;
  return owned.context;
}

}  // namespace

bool isCanonicalUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDashAt(i) ? text[i] != '-' : hexValue(text[i]) < 0) return false;
  }
  return true;
}

UuidBytes uuidBytes(std::string_view canonical) {
  UuidBytes bytes{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < canonical.size() && n < 32; ++i) {
    if (canonical[i] == '-') continue;
    const int v = hexValue(canonical[i]);
    bytes[n / 2] = static_cast<std::uint8_t>(n % 2 == 0 ? v << 4 : bytes[n / 2] | v);
    ++n;
  }
  return bytes;
}

std::string uuidText(const UuidBytes& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(36, '-');
  std::size_t at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;  // over the dash
    text[at++] = digits[bytes[i] >> 4];
    text[at++] = digits[bytes[i] & 0x0F];
  }
  return text;
}

std::string uuidV5(const UuidBytes& nameSpace, std::string_view name) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* context = digestContext();
  const bool ok = context && sha1() && EVP_DigestInit_ex(context, sha1(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, nameSpace.data(), nameSpace.size()) == 1 &&
                  EVP_DigestUpdate(context, name.data(), name.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest, &length) == 1;
  if (!ok) throw std::runtime_error("SHA-1 is not available");
  UuidBytes bytes{};
  std::copy(digest, digest + 16, bytes.begin());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return uuidText(bytes);
}

std::string uuidV7(std::int64_t unixMillis) {
  UuidBytes bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("the secure random generator failed");
  const auto millis = static_cast<std::uint64_t>(unixMillis);
  for (int i = 0; i < 6; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(millis >> (40 - 8 * i));
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x70);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return uuidText(bytes);
}

// Only ordering and uniqueness hang on this time, never a record's meaning.
std::string uuidV7() { return uuidV7(toMillis(std::chrono::system_clock::now())); }

}  // namespace tamvio::core
