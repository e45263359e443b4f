#pragma once
// The stand-in account and sync server: speaks the server API under /api/v1
// over plain HTTP on 127.0.0.1 only, keeps its data in SQLite, and is started
// in-process by tests (on a free port) or by the devserver program. It exists
// to test the client and to try the application; it is not a product.
//
// Requests are answered on the HTTP library's own threads, one at a time
// against the data; every public member may be called from the test's thread
// while the server runs. Nothing is shared with the caller but copies.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "devserver/accounts.h"
#include "devserver/faults.h"

namespace tamvio::devserver {

// One request as the server received it, for tests that check what a client sent.
struct RecordedRequest {
  std::string method;
  std::string target;  // path and query exactly as sent
  std::string path;    // the decoded path, without the query
  std::vector<std::pair<std::string, std::string>> headers;
  // The body, or its first recordedBodyLimit bytes: what a test compares is
  // small, and a log of whole bodies would grow with every large request.
  std::string body;
  std::size_t bodySize = 0;

  // The first value of a header, whatever the case of its name.
  std::optional<std::string> header(std::string_view name) const;
};

struct DeviceGrant {
  std::string id;
  bool canWrite = false;
  std::string seriesCode;
};

class DevServer {
public:
  struct Options {
    std::string databasePath = ":memory:";
    // Receives every one-time code (the program prints them).
    CodeSink codeSink;
    // Also answer a code request with the code itself ("dev_code").
    bool sendDevCode = false;
    std::string latestVersion = "1.0.1";
    std::string minimumVersion = "1.0.0";
    std::optional<std::string> downloadUrl;
    // Keep a log of the requests for requests(); the program run on its own keeps none.
    bool recordRequests = true;
  };

  // The most of a body the request log keeps, and the most requests it holds
  // (the oldest go first).
  static constexpr std::size_t recordedBodyLimit = std::size_t{64} << 10;
  static constexpr std::size_t recordedRequestLimit = 2000;

  // The clock is called on the server's threads.
  DevServer(core::Clock clock, Options options);
  explicit DevServer(core::Clock clock);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Listens on 127.0.0.1 at the port, or at a free one for 0; throws when it cannot.
  void start(int port = 0);
  // Stops listening and wakes every held answer; idempotent.
  void stop();
  int port() const;
  // "http://127.0.0.1:<port>": the service address; the API is under "/api/v1".
  std::string baseUrl() const;

  // The newest one-time code issued for the phone.
  std::optional<std::string> lastCode(const std::string& phone) const;

  void addFault(Fault fault);
  void clearFaults();

  std::vector<RecordedRequest> requests() const;
  void clearRequests();

  // Set-up for tests, without going through HTTP. A session is what
  // /auth/otp/verify hands out: a token for the person on that installation.
  Caller signIn(const std::string& phone, const std::string& installId);
  DeviceGrant createBusiness(const Caller& owner, const std::string& businessId, const std::string& name);
  // Registers the person's computer and lets it write, as the owner would on the devices page.
  DeviceGrant joinBusiness(const Caller& person, const std::string& businessId);
  // Makes the person with that phone a user of the business; returns the user id.
  std::string addMember(const std::string& businessId, const std::string& phone, const std::string& role);
  void updateDevice(const std::string& businessId, const std::string& deviceId, std::optional<bool> canWrite,
                    bool revoke);
  // The firms whose documents the person's devices keep; none: all firms.
  void setFirmIds(const std::string& businessId, const std::string& userId,
                  const std::optional<std::vector<std::string>>& firmIds);
  // The stored operation objects of a business in their global order.
  std::vector<nlohmann::ordered_json> storedOps(const std::string& businessId) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tamvio::devserver
