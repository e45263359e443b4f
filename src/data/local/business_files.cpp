#include "data/local/business_files.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/uuid.h"

namespace tamvio::data::local {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> companionSuffixes = {"", "-wal", "-shm", "-journal"};

// SQLite takes UTF-8 file names on every platform; path::string() is the
// Windows code page there.
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The checked id's file name without ".sqlite".
std::string nameOf(std::string_view businessId) {
  if (!core::isCanonicalUuid(businessId)) throw InvalidBusinessId(businessId);
  std::string name = "billing_";
  for (char c : businessId) {
    if (c != '-') name += c;
  }
  return name;
}

// A folder given as the platform reports it: absolute, or not found at all.
const fs::path& requireFolder(const fs::path& folder) {
  if (folder.empty() || !folder.is_absolute()) throw DocumentsFolderNotFound(folder);
  return folder;
}

void removeFileIfPresent(const fs::path& path) {
  const fs::file_status status = fs::symlink_status(path);  // throws when it cannot tell, not for a missing file
  if (!fs::exists(status)) return;
  // A directory under the file's name is no file to delete; say so rather than skip it.
  if (fs::is_directory(status)) {
    throw fs::filesystem_error("cannot delete", path, std::make_error_code(std::errc::is_a_directory));
  }
  fs::remove(path);  // throws the platform's error
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The folder of one `XDG_DOCUMENTS_DIR="..."` line: "$HOME" or "$HOME/..."
// under the home, or an absolute path; backslash escapes one character.
std::optional<fs::path> documentsLine(std::string_view line, const fs::path& home) {
  line = trimmed(line);
  constexpr std::string_view key = "XDG_DOCUMENTS_DIR";
  if (!line.starts_with(key)) return std::nullopt;
  line = trimmed(line.substr(key.size()));
  if (!line.starts_with('=')) return std::nullopt;
  line = trimmed(line.substr(1));
  if (!line.starts_with('"')) return std::nullopt;
  std::string value;
  bool closed = false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (line[i] == '"') {
      closed = true;
      break;
    } else {
      value += line[i];
    }
  }
  if (!closed) return std::nullopt;
  constexpr std::string_view homeMark = "$HOME";
  if (value.starts_with(homeMark) && (value.size() == homeMark.size() || value[homeMark.size()] == '/')) {
    const std::string rest = value.substr(homeMark.size());
    return rest.size() <= 1 ? home : home / fs::path(rest.substr(1));
  }
  if (value.starts_with('/')) return fs::path(value);
  return std::nullopt;
}

}  // namespace

InvalidBusinessId::InvalidBusinessId(std::string_view id)
    : std::invalid_argument("not a business id: \"" + std::string(id) + "\"") {}

DocumentsFolderNotFound::DocumentsFolderNotFound(const fs::path& folder)
    : std::runtime_error("documents folder not found: \"" + utf8(folder) + "\"") {}

BusinessFolderUnavailable::BusinessFolderUnavailable(const fs::path& folder, const std::string& cause)
    : DomainError("business_folder_unavailable",
                  "business_folder_unavailable: \"" + utf8(folder) + "\" could not be created: " + cause),
      folder_(utf8(folder)) {}

void ensureBusinessFolder(const fs::path& documentsFolder) {
  const fs::path& folder = requireFolder(documentsFolder);
  std::error_code error;
  if (fs::is_directory(folder, error)) return;
  fs::create_directories(folder, error);
  // A file under the folder's name, or under one of its parents', is no folder either.
  if (!error && !fs::is_directory(folder, error)) error = std::make_error_code(std::errc::not_a_directory);
  if (error) throw BusinessFolderUnavailable(folder, error.message());
}

std::string businessDatabaseName(std::string_view businessId) { return nameOf(businessId); }

std::unique_ptr<AppDatabase> openBusinessDatabase(std::string_view businessId, const fs::path& documentsFolder) {
  const std::string name = nameOf(businessId);
  const fs::path path = requireFolder(documentsFolder) / (name + ".sqlite");
  return std::make_unique<AppDatabase>(utf8(path), [folder = documentsFolder] { ensureBusinessFolder(folder); });
}

void deleteBusinessDatabase(std::string_view businessId, const fs::path& documentsFolder) {
  const std::string name = nameOf(businessId);
  const fs::path& folder = requireFolder(documentsFolder);
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw DocumentsFolderNotFound(folder);
  for (std::string_view suffix : companionSuffixes) {
    removeFileIfPresent(folder / (name + ".sqlite" + std::string(suffix)));
  }
}

std::optional<fs::path> documentsFolder(std::string_view home, std::string_view configHome) {
  const fs::path homeFolder(home);
  if (home.empty() || !homeFolder.is_absolute()) return std::nullopt;
  const fs::path config =
      !configHome.empty() && fs::path(configHome).is_absolute() ? fs::path(configHome) : homeFolder / ".config";
  std::optional<fs::path> folder;
  std::ifstream dirs(config / "user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    if (auto found = documentsLine(line, homeFolder)) folder = std::move(found);  // the last one counts
  }
  return folder ? folder : homeFolder / "Documents";
}

std::optional<fs::path> documentsFolder() {
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  return documentsFolder(home ? home : "", configHome ? configHome : "");
}

}  // namespace tamvio::data::local
