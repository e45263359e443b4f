/*
 * Offers the money accounts of one kind in a combo box and reports the one the user picks. The
 * live list of accounts is the source: each change of it, and each new kind or choice, rebuilds
 * the box and the list of ids beside it. Those two must stay in step, since an entry's index is
 * how its id is found.
 */
#include "features/common/pickers/account_picker.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "l10n/areas/common_pickers.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::pickers {

std::string accountKindFor(std::string_view mode) { return mode == "cash" ? "cash" : "bank"; }

std::string accountLabel(const l10n::CommonPickersTexts& texts, const data::repositories::MoneyAccountBalance& account) {
  // An empty name counts as no name. An account named "Shop" with last four digits "1234" reads
  // "Shop ••1234".
  std::string label = account.name && !account.name->empty() ? *account.name
                      : account.kind == "cash"                ? texts.cashInHand()
                                                              : texts.bankUpi();
  if (account.last4 && !account.last4->empty()) label += " ••" + *account.last4;
  return label;
}

AccountPicker::AccountPicker(app::ProviderGraph& graph, const l10n::CommonPickersTexts& texts, std::string kind,
                             std::optional<std::string> chosen, Changed changed, QWidget* parent)
    : QWidget(parent), texts_(texts), kind_(std::move(kind)), chosen_(std::move(chosen)), changed_(std::move(changed)) {
  setObjectName("account-picker");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const QString label = ui::qtext(texts.account());
  auto* caption = ui::plainLabel(label, {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  caption->setObjectName("account-picker-label");
  box_ = new QComboBox(this);
  box_->setObjectName("account-picker-box");
  box_->setAccessibleName(label);
  caption->setBuddy(box_);
  column->addWidget(caption);
  column->addWidget(box_);
  // The activated signal comes only from the user's own choice, so rebuilding the box or calling
  // setChoice never runs the callback.
  connect(box_, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ids_.size()) return;
    chosen_ = ids_[std::size_t(index)];
    if (changed_) changed_(chosen_);
  });
  accounts_ = graph.views().moneyAccounts();
  listening_ = accounts_->changed.listen([this] { refill(); });
  refill();
}

AccountPicker::~AccountPicker() = default;

void AccountPicker::setChoice(std::string kind, std::optional<std::string> chosen) {
  // Nothing is rebuilt when both values are the same, so a caller may pass its current state again
  // at no cost.
  if (kind == kind_ && chosen == chosen_) return;
  kind_ = std::move(kind);
  chosen_ = std::move(chosen);
  refill();
}

void AccountPicker::refill() {
  // Clearing and filling the box would emit index changes for states that are only half built.
  const QSignalBlocker quiet(box_);
  box_->clear();
  ids_.clear();
  if (accounts_->value().hasValue()) {
    for (const auto& account : *accounts_->value().value()) {
      if (account.kind != kind_) continue;
      box_->addItem(ui::qtext(accountLabel(texts_, account)));
      ids_.push_back(account.accountId);
    }
  }
  // The chosen account shows only while it is listed.
  int shown = -1;
  // Ids are optional, so a choice of none matches the entry of an account without an id.
  for (std::size_t at = 0; at < ids_.size(); ++at) {
    if (ids_[at] == chosen_) shown = static_cast<int>(at);
  }
  // With no match the index is -1 and the box shows no entry; chosen_ itself is kept, so the
  // account shows again if a later refill lists it.
  box_->setCurrentIndex(shown);
  setVisible(ids_.size() >= 2);
}

}  // namespace tamvio::features::pickers
