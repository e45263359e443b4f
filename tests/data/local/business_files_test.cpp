/*
 * Checks, in a scratch folder, how a business id becomes a database file name and how that file is
 * opened, deleted and located. The fixture makes the folder before a test and removes it
 * afterwards, and names() lists what the calls left on disk. Opening does little by itself: a bad
 * id or an unusable path is refused at the call, while the folder and the file are made at the
 * first statement. The last test covers documentsFolder, which works out the folder from a home, a
 * config home and a user-dirs file.
 */
#include "data/local/business_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/uuid.h"

namespace tamvio::data::local {
namespace {

namespace fs = std::filesystem;

// Capitals in the first group and small letters after it make a change of case show up in the
// name.
const std::string businessId = "0195F3A0-7b2c-7def-8a01-23456789abcd";
const std::string fileName = "billing_0195F3A07b2c7def8a0123456789abcd.sqlite";

// A fresh folder of its own under the system's temporary folder, removed afterwards.
class BusinessFiles : public ::testing::Test {
protected:
  fs::path folder = fs::temp_directory_path() / ("tamvio-files-" + core::uuidV7());

  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  void touch(const fs::path& path) { std::ofstream(path) << "x"; }
  // Directory iteration has no set order, so the names are sorted before they are compared.
  // Subfolders are listed by name but not entered.
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(BusinessFiles, TheNameIsTheIdWithoutDashesInItsOwnCase) {
  EXPECT_EQ(businessDatabaseName(businessId), "billing_0195F3A07b2c7def8a0123456789abcd");
}

TEST_F(BusinessFiles, OnlyACanonicalUuidNamesAFile) {
  // Bait for ids that are merely stripped of dashes and joined to the folder: "-" would lead to
  // billing_.sqlite, and "/../victim" would pass through the billing_ folder to victim.sqlite.
  touch(folder / "billing_.sqlite");
  fs::create_directories(folder / "billing_");
  touch(folder / "victim.sqlite");
  const std::vector<std::string> refused = {
      "",
      "-",
      "/../victim",
      "..",
      "0195f3a0-7b2c-7def-8a01-23456789abc",
      "{0195f3a0-7b2c-7def-8a01-23456789abcd}",
      "0195f3a0-7b2c-7def-8a01-23456789abcd\n",
      "0195f3a07b2c7def8a0123456789abcd",
      "0195f3a0-7b2c-7def-8a01-23456789abcg",
      "0195f3a0/7b2c-7def-8a01-23456789abcd",
  };
  for (const std::string& id : refused) {
    SCOPED_TRACE(id);
    EXPECT_THROW(businessDatabaseName(id), InvalidBusinessId);
    EXPECT_THROW(openBusinessDatabase(id, folder), InvalidBusinessId);
    EXPECT_THROW(deleteBusinessDatabase(id, folder), InvalidBusinessId);
  }
  // The three baits and nothing else: the refusals came before a file was deleted or made.
  EXPECT_EQ(names(), (std::vector<std::string>{"billing_", "billing_.sqlite", "victim.sqlite"}));
}

TEST_F(BusinessFiles, OpeningCreatesTheFileOnTheFirstStatementOnly) {
  auto database = openBusinessDatabase(businessId, folder);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(database->stateValue("pull_cursor"), std::nullopt);
  // The file, with the write-ahead log and its index beside it while it is open.
  EXPECT_EQ(names(), (std::vector<std::string>{fileName, fileName + "-shm", fileName + "-wal"}));
  database->setState("pull_cursor", "42");
  database->close();
  EXPECT_EQ(openBusinessDatabase(businessId, folder)->stateValue("pull_cursor"), std::optional<std::string>("42"));
}

TEST_F(BusinessFiles, AFolderThatCannotBeFoundFails) {
  // These paths are refused at the call, for opening too, unlike an absolute path that does not
  // exist yet, which opening accepts and creates later.
  for (const fs::path& missing : {fs::path(), fs::path("relative/folder")}) {
    SCOPED_TRACE(missing.string());
    EXPECT_THROW(openBusinessDatabase(businessId, missing), DocumentsFolderNotFound);
    EXPECT_THROW(deleteBusinessDatabase(businessId, missing), DocumentsFolderNotFound);
  }
  // A folder that is not there fails the delete, which keeps nothing to delete.
  const fs::path gone = folder / "gone";
  EXPECT_THROW(deleteBusinessDatabase(businessId, gone), DocumentsFolderNotFound);
  EXPECT_FALSE(fs::exists(gone));
}

// A fresh computer's documents folder may not exist yet, nor its parents.
TEST_F(BusinessFiles, AMissingFolderIsMadeWithItsParentsOnTheFirstStatement) {
  const fs::path documents = folder / "home" / "My Files" / "Documents";
  auto database = openBusinessDatabase(businessId, documents);
  EXPECT_FALSE(fs::exists(folder / "home"));  // nothing touched before the first statement
  EXPECT_EQ(database->stateValue("pull_cursor"), std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(documents / fileName));
  EXPECT_NO_THROW(ensureBusinessFolder(documents));  // already there: left as it is
}

TEST_F(BusinessFiles, AFolderThatCannotBeMadeIsRefusedByNameAndTriedAgainNextTime) {
  touch(folder / "blocker");
  struct Case {
    const char* what;
    fs::path documents;
  };
  const Case cases[] = {
      {"a file under a parent's name", folder / "blocker" / "Documents"},
      {"a file under the folder's own name", folder / "blocker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This call succeeds even though the folder is blocked; the error comes from the statement
    // below, so that is what the try block has to hold.
    auto database = openBusinessDatabase(businessId, c.documents);
    try {
      database->stateValue("pull_cursor");
      ADD_FAILURE() << "opened";
    } catch (const BusinessFolderUnavailable& refused) {
      EXPECT_EQ(refused.reason(), "business_folder_unavailable");
      // The error carries the whole folder asked for, even when the obstacle is one of its
      // parents.
      EXPECT_EQ(refused.folder(), c.documents.string());
    }
    EXPECT_THROW(ensureBusinessFolder(c.documents), BusinessFolderUnavailable);
  }
  // The way cleared, the same database opens at its next statement.
  auto database = openBusinessDatabase(businessId, folder / "blocker" / "Documents");
  // The failure is not kept in the object: once the blocker is gone, the same call makes
  // blocker/Documents and goes through.
  EXPECT_THROW(database->setState("probe", "1"), BusinessFolderUnavailable);
  fs::remove(folder / "blocker");
  database->setState("probe", "1");
  EXPECT_EQ(database->stateValue("probe"), std::optional<std::string>("1"));
  EXPECT_TRUE(fs::is_regular_file(folder / "blocker" / "Documents" / fileName));
}

TEST_F(BusinessFiles, DeleteRemovesTheFileAndItsCompanionsAndMayRunAgain) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) touch(folder / (fileName + suffix));
  // A name with the same prefix but another ending must survive, so the delete cannot go by the
  // prefix.
  touch(folder / "billing_other.sqlite");
  deleteBusinessDatabase(businessId, folder);
  EXPECT_EQ(names(), std::vector<std::string>{"billing_other.sqlite"});
  EXPECT_NO_THROW(deleteBusinessDatabase(businessId, folder));

  touch(folder / fileName);
  deleteBusinessDatabase(businessId, folder);
  EXPECT_EQ(names(), std::vector<std::string>{"billing_other.sqlite"});
}

TEST_F(BusinessFiles, AFileThatCannotBeDeletedStopsTheDelete) {
  for (const char* suffix : {"", "-shm", "-journal"}) touch(folder / (fileName + suffix));
  // A folder with something inside cannot be removed by a plain file removal, so the -wal step
  // fails. With the main file gone and -shm and -journal still there, the check below fixes the
  // order: main file, -wal, then the rest.
  fs::create_directories(folder / (fileName + "-wal") / "held");
  EXPECT_THROW(deleteBusinessDatabase(businessId, folder), fs::filesystem_error);
  // The main file went first; the companions after the failing one are left.
  EXPECT_EQ(names(), (std::vector<std::string>{fileName + "-journal", fileName + "-shm", fileName + "-wal"}));
}

TEST_F(BusinessFiles, TheDocumentsFolderFollowsTheUserDirsFile) {
  const fs::path home = folder / "home";
  const fs::path config = folder / "config";
  fs::create_directories(home / ".config");
  fs::create_directories(config);
  auto writeDirs = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };

  EXPECT_EQ(documentsFolder("", ""), std::nullopt);
  EXPECT_EQ(documentsFolder("relative", ""), std::nullopt);
  EXPECT_EQ(documentsFolder(home.string(), ""), home / "Documents");  // no user-dirs file

  struct Case {
    std::string label;
    std::string dirs;
    fs::path expected;
  };
  // $HOME stands for the home passed in. For "$HOME/" the result has to equal the home without a
  // trailing slash, since paths with and without one compare unequal. Lines that do not count lead
  // to the same Documents default as a missing file.
  const std::vector<Case> cases = {
      {"under the home", "# set by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
       home / "Docs"},
      {"absolute, with an escaped quote", "XDG_DOCUMENTS_DIR=\"/srv/my \\\"docs\\\"\"\n", "/srv/my \"docs\""},
      {"the home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},
      {"the last line counts", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", home / "B"},
      {"a relative path is ignored", "XDG_DOCUMENTS_DIR=\"Docs\"\n", home / "Documents"},
      {"a commented line is ignored", "#XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home / "Documents"},
      {"an unclosed quote is ignored", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", home / "Documents"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    writeDirs(home / ".config" / "user-dirs.dirs", row.dirs);
    EXPECT_EQ(documentsFolder(home.string(), ""), row.expected);
    // A config home that is not absolute is passed over in favour of .config under the home.
    EXPECT_EQ(documentsFolder(home.string(), "not/absolute"), row.expected);
  }
  // An absolute config home is where the file is read.
  writeDirs(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/FromConfig\"\n");
  // The file under home/.config still holds the last row, which would give home/Documents, so this
  // result has to come from the config folder. $HOME still means the home.
  EXPECT_EQ(documentsFolder(home.string(), config.string()), home / "FromConfig");
}

}  // namespace
}  // namespace tamvio::data::local
