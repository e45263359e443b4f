/*
 * Turns edit rights into a list of things to create, and that list into a floating button or a
 * bottom sheet. newOptions does the filtering for both ways in, showNewMenu and newDocumentButton,
 * so they offer the same choices. The chosen route goes back through the caller's callback;
 * nothing here navigates.
 */
#include "features/shell/new_menu.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/router/route_table.h"
#include "features/common/nav_groups.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell.h"
#include "ui/bottom_sheet.h"
#include "ui/floating_action_button.h"

namespace tamvio::features {

std::vector<NewOption> newOptions(const l10n::ShellTexts& t, const std::vector<std::string>& rights,
                                  bool expenseSheet) {
  std::vector<NewOption> options;
  // An option needs both the right and something to open. An empty route has no page to look up,
  // so `expenseSheet` decides for it.
  const auto add = [&](bool allowed, NewOption option) {
    const bool made = option.route.empty() ? expenseSheet : app::isOffered(option.route);
    if (allowed && made) options.push_back(std::move(option));
  };
  add(hasAnyRight(rights, {"billing"}), {"receipt_long", t.saleBill(), "/bill/new", "menu-sale"});
  add(hasAnyRight(rights, {"purchases"}), {"inventory", t.purchaseBill(), "/purchase/new", "menu-purchase"});
  add(hasAnyRight(rights, {"orders", "billing"}), {"request_quote", t.quotation(), "/quotation/new", "menu-quotation"});
  add(hasAnyRight(rights, {"billing"}), {"local_shipping", t.deliveryChallan(), "/challan/new", "menu-challan"});
  add(hasAnyRight(rights, {"orders", "billing"}), {"description", t.advanceBill(), "/proforma/new", "menu-proforma"});
  add(hasAnyRight(rights, {"purchases"}), {"list_alt", t.supplierOrder(), "/order/new", "menu-order"});
  add(hasAnyRight(rights, {"expenses"}), {"payments", t.kindExpense(), "", "menu-expense"});
  return options;
}

// Returns while the sheet is still open, so the click handlers hold copies of the route and
// callback. The sheet deletes itself on closing; Qt defers that, so the captures are still valid
// when open runs after close.
void showOptions(QWidget* parent, const std::vector<NewOption>& options, OpenOption open) {
  auto* sheet = new ui::BottomSheet(parent);
  sheet->setObjectName("new-menu");
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& option : options) {
    QPushButton* row = iconRow(qtext(option.icon), qtext(option.label), QString(), 0, sheet);
    row->setObjectName(qtext(option.key));
    const std::string route = option.route;
    QObject::connect(row, &QPushButton::clicked, sheet, [sheet, route, open] {
      sheet->close();
      open(route);
    });
    sheet->content()->addWidget(row);
  }
  sheet->open();
}

void showNewMenu(QWidget* parent, const l10n::ShellTexts& texts, const std::vector<std::string>& editRights,
                 bool expenseSheet, OpenOption open) {
  const auto options = newOptions(texts, editRights, expenseSheet);
  if (!options.empty()) showOptions(parent, options, std::move(open));
}

// The options are fixed when the button is made, so changed rights need a new button. The caller
// must allow for null.
QPushButton* newDocumentButton(QWidget* floatsOn, const l10n::ShellTexts& texts,
                               const std::vector<std::string>& editRights, bool expenseSheet, OpenOption open) {
  const auto options = newOptions(texts, editRights, expenseSheet);
  if (options.empty()) return nullptr;
  const bool one = options.size() == 1;
  auto* button = new ui::FloatingActionButton("+", qtext(one ? options.front().label : texts.newEntry()), floatsOn);
  button->setObjectName("new-bill");
  // Becomes null if the widget is destroyed, so a sheet is never opened on a dead parent.
  QPointer<QWidget> host = floatsOn;
  QObject::connect(button, &QPushButton::clicked, button, [host, options, one, open] {
    if (one) {
      open(options.front().route);
    } else if (host) {
      showOptions(host, options, open);
    }
  });
  button->show();
  return button;
}

// On a phone, branch 0 gives newSale with the billing right and newDocument without it; on a wide
// window it gives newDocument. Branches 3 to 5 give none.
ShellButton shellButton(bool wide, int branch, bool canWrite, const std::vector<std::string>& editRights) {
  if (!canWrite) return ShellButton::none;
  if (!wide && branch == 0 && hasAnyRight(editRights, {"billing"})) return ShellButton::newSale;
  if (branch >= 0 && branch <= 2) return ShellButton::newDocument;
  return ShellButton::none;
}

}  // namespace tamvio::features
