#pragma once
// The HSN or SAC codes offered for a product name while it is typed: up to
// three chips under the item form's code field, each naming where it comes
// from; pressing one hands its code to the form. Nothing shows while the code
// list loads or failed, or for a name of fewer than three characters.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "features/items/hsn_rows.h"

class QLabel;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::data::repositories {
struct ItemStock;
}
namespace tamvio::domain::hsn {
struct HsnCode;
struct HsnMatch;
}
namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

using ShopItemsView = app::LiveView<std::vector<data::repositories::ItemStock>>;

class HsnSuggestions : public QWidget {
public:
  // Called with the code as listed (digits, no spaces).
  using Pick = std::function<void(const std::string& code)>;

  HsnSuggestions(app::PageContext& context, Pick pick, QWidget* parent);
  ~HsnSuggestions() override;

  // The name typed so far, whether the product is a service, and the name
  // the edited product is stored under (none for a new one); the chips are
  // set to the codes found in place.
  void setInputs(std::string query, bool service, std::optional<std::string> storedName);

private:
  void rebuild();

  app::PageContext& context_;
  Pick pick_;
  std::string query_;
  bool service_ = false;
  std::optional<std::string> storedName_;
  app::Listening tableListening_;
  app::Listening itemsListening_;
  std::shared_ptr<ShopItemsView> items_;
  HsnChipsState shown_;
  QLabel* heading_ = nullptr;
  std::vector<QPushButton*> chips_;  // by place, as many as are ever offered
};

// The description a code is listed with: its description, and its extra
// words after ": " when it has some and the description is shorter than 25
// characters.
std::string hsnListedText(const domain::hsn::HsnCode& code);
// The same cut for a chip: past 32 characters, its first 30 and "…".
std::string hsnChipText(const domain::hsn::HsnCode& code);
// Where a match comes from, as the user reads it.
std::string hsnSourceLine(const l10n::ItemsTexts& texts, const domain::hsn::HsnMatch& match);

}  // namespace tamvio::features::items
