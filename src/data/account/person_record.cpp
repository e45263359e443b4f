/*
 * Hashes the JSON of people and businesses for the session store's check at load, and strips the
 * grants from records that fail it.
 */
#include "data/account/person_record.h"

#include "core/sha256.h"

namespace tamvio::data::account {

std::string recordDigest(const session::DeviceUser& user) { return core::sha256Hex(user.toJson().dump()); }

// "none" can never equal a real digest, which has 64 hex digits.
std::string businessDigest(const std::optional<session::ActiveBusiness>& business) {
  return business ? core::sha256Hex(business->toJson().dump()) : "none";
}

session::ActiveBusiness untrusted(session::ActiveBusiness business) {
  business.canWrite = false;
  business.localCopy = false;
  return business;
}

// Token and PIN fields stay, so the person can still unlock.
session::DeviceUser withoutRights(session::DeviceUser user) {
  user.rights.clear();
  user.viewRights.clear();
  user.grids.clear();
  return user;
}

}  // namespace tamvio::data::account
