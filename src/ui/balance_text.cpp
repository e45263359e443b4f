/*
 * Shows a balance as an unsigned amount, with its direction told by tone and caption, or as a
 * single settled text when it is zero. The constructor builds the labels once for the given
 * balance; setGrid then decides from the user's rights whether they are seen, and the size hints
 * follow that visibility.
 */
#include "ui/balance_text.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/money.h"
#include "l10n/areas/ui.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"

namespace tamvio::ui {
namespace {

QLabel* rightAligned(const std::string& text, const LabelLook& look, QWidget* parent) {
  QLabel* label = plainLabel(text, look, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

// Formatting the signed amount keeps the most negative balance from
// overflowing on the way to its absolute value.
std::string balanceAmount(std::int64_t balancePaise) {
  std::string text = core::Money(balancePaise).format();
  if (!text.empty() && text.front() == '-') text.erase(0, 1);
  return text;
}

BalanceText::BalanceText(const l10n::UiTexts& texts, std::int64_t balancePaise, bool large,
                         const domain::rights::UserGrid& grid, QWidget* parent)
    : QWidget(parent) {
  setObjectName("balance-text");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const char* baseStyle = large ? "titleLarge" : "bodyLarge";
  // A settled balance has no direction, so no caption is made; setGrid therefore tests caption_
  // before using it.
  if (balancePaise == 0) {
    amount_ = rightAligned(texts.settled(), {.style = baseStyle, .tone = "outline", .name = "balance-settled"}, this);
    column->addWidget(amount_);
  } else {
    amount_ = rightAligned(balanceAmount(balancePaise), {.style = baseStyle, .name = "balance-amount"}, this);
    // The same green and red in every look, in the tones that read on its page.
    amount_->setStyleSheet("font-weight: 600;");
    setTone(amount_, balancePaise > 0 ? "positive" : "negative");
    caption_ = rightAligned(balancePaise > 0 ? texts.youllGet() : texts.youllGive(),
                            {.style = "labelSmall", .name = "balance-caption"}, this);
    column->addWidget(amount_);
    column->addWidget(caption_);
  }
  // Must come after the labels exist, since setGrid uses amount_ without a test.
  setGrid(grid);
}

void BalanceText::setGrid(const domain::rights::UserGrid& grid) {
  const bool shown = grid.can("party_balance", "view");
  amount_->setVisible(shown);
  if (caption_ != nullptr) caption_->setVisible(shown);
  // Makes the surrounding layout ask for the size hints again, as they change with the visibility.
  updateGeometry();
}

// Asks whether the label would show if this widget did, so the hint is right even before the page
// appears. Hidden labels take no room.
QSize BalanceText::sizeHint() const { return amount_->isVisibleTo(this) ? QWidget::sizeHint() : QSize(0, 0); }

// Follows the same rule, or a layout could still reserve a least size for a hidden balance.
QSize BalanceText::minimumSizeHint() const {
  return amount_->isVisibleTo(this) ? QWidget::minimumSizeHint() : QSize(0, 0);
}

}  // namespace tamvio::ui
