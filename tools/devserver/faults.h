#pragma once
// Faults that tests ask the stand-in server to commit, so that the client's
// handling of broken transport can be shown: an answer cut off half-way, an
// answer that comes late, a body that stalls after its headers, the previous
// pull page sent again, or a fixed answer of the test's choosing. Each fault
// names the endpoint path it hits (relative to /api/v1, without the query;
// empty: any) and how many answers it spoils. Thread-safe: tests add faults
// while the server answers on its own threads.
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tamvio::devserver {

struct Fault {
  enum class Kind {
    dropMidReply,    // the request is handled, then the connection closes half-way through the body
    slowReply,       // the request is handled, then the answer waits `hold` before its status line
    stallBody,       // headers and half the body, then a pause of `hold`, then the rest
    repeatPullPage,  // a pull is answered with the previous pull's answer, unchanged
    cannedReply,     // the answer is `status`, `contentType` and `body`; the request is not handled
  };

  Kind kind = Kind::dropMidReply;
  std::string path;
  int times = 1;
  std::chrono::milliseconds hold{0};
  int status = 200;
  std::string contentType;
  std::string body;

  static Fault drop(std::string path, int times = 1);
  static Fault slow(std::string path, std::chrono::milliseconds hold, int times = 1);
  static Fault stall(std::string path, std::chrono::milliseconds hold, int times = 1);
  static Fault repeatPull(int times = 1);
  static Fault canned(std::string path, int status, std::string contentType, std::string body, int times = 1);
};

class FaultBook {
public:
  void add(Fault fault);
  void clear();
  // The first fault that hits the path, counted as used once.
  std::optional<Fault> take(const std::string& path);

private:
  std::mutex mutex_;
  std::deque<Fault> faults_;
};

}  // namespace tamvio::devserver
