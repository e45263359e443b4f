#pragma once
// A new folder of this user only (mode 0700) in the system's temporary
// folder, removed with what it holds when the value goes, on every way out.
// A backup's plaintext copy of the books lies here only while it is sealed or
// checked, where no other user can read it.
#include <filesystem>
#include <string_view>

namespace tamvio::data::backup {

class ScratchFolder {
public:
  // The folder's name begins with `prefix` ("billing-backup", "billing-restore").
  explicit ScratchFolder(std::string_view prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

// Writes `size` bytes to the descriptor, again after a short write. Throws
// std::system_error naming `path`.
void writeAll(int fd, const unsigned char* data, std::size_t size, const std::filesystem::path& path);
// Flushes and closes the descriptor; throws std::system_error naming `path`.
void flushAndClose(int fd, const std::filesystem::path& path);

}  // namespace tamvio::data::backup
