/*
 * Takes an exclusive lock on a file without waiting and keeps the descriptor open, since closing
 * it gives the lock up.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamvio::platform {

SingleInstance::~SingleInstance() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool SingleInstance::acquire(const std::filesystem::path& folder) {
  // Opening the file again would make a second lock holder, which flock refuses even within one
  // process.
  if (descriptor_ >= 0) return true;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / lockFileName;
  // Appending and never truncating: only the lock matters, not the contents.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    descriptor_ = descriptor;
    return true;
  }
  // Saved first because close may overwrite errno.
  const int error = errno;
  ::close(descriptor);
  // Someone else holds the lock.
  if (error == EWOULDBLOCK) return false;
  throw std::system_error(error, std::generic_category(), "cannot lock " + path.string());
}

}  // namespace tamvio::platform
