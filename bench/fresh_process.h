#pragma once
// What the benches that start the program afresh share: a new process of
// the running bench, with some variables of its environment set, and its
// standard output read to its end; and a business file put back as a
// restart finds it (its pages dropped from the system's cache, the stock
// value it keeps forgotten).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "bench_timing.h"
#include "data/local/app_database.h"

namespace tamvio::bench {

struct ChildRun {
  bool ok = false;  // started, and ended with status 0
  std::string output;
  double wholeMs = -1;  // from starting it to its end
};

// This program again, with `set` ("NAME=value") in its environment in place
// of any variable of the same names.
inline ChildRun runSelf(const std::vector<std::string>& set) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> environment = set;
  for (char** each = environ; *each; ++each) {
    const std::string_view entry(*each);
    bool replaced = false;
    for (const std::string& given : set) replaced = replaced || entry.starts_with(given.substr(0, given.find('=') + 1));
    if (!replaced) environment.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ChildRun run;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  run.wholeMs = millisSince(start);
  run.ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The stock value the file keeps, forgotten: the next opening works it out.
inline void forgetKeptStockValue(const std::string& path) {
  data::local::AppDatabase database(path);
  data::sql::Statement forget(database.connection(), "DELETE FROM local_state WHERE key LIKE 'stock_value:%'");
  forget.run();
}

// Drops the file's pages (and its journal's) from the system's cache, as
// after a restart of the computer, without touching any other file: the
// next opening reads them from the disk. Only pages no process maps go.
inline void dropFromSystemCache(const std::string& path) {
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0) continue;
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
  }
}

}  // namespace tamvio::bench
