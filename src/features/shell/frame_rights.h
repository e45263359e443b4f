#pragma once
// What the frame offers to make (new bill, quick counter, money in, money
// out) follows the edit rights, whether this computer may write in the open
// business and whether the application has the dialog an action opens; the
// list of keyboard shortcuts shows the same.
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace tamvio::l10n {
class ShellTexts;
}
namespace tamvio::app {
class ProviderGraph;
struct ShellSlots;
}

namespace tamvio::features {

struct FrameRights {
  bool mayBill = false;     // may write, and the edit rights hold billing
  bool mayCollect = false;  // may write, and billing or collection
  bool mayPayOut = false;   // may write, and purchases
  friend bool operator==(const FrameRights&, const FrameRights&) = default;
};

FrameRights frameRights(bool canWrite, const std::vector<std::string>& editRights);
// For the open business (nothing without one), less what `shellSlots` gives no
// way to do: money in and out need a way to record a payment.
FrameRights frameRightsOf(const app::ProviderGraph& graph, const app::ShellSlots* shellSlots);

// "Ctrl+" and the key name.
std::string shortcutLabel(std::string_view key);

// The list of shortcuts for these rights ("shortcuts"), opened without
// waiting; it closes itself with its one button.
QDialog* showShortcuts(QWidget* parent, const l10n::ShellTexts& texts, const FrameRights& rights);

}  // namespace tamvio::features
