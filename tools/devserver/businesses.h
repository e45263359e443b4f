#pragma once
// Businesses of the stand-in server with their people, roles and devices.
// Each person of a business has a role and a grid (permissions, scope,
// firm_ids, firm_permissions); each computer that works in a business is one
// device there, with its series code (A, B, ... in the order devices were
// registered), its write flag and, once removed, its revoked mark, which
// shuts it out for good.
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "devserver/accounts.h"

namespace tamvio::devserver {

// The person, business and device of a business call, all checked.
// The plain rights of a built-in role (none for a custom role: its grid says what it may do).
const std::vector<std::string>& rightsOf(const std::string& role);
bool isAdminRole(const std::string& role);

struct BusinessCaller {
  Caller caller;
  std::string businessId;
  std::string deviceId;
  std::string role;
  bool deviceCanWrite = false;
};

class Businesses {
public:
  Businesses(data::sql::Connection& db, Accounts& accounts, core::Clock clock);

  // Business entries of the person, as seen from the caller's computer.
  Json entriesFor(const Caller& caller) const;
  // Businesses the person was removed from.
  Json retiredFor(const std::string& userId) const;

  // The caller becomes its owner with full rights; this computer its first
  // device. A repeat by the same owner answers the same grant. Returns the grant.
  Json create(const Caller& caller, const Json& body);
  // Registers the caller's computer in a business that the person belongs
  // to, view only until an owner or admin lets it write (a new installation
  // must not undo what was set for the computer before); the same computer
  // keeps one device. Returns the grant.
  Json join(const Caller& caller, const std::string& businessId, const Json& body);

  // The checks of every business call: a person of the business (403), on a
  // device of the business (403) that is not revoked (403). The device must
  // be named (403) unless the call is a tenant-only one.
  BusinessCaller access(const Caller& caller, const std::optional<std::string>& tenant,
                        const std::optional<std::string>& device, bool tenantOnly = false) const;

  Json devices(const BusinessCaller& caller) const;
  void updateDevice(const BusinessCaller& caller, const std::string& deviceId, const Json& body);
  // This computer acts as the other device from now on; the code was spent by the caller.
  Json takeOver(const BusinessCaller& caller, const std::string& otherDeviceId);

  Json usersAndRoles(const BusinessCaller& caller) const;
  Json addUser(const BusinessCaller& caller, const Json& body);
  void changeUser(const BusinessCaller& caller, const std::string& userId, const Json& body);
  void removeUser(const BusinessCaller& caller, const std::string& userId);
  void saveRole(const BusinessCaller& caller, const std::string& role, const Json& body);

  // The firms whose documents the caller's device keeps, sorted; none: all firms.
  std::optional<std::vector<std::string>> firmScope(const BusinessCaller& caller) const;
  // Sets a person's firm list directly (tests).
  void setFirmIds(const std::string& businessId, const std::string& userId,
                  const std::optional<std::vector<std::string>>& firmIds);
  // {"id", "can_write", "series_code"}.
  Json grant(const std::string& deviceId) const;

  // Refuses (403) a caller whose role does not manage people and devices.
  void requireAdmin(const BusinessCaller& caller) const;

private:
  Json entry(const std::string& businessId, const std::string& userId, const std::string& installId) const;
  std::string newDevice(const std::string& businessId, const Caller& caller, const Json& body, bool fullAccess,
                        bool canWrite);

  data::sql::Connection& db_;
  Accounts& accounts_;
  core::Clock clock_;
};

}  // namespace tamvio::devserver
