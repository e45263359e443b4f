// The peak memory of the server client under each hostile answer, each in a
// fresh process as the program would meet it: a server thread of this
// program answers on loopback, a child process of it makes the one call and
// reports its peak resident memory (VmHWM) and how the call ended. Beside
// each figure the baseline: the same child making the same call answered
// with a small, proper answer (what the process holds anyway), and for the
// full pull page the same bytes read off a plain socket and parsed with the
// JSON library alone (the least any client of that page holds). Three runs
// each; the range is printed.
//
//   hostile_answer_bench            all cases, three runs each
//   hostile_answer_bench --client CASE PORT   (the child; not for use by hand)
#include <QCoreApplication>
#include <QtNetwork/QNetworkAccessManager>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/api_exception.h"
#include "data/remote/api_client.h"
#include "../tests/data/remote/gzip_bomb.h"

// One binary plays both sides: the parent walks the case table, and for each run starts a server
// thread and spawns itself again as the client. Only the case name and the port pass to the child,
// which finds the cap by looking the name up in the same table; the server picks its answer by
// that name too. The result comes back as one line over a pipe. The server must be listening
// before the child starts and must outlive it.
extern char** environ;

namespace {

using tamvio::data::remote::ApiClient;
using tamvio::data::remote::Json;

// The name is the key throughout: it goes on the child's command line, selects the branch in
// answer() and labels the printed row. A new case therefore needs a branch there as well as a row
// here. The cap is the size limit handed to ApiClient::send; the plain socket case never uses it.
struct Case {
  const char* name;
  const char* says;
  std::int64_t cap;
};

const std::vector<Case> cases = {
    {"small", "a proper small answer (the floor)", ApiClient::recordAnswerLimit},
    {"nesting", "150,000 levels of {\"a\": under a record's cap", ApiClient::recordAnswerLimit},
    {"nesting-pull", "4,500,000 levels under a pull page's cap", ApiClient::pullAnswerLimit},
    {"chunks", "chunks without end, a record's cap", ApiClient::recordAnswerLimit},
    {"chunks-pull", "chunks without end, a pull page's cap", ApiClient::pullAnswerLimit},
    {"gzip", "gzip of a GiB of spaces, a record's cap", ApiClient::recordAnswerLimit},
    {"gzip-pull", "gzip of a GiB of spaces, a pull page's cap", ApiClient::pullAnswerLimit},
    {"utf32", "UTF-8 labelled charset=utf-32", ApiClient::recordAnswerLimit},
    {"charset", "an unknown charset", ApiClient::recordAnswerLimit},
    {"html", "a web page with status 200", ApiClient::recordAnswerLimit},
    {"page", "a full pull page of small values (32 MiB)", ApiClient::pullAnswerLimit},
    {"page-raw", "baseline: the same page off a plain socket, parsed alone", ApiClient::pullAnswerLimit},
};

// Reads one field of /proc/self/status, whose sizes are in kB, and gives it in MB: "VmHWM:   51200
// kB" becomes 50.0. stod skips the blanks in front and stops at the unit. A field that is not
// found gives 0.
double statusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon keeps a field from matching a longer one that begins with the same letters.
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  return 0;
}

// Each level costs six bytes, five to open and one to close, and the innermost value one more: 2
// levels give {"a":{"a":1}}, 150,000 levels give 900,001 bytes.
std::string nested(int levels) {
  std::string text;
  text.reserve(static_cast<std::size_t>(levels) * 6 + 1);
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  return text + "1" + std::string(static_cast<std::size_t>(levels), '}');
}

std::string page() {
  const std::string head = R"({"ops":[)";
  const std::string tail = R"(],"next_cursor":7,"has_more":false})";
  const std::string value = R"({"a":1},)";
  // Rounded down, so the page stays under the limit: an element with its comma is 8 bytes, and the
  // finished text ends 1 to 8 bytes short of the cap.
  const std::size_t count = (ApiClient::pullAnswerLimit - head.size() - tail.size()) / value.size();
  std::string text = head;
  text.reserve(ApiClient::pullAnswerLimit);
  for (std::size_t i = 0; i < count; ++i) text += value;
  // Drops the comma after the last element, which would make the array invalid JSON.
  text.pop_back();
  return text + tail;
}

// send may take only part of the bytes, so the loop goes on from where it stopped. False means the
// client has gone or the socket failed, and that is what ends the endless answers.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Without MSG_NOSIGNAL, a client hanging up in mid-answer would raise SIGPIPE and end the
    // whole bench.
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string whole(int status, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Answers one connection as the case asks, until done or the client hangs up.
void answer(int fd, const std::string& name) {
  // The answer waits for the blank line that ends the request's headers; a connection closed
  // before that gets none.
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string json = "application/json";
  if (name == "small") writeAll(fd, whole(200, json, R"({"user":{"name":"Asha"},"businesses":[]})"));
  if (name == "nesting") writeAll(fd, whole(200, json, nested(150000)));
  if (name == "nesting-pull") writeAll(fd, whole(200, json, nested(4500000)));
  if (name == "utf32") writeAll(fd, whole(200, json + "; charset=utf-32", R"({"user":{"name":"Asha"},"businesses":[]})"));
  if (name == "charset") writeAll(fd, whole(200, json + "; charset=x-nothing", R"({"businesses":[]})"));
  if (name == "html") writeAll(fd, whole(200, "text/html", "<html><body>Log in to the Wi-Fi</body></html>"));
  if (name == "page" || name == "page-raw") writeAll(fd, whole(200, json, page()));
  if (name == "chunks" || name == "chunks-pull") {
    // The first chunk is the single byte "{", so the blanks that follow are still valid JSON
    // whitespace inside an object that never closes.
    if (!writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n{\r\n")) return;
    char size[16];
    // Chunk sizes are written in hexadecimal: 262,144 bytes is "40000".
    std::snprintf(size, sizeof size, "%x\r\n", 256 << 10);
    const std::string chunk = size + std::string(256 << 10, ' ') + "\r\n";
    // No closing zero-length chunk is ever sent; the loop stops only when the client hangs up.
    while (writeAll(fd, chunk)) {
    }
  }
  if (name == "gzip" || name == "gzip-pull") {
    // With no Content-Length, the end of the connection marks the end of the body.
    if (!writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n")) return;
    tamvio::data::remote::testing::GzipBomb bomb;
    for (QByteArray piece = bomb.next(); !piece.isEmpty(); piece = bomb.next())
      if (!writeAll(fd, piece.toStdString())) return;
  }
}

// Serves connections on loopback until told to stop; returns the port.
class Server {
public:
  // The port is left at 0 so that the system picks a free one, which getsockname then reads back.
  // The socket listens before the constructor returns, so a client started afterwards can connect
  // at once.
  explicit Server(std::string name) : name_(std::move(name)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the listener and the name. It serves one connection at a
    // time.
    thread_ = std::thread([this] {
      while (true) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0 || stopping_) {
          if (fd >= 0) ::close(fd);
          return;
        }
        answer(fd, name_);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
      }
    });
  }
  // The flag is set first, then the shutdown wakes a thread blocked in accept, which then returns.
  // An answer still being sent is waited for in join, so the client should have ended by now.
  ~Server() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  int port() const { return port_; }

private:
  std::string name_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The child: one call, then "<peak MB> <how it ended>" on stdout.
int client(const std::string& name, int port) {
  const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; });
  if (found == cases.end()) return 2;
  std::string outcome;
  // No Qt object or ApiClient is made on this path, so the peak shows just the socket reading and
  // the JSON parsing.
  if (name == "page-raw") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    writeAll(fd, "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string bytes;
    char buffer[1 << 16];
    // Reads until the server closes the connection, not by Content-Length.
    for (ssize_t n = ::recv(fd, buffer, sizeof buffer, 0); n > 0; n = ::recv(fd, buffer, sizeof buffer, 0))
      bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const Json json = Json::parse(bytes.substr(bytes.find("\r\n\r\n") + 4));
    outcome = "read " + std::to_string(json.at("ops").size()) + " ops";
  } else {
    int argc = 1;
    char program[] = "hostile_answer_bench";
    char* argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    QNetworkAccessManager http;
    ApiClient api("http://127.0.0.1:" + std::to_string(port), http);
    // The lambda is kept in a named variable because the coroutine still uses its captures after
    // it has been suspended.
    auto call = [&]() -> QCoro::Task<void> {
      try {
        const Json reply = co_await api.send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, "business",
                                             "device", std::nullopt, found->cap);
        outcome = reply.contains("ops") ? "read " + std::to_string(reply.at("ops").size()) + " ops" : "read";
      } catch (const tamvio::core::ApiException& failure) {
        outcome = failure.toString();
      }
      QCoreApplication::quit();
    };
    auto running = call();
    // The task starts running as soon as it is called. If it has already ended, its quit came
    // before the event loop and would have no effect, so exec is entered only while there is no
    // outcome yet.
    if (outcome.empty()) app.exec();
  }
  // VmHWM is a high-water mark, so reading it at the end still counts memory already released.
  std::printf("%.1f %s\n", statusMb("VmHWM"), outcome.c_str());
  return 0;
}

// Runs the child for one case and reads its line.
std::pair<double, std::string> measure(const std::string& name) {
  // Declared first so that it is destroyed last, after the child has been waited for.
  Server server(name);
  int pipes[2];
  if (::pipe(pipes) != 0) return {0, "no pipe"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipes[0]);
  std::string self = "/proc/self/exe";
  std::string flag = "--client";
  std::string port = std::to_string(server.port());
  char* argv[] = {self.data(), flag.data(), const_cast<char*>(name.c_str()), port.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[1]);
  std::string line;
  char buffer[512];
  // The read ends when the last write end closes. That is why the parent closes its own copy
  // above; otherwise it would wait here forever.
  for (ssize_t n = ::read(pipes[0], buffer, sizeof buffer); n > 0; n = ::read(pipes[0], buffer, sizeof buffer))
    line.append(buffer, static_cast<std::size_t>(n));
  ::close(pipes[0]);
  // After a failed spawn there is no child to wait for, and the pid could not be relied on.
  if (spawned == 0) ::waitpid(child, nullptr, 0);
  double peak = 0;
  std::size_t used = 0;
  // An empty line, from a child that died before printing, makes stod throw.
  try {
    peak = std::stod(line, &used);
  } catch (const std::exception&) {
    return {0, "the child reported nothing (crashed?)"};
  }
  // From "48.2 read 3 ops\n", stod used 4 characters; the loop then trims the line end and the
  // blank, one character a pass, leaving "read 3 ops".
  std::string outcome = line.substr(used);
  while (!outcome.empty() && (outcome.back() == '\n' || outcome.front() == ' '))
    outcome = outcome.back() == '\n' ? outcome.substr(0, outcome.size() - 1) : outcome.substr(1);
  return {peak, outcome};
}

}  // namespace

int main(int argc, char** argv) {
  // The four arguments are those measure passes: program, flag, case and port.
  if (argc == 4 && std::string(argv[1]) == "--client") return client(argv[2], std::atoi(argv[3]));
  std::printf("%-14s %-58s %-22s %s\n", "case", "answer", "peak MB (3 runs)", "how the call ended");
  for (const Case& c : cases) {
    std::vector<double> peaks;
    std::string outcome;
    // Each run has a new server and a new child, so no peak carries over. The ending printed is
    // the last run's, while a failed run shows as 0 at the low end of the range.
    for (int run = 0; run < 3; ++run) {
      auto [peak, ended] = measure(c.name);
      peaks.push_back(peak);
      outcome = ended;
    }
    const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
    char range[64];
    std::snprintf(range, sizeof range, "%.1f-%.1f", *low, *high);
    std::printf("%-14s %-58s %-22s %s\n", c.name, c.says, range, outcome.c_str());
    std::fflush(stdout);
  }
  return 0;
}
