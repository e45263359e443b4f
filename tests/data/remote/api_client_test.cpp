/*
 * Drives ApiClient over real HTTP against a development server running in the same process, and
 * checks both what the client sends and how it reads what comes back. The fixture starts the
 * server and a client for every test; calls are coroutine tasks that run() carries to their end.
 * Tests of requests clear the server's log, make a call and read the log back. Tests of answers
 * first give the server a Fault for a path, which replaces or disturbs its normal reply. Calls
 * inside a business need signIn() and then createBusiness() first, since these supply the token
 * and the device id.
 */
#include "data/remote/api_client.h"

#include <gtest/gtest.h>

#include <functional>

#include "api_client_test_fixture.h"

namespace tamvio::data::remote::testing {
namespace {

using devserver::Fault;
using devserver::RecordedRequest;
using std::chrono::milliseconds;

// Runs a call whose answer does not matter (only what was sent is checked).
template <typename T>
void attempt(QCoro::Task<T> task) {
  // Many calls name users or devices that do not exist, so the server may well refuse them; the
  // request has been recorded by then. Exceptions of other types are let through and fail the
  // test.
  try {
    run(std::move(task));
  } catch (const core::ApiException&) {
  }
}

// Which identifying headers a request carries: neither, X-Tenant-Id alone, or X-Tenant-Id together
// with X-Device-Id. Joining a business sends the first alone, as the device is not yet registered
// there.
enum class Names { none, tenant, business };

TEST_F(ApiClientTest, EveryEndpointSendsItsMethodPathHeadersAndBody) {
  // The order matters: creating a business needs the token that signIn() leaves in the client, and
  // the device id comes from the new business.
  const std::string token = signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  const Json grid = {{"sale_invoice", {"view", "create"}}};
  const Json firmGrid = {{"f1", {{"sale_invoice", {"view"}}}}};
  const std::string otherBusiness = core::uuidV7();
  const Json op = {{"op_id", core::uuidV7()}, {"entity", "party"}, {"entity_id", "p1"}, {"op_type", "create"},
                   {"payload", {{"name", "Asha"}}}, {"hlc", "0001770000000000-0000-a"}};
  // The fields are filled in a different order from the one in the expected query, which is fixed
  // by the client. The space in the user id checks the encoding, as it must arrive as %20.
  ActivityFilter everyFilter;
  everyFilter.before = 7;
  everyFilter.from = std::chrono::year{2026} / 4 / 1;
  everyFilter.kind = "bills";
  everyFilter.deviceId = "d-1";
  everyFilter.to = std::chrono::year{2026} / 4 / 30;
  everyFilter.userId = "u 1";
  ActivityFilter beforeOnly;
  beforeOnly.before = 1234;
  ApiClient& c = *client;
  const std::string& b = businessId;

  struct Row {
    const char* label;
    std::function<void()> call;
    const char* method;
    std::string target;
    Names names;
    std::optional<Json> body;
  };
  // The rows share one client and one session, so logout stands last, where it cannot affect
  // another call. In the updateDevice rows a write flag of nullopt is left out and false is sent,
  // whereas a revoked flag of false is left out, so the call with neither flag still sends an
  // empty object.
  const std::vector<Row> rows = {
      {"requestOtp", [&] { attempt(c.requestOtp("+919812345678")); }, "POST", "/auth/otp/request", Names::none,
       Json{{"phone", "+919812345678"}}},
      {"verifyOtp", [&] { attempt(c.verifyOtp("+919812345678", "000000", "install-9")); }, "POST",
       "/auth/otp/verify", Names::none,
       Json{{"phone", "+919812345678"}, {"code", "000000"}, {"install_id", "install-9"}}},
      {"me", [&] { attempt(c.me()); }, "GET", "/me", Names::none, std::nullopt},
      {"appVersion", [&] { attempt(c.appVersion()); }, "GET", "/app-version", Names::none, std::nullopt},
      {"createBusiness",
       [&] {
         attempt(c.createBusiness(Json{{"name", "Second shop"}, {"gst_mode", "none"}, {"id", otherBusiness},
                                       {"device_name", "windows device"}, {"platform", "windows"}}));
       },
       "POST", "/businesses", Names::none,
       Json{{"name", "Second shop"}, {"gst_mode", "none"}, {"id", otherBusiness}, {"device_name", "windows device"},
            {"platform", "windows"}}},
      {"joinBusiness", [&] { attempt(c.joinBusiness(b, "windows device", "windows")); }, "POST", "/devices",
       Names::tenant, Json{{"device_name", "windows device"}, {"platform", "windows"}}},
      {"devices", [&] { attempt(c.devices(b, device)); }, "GET", "/devices", Names::business, std::nullopt},
      {"updateDevice with neither flag", [&] { attempt(c.updateDevice(b, device, device, std::nullopt, false)); },
       "PATCH", "/devices/" + device, Names::business, Json::object()},
      {"updateDevice with both", [&] { attempt(c.updateDevice(b, device, "d-2", false, true)); }, "PATCH",
       "/devices/d-2", Names::business, Json{{"can_write", false}, {"revoked", true}}},
      {"takeOverDevice", [&] { attempt(c.takeOverDevice(b, device, "d-2", "123456")); }, "POST",
       "/devices/take-over", Names::business, Json{{"device_id", "d-2"}, {"code", "123456"}}},
      {"usersOverview", [&] { attempt(c.usersOverview(b, device)); }, "GET", "/users", Names::business, std::nullopt},
      {"users", [&] { attempt(c.users(b, device)); }, "GET", "/users", Names::business, std::nullopt},
      {"addUser",
       [&] {
         // The missing name and the missing firm list are both sent as null, not left out of the
         // body.
         attempt(c.addUser(b, device, "+919900000001", std::nullopt, "cashier", grid, "all", Json::object(),
                           std::nullopt));
       },
       "POST", "/users", Names::business,
       Json{{"phone", "+919900000001"}, {"name", nullptr}, {"role", "cashier"}, {"permissions", grid},
            {"scope", "all"}, {"firm_ids", nullptr}, {"firm_permissions", Json::object()}}},
      {"changeUser with name and role",
       [&] {
         attempt(c.changeUser(b, device, "u-1", "Asha", "billing", grid, "own", std::vector<std::string>{"f1"},
                              firmGrid));
       },
       "PATCH", "/users/u-1", Names::business,
       Json{{"name", "Asha"}, {"role", "billing"}, {"permissions", grid}, {"scope", "own"},
            {"firm_ids", {"f1"}}, {"firm_permissions", firmGrid}}},
      {"changeUser with the grid only",
       [&] {
         // Unlike in addUser, a missing name or role is left out of the body here. The missing
         // firm list is still sent as null.
         attempt(c.changeUser(b, device, "u-1", std::nullopt, std::nullopt, grid, "all", std::nullopt,
                              Json::object()));
       },
       "PATCH", "/users/u-1", Names::business,
       Json{{"permissions", grid}, {"scope", "all"}, {"firm_ids", nullptr}, {"firm_permissions", Json::object()}}},
      {"renameMe", [&] { attempt(c.renameMe(b, device, "u-1", "Asha")); }, "PATCH", "/users/u-1", Names::business,
       Json{{"name", "Asha"}}},
      {"removeUser", [&] { attempt(c.removeUser(b, device, "u-1")); }, "DELETE", "/users/u-1", Names::business,
       std::nullopt},
      {"saveRole names the role in the path, encoded",
       [&] { attempt(c.saveRole(b, device, "Counter staff", grid, "all")); }, "PUT", "/users/roles/Counter%20staff",
       Names::business, Json{{"permissions", grid}, {"scope", "all"}}},
      {"activity without filters", [&] { attempt(c.activity(b, device, {})); }, "GET", "/activity?limit=100",
       Names::business, std::nullopt},
      {"activity with before", [&] { attempt(c.activity(b, device, beforeOnly)); }, "GET",
       "/activity?before=1234&limit=100", Names::business, std::nullopt},
      {"activity with every filter, in the fixed order", [&] { attempt(c.activity(b, device, everyFilter)); }, "GET",
       "/activity?before=7&limit=100&user_id=u%201&device_id=d-1&kind=bills&from=2026-04-01&to=2026-04-30",
       Names::business, std::nullopt},
      {"nextSharedNumber", [&] { attempt(c.nextSharedNumber(b, device, "sale", "INV-A", std::nullopt)); }, "POST",
       "/numbers/next", Names::business, Json{{"kind", "sale"}, {"prefix", "INV-A"}}},
      {"nextSharedNumber with a first number", [&] { attempt(c.nextSharedNumber(b, device, "sale", "INV-A", 100)); },
       "POST", "/numbers/next", Names::business, Json{{"kind", "sale"}, {"prefix", "INV-A"}, {"start", 100}}},
      {"push", [&] { attempt(c.push(b, device, {op})); }, "POST", "/sync/push", Names::business,
       Json{{"ops", Json::array({op})}}},
      {"pull, as the sync engine composes it",
       [&] { attempt(c.send("GET", "/sync/pull?cursor=0&limit=1000&include_own=1", std::nullopt, b, device)); },
       "GET", "/sync/pull?cursor=0&limit=1000&include_own=1", Names::business, std::nullopt},
      {"logout", [&] { attempt(c.logout()); }, "POST", "/auth/logout", Names::none, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The log also holds the requests of the sign-in, the new business and the row before, which
    // would spoil the count below.
    server->clearRequests();
    row.call();
    const std::vector<RecordedRequest> sent = server->requests();
    // Stops the test before front() could be called on an empty list, and also catches a call that
    // sends its request twice.
    ASSERT_EQ(sent.size(), 1u);
    const RecordedRequest& request = sent.front();
    EXPECT_EQ(request.method, row.method);
    EXPECT_EQ(request.target, "/api/v1" + row.target);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("X-App-Build"), "19");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
    // The header must be absent, not merely empty, when the row does not name the business;
    // nullopt stands for absent. The same holds for the device below.
    EXPECT_EQ(request.header("X-Tenant-Id"), row.names == Names::none ? std::nullopt : std::optional(businessId));
    EXPECT_EQ(request.header("X-Device-Id"), row.names == Names::business ? std::optional(device) : std::nullopt);
    if (row.body) {
      EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
      // Compares the text, so key order counts, and so does the difference between a key sent as
      // null and one left out, such as the start of nextSharedNumber.
      EXPECT_EQ(request.body, row.body->dump());  // keys in the order the server documents
    } else {
      // A request without a body must not announce a content type either. An empty JSON object is
      // a body and takes the branch above.
      EXPECT_EQ(request.header("Content-Type"), std::nullopt);
      EXPECT_EQ(request.body, "");
    }
  }
}

TEST_F(ApiClientTest, AuthorizationIsSentWheneverATokenIsHeldEvenAnEmptyOne) {
  server->clearRequests();
  attempt(client->appVersion());
  // An empty string is still a token that is held, unlike the state before it, in which none was
  // set. The client must tell the two apart and send the header in the second case.
  client->setToken(std::string());
  attempt(client->appVersion());
  const auto sent = server->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
  // An assertion, because the next line reads through the optional.
  ASSERT_TRUE(sent[1].header("Authorization").has_value());
  // Tests for a prefix only: HTTP drops whitespace at the end of a header value, so the space
  // after "Bearer" may be gone when no token follows.
  EXPECT_EQ(sent[1].header("Authorization")->rfind("Bearer", 0), 0u);
}

TEST_F(ApiClientTest, AnswersAreReadByStatusWhateverTheirBody) {
  struct Row {
    const char* label;
    int status;
    const char* contentType;
    std::string body;
    std::optional<Json> result;  // none: a failure is expected
    std::string message = "";
    core::ApiException::FieldErrors errors = {};
  };
  // With a 2xx status, an empty body or a list becomes an empty object, while text that is not
  // JSON is a failure that keeps its status of 200. Bytes are read as UTF-8 unless the header
  // names another charset: Latin-1 E9 becomes C3 A9. With an error status, the message comes from
  // the JSON if there is one, and otherwise from the status number. Field errors that are not text
  // are turned into text, so 10 becomes "10".
  const std::vector<Row> rows = {
      {"2xx empty", 200, "application/json; charset=utf-8", "", Json::object()},
      {"2xx not JSON", 200, "text/plain", "fine", std::nullopt, "The server's answer is not JSON."},
      {"2xx a list", 200, "application/json; charset=utf-8", "[1,2,3]", Json::object()},
      {"204", 204, "application/json; charset=utf-8", "", Json::object()},
      {"2xx UTF-8 without a charset", 200, "application/json",
       "{\"name\":\"\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae \xe2\x82\xb9\"}",
       Json{{"name", "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae \xe2\x82\xb9"}}},
      {"2xx Latin-1 named", 200, "application/json; charset=iso-8859-1", "{\"name\":\"caf\xe9\"}",
       Json{{"name", "caf\xc3\xa9"}}},
      {"500 HTML", 500, "text/html", "<html><body><h1>Internal error</h1></body></html>", std::nullopt,
       "Something went wrong (500)."},
      {"502 empty", 502, "text/plain", "", std::nullopt, "Something went wrong (502)."},
      {"422 with field errors", 422, "application/json; charset=utf-8",
       R"({"message":"Check the number.","errors":{"phone":["Enter a valid number.",10]}})", std::nullopt,
       "Check the number.", core::ApiException::FieldErrors{{"phone", {"Enter a valid number.", "10"}}}},
      {"429", 429, "application/json; charset=utf-8", R"({"message":"Too many."})", std::nullopt, "Too many."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Added just before the single me() call of this row, whose answer it replaces.
    server->addFault(Fault::canned("/me", row.status, row.contentType, row.body));
    if (row.result) {
      EXPECT_EQ(run(client->me()), *row.result);
      continue;
    }
    const core::ApiException failure = apiFailureOf(client->me());
    EXPECT_EQ(failure.status(), row.status);
    EXPECT_EQ(failure.message(), row.message);
    EXPECT_EQ(failure.fieldErrors(), row.errors);
  }
}

// Status 0 is "no answer": the client could not reach the server, or gave up
// waiting. Short injected time-outs keep these quick.
TEST_F(ApiClientTest, NoAnswerIsStatusZero) {
  const milliseconds shortWait{150};
  const milliseconds longHold{20000};  // far beyond every wait here; the server is stopped at the end
  // Each of these option sets shortens one time-out. The other two raise the general time-out to
  // 20 seconds, so that a quick failure can come only from the wait under test: the pause within a
  // body, or the shared number's own limit.
  ApiClientOptions quick;
  quick.timeout = shortWait;
  ApiClientOptions idleQuick;
  idleQuick.timeout = longHold;
  idleQuick.bodyIdleTimeout = shortWait;
  ApiClientOptions numberQuick;
  numberQuick.timeout = longHold;
  numberQuick.sharedNumberTimeout = shortWait;

  // The setup uses the fixture's client, so the 150 ms waits do not apply to signing in or
  // creating the business.
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  const std::string token = *client->token();
  struct Row {
    const char* label;
    std::optional<Fault> fault;
    ApiClientOptions options;
    bool sharedNumber = false;
  };
  // The dropped connection runs with the default options, since the break itself ends the call and
  // no time-out has to expire.
  const std::vector<Row> rows = {
      {"the answer does not begin in time", Fault::slow("/me", longHold), quick},
      {"the body stalls after its headers", Fault::stall("/me", longHold), idleQuick},
      {"the connection drops half-way through the body", Fault::drop("/me"), ApiClientOptions{}},
      {"the shared number keeps its own short time-out", Fault::slow("/numbers/next", longHold), numberQuick, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Time-outs are given when a client is built, so every row needs its own. It takes over the
    // token of the first client and does not sign in again.
    auto faulty = clientWith(row.options);
    faulty->setToken(token);
    server->addFault(*row.fault);
    const core::ApiException failure =
        row.sharedNumber ? apiFailureOf(faulty->nextSharedNumber(businessId, device, "sale", "INV-A", std::nullopt))
                         : apiFailureOf(faulty->me());
    // Whatever the cause, the caller sees the same status, message and empty field errors, so it
    // cannot tell a time-out from a lost connection.
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), "No internet connection.");
    EXPECT_TRUE(failure.fieldErrors().empty());
  }
}

TEST_F(ApiClientTest, ABodyThatPausesButKeepsComingIsRead) {
  ApiClientOptions patient;
  // The counterpart of the stalled body above: the server pauses for 50 ms, well within the 5000
  // ms allowed, so the call must succeed.
  patient.bodyIdleTimeout = milliseconds{5000};
  auto steady = clientWith(patient);
  server->addFault(Fault::stall("/app-version", milliseconds{50}));
  // Reads a value from deep inside the answer, which shows that the body arrived whole and could
  // be parsed after the pause.
  EXPECT_EQ(run(steady->appVersion())["windows"]["latest"], "1.0.1");
}

TEST_F(ApiClientTest, ARefusedConnectionIsStatusZero) {
  // TearDown() stops the server once more, so stop() has to bear a second call.
  server->stop();  // nothing listens on its port any more
  const core::ApiException failure = apiFailureOf(client->appVersion());
  EXPECT_EQ(failure.status(), 0);
  EXPECT_EQ(failure.message(), "No internet connection.");
}

TEST_F(ApiClientTest, RefusesPlainHttpToAnotherComputer) {
  // The refusal comes from the constructor, before any request could carry a token over an open
  // connection.
  EXPECT_THROW(ApiClient("http://192.168.1.20:8787", *http), UnsafeServerUrl);
  // Built but not called, so nothing is sent to this host. Over https another computer is
  // accepted, and the base URL gains the /api/v1 prefix that the request paths are added to.
  const ApiClient remote("https://api.example.in", *http);
  EXPECT_FALSE(remote.isLoopback());
  EXPECT_EQ(remote.baseUrl(), "https://api.example.in/api/v1");
  // The fixture's client was built on the server's own URL, so a loopback address passes the
  // check.
  EXPECT_TRUE(client->isLoopback());
}

TEST_F(ApiClientTest, AnAnswerWithoutTheKeyACallerNeedsIsAFormatError) {
  signIn(*client);
  const std::string device = createBusiness(*client, businessId)["id"];
  // The status is 200 and the body is valid JSON, so the call gets past the checks that raise
  // ApiException and fails when the result is read out of the object.
  server->addFault(Fault::canned("/devices/take-over", 200, "application/json; charset=utf-8", "{}"));
  EXPECT_THROW(run(client->takeOverDevice(businessId, device, device, "1")), core::FormatError);
  // Here a number is present, but as the text "7". It is not converted, and the call fails in the
  // same way.
  server->addFault(Fault::canned("/numbers/next", 200, "application/json; charset=utf-8", R"({"number":"7"})"));
  EXPECT_THROW(run(client->nextSharedNumber(businessId, device, "sale", "INV", std::nullopt)), core::FormatError);
}

}  // namespace
}  // namespace tamvio::data::remote::testing
