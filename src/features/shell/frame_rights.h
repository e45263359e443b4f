#pragma once
// What the frame offers to make (new bill, quick counter, money in, money
// out) follows the edit rights and whether this computer may write in the
// open business; and the keyboard's text-size steps.
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace tamvio::l10n {
class AppLocalizations;
}
namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features {

struct FrameRights {
  bool mayBill = false;     // may write, and the edit rights hold billing
  bool mayCollect = false;  // may write, and billing or collection
  bool mayPayOut = false;   // may write, and purchases
  friend bool operator==(const FrameRights&, const FrameRights&) = default;
};

FrameRights frameRights(bool canWrite, const std::vector<std::string>& editRights);
// For the open business; nothing without one.
FrameRights frameRightsOf(const app::ProviderGraph& graph);

// "Ctrl+" and the key name.
std::string shortcutLabel(std::string_view key);

// The text sizes the keyboard steps through.
inline constexpr double kTextScales[] = {0.85, 1.0, 1.15, 1.3, 1.5};
// The neighbouring size by `step` (+1 or -1), kept at either end; a size not
// in the list counts as 1.0.
double steppedTextScale(double current, int step);

// The list of shortcuts for these rights ("shortcuts"), opened without
// waiting; it closes itself with its one button.
QDialog* showShortcuts(QWidget* parent, const l10n::AppLocalizations& texts, const FrameRights& rights);

}  // namespace tamvio::features
