#pragma once
// The variants block of the product page and the dialog that splits a
// product into size and colour variants (at most 100 at once).
#include <QtWidgets/QDialog>

#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/repositories/item_stock.h"
#include "domain/products/variants.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

// What the block shows, read by the page.
struct VariantsView {
  data::repositories::ItemStock item;
  // A variant's parent as it stands; none while loading, or when it is gone.
  std::optional<data::repositories::ItemStock> parent;
  std::vector<data::repositories::ItemStock> variants;  // a parent's live variants, by name
  bool mayEdit = false;      // the visible rights hold "items"
  bool variantsOn = false;   // the catalogue switch "variants"
  bool seesSalePrice = false;
};

// None when there is nothing to show: a variant whose parent is gone, or a
// product without options the user may not split.
QWidget* variantsSection(QWidget* screen, app::PageContext& context, const VariantsView& view);

// The pairs the fields give, and whether "Save" may make them.
struct VariantsPlan {
  std::vector<domain::products::VariantPair> pairs;
  bool saveable = false;
};
VariantsPlan variantsPlan(const std::string& firstName, const std::string& firstValues, const std::string& secondName,
                          const std::string& secondValues);

class MakeVariantsDialog : public QDialog {
  Q_OBJECT
public:
  MakeVariantsDialog(app::PageContext& context, data::local::Item item, QWidget* parent);

  // The new ids after a save; none while open or after "Cancel".
  const std::optional<std::vector<std::string>>& result() const { return result_; }

private:
  void update();
  void save();

  app::PageContext& context_;
  data::local::Item item_;
  std::optional<std::vector<std::string>> result_;
  QLineEdit* firstName_ = nullptr;
  QLineEdit* firstValues_ = nullptr;
  QLineEdit* secondName_ = nullptr;
  QLineEdit* secondValues_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* preview_ = nullptr;
  QPushButton* save_ = nullptr;
};

// Opens the dialog; once it saved and the screen is still there, says how many were made.
QCoro::Task<void> showMakeVariants(QWidget* screen, app::PageContext& context, data::local::Item item);

}  // namespace tamvio::features::items
