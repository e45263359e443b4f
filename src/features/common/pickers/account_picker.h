#pragma once
// The money account that takes or gives a payment: a drop-down of the money
// accounts of one kind ("cash" or "bank"), the plain account (no id) first,
// then each named one, following their balances as they change. It shows
// nothing while the kind has fewer than two accounts, as there is then
// nothing to choose.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/providers/cells.h"
#include "data/repositories/business_position.h"

class QComboBox;

namespace tamvio::app {
class ProviderGraph;
}
namespace tamvio::l10n {
class CommonPickersTexts;
}

namespace tamvio::features::pickers {

// "cash" takes the payments of the mode "cash", "bank" those of every other mode.
std::string accountKindFor(std::string_view mode);
// The account's name, else "Cash in hand" or "Bank / UPI" by kind, then " ••"
// and its last four digits when known.
std::string accountLabel(const l10n::CommonPickersTexts& texts, const data::repositories::MoneyAccountBalance& account);

class AccountPicker : public QWidget {
  Q_OBJECT
public:
  using Changed = std::function<void(const std::optional<std::string>& accountId)>;

  AccountPicker(app::ProviderGraph& graph, const l10n::CommonPickersTexts& texts, std::string kind,
                std::optional<std::string> chosen, Changed changed, QWidget* parent = nullptr);
  ~AccountPicker() override;
  // Another kind or choice, in place.
  void setChoice(std::string kind, std::optional<std::string> chosen);

private:
  void refill();

  const l10n::CommonPickersTexts& texts_;
  std::string kind_;
  std::optional<std::string> chosen_;
  Changed changed_;
  QComboBox* box_ = nullptr;
  std::vector<std::optional<std::string>> ids_;  // of the entries, in order
  std::shared_ptr<app::LiveView<std::vector<data::repositories::MoneyAccountBalance>>> accounts_;
  app::Listening listening_;
};

}  // namespace tamvio::features::pickers
