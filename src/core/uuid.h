#pragma once
// UUIDs in canonical text: 36 characters, lower-case hex in groups of
// 8-4-4-4-12.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamvio::core {

using UuidBytes = std::array<std::uint8_t, 16>;

// Name-based UUID, version 5 (SHA-1), as RFC 4122 defines it.
std::string uuidV5(const UuidBytes& nameSpace, std::string_view name);

// Random, time-ordered UUID, version 7: 48 bits of Unix milliseconds, then 74
// random bits from the system's secure generator. Ids made later sort later
// (to the millisecond), which keeps new rows near each other in their index.
std::string uuidV7();
std::string uuidV7(std::int64_t unixMillis);

// Whether the whole text is one canonical UUID (hex in either case).
bool isCanonicalUuid(std::string_view text);
// The 16 bytes of a canonical UUID text; the caller has checked it.
UuidBytes uuidBytes(std::string_view canonical);
std::string uuidText(const UuidBytes& bytes);

}  // namespace tamvio::core
