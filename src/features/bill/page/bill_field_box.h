#pragma once
// One of the business's own fields on the active draft: a text with earlier
// values offered, a number, an amount, a date or a choice, by the field's
// type. The value lives on the draft (its text for the slot); the box shows
// it and writes back what the user types or picks.
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

// Qt's "slots" keyword would eat a member of that name.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "l10n/date_texts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tamvio::features::billpage {

class BillPageHost;
class SuggestionPopup;

class BillFieldBox : public QWidget {
public:
  // The earlier values of a text field are read once, here.
  BillFieldBox(BillPageHost& host, std::string slot, domain::billing::BillField field, QWidget* parent = nullptr);
  ~BillFieldBox() override;

  const domain::billing::BillField& field() const { return field_; }
  // Shows the draft's value again (not while the user types in it).
  void sync();

private:
  std::string& value();
  void setValue(const std::string& text);  // a picked value: written, then the box shows it
  void pickDate();
  void offerEarlier();

  BillPageHost& host_;
  std::string slot_;
  domain::billing::BillField field_;
  std::vector<std::string> earlier_;
  std::vector<std::string> offered_;
  QLineEdit* edit_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  QToolButton* clear_ = nullptr;
  QComboBox* choice_ = nullptr;
  SuggestionPopup* popup_ = nullptr;
  l10n::KeptDateTexts dates_;
};

}  // namespace tamvio::features::billpage
