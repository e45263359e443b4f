#pragma once
// What a person's credential store entry vouches for. The preferences file
// keeps each person's plain record (id, phone, name, rights, view rights,
// grids) where anyone at the computer can edit it; the entry beside the
// person's secrets holds a digest of that record as this program last wrote
// it, so an edit is noticed at the next start. The digest needs no key: the
// credential store is the part a cashier cannot change.
#include <string>

#include "data/session/session.h"

namespace tamvio::data::account {

// Key of the digest inside a person's credential entry.
inline constexpr const char* recordDigestKey = "record";

// SHA-256 of the record's stored form, in lower-case hex. Two values that
// store alike digest alike, so the order or spacing of the file's text does
// not matter, only what it says.
std::string recordDigest(const session::DeviceUser& user);

// SHA-256 of the stored form of the business open on this computer, or
// "none" when none is: its write flag, series code and test-copy mark come
// from the server and must not be taken from a hand-edited file.
std::string businessDigest(const std::optional<session::ActiveBusiness>& business);

// The business as far as a record that failed its check is trusted: view
// only and no test copy, until the next refresh from the server.
session::ActiveBusiness untrusted(session::ActiveBusiness business);

// The person with the rights, view rights and grids of every business
// dropped: what is left of a record that failed its check. The next refresh
// from the server fills them again.
session::DeviceUser withoutRights(session::DeviceUser user);

}  // namespace tamvio::data::account
