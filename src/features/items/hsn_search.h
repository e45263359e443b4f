#pragma once
// The search over the whole HSN and SAC list that the item form's "Find HSN /
// SAC" button opens: a field of product words or digits, and up to 25 codes;
// tapping one closes the dialog with its code. It writes nothing.
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "features/items/hsn_rows.h"
#include "features/items/hsn_suggestions.h"
#include "ui/kept_rows.h"

class QLabel;
class QLineEdit;
class QSpacerItem;
class QVBoxLayout;

namespace tamvio::features::items {

class HsnSearch : public QDialog {
public:
  HsnSearch(app::PageContext& context, const std::string& text, bool service, QWidget* parent);
  ~HsnSearch() override;

  // The code tapped (digits, no spaces); none while open and after "Cancel".
  const std::optional<std::string>& result() const { return result_; }

private:
  void refresh();

  app::PageContext& context_;
  bool service_;
  QLineEdit* text_ = nullptr;
  QWidget* busy_ = nullptr;
  QLabel* none_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QSpacerItem* end_ = nullptr;
  // One row per code found, kept while the code stays found.
  std::unique_ptr<ui::KeptRows<HsnOffer, std::string>> codeRows_;
  std::optional<std::string> result_;
  app::Listening tableListening_;
  app::Listening itemsListening_;
  std::shared_ptr<ShopItemsView> items_;
};

// Opens the search over the screen, starting with the text, and completes
// with the code tapped, or none when it was cancelled or dismissed.
QCoro::Task<std::optional<std::string>> showHsnSearch(QWidget* screen, app::PageContext& context, std::string text,
                                                      bool service);

}  // namespace tamvio::features::items
