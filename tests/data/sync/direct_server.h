#pragma once
// The stand-in server's own account, business and operation-log code run in
// the test's thread without HTTP, and a transport per device over it that can
// commit the faults a schedule asks for: an answer lost after the server
// handled the call, a call refused before it, a server error, the previous
// pull page sent again, and a call held (before or after the server handles
// it) until the test lets it go. Fast enough for hundreds of schedules; the
// HTTP tests cover the wire itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/local/sql/connection.h"
#include "data/sync/sync_transport.h"
#include "devserver/accounts.h"
#include "devserver/businesses.h"
#include "devserver/op_log.h"
#include "sync_test_support.h"

namespace tamvio::data::sync::testing {

struct DeviceLogin {
  devserver::Caller caller;
  std::string deviceId;
  std::string seriesCode;
};

class DirectServer {
public:
  DirectServer();

  // The owner's first computer in a new business.
  DeviceLogin createBusiness(const std::string& businessId, const std::string& ownerPhone);
  // Another computer of a person of the business (a new member when the phone is new).
  DeviceLogin join(const std::string& businessId, const std::string& phone, const std::string& installId);
  void setFirmIds(const std::string& businessId, const std::string& userId,
                  const std::optional<std::vector<std::string>>& firmIds);

  // The endpoints' answers; refusals as core::ApiException.
  Json push(const DeviceLogin& login, const std::string& tenant, const std::string& device, const Json& ops);
  Json pull(const DeviceLogin& login, const std::string& tenant, const std::string& device, std::int64_t cursor,
            int limit, bool includeOwn);

  std::size_t storedCount(const std::string& businessId) const { return opLog_.stored(businessId).size(); }

private:
  std::string ownerPhone_;
  sql::Connection db_;
  devserver::Accounts accounts_;
  devserver::Businesses businesses_;
  devserver::OpLog opLog_;
};

enum class FaultKind { lostAnswer, refused, serverError, repeatedPage, heldBefore, heldAfter };

class DirectTransport : public SyncTransport {
public:
  DirectTransport(DirectServer& server, DeviceLogin login) : server_(server), login_(std::move(login)) {}

  // The next call commits this fault (a repeated page only hits a pull that has a page before it).
  void arm(FaultKind kind) { armed_ = kind; }
  void disarm() { armed_.reset(); }
  bool holding() const { return gate_ != nullptr; }
  // Lets a held call go on.
  void release();

  QCoro::Task<Json> push(std::string tenant, std::string deviceId, Json ops) override;
  QCoro::Task<Json> pull(std::string tenant, std::string deviceId, std::int64_t cursor, int limit,
                         bool includeOwn) override;

  const DeviceLogin& login() const { return login_; }
  int calls = 0;

private:
  std::optional<FaultKind> takeFault(bool isPull);

  DirectServer& server_;
  DeviceLogin login_;
  std::optional<FaultKind> armed_;
  std::shared_ptr<Gate> gate_;
  std::optional<Json> lastPage_;
};

}  // namespace tamvio::data::sync::testing
