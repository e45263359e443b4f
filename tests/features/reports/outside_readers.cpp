/*
 * Reads report bytes back through a separate Python process and returns what it saw as JSON.
 * pythonWith finds an interpreter by starting it, and its answer is what csvRows and workbookCells
 * take as their first argument. Those two only supply a script; runScript puts script and bytes in
 * a fresh folder, starts Python through run and parses the file the script writes to its second
 * argument. A nonzero exit records a test failure and gives JSON null.
 */
#include "outside_readers.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace tamvio::features::reports::testing {

namespace {

// `quiet`: its error output goes nowhere (a probe that may fail).
int run(const std::vector<std::string>& arguments, bool quiet = false) {
  // The pointers borrow the strings in `arguments`, which outlive the child's start, and the
  // closing null marks the end of the list.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by a signal has no exit code, so it gives -1 like a failed start; callers need
  // only compare with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json runScript(const std::string& python, const std::string& script, const std::string& bytes,
                         const std::string& fileName) {
  // The process id separates test programs running side by side, and the counter separates calls
  // within one program.
  static int counter = 0;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tamvio-report-read-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(folder);
  const auto file = folder / fileName;
  const auto out = folder / "read.json";
  const auto scriptFile = folder / "read.py";
  // Each unnamed stream closes at the end of its statement, so both files are complete on disk
  // before Python starts.
  std::ofstream(file, std::ios::binary) << bytes;
  std::ofstream(scriptFile) << script;
  const int status = run({python, scriptFile.string(), file.string(), out.string()});
  nlohmann::json read;
  if (status == 0) read = nlohmann::json::parse(std::ifstream(out));
  // The folder goes before the status is checked, so a failed read leaves no files behind either.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the outside reader could not read " << fileName;
  return read;
}

}  // namespace

std::optional<std::string> pythonWith(const std::string& module) {
  for (const std::string python : {"python3", "/usr/bin/python3"}) {
    // Exit code 0 means both that the interpreter started and that the import worked; the first
    // candidate to manage both wins.
    if (run({python, "-c", "import " + module}, true) == 0) return python;
  }
  return std::nullopt;
}

nlohmann::json csvRows(const std::string& python, const std::string& bytes) {
  return runScript(python,
                   "import csv, json, sys\n"
                   "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                   "    rows = list(csv.reader(f))\n"
                   "json.dump(rows, open(sys.argv[2], 'w'))\n",
                   bytes, "report.csv");
}

nlohmann::json workbookCells(const std::string& python, const std::string& bytes) {
  return runScript(python,
                   "import json, sys, openpyxl\n"
                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                   "sheets = []\n"
                   "for sheet in book.worksheets:\n"
                   "    cells = []\n"
                   "    for row in sheet.iter_rows():\n"
                   "        for c in row:\n"
                   "            if c.value is None: continue\n"
                   "            cells.append([c.coordinate, c.value, c.number_format, bool(c.font.b)])\n"
                   "    widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}\n"
                   "    sheets.append({'title': sheet.title, 'cells': cells, 'widths': widths})\n"
                   "json.dump(sheets, open(sys.argv[2], 'w'))\n",
                   bytes, "report.xlsx");
}

}  // namespace tamvio::features::reports::testing
