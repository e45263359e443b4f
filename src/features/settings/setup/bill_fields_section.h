#pragma once
// The bill fields section of the numbering page: one card per field of the
// business, a dialog that adds, changes or removes one, and the whole map
// saved after the dialog has closed.
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"

// Qt's "slots" keyword would eat a member of that name.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#include "ui/kept_rows_fwd.h"
#pragma pop_macro("slots")

class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class SettingsSetupTexts;
}
namespace tamvio::features::setup {

struct BillFieldCard;

// What the dialog closed with: a field, or none to remove it.
struct BillFieldEdit {
  std::optional<domain::billing::BillField> field;
};
QCoro::Task<std::optional<BillFieldEdit>> askBillField(QWidget* page, const l10n::SettingsSetupTexts& texts,
                                                       std::optional<domain::billing::BillField> field,
                                                       bool typeLocked);

class BillFieldsSection : public QWidget {
  Q_OBJECT
public:
  BillFieldsSection(app::PageContext& context, bool mayEdit, QWidget* parent = nullptr);
  ~BillFieldsSection() override;

  // Whether the person may edit, as the page that holds the section learns it.
  void setMayEdit(bool mayEdit);

private:
  void redraw();
  QWidget* makeCard(const BillFieldCard& card);
  domain::billing::BillFieldMap stored() const;
  QCoro::Task<void> edit(std::optional<std::string> slot);

  app::PageContext& context_;
  bool mayEdit_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening businessListening_;
  QVBoxLayout* column_ = nullptr;
  QPushButton* add_ = nullptr;
  std::unique_ptr<ui::KeptRows<BillFieldCard, std::string>> cards_;
};

}  // namespace tamvio::features::setup
