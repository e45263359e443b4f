/*
 * Builds faults and hands them out in the order they were added, so an older fault hides a newer
 * one for the same path until its count runs out.
 */
#include "devserver/faults.h"

namespace tamvio::devserver {

Fault Fault::drop(std::string path, int times) {
  return Fault{Kind::dropMidReply, std::move(path), times, {}, 200, {}, {}};
}

Fault Fault::slow(std::string path, std::chrono::milliseconds hold, int times) {
  return Fault{Kind::slowReply, std::move(path), times, hold, 200, {}, {}};
}

Fault Fault::stall(std::string path, std::chrono::milliseconds hold, int times) {
  return Fault{Kind::stallBody, std::move(path), times, hold, 200, {}, {}};
}

Fault Fault::repeatPull(int times) { return Fault{Kind::repeatPullPage, "/sync/pull", times, {}, 200, {}, {}}; }

Fault Fault::canned(std::string path, int status, std::string contentType, std::string body, int times) {
  return Fault{Kind::cannedReply, std::move(path), times, {}, status, std::move(contentType), std::move(body)};
}

void FaultBook::add(Fault fault) {
  // take() hands a fault out before it checks the count, so one stored with 0 would still strike
  // once.
  if (fault.times <= 0) return;
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void FaultBook::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultBook::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->path.empty() && it->path != path) continue;
    // Copied first because the erase destroys the element: with times 2, the first call leaves 1
    // behind and the second removes the entry.
    Fault fault = *it;
    if (--it->times <= 0) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace tamvio::devserver
