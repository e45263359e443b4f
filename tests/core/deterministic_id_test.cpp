/*
 * Pins the ids that are computed from business keys, the normal forms applied to those keys
 * beforehand, and the UUID helpers underneath. Fixed expected values guard the derived ids, while
 * the remaining tests state which differences in the input must or must not change an id.
 * Time-based ids are checked for layout and order only, because part of them is random.
 */
#include "core/deterministic_id.h"

#include <gtest/gtest.h>

#include "core/regex.h"
#include "core/uuid.h"

namespace tamvio::core {
namespace {

// The two keys differ only in their last digit, so an id that ignored part of a key would show up.
// Both are lower case, the form that keys are brought to.
constexpr const char* A = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* B = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c";

TEST(Uuid, Version5MatchesTheStandard) {
  // The published version-5 examples under the DNS namespace.
  const UuidBytes dns = uuidBytes("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_EQ(uuidV5(dns, "www.example.com"), "2ed6657d-e927-568b-95e1-2665a8aea6a2");
  EXPECT_EQ(uuidV5(dns, "python.org"), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

// Derived ids are a permanent format shared by every device: these values were
// computed by an independent implementation and must never change.
TEST(DeterministicId, GoldenVectors) {
  struct Row {
    const char* label;
    std::string id;
    const char* expected;
  };
  // The first firm row passes upper-case text on purpose, since that id depends on the case. The
  // last row uses an item key that isn't a UUID and a batch number with a non-ASCII letter and a
  // no-break space, so a change in how such text is normalised shows here.
  const std::vector<Row> rows{
      {"journal", DeterministicId::journal("invoice", A), "283e4afb-8558-58e7-a5a8-308839f79546"},
      {"stock", DeterministicId::stockMovement("sale", A), "8d4eeba3-87a2-5755-b98b-04b723364a62"},
      {"batch", DeterministicId::batch(A, "B 1"), "820a3ccf-6538-5280-8df5-25409e427ef0"},
      {"attendance", DeterministicId::attendance(A, "2026-04-01"), "11b1efe5-1067-505e-b04f-b067c285ae19"},
      {"service", DeterministicId::serviceReminder(A), "bca9a9ca-c6c1-5104-8a4e-ee3d86207116"},
      {"listprice", DeterministicId::listPrice(A, B), "aac06309-1f93-5350-9453-e2079e029379"},
      {"versioned", DeterministicId::versioned(2, A), "01cb5950-2c8d-57dc-9351-0562e71663be"},
      {"entry", DeterministicId::entry(A, "cash", std::nullopt), "cba60ef1-9125-5376-b0aa-03867d162822"},
      {"entry with account", DeterministicId::entry(A, "bank", B), "0a3315de-52ce-51ac-8e20-8561c5768ecd"},
      {"first firm", DeterministicId::firstFirm("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"),
       "8cba1f0a-696b-514f-bf76-4539b38e2cbe"},
      {"partyprice", DeterministicId::partyPrice(A, B), "0461c6a7-a23f-50a5-9820-7584332e0f86"},
      {"repeat", DeterministicId::repeatBill(A, "2026-05-01"), "29de7204-d44e-5aa2-8c0f-c4cecf54cb1f"},
      {"gstfiling", DeterministicId::gstFiling("2026-04", "gstr1"), "454a69af-736d-5c5d-b33b-e5c0a00fc595"},
      {"tax component", DeterministicId::taxComponent(A, "cgst", "9"), "1b58dedc-3e02-5cfb-b403-e1eba64f5ef6"},
      {"version", DeterministicId::invoiceVersion(A, 2), "9593e447-5adf-5140-b491-b119c0569be9"},
      {"edit", DeterministicId::editReversal(3, A), "94cfe407-b6f0-5571-9644-525a81a4e693"},
      {"unicode batch", DeterministicId::batch("item-1", " äbc\u00a0 1 "), "11c7e924-32ff-5f4f-8c05-000a0083b1a7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.id, row.expected);
  }
}

// Lower-casing lets two spellings of one UUID give one id. The first firm's key is taken as it
// stands, so callers must pass the same case everywhere. Dates aren't normalised either: 2026-4-1
// gives another id than 2026-04-01, so callers must pass the padded form.
TEST(DeterministicId, KeysAreLowerCasedButDatesAndTheFirstFirmAreNot) {
  const std::string upper = "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B";
  EXPECT_EQ(DeterministicId::journal("invoice", upper), DeterministicId::journal("invoice", A));
  EXPECT_EQ(DeterministicId::stockMovement("sale", upper), DeterministicId::stockMovement("sale", A));
  EXPECT_EQ(DeterministicId::entry(upper, "bank", upper), DeterministicId::entry(A, "bank", A));
  EXPECT_NE(DeterministicId::firstFirm(upper), DeterministicId::firstFirm(A));
  EXPECT_NE(DeterministicId::attendance(A, "2026-04-01"), DeterministicId::attendance(A, "2026-4-1"));
}

// Outer whitespace is trimmed, each inner run becomes one space and letters become upper case; the
// em space U+2003 counts as whitespace. A space is never dropped altogether, so B1 and B 1 remain
// different batches.
TEST(DeterministicId, BatchNumbersHaveOneNormalForm) {
  EXPECT_EQ(DeterministicId::batchNumber(" b  1\t"), "B 1");
  EXPECT_EQ(DeterministicId::batchNumber("lot\u2003\u20037a"), "LOT 7A");
  EXPECT_EQ(DeterministicId::batch(A, " b 1"), DeterministicId::batch(A, "B 1"));
  EXPECT_EQ(DeterministicId::batch(A, "b  1"), DeterministicId::batch(A, "B 1"));
  EXPECT_NE(DeterministicId::batch(A, "B1"), DeterministicId::batch(A, "B 1"));
}

// Versions 0 and 1 return the id without deriving a new one, only lower-cased. From version 2 on,
// the number is part of what is derived.
TEST(DeterministicId, VersionOneIsTheIdItself) {
  EXPECT_EQ(DeterministicId::versioned(1, "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"), A);
  EXPECT_EQ(DeterministicId::versioned(0, A), A);
  EXPECT_NE(DeterministicId::versioned(2, A), DeterministicId::versioned(3, A));
}

TEST(DeterministicId, EveryIdIsAVersion5Uuid) {
  static const Regex v5 = Regex::whole("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  // The variant digit must be 8, 9, a or b. A digit left unset would pass by luck about one time
  // in four, so one sample proves little and 200 make luck negligible.
  for (int i = 0; i < 200; ++i) {
    const std::string id = DeterministicId::uuid5("probe:" + std::to_string(i));
    ASSERT_TRUE(v5.matches(id)) << id;
  }
}

TEST(Uuid, Version7IsRandomAndOrderedByTime) {
  static const Regex v7 = Regex::whole("[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string first = uuidV7(1'700'000'000'000);
  EXPECT_TRUE(v7.matches(first)) << first;
  // 1,700,000,000,000 is 18bcfe56800 in hex, padded to twelve digits. The first 13 characters are
  // those digits and a hyphen.
  EXPECT_EQ(first.substr(0, 13), "018bcfe5-6800");  // 48 bits of the milliseconds
  EXPECT_NE(uuidV7(1'700'000'000'000), first);      // random bits differ
  // Holds whatever the random bits are, because the differing milliseconds come first at a fixed
  // width.
  EXPECT_LT(first, uuidV7(1'700'000'000'001));
  EXPECT_TRUE(v7.matches(uuidV7()));
}

TEST(Uuid, RecognisesCanonicalText) {
  EXPECT_TRUE(isCanonicalUuid(A));
  EXPECT_TRUE(isCanonicalUuid("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"));
  // Covers missing hyphens, one character too few and too many, a non-hex letter and a wrong
  // separator. The path-like text has the right 36 characters, so a length check alone would
  // accept it.
  for (const char* bad : {"", "0190a1b2c3d47e5f8a9b0c1d2e3f4a5b", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5",
                          "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5bb", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5g",
                          "../../etc/passwd-aaaa-bbbb-cccc-dddd", "0190a1b2_c3d4-7e5f-8a9b-0c1d2e3f4a5b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(isCanonicalUuid(bad));
  }
  EXPECT_EQ(uuidText(uuidBytes(A)), A);
}

}  // namespace
}  // namespace tamvio::core
