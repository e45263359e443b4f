#pragma once
// The variants block of the product page and the dialog that splits a
// product into size and colour variants (at most 100 at once).
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "data/repositories/item_stock.h"
#include "domain/products/variants.h"
#include "features/items/product_rules.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::items {

// The variants block, made once and set in place: a variant's row to its
// parent, the button that splits a product, or a parent's variants.
class VariantsSection : public QWidget {
  Q_OBJECT
public:
  VariantsSection(QWidget* screen, app::PageContext& context);
  ~VariantsSection() override;

  // Hidden when there is nothing to show.
  void showView(const VariantsView& view);

private:
  using Rows = ui::KeptRows<VariantLine, std::string>;

  app::PageContext& context_;
  data::local::Item item_;
  VariantsShown shown_;
  QWidget* parentHolder_ = nullptr;
  QWidget* makeHolder_ = nullptr;
  QPushButton* make_ = nullptr;
  QWidget* block_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* add_ = nullptr;
  QLabel* options_ = nullptr;
  QWidget* rowsHolder_ = nullptr;
  std::unique_ptr<Rows> parentRow_;
  std::unique_ptr<Rows> rows_;
};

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
