#pragma once
// Who is signed in on this computer, whether the screen is locked, which
// business is open, the interface language, the set-up still waiting for a
// new business and the sign-in still waiting for its PIN. `Session` is
// immutable: every change makes a copy with `copyWith`, and the notifier
// publishes the copy. These are plain values: loading, saving and the
// credential store live in the account layer.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/session/active_business.h"
#include "domain/rights/user_grid.h"

namespace tamvio::data::session {

using Json = nlohmann::ordered_json;
// Business id to the right names (or view-only right names) held there.
using RightsByBusiness = std::map<std::string, std::vector<std::string>>;

// One person signed in on this computer.
struct DeviceUser {
  std::string id = {};     // the person's id on the server
  std::string phone = {};  // E.164: "+91" and ten digits
  std::string token = {};  // the server's bearer token; empty for a test copy's local owner
  std::string pinHash = {};
  std::string pinSalt = {};
  std::optional<std::string> name = {};
  RightsByBusiness rights = {};
  RightsByBusiness viewRights = {};
  std::map<std::string, domain::rights::UserGrid> grids = {};
  int failedPins = 0;  // wrong PINs in a row since the last good one

  // The object kept in the preferences file: id, phone, name, rights,
  // view_rights, grids. The secrets (token, PIN verifier and salt, wrong PIN
  // count) are never part of it; they go to the credential store through
  // secretsJson.
  Json toJson() const;
  // Reads a preferences object. id and phone are required texts; name is a
  // text or null; rights, view_rights and grids are objects when present.
  // Secrets that an older version wrote beside them (token, pin_hash,
  // pin_salt, failed_pins) are ignored: anyone can edit that file, so a
  // verifier there would let a made-up person in. Throws core::FormatError on
  // a missing key or a value of the wrong kind.
  static DeviceUser fromJson(const Json& json);

  // The person's credential store entry: token, pin_hash, pin_salt, failed_pins.
  Json secretsJson() const;
  // A copy whose secrets are those of a credential store entry (a key that
  // the entry lacks keeps this value's). Throws core::FormatError on a value
  // of the wrong kind.
  DeviceUser withSecrets(const Json& secrets) const;

  friend bool operator==(const DeviceUser&, const DeviceUser&) = default;
};

// A verified one-time-password sign-in that waits for its PIN; never stored.
struct PendingLogin {
  std::string id = {};
  std::string phone = {};
  std::string token = {};
  std::optional<std::string> name = {};
  std::vector<Json> businesses = {};  // the business entries of the sign-in reply

  // From the reply of the code check: user.id, token, user.name, businesses.
  // Throws core::FormatError when the reply lacks the id or the token.
  static PendingLogin fromVerifyReply(const Json& reply, std::string phone);

  friend bool operator==(const PendingLogin&, const PendingLogin&) = default;
};

struct Rights {
  // Every right name, in the order given to the creator of a new business
  // and to the owner of a test copy.
  static const std::vector<std::string>& all();
  // The right names of a business entry of the server: its `rights`, then
  // "owner" for the role "owner", then "admin" for "owner" and
  // "secondary_admin" (appended even when `rights` already names them).
  static std::vector<std::string> of(const Json& entry);
  // The entry's `view_rights`, or none.
  static std::vector<std::string> viewOf(const Json& entry);
};

// This computer's grant in a business: {"id", "can_write", "series_code"}.
struct DeviceGrant {
  std::string id = {};
  bool canWrite = false;
  std::optional<std::string> seriesCode = {};

  // Throws core::FormatError when the id is missing or a value has the wrong kind.
  static DeviceGrant fromJson(const Json& json);
  // The business opened on this computer through this grant.
  ActiveBusiness business(std::string businessId, std::string name) const;

  friend bool operator==(const DeviceGrant&, const DeviceGrant&) = default;
};

// One business offered to the signed-in person, from a business entry of the
// server's "/me" answer.
struct BusinessChoice {
  std::string id = {};
  std::string name = {};
  std::string role = {};
  std::vector<std::string> rights = {};
  std::optional<DeviceGrant> device = {};  // none: this computer is not registered there yet

  // id, name and role are required texts. Throws core::FormatError.
  static BusinessChoice fromJson(const Json& entry);

  friend bool operator==(const BusinessChoice&, const BusinessChoice&) = default;
};

class Session {
public:
  struct Fields {
    std::string installId = {};
    std::vector<DeviceUser> users = {};  // in the order they were added
    std::optional<std::string> activeUserId = {};
    bool locked = true;
    std::optional<ActiveBusiness> business = {};
    std::string locale = "en";
    std::optional<Json> pendingSetup = {};
    std::optional<PendingLogin> pendingLogin = {};

    friend bool operator==(const Fields&, const Fields&) = default;
  };

  // What copyWith changes; a clear flag wins over a value for the same field.
  struct Changes {
    std::optional<std::string> activeUserId = {};
    std::optional<ActiveBusiness> business = {};
    std::optional<std::string> locale = {};
    std::optional<bool> locked = {};
    std::optional<PendingLogin> pendingLogin = {};
    std::optional<Json> pendingSetup = {};
    std::optional<std::vector<DeviceUser>> users = {};
    bool clearActiveUser = false;
    bool clearBusiness = false;
    bool clearPendingLogin = false;
    bool clearPendingSetup = false;
  };

  explicit Session(Fields fields) : fields_(std::move(fields)) {}

  const std::string& installId() const { return fields_.installId; }
  const std::vector<DeviceUser>& users() const { return fields_.users; }
  const std::optional<std::string>& activeUserId() const { return fields_.activeUserId; }
  bool locked() const { return fields_.locked; }
  const std::optional<ActiveBusiness>& business() const { return fields_.business; }
  const std::string& locale() const { return fields_.locale; }
  const std::optional<Json>& pendingSetup() const { return fields_.pendingSetup; }
  const std::optional<PendingLogin>& pendingLogin() const { return fields_.pendingLogin; }

  // The install id is always carried over.
  Session copyWith(Changes changes) const;

  // The first user whose id is the active user id, or nullptr.
  const DeviceUser* activeUser() const;
  // The listed user with that id, or nullptr.
  const DeviceUser* user(std::string_view id) const;
  // The rights the repository checks: the active user's for the open
  // business; empty without a business, an active user or an entry.
  std::vector<std::string> rights() const;
  // rights() followed by the active user's view rights for the open
  // business: what the menus and screens show.
  std::vector<std::string> visibleRights() const;
  // The active user's grid for the open business, else the default grid.
  domain::rights::UserGrid grid() const;

  friend bool operator==(const Session&, const Session&) = default;

private:
  Fields fields_;
};

// The stored business object: id, name, device_id (texts), can_write
// (boolean) and series_code (text, or null as older versions wrote it) are
// all required. Throws core::FormatError otherwise.
ActiveBusiness storedBusinessFromJson(const Json& json);

}  // namespace tamvio::data::session
