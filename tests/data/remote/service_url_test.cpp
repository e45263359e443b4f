#include "data/remote/service_url.h"

#include <gtest/gtest.h>

namespace tamvio::data::remote {
namespace {

TEST(ServiceUrl, HttpsAnywhereAndPlainHttpOnlyToThisComputer) {
  struct Row {
    const char* label;
    const char* url;
    bool accepted;
    const char* text = "";
    bool loopback = false;
  };
  const std::vector<Row> rows = {
      {"https", "https://api.example.in", true, "https://api.example.in", false},
      {"https with a path and trailing slash", "https://example.in/tamvio/", true, "https://example.in/tamvio", false},
      {"https to this computer", "https://localhost:8443", true, "https://localhost:8443", true},
      {"http to 127.0.0.1", "http://127.0.0.1:8787", true, "http://127.0.0.1:8787", true},
      {"http to another 127/8 address", "http://127.5.0.1:80", true, "http://127.5.0.1:80", true},
      {"http to localhost", "http://LOCALHOST:1", true, "http://localhost:1", true},
      {"http to ::1", "http://[::1]:8787", true, "http://[::1]:8787", true},
      {"http to another computer", "http://api.example.in", false},
      {"http to a private address", "http://10.0.0.1:8787", false},
      {"http to a name that starts like loopback", "http://127.0.0.1.example.in", false},
      {"http to a name ending in localhost", "http://localhost.example.in", false},
      {"another scheme", "ftp://127.0.0.1", false},
      {"no host", "https://", false},
      {"not an address", "api.example.in", false},
      {"credentials in the address", "https://user:secret@api.example.in", false},
      {"a query", "https://api.example.in/?x=1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (!row.accepted) {
      EXPECT_THROW(checkedServiceUrl(row.url), UnsafeServerUrl);
      continue;
    }
    const ServiceUrl url = checkedServiceUrl(row.url);
    EXPECT_EQ(url.text, row.text);
    EXPECT_EQ(url.loopback, row.loopback);
  }
}

}  // namespace
}  // namespace tamvio::data::remote
