#pragma once
// What other screen areas plug into the frame around the signed-in pages. The
// program makes one, hands it to every page registration (`PageContext::shell`)
// and the frame reads each slot when it needs it, so a slot set while pages
// are registered is used; an empty slot leaves its place empty or does nothing.
#include <functional>
#include <optional>

#include "ui/theme/app_theme.h"

class QWidget;

namespace tamvio::app {

struct ShellSlots {
  // The row above the page on a wide window; an empty row of the same height without one.
  std::function<QWidget*(QWidget* parent)> topBar;
  // The status buttons of the phone app bar (the refresh button and the sync badge).
  std::function<QWidget*(QWidget* parent)> phoneStatus;
  // The firm choice under the business name of the phone app bar; nullptr when not shown.
  std::function<QWidget*(QWidget* parent)> phoneFirmChoice;
  // The global search dialog (Ctrl+K).
  std::function<void(QWidget* parent)> openSearch;
  // Money coming in (true) or going out: asks for the party, then the payment.
  // Empty: no F3 or F4 is bound or listed.
  std::function<void(QWidget* parent, bool incoming)> recordPayment;
  // Empty: the new-document menu offers no expense.
  std::function<void(QWidget* parent)> showAddExpense;
  std::function<void(QWidget* parent)> showSwitchBusiness;
  // The look's text size: one step bigger (+1) or smaller (-1), and back to
  // normal; without them the frame asks the look notifier it was given.
  std::function<void(int step)> stepText;
  std::function<void()> normalText;
  // The side menu colours of the look shown; without it those of the chosen look.
  std::function<std::optional<ui::theme::SidebarColors>()> sidebarColours;
};

}  // namespace tamvio::app
