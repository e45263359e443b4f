#pragma once
// Only one copy of the application runs for a user: each copy asks for an
// exclusive lock on "billing.lock" in the application-support folder before
// any page exists. The lock belongs to the open file, so it dies with its
// process: a copy that crashed leaves at most the empty file behind, never a
// lock. The file's contents are never read or written.
//
// The entry point keeps its SingleInstance for the whole run and never
// releases it; the operating system does when the process ends.
#include <filesystem>

namespace tamvio::platform {

class SingleInstance {
public:
  static constexpr const char* lockFileName = "billing.lock";

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this object holds the lock (now or from an earlier call; the
  // file is opened once), false when another process holds it. Creates the
  // folder and the file when missing. Throws std::system_error for any other
  // failure (no folder, a file that cannot be opened).
  bool acquire(const std::filesystem::path& folder);

private:
  int descriptor_ = -1;
};

}  // namespace tamvio::platform
