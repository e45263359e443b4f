#pragma once
// The database file of each business a device holds: "billing_" and the
// business id without its dashes, ".sqlite", directly in the user's documents
// folder, with SQLite's companions ("-wal", "-shm", "-journal") beside it.
// Only a canonical UUID may name a file, so no id can reach outside the
// folder; anything else is refused before a path is built.
//
// SQLite's own temporary files are left where SQLite puts them by default
// (TMPDIR or the system's temporary folder); nothing here sets them.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/domain_error.h"
#include "data/local/app_database.h"

namespace tamvio::data::local {

// A business id that is not a canonical UUID.
class InvalidBusinessId : public std::invalid_argument {
public:
  explicit InvalidBusinessId(std::string_view id);
};

// The documents folder was not given (empty or relative), or is not there
// when a delete needs it.
class DocumentsFolderNotFound : public std::runtime_error {
public:
  explicit DocumentsFolderNotFound(const std::filesystem::path& folder);
};

// The folder of the business files is missing and could not be made (a file
// in its way, no right to write there, a full disk). Reason
// "business_folder_unavailable"; what() adds the system's own words.
class BusinessFolderUnavailable : public core::DomainError {
public:
  BusinessFolderUnavailable(const std::filesystem::path& folder, const std::string& cause);
  // The folder as UTF-8, for the message that names it.
  const std::string& folder() const noexcept { return folder_; }

private:
  std::string folder_;
};

// Makes the folder, with any missing parents, unless it is there already.
// DocumentsFolderNotFound, BusinessFolderUnavailable.
void ensureBusinessFolder(const std::filesystem::path& documentsFolder);

// "billing_" and the id with every "-" removed, case kept. InvalidBusinessId.
std::string businessDatabaseName(std::string_view businessId);

// The database of the business, opened on its first statement: the folder
// (with any missing parents) is made then, and SQLite creates a missing file.
// A first statement that failed tries both again on the next one. Touches no
// file itself. InvalidBusinessId, DocumentsFolderNotFound; the first
// statement BusinessFolderUnavailable.
std::unique_ptr<AppDatabase> openBusinessDatabase(std::string_view businessId,
                                                  const std::filesystem::path& documentsFolder);

// Deletes the file and its companions, in the order "", "-wal", "-shm",
// "-journal"; missing files are skipped. A file that cannot be deleted throws
// std::filesystem::filesystem_error and the later ones are not tried.
// InvalidBusinessId, DocumentsFolderNotFound (also for a folder that is gone,
// so that the caller keeps the id and tries again later).
void deleteBusinessDatabase(std::string_view businessId, const std::filesystem::path& documentsFolder);

// The user's documents folder by the XDG rules: XDG_DOCUMENTS_DIR of
// user-dirs.dirs in the config home ($XDG_CONFIG_HOME when absolute, else
// ~/.config), else ~/Documents; nothing without a home.
std::optional<std::filesystem::path> documentsFolder();
std::optional<std::filesystem::path> documentsFolder(std::string_view home, std::string_view configHome);

}  // namespace tamvio::data::local
