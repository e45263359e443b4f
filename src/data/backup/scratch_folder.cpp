/*
 * Makes a private temporary folder that its destructor deletes with its contents, and writes,
 * flushes and closes raw descriptors, turning a failed system call into a std::system_error built
 * from errno.
 */
#include "data/backup/scratch_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tamvio::data::backup {

namespace {

[[noreturn]] void failWith(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix) {
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and path_ takes the
  // finished name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) failWith("cannot make a temporary folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeAll(int fd, const unsigned char* data, std::size_t size, const std::filesystem::path& path) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith("cannot write " + path.string());
    written += static_cast<std::size_t>(n);
  }
}

void flushAndClose(int fd, const std::filesystem::path& path) {
  if (::fsync(fd) != 0) {
    // close may change errno, so the error of fsync is kept and put back for failWith.
    const int error = errno;
    ::close(fd);
    errno = error;
    failWith("cannot flush " + path.string());
  }
  if (::close(fd) != 0) failWith("cannot close " + path.string());
}

}  // namespace tamvio::data::backup
