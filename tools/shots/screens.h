#pragma once
// The screens the shots tool renders: one list (screens.cpp) that each new
// screen joins with one entry, a name and a function that makes the screen
// for a language and a look.
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

namespace tamvio::core {
class ErrorLog;
}
namespace tamvio::l10n {
class AppLocalizations;
}

namespace tamvio::shots {

// What a screen may use while it is made; all of it lives until the shot is taken.
struct ShotContext {
  const l10n::AppLocalizations& texts;
  core::ErrorLog& errorLog;  // in a folder of its own, on a fixed clock
  bool dark = false;
};

struct Screen {
  const char* name;  // file names: <name>-<language>-<light|dark>.png
  QSize size;        // in logical pixels; empty: the size the screen takes itself
  std::function<QWidget*(ShotContext&)> make;
};

std::vector<Screen> screens();

}  // namespace tamvio::shots
