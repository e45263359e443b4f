#pragma once
// The address of the account and sync server, checked before any request is
// made: bearer tokens ride on every call, so the client speaks HTTPS (with
// the system's certificate checks, never switched off) to any host, and
// plain HTTP only to this computer (127.0.0.1 and the rest of 127/8, ::1,
// localhost), which is where the stand-in server runs.
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamvio::data::remote {

// An address the client refuses to send anything to.
class UnsafeServerUrl : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

struct ServiceUrl {
  std::string text;       // scheme, host, port and any path, without a trailing "/"
  bool loopback = false;  // the host is this computer
};

// Throws UnsafeServerUrl for a text that is not an http(s) address with a
// host, that carries user credentials, a query or a fragment, or that is
// plain HTTP to another computer.
ServiceUrl checkedServiceUrl(std::string_view url);

}  // namespace tamvio::data::remote
