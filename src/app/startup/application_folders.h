#pragma once
// The names that decide where the application keeps its files: the
// application-support folder (lock file, error log) and the preferences file
// follow the organisation and product names, as the Windows program's version
// block decides them there.
#include <QString>
#include <filesystem>
#include <string>

namespace tamvio::app {

// Sets the organisation, product, display name ("Tamvio") and version of the
// running application; call once, right after the application object exists.
void setApplicationNames();

// The per-user application-support folder (~/.local/share/Tamvio/Billing on
// Linux). Throws std::runtime_error when the system names none.
std::filesystem::path applicationSupportFolder();

// The server address: `fromEnvironment` when given (TAMVIO_SERVER_URL), else
// the one the program was built with.
std::string serverAddress(const char* fromEnvironment);

// A file of the application's assets by its name under the assets folder
// ("hsn/hsn_sac.tsv.gz"): the folder "assets" beside the program when it has
// the file, else the build's own assets folder.
std::filesystem::path assetFile(const std::string& name);

}  // namespace tamvio::app
