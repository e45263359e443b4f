/*
 * Runs an HTTP server on the loopback address that answers JSON routes from a database and can
 * delay, cut, replace or repeat a reply on request. A request that matches a route is recorded,
 * matched against the pending faults, run under one state lock and sent after that lock is
 * released. The set-up methods at the end skip HTTP: they take the same lock and call the stores
 * directly, so they may run while requests are served. An object is started at most once, and
 * stopping it wakes held replies before joining the listener thread.
 */
#include "devserver/dev_server.h"

#include <httplib.h>

#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "data/local/sql/connection.h"
#include "devserver/api_routes.h"
#include "devserver/businesses.h"
#include "devserver/op_log.h"
#include "devserver/server_schema.h"

namespace tamvio::devserver {

namespace {

const char* const jsonType = "application/json; charset=utf-8";
// A push of the most operations taken at once, each of a large document, fits well inside.
constexpr std::size_t maxRequestBody = 16u << 20;
// Marks a failure answered by our own endpoints, which the library's error
// handler (called for every status from 400) must leave alone; it takes the mark off, so it is never sent.
const char* const answeredMark = "X-Stand-In-Answered";

// Statuses below 400 stay unmarked, since the error handler that takes the mark off does not run
// for them and the header would reach the client.
void markAnswered(httplib::Response& response) {
  if (response.status >= 400) response.set_header(answeredMark, "1");
}

// Invalid UTF-8 is replaced rather than thrown on. The reply is turned into text outside the try
// block in answer(), so an exception here would miss the 500 reply.
std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Header names compare without regard to case. The casts matter because std::tolower is undefined
// for negative char values.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A request body: nothing is an empty object; anything but an object is refused.
Json bodyOf(const httplib::Request& request) {
  if (request.body.empty()) return Json::object();
  // With exceptions off, a syntax error yields a discarded value, which becomes a 400 below
  // instead of the general 500.
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded()) throw ServerError(400, "The body is not JSON.");
  if (!body.is_object()) throw ServerError(400, "The body must be a JSON object.");
  return body;
}

}  // namespace

// When a header was sent more than once, the first recorded value is returned.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return std::nullopt;
}

struct DevServer::Impl {
  Impl(const core::Clock& clock, Options options)
      : options(std::move(options)),
        db(this->options.databasePath),
        accounts(db, clock, this->options.codeSink),
        businesses(db, accounts, clock),
        opLog(db, clock) {
    createServerSchema(db);
  }

  // Waits for the time given, or until the server stops.
  void hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(holdMutex);
    // The predicate covers spurious wake-ups and also a stop that came before the wait, in which
    // case this returns at once.
    holdWake.wait_for(lock, duration, [this] { return stopping; });
  }

  bool isStopping() {
    std::lock_guard lock(holdMutex);
    return stopping;
  }

  void record(const httplib::Request& request) {
    if (!options.recordRequests) return;
    // The body is cut to the limit but its full size is kept beside it, so a reader can tell that
    // a recorded body is incomplete.
    RecordedRequest recorded{request.method, request.target, request.path, {},
                             request.body.substr(0, recordedBodyLimit), request.body.size()};
    for (const auto& [key, value] : request.headers) recorded.headers.emplace_back(key, value);
    std::lock_guard lock(logMutex);
    // The oldest entry makes room for the new one, so the log holds the latest requests and stays
    // bounded.
    if (log.size() >= recordedRequestLimit) log.pop_front();
    log.push_back(std::move(recorded));
  }

  void answer(const Route& route, const httplib::Request& request, httplib::Response& response) {
    // Recording comes before the faults are looked at, so requests that get a spoiled or canned
    // reply are in the log too.
    record(request);
    const std::string path = request.path.substr(apiPrefix.size());
    const std::optional<Fault> fault = faults.take(path);
    // A canned reply returns here without running the route, so the stored data stays as it was.
    if (fault && fault->kind == Fault::Kind::cannedReply) {
      response.status = fault->status;
      response.set_content(fault->body, fault->contentType);
      markAnswered(response);
      return;
    }
    int status = 200;
    Json reply;
    {
      std::lock_guard lock(stateMutex);
      try {
        // The repeated page is served without running the route. If no pull has succeeded yet
        // there is nothing to repeat, and the request is answered normally.
        if (fault && fault->kind == Fault::Kind::repeatPullPage && lastPull) {
          reply = *lastPull;
        } else {
          reply = route.answer(request, bodyOf(request));
          // Reached only when the route did not throw, so a failed pull leaves the earlier page in
          // place.
          if (path == "/sync/pull") lastPull = reply;
        }
      } catch (const ServerError& error) {
        status = error.status();
        reply = error.body();
      } catch (const std::exception& error) {
        status = 500;
        reply = Json{{"message", std::string("The stand-in server failed: ") + error.what()}};
      }
    }
    // Sent after stateMutex is released: a slow reply may wait in hold(), and other requests must
    // be able to go on meanwhile.
    send(response, status, jsonText(reply), fault);
  }

  // Sends the text whole, whole after a pause, or in two parts, depending on the fault. A repeated
  // pull page needs nothing special here, as answer() has already swapped the content.
  void send(httplib::Response& response, int status, std::string text, const std::optional<Fault>& fault) {
    response.status = status;
    markAnswered(response);
    if (!fault || fault->kind == Fault::Kind::repeatPullPage) {
      response.set_content(text, jsonType);
      return;
    }
    if (fault->kind == Fault::Kind::slowReply) {
      hold(fault->hold);
      response.set_content(text, jsonType);
      return;
    }
    // Half the body, then the fault: a pause before the rest, or the end of the connection.
    const std::size_t half = text.size() / 2;
    const bool drop = fault->kind == Fault::Kind::dropMidReply;
    const std::chrono::milliseconds pause = fault->hold;
    // The library sends no length for a provided body; without it the client could not tell a cut-off body.
    response.set_header("Content-Length", std::to_string(text.size()));
    response.set_content_provider(
        text.size(), jsonType,
        [this, text = std::move(text), half, drop, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          // With a text of 101 bytes, half is 50: a call at offset 0 writes 50 bytes, and a call
          // at offset 50 either ends the connection or pauses and writes the other 51. A one-byte
          // text has half 0, so a drop sends none of it.
          if (offset < half) return sink.write(text.data(), half);
          if (drop) return false;
          hold(pause);
          // hold() also returns early when the server stops; returning false then ends the reply
          // instead of writing the rest.
          if (isStopping()) return false;
          return sink.write(text.data() + offset, text.size() - offset);
        });
  }

  void addRoutes() {
    const ApiSettings settings{options.sendDevCode, options.latestVersion, options.minimumVersion,
                               options.downloadUrl};
    routes = apiRoutes(accounts, businesses, opLog, settings);
    for (const Route& route : routes) {
      const std::string pattern = std::string(apiPrefix) + route.pattern;
      // The handler keeps a reference to the element of routes, so that vector must not grow or be
      // reassigned once the handlers are registered.
      auto handler = [this, &route](const httplib::Request& request, httplib::Response& response) {
        answer(route, request, response);
      };
      // A route with any other method string gets no handler, so a new verb needs its own branch.
      if (route.method == "GET") http.Get(pattern, handler);
      else if (route.method == "POST") http.Post(pattern, handler);
      else if (route.method == "PUT") http.Put(pattern, handler);
      else if (route.method == "PATCH") http.Patch(pattern, handler);
      else if (route.method == "DELETE") http.Delete(pattern, handler);
    }
    // A body larger than any the client sends is refused before it is read
    // (413): the library would otherwise hold whatever it is sent in memory.
    http.set_payload_max_length(maxRequestBody);
    // One request per connection: a kept-alive connection would hold stop() up
    // for the library's keep-alive time-out (seconds per test).
    http.set_keep_alive_max_count(1);
    // Unknown paths and the library's own refusals answer in JSON too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      const auto mark = response.headers.find(answeredMark);
      if (mark != response.headers.end()) {
        response.headers.erase(mark);  // an endpoint's own answer, sent as it is
        return;
      }
      const std::string message = response.status == 404 ? "No such endpoint." : "The request was refused.";
      response.set_content(jsonText(Json{{"message", message}}), jsonType);
    });
  }

  // Declaration order matters: db opens the path held in options, and the stores below are built
  // on db. Destruction runs in reverse, so http with its handlers goes before the routes and
  // stores they refer to.
  Options options;
  data::sql::Connection db;
  Accounts accounts;
  Businesses businesses;
  OpLog opLog;
  FaultBook faults;
  std::vector<Route> routes;
  httplib::Server http;
  std::thread listener;
  // Stays 0 until start(), and becomes -1 when a requested port cannot be bound.
  int port = 0;
  bool started = false;

  std::mutex stateMutex;  // the data: one request at a time
  // Guarded by stateMutex and shared by all callers, not kept per device or business.
  std::optional<Json> lastPull;

  std::mutex holdMutex;
  std::condition_variable holdWake;
  // Guarded by holdMutex and never set back to false. Together with started, which also stays
  // true, this limits an object to one run.
  bool stopping = false;

  // Separate from stateMutex, so the log can be read or cleared while a route is running.
  mutable std::mutex logMutex;
  std::deque<RecordedRequest> log;
};

DevServer::DevServer(core::Clock clock, Options options)
    : impl_(std::make_unique<Impl>(clock, std::move(options))) {
  impl_->addRoutes();
}

DevServer::DevServer(core::Clock clock) : DevServer(std::move(clock), Options{}) {}

DevServer::~DevServer() { stop(); }

// Port 0 lets the system choose a free one. Binding happens on the calling thread, so a failure is
// thrown from here rather than lost in the listener, and started stays false.
void DevServer::start(int port) {
  if (impl_->started) throw std::logic_error("the stand-in server is started already");
  const std::string host = "127.0.0.1";  // never reachable from another computer
  if (port == 0) {
    impl_->port = impl_->http.bind_to_any_port(host);
  } else if (impl_->http.bind_to_port(host, port)) {
    impl_->port = port;
  } else {
    impl_->port = -1;
  }
  if (impl_->port <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  impl_->started = true;
  // listen_after_bind() blocks until the server is stopped, hence a thread of its own.
  impl_->listener = std::thread([this] { impl_->http.listen_after_bind(); });
  // The socket accepts connections already; wait until stop() can end the loop.
  while (!impl_->http.is_running()) std::this_thread::yield();
}

// Does nothing before a successful start, and a repeated call finds the listener already joined.
// The destructor relies on this, since destroying a joinable thread ends the program.
void DevServer::stop() {
  if (!impl_->started) return;
  {
    std::lock_guard lock(impl_->holdMutex);
    // Set under the lock so that a thread about to wait in hold() cannot miss the notification.
    // Held replies must be woken before the join, which would otherwise last until their pauses
    // ran out.
    impl_->stopping = true;
  }
  impl_->holdWake.notify_all();
  impl_->http.stop();
  if (impl_->listener.joinable()) impl_->listener.join();
}

int DevServer::port() const { return impl_->port; }

std::string DevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::optional<std::string> DevServer::lastCode(const std::string& phone) const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->accounts.lastCode(phone);
}

void DevServer::addFault(Fault fault) { impl_->faults.add(std::move(fault)); }

void DevServer::clearFaults() { impl_->faults.clear(); }

// Returns a copy, so the caller can go through it while new requests are being logged.
std::vector<RecordedRequest> DevServer::requests() const {
  std::lock_guard lock(impl_->logMutex);
  return {impl_->log.begin(), impl_->log.end()};
}

void DevServer::clearRequests() {
  std::lock_guard lock(impl_->logMutex);
  impl_->log.clear();
}

namespace {

DeviceGrant grantOf(const Json& grant) {
  return DeviceGrant{grant["id"].get<std::string>(), grant["can_write"].get<bool>(),
                     grant["series_code"].get<std::string>()};
}

// Set-up calls act as the business's owner would.
BusinessCaller ownerOf(const std::string& businessId) { return BusinessCaller{{}, businessId, {}, "owner", true}; }

}  // namespace

Caller DevServer::signIn(const std::string& phone, const std::string& installId) {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->accounts.openSession(impl_->accounts.userForPhone(phone, std::nullopt), installId);
}

DeviceGrant DevServer::createBusiness(const Caller& owner, const std::string& businessId, const std::string& name) {
  std::lock_guard lock(impl_->stateMutex);
  return grantOf(impl_->businesses.create(
      owner, Json{{"name", name}, {"gst_mode", "none"}, {"id", businessId}, {"device_name", "test device"},
                  {"platform", "windows"}}));
}

DeviceGrant DevServer::joinBusiness(const Caller& person, const std::string& businessId) {
  std::lock_guard lock(impl_->stateMutex);
  const Json joined =
      impl_->businesses.join(person, businessId, Json{{"device_name", "test device"}, {"platform", "windows"}});
  // Joining registers the device as view only, so write access is switched on as the owner would
  // do it. This calls the store, not DevServer::updateDevice, which would lock the non-recursive
  // stateMutex a second time.
  impl_->businesses.updateDevice(ownerOf(businessId), joined["id"], Json{{"can_write", true}});
  // The first grant was made before the change and still says view only. Joining again keeps the
  // same device and returns its current grant.
  return grantOf(impl_->businesses.join(person, businessId, Json::object()));
}

std::string DevServer::addMember(const std::string& businessId, const std::string& phone, const std::string& role) {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->businesses.addUser(ownerOf(businessId), Json{{"phone", phone}, {"role", role}})["id"];
}

void DevServer::updateDevice(const std::string& businessId, const std::string& deviceId,
                             std::optional<bool> canWrite, bool revoke) {
  // Only requested changes go into the body: without a canWrite value the write flag is left out,
  // and a false revoke adds nothing rather than lifting an earlier revocation.
  Json body = Json::object();
  if (canWrite) body["can_write"] = *canWrite;
  if (revoke) body["revoked"] = true;
  std::lock_guard lock(impl_->stateMutex);
  impl_->businesses.updateDevice(ownerOf(businessId), deviceId, body);
}

void DevServer::setFirmIds(const std::string& businessId, const std::string& userId,
                           const std::optional<std::vector<std::string>>& firmIds) {
  std::lock_guard lock(impl_->stateMutex);
  impl_->businesses.setFirmIds(businessId, userId, firmIds);
}

// Takes the state lock, so the list is read between requests and not halfway through a push.
std::vector<Json> DevServer::storedOps(const std::string& businessId) const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->opLog.stored(businessId);
}

}  // namespace tamvio::devserver
