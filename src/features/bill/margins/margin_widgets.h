#pragma once
// The margin displays a bill screen places: the small line under a row, the
// bar under the totals, the eye button that hides them from customers, and
// the question asked before saving lines below cost. They show what they are
// given; the rules and texts come from margin_rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QToolButton>
#include <QWidget>

#include "app/providers/cells.h"
#include "domain/billing/margins.h"
#include "features/common/margin_rules.h"

class QLabel;

namespace tamvio::l10n {
class BillMarginsTexts;
}

namespace tamvio::features::margins {

class ShowMargins;

class LineMarginText : public QWidget {
  Q_OBJECT

public:
  // The unit cost is none when the item has no cost.
  LineMarginText(const l10n::BillMarginsTexts& texts, const std::optional<domain::billing::LineMargin>& margin,
                 std::optional<std::int64_t> unitCostPaise, bool showProfit, QWidget* parent = nullptr);
  QString text() const;
  // Shows other words in place.
  void showWords(const LineMarginWords& words);

private:
  QLabel* plain_;
  QLabel* emphasis_;
  LineMarginWords shown_;
};

// Hidden when the bill has nothing to show.
class BillMarginBar : public QWidget {
  Q_OBJECT

public:
  BillMarginBar(const l10n::BillMarginsTexts& texts, const domain::billing::BillMargin& margin,
                QWidget* parent = nullptr);
  // Shows other words in place (hidden while they show nothing).
  void showWords(const BillMarginWords& words);

private:
  QLabel* headline_;
  QLabel* warningIcon_;
  QLabel* belowCost_;
  BillMarginWords shown_;
};

// Shown only to a user who sees costs; pressing it flips this computer's choice.
class MarginToggle : public QToolButton {
  Q_OBJECT

public:
  MarginToggle(const l10n::BillMarginsTexts& texts, ShowMargins& choice, bool seesCost, QWidget* parent = nullptr);

private:
  void redraw();

  const l10n::BillMarginsTexts& texts_;
  ShowMargins& choice_;
  app::Listening listening_;
};

// True only when the user chose "Save anyway"; "Keep editing" and closing the dialog give false.
QCoro::Task<bool> confirmBelowCost(QWidget* screen, const l10n::BillMarginsTexts& texts,
                                   std::vector<std::string> names);

}  // namespace tamvio::features::margins
