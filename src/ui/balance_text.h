#pragma once
// A party's balance: the amount in green when the party owes the shop ("You'll
// get") or red when the shop owes the party ("You'll give"), "Settled" at
// zero; nothing at all for a user whose rights do not show party balances.
#include <QtWidgets/QWidget>

#include <cstdint>
#include <string>

#include "domain/rights/user_grid.h"

class QLabel;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

// The balance's amount without its sign, as the balance text shows it beside
// its caption (lists that draw their rows show the same text).
std::string balanceAmount(std::int64_t balancePaise);

class BalanceText : public QWidget {
  Q_OBJECT
public:
  // Positive paise: the party owes the shop. The grid is the user's for the current firm.
  BalanceText(const l10n::UiTexts& texts, std::int64_t balancePaise, bool large,
              const domain::rights::UserGrid& grid, QWidget* parent = nullptr);

  // The rights changed: show or hide the balance.
  void setGrid(const domain::rights::UserGrid& grid);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  QLabel* amount_ = nullptr;
  QLabel* caption_ = nullptr;
};

}  // namespace tamvio::ui
