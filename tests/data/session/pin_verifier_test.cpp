/*
 * Checks how PINs are salted, hashed and verified. A stored verifier carries its scheme and
 * iteration count, so check can recompute it with the caller's salt and tell a wrong PIN from a
 * right one held in a weaker form. Malformed verifiers are answered with no instead of an
 * exception.
 */
#include "data/session/pin_verifier.h"

#include <gtest/gtest.h>

#include <set>

namespace tamvio::data::session {
namespace {

using Match = PinVerifier::Match;

TEST(PinVerifier, SaltsAreFreshAndUrlSafe) {
  std::set<std::string> salts;
  for (int i = 0; i < 20; ++i) {
    const std::string salt = PinVerifier::newSalt();
    // Sixteen bytes in base64 take 22 characters and two padding signs, 24 in all; the url-safe
    // alphabet replaces + and /.
    EXPECT_EQ(salt.size(), 24u);
    EXPECT_EQ(salt.substr(22), "==");
    EXPECT_EQ(salt.find_first_of("+/"), std::string::npos) << salt;
    salts.insert(salt);
  }
  EXPECT_EQ(salts.size(), 20u);
}

TEST(PinVerifier, ChecksPinsAgainstEveryStoredForm) {
  const PinVerifier verifier(1000);
  const std::string salt = PinVerifier::newSalt();
  const std::string stored = verifier.hashPin("4711", salt);
  EXPECT_TRUE(stored.starts_with("pbkdf2_sha256$1000$")) << stored;
  // Two people with one PIN: different salts, different verifiers.
  EXPECT_NE(verifier.hashPin("4711", PinVerifier::newSalt()), stored);

  // A right PIN hashed with 1000 rounds still matches under this verifier's 2000, but reports
  // outdated, as the older SHA-256 form does. A wrong PIN in that older form gives no, so outdated
  // implies that the PIN was right.
  const PinVerifier stronger(2000);
  struct Case {
    const char* label;
    const PinVerifier& checker;
    std::string pin;
    std::string verifier;
    Match expected;
  };
  const Case cases[] = {
      {"right PIN", verifier, "4711", stored, Match::yes},
      {"wrong PIN", verifier, "4712", stored, Match::no},
      {"other salt", verifier, "4711", verifier.hashPin("4711", "x"), Match::no},
      {"fewer iterations than asked now", stronger, "4711", stored, Match::outdated},
      {"older SHA-256 form, right PIN", verifier, "4711", PinVerifier::legacyHash("4711", salt), Match::outdated},
      {"older SHA-256 form, wrong PIN", verifier, "0000", PinVerifier::legacyHash("4711", salt), Match::no},
      {"empty verifier", verifier, "4711", "", Match::no},
      {"unknown scheme", verifier, "4711", "md5$1000$abc", Match::no},
      {"count out of range", verifier, "4711", "pbkdf2_sha256$0$abc", Match::no},
      {"count not a number", verifier, "4711", "pbkdf2_sha256$1e3$abc", Match::no},
      {"digest cut short", verifier, "4711", stored.substr(0, stored.size() - 2), Match::no},
  };
  for (const Case& c : cases) EXPECT_EQ(c.checker.check(c.pin, salt, c.verifier), c.expected) << c.label;
}

TEST(PinVerifier, OlderFormIsSha256OfSaltColonPin) {
  // SHA-256 of "s:1234".
  EXPECT_EQ(PinVerifier::legacyHash("1234", "s"), "663e504d0f9c7f45da38f1fc40ca8c18dd1abe4614f49333762cc02ba8b47c97");
}

TEST(PinVerifier, DefaultCountAndPinForm) {
  EXPECT_GE(PinVerifier::defaultIterations, 200'000);
  // Four Arabic-Indic digits are refused too: the form takes ASCII digits.
  for (const char* pin : {"123", "12345", "12a4", "", "١٢٣٤"}) EXPECT_FALSE(PinVerifier::isWellFormedPin(pin)) << pin;
  EXPECT_TRUE(PinVerifier::isWellFormedPin("0000"));
}

}  // namespace
}  // namespace tamvio::data::session
