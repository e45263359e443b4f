/*
 * Draws bytes from OpenSSL's generator and spells them as hex or decimal digits. Both functions
 * get their bytes from one helper, which throws when the generator fails, so a caller receives a
 * text of the full length or an exception.
 */
#include "devserver/random_text.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace tamvio::devserver {

namespace {

std::vector<unsigned char> randomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no secure random bytes");
  return bytes;
}

}  // namespace

std::string randomHex(std::size_t byteCount) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : randomBytes(byteCount)) {
    text += digits[b >> 4];
    text += digits[b & 0x0f];
  }
  return text;
}

std::string randomDigits(std::size_t digitCount) {
  std::string text;
  // Rejected bytes can leave a batch short, so the outer loop draws another.
  while (text.size() < digitCount) {
    for (unsigned char b : randomBytes(digitCount)) {
      // 250 is the largest multiple of 10 below 256: rejecting the rest keeps every digit equally likely.
      if (b < 250 && text.size() < digitCount) text += static_cast<char>('0' + b % 10);
    }
  }
  return text;
}

}  // namespace tamvio::devserver
