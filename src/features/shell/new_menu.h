#pragma once
// What a person may start making from the shell: the new-document options
// their edit rights allow, the sheet that offers them, and the floating
// button that opens one directly or the sheet.
#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace tamvio::l10n {
class ShellTexts;
}

namespace tamvio::features {

struct NewOption {
  std::string icon;
  std::string label;
  std::string route;  // empty: the add-expense sheet
  std::string key;
};

// The options the edit rights allow whose page this application makes; the
// expense only when it has the add-expense sheet (`expenseSheet`).
std::vector<NewOption> newOptions(const l10n::ShellTexts& texts, const std::vector<std::string>& editRights,
                                  bool expenseSheet);

// Called with the route of the option chosen (empty for the expense).
using OpenOption = std::function<void(const std::string& route)>;

// A bottom sheet with the options, opened without waiting; a tap closes it,
// then opens the option.
void showOptions(QWidget* parent, const std::vector<NewOption>& options, OpenOption open);

// The sheet for the edit rights when they allow anything; whether this
// computer may write is the caller's test.
void showNewMenu(QWidget* parent, const l10n::ShellTexts& texts, const std::vector<std::string>& editRights,
                 bool expenseSheet, OpenOption open);

// The floating new-document button ("new-bill") over `floatsOn`: none without
// an option, the option itself for one, "New" and the sheet for several.
QPushButton* newDocumentButton(QWidget* floatsOn, const l10n::ShellTexts& texts,
                               const std::vector<std::string>& editRights, bool expenseSheet, OpenOption open);

// Which floating button the shell shows.
enum class ShellButton { none, newSale, newDocument };
ShellButton shellButton(bool wide, int branch, bool canWrite, const std::vector<std::string>& editRights);

}  // namespace tamvio::features
