// The stand-in server as a program, for trying the application on this
// computer: devserver [PORT [DATABASE]] [--dev-code]
// It listens on 127.0.0.1 only and prints every one-time code on the console.
#include <csignal>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <iostream>
#include <string>
#include <vector>

#include "devserver/dev_server.h"

int main(int argc, char** argv) {
  int port = 8787;
  std::string database = "devserver.sqlite";
  bool devCode = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dev-code") {
      devCode = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << "usage: devserver [PORT [DATABASE]] [--dev-code]\n"
                   "  PORT      port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
                   "  DATABASE  SQLite file of the server's data (default devserver.sqlite)\n"
                   "  --dev-code  also return each one-time code in the reply (the app pre-fills it)\n";
      return 0;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() > 2) {
    std::cerr << "usage: devserver [PORT [DATABASE]] [--dev-code]\n";
    return 2;
  }
  if (!positional.empty()) {
    char* end = nullptr;
    const long value = std::strtol(positional[0].c_str(), &end, 10);
    if (*end != '\0' || value < 0 || value > 65535) {
      std::cerr << "devserver: not a port: " << positional[0] << "\n";
      return 2;
    }
    port = static_cast<int>(value);
  }
  if (positional.size() == 2) database = positional[1];

  // Wait for Ctrl-C or a termination request on this thread; the server's threads must not take them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the server
#if defined(__GLIBC__)
  // Request bodies of up to 16 MiB are read on the library's many threads;
  // with a fixed threshold each is mapped on its own and given back when the
  // request ends, instead of staying in the freed heap of every thread.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif

  tamvio::devserver::DevServer::Options options;
  options.databasePath = database;
  options.sendDevCode = devCode;
  options.recordRequests = false;  // nobody reads the log: it would only grow
  options.codeSink = [](const std::string& phone, const std::string& code) {
    std::cout << "One-time code for " << phone << ": " << code << std::endl;
  };
  try {
    tamvio::devserver::DevServer server(tamvio::core::systemClock(), options);
    server.start(port);
    std::cout << "Tamvio stand-in server at " << server.baseUrl() << "/api/v1 (data in " << database
              << "). Ctrl-C stops it." << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    std::cout << "Stopping." << std::endl;
    server.stop();
  } catch (const std::exception& error) {
    std::cerr << "devserver: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
