/*
 * Makes and checks PIN verifiers. hashPin joins scheme, iteration count and digest into one text;
 * check takes it apart again and runs the digest with the count found in the text, not its own, so
 * verifiers made at another count still match. A verifier of 64 lower-case hex digits takes the
 * older SHA-256 path instead and at best comes back as outdated.
 */
#include "data/session/pin_verifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/sha256.h"

namespace tamvio::data::session {
namespace {

constexpr std::string_view scheme = "pbkdf2_sha256";
constexpr int digestBytes = 32;
// A stored count beyond this is not ours: refuse it rather than spin for minutes.
constexpr int mostIterations = 10'000'000;

std::string base64Url(const unsigned char* bytes, int count) {
  // Every 3 bytes, or a remainder of them, become 4 characters, and EVP_EncodeBlock adds a closing
  // zero: 32 bytes need 4 * 11 + 1 = 45. The count it returns leaves that zero out.
  std::vector<unsigned char> out(4 * ((count + 2) / 3) + 1);
  const int written = EVP_EncodeBlock(out.data(), bytes, count);
  std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
  for (char& c : text) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return text;
}

// The salt goes in as its characters, not decoded from Base64, so it must be passed exactly as
// stored.
std::string pbkdf2(std::string_view pin, std::string_view salt, int iterations) {
  std::array<unsigned char, digestBytes> digest{};
  if (PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), digestBytes, digest.data()) != 1)
    throw std::runtime_error("PIN digest failed");
  return base64Url(digest.data(), digestBytes);
}

bool sameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // texts.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isLowerHex(std::string_view text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

PinVerifier::PinVerifier(int iterations) : iterations_(iterations) {
  // The same bounds as in check, so hashPin cannot write a count that check would refuse.
  if (iterations < 1 || iterations > mostIterations) throw std::invalid_argument("PIN iteration count out of range");
}

std::string PinVerifier::newSalt() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no secure random bytes");
  return base64Url(bytes.data(), static_cast<int>(bytes.size()));
}

std::string PinVerifier::hashPin(std::string_view pin, std::string_view salt) const {
  return std::string(scheme) + "$" + std::to_string(iterations_) + "$" + pbkdf2(pin, salt, iterations_);
}

std::string PinVerifier::legacyHash(std::string_view pin, std::string_view salt) {
  return core::sha256Hex(std::string(salt) + ":" + std::string(pin));
}

PinVerifier::Match PinVerifier::check(std::string_view pin, std::string_view salt, std::string_view verifier) const {
  if (verifier.size() == 2 * SHA256_DIGEST_LENGTH && isLowerHex(verifier))
    return sameText(legacyHash(pin, salt), verifier) ? Match::outdated : Match::no;

  // scheme$iterations$digest
  const auto first = verifier.find('$');
  // A missing first '$' is carried over as npos, so the test below covers both; searching from
  // npos + 1 would wrap round to the start.
  const auto second = first == std::string_view::npos ? first : verifier.find('$', first + 1);
  if (second == std::string_view::npos || verifier.substr(0, first) != scheme) return Match::no;
  const std::string_view count = verifier.substr(first + 1, second - first - 1);
  int iterations = 0;
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  // from_chars stops at the first character that is no digit, so the end is checked too: "210000x"
  // is refused, as is an empty or overflowing count.
  if (error != std::errc() || end != count.data() + count.size() || iterations < 1 || iterations > mostIterations)
    return Match::no;
  if (!sameText(pbkdf2(pin, salt, iterations), verifier.substr(second + 1))) return Match::no;
  // With 210,000 set here, a right PIN stored at 100,000 is outdated, while one stored at 300,000
  // is a plain yes.
  return iterations < iterations_ ? Match::outdated : Match::yes;
}

bool PinVerifier::isWellFormedPin(std::string_view pin) {
  if (pin.size() != 4) return false;
  for (const char c : pin)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace tamvio::data::session
