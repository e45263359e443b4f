#pragma once
// Report files read back by readers nobody here wrote: Python's csv module
// and openpyxl. Each writes the bytes to a private temporary folder, runs a
// small script without a shell and returns what it printed as JSON.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tamvio::features::reports::testing {

// A python3 that can import the module, or none.
std::optional<std::string> pythonWith(const std::string& module);

// The rows Python's csv module reads from the file (after the byte-order
// mark, as the "utf-8-sig" codec takes it): a list of lists of texts.
nlohmann::json csvRows(const std::string& python, const std::string& bytes);

// What openpyxl reads from the workbook: per sheet its title, its column
// widths and every cell [coordinate, value, number format, bold].
nlohmann::json workbookCells(const std::string& python, const std::string& bytes);

}  // namespace tamvio::features::reports::testing
