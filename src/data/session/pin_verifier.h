#pragma once
// The PIN that unlocks this computer for a signed-in person, kept only as a
// verifier: PBKDF2-HMAC-SHA256 over the PIN with the person's salt, written
// "pbkdf2_sha256$<iterations>$<base64url digest>". A 4-digit PIN has only
// 10,000 values, so the work factor is what makes a stolen verifier costly;
// the salt (16 random bytes) keeps two people's equal PINs apart.
//
// Verifiers of older versions were one SHA-256 over "salt:PIN" in 64 hex
// characters; they still unlock once, and the caller then replaces them
// (see Match::outdated).
#include <string>
#include <string_view>

namespace tamvio::data::session {

class PinVerifier {
public:
  static constexpr int defaultIterations = 210'000;

  // Tests that check many PINs pass a small count; the application uses the default.
  explicit PinVerifier(int iterations = defaultIterations);

  // 16 bytes from the secure random source in URL-safe Base64 (24 characters).
  static std::string newSalt();

  // The verifier of the PIN with the salt, at this verifier's iteration count.
  std::string hashPin(std::string_view pin, std::string_view salt) const;

  enum class Match {
    no,
    yes,
    // Right, but stored in an older or weaker form: store hashPin anew.
    outdated,
  };
  // Compares in constant time; an empty or unreadable verifier matches nothing.
  Match check(std::string_view pin, std::string_view salt, std::string_view verifier) const;

  // The older form: SHA-256 over the UTF-8 bytes of salt, ":" and the PIN, lower-case hex.
  static std::string legacyHash(std::string_view pin, std::string_view salt);

  // Exactly four ASCII digits.
  static bool isWellFormedPin(std::string_view pin);

private:
  int iterations_;
};

}  // namespace tamvio::data::session
