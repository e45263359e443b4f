#pragma once
// The party form ("/party/new?name=…", "/party/:id/edit"): name, phone, the
// customer/supplier type, GSTIN and state, the billing, shipping and GST
// addresses, PIN code, credit limit and, for a new party, its old balance.
// Saving a new party goes back handing its id to whoever asked for one; an
// edit sends only the changed columns. With typed changes, leaving asks
// first. Enter saves, Escape leaves.
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "data/local/tables/parties_table.h"
#include "features/parties/party_form_rules.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class AsyncView;
class SegmentedSwitch;
class StatePicker;
}  // namespace tamvio::ui

namespace tamvio::features::parties {

class PartyFormScreen : public QWidget {
  Q_OBJECT
public:
  PartyFormScreen(app::PageContext& context, std::optional<std::string> id, std::optional<std::string> name,
                  QWidget* parent = nullptr);
  ~PartyFormScreen() override;

  void save();
  // Goes back, asking first when something was typed and not saved.
  QCoro::Task<void> leave();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void load();
  QWidget* makeForm();
  void readFields();
  void goBack();

  app::PageContext& context_;
  std::optional<std::string> id_;
  PartyFormFields fields_;
  PartyFormFields started_;  // as the form opened: what "typed changes" are measured from
  std::optional<data::local::Party> loaded_;
  bool saving_ = false;
  bool asking_ = false;

  ui::AsyncView* body_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* phone_ = nullptr;
  ui::SegmentedSwitch* type_ = nullptr;
  QLineEdit* gstin_ = nullptr;
  ui::StatePicker* state_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  QPlainTextEdit* shipping_ = nullptr;
  QPlainTextEdit* gstAddress_ = nullptr;
  QLineEdit* pincode_ = nullptr;
  QLineEdit* creditLimit_ = nullptr;
  QLineEdit* opening_ = nullptr;
  ui::SegmentedSwitch* openingSide_ = nullptr;
  QLabel* nameError_ = nullptr;
  QLabel* gstinError_ = nullptr;
  QLabel* pincodeError_ = nullptr;
  QLabel* creditLimitError_ = nullptr;
  QComboBox* priceList_ = nullptr;  // only while the shop keeps party prices
  QLabel* openingError_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::features::parties
