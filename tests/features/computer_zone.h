#pragma once
// The computer's time zone for one test, put back after it: the shop keeps
// Indian time whatever the computer says, and a test of that sets the
// computer elsewhere. POSIX zone texts ("UTC0") need no zone files.
#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <ctime>

namespace tamvio::features::testing {

class ComputerZone {
public:
  explicit ComputerZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ComputerZone() {
    if (had_) qputenv("TZ", old_);
    else qunsetenv("TZ");
    tzset();
  }
  ComputerZone(const ComputerZone&) = delete;
  ComputerZone& operator=(const ComputerZone&) = delete;

private:
  QByteArray old_;
  bool had_;
};

}  // namespace tamvio::features::testing
