/*
 * Edits one custom field of the active draft with a control chosen by the field's type. The
 * constructor makes that control and leaves the pointers of the other kinds null, which is how
 * sync() knows what to refresh. Typed text is written to the draft directly through value(), while
 * a picked value goes through setValue(), which writes it and then calls sync(). The box keeps no
 * copy of the value, so value() needs an open draft; sync() checks for one first.
 */
#include "features/bill/page/bill_field_box.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/page/bill_page_host.h"
#include "l10n/areas/bill_page.h"
#include "ui/day_picker.h"
#include "features/bill/page/suggestion_popup.h"
#include "ui/field_label.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using domain::billing::BillFields;
using domain::billing::BillFieldType;

// The most characters a text field takes; number and amount fields are held to their typing
// pattern instead.
constexpr int textLimit = 100;

using ui::qtext;

}  // namespace

BillFieldBox::BillFieldBox(BillPageHost& host, std::string slot, domain::billing::BillField field, QWidget* parent)
    : QWidget(parent), host_(host), slot_(std::move(slot)), field_(std::move(field)) {
  setObjectName(qtext("bp-fieldbox-" + slot_));
  const l10n::BillPageTexts& texts = host_.context().texts();
  const QString key = qtext("bp-field-" + slot_);
  auto* control = new QWidget(this);
  auto* row = new QHBoxLayout(control);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  switch (field_.type) {
    case BillFieldType::text:
    case BillFieldType::number:
    case BillFieldType::amount: {
      if (field_.type == BillFieldType::amount) row->addWidget(new QLabel(qtext(texts.billFieldRupees()), control));
      edit_ = new QLineEdit(control);
      edit_->setObjectName(key);
      row->addWidget(edit_, 1);
      if (field_.type == BillFieldType::text) {
        edit_->setMaxLength(textLimit);
        popup_ = new SuggestionPopup(edit_, key + "-suggestions");
        popup_->picked = [this](int index) {
          // The index counts in offered_, the list last handed to the popup; one outside it is
          // ignored.
          if (index < 0 || index >= static_cast<int>(offered_.size())) return;
          const std::string chosen = offered_[static_cast<std::size_t>(index)];
          popup_->hide();
          setValue(chosen);
        };
        try {
          earlier_ = host_.context().graph.queries().documents().billFieldValues(slot_);
        } catch (const std::exception&) {
          earlier_.clear();  // no suggestions then
        }
        // textEdited comes from the user's edits and not from setText(), so sync() can fill the
        // field without writing back to the draft or opening suggestions.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
          value() = typed.toStdString();
          offerEarlier();
        });
      } else {
        edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // An edit is taken only when the whole new text still fits the type.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
          const std::string text = typed.toStdString();
          if (BillFields::typing(field_.type).matches(text)) {
            value() = text;
          } else {
            // The cursor is read before setText(), which moves it to the end. Typing "x" after the
            // 1 of "12" gives "1x2" with the cursor at 2; "12" is put back and the cursor returns
            // to 1, where it was.
            const int cursor = edit_->cursorPosition();
            edit_->setText(qtext(value()));
            edit_->setCursorPosition(std::max(0, cursor - 1));
          }
        });
      }
      break;
    }
    case BillFieldType::date: {
      dateButton_ = new QPushButton(control);
      dateButton_->setObjectName(key);
      dateButton_->setIcon(ui::glyphIcon("calendar_today", palette().color(QPalette::ButtonText)));
      dateButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      row->addWidget(dateButton_, 1);
      clear_ = new QToolButton(control);
      clear_->setObjectName(key + "-clear");
      clear_->setToolTip(qtext(texts.clear()));
      clear_->setAccessibleName(qtext(texts.clear()));
      clear_->setIcon(ui::glyphIcon("close", palette().color(QPalette::ButtonText)));
      row->addWidget(clear_);
      connect(dateButton_, &QPushButton::clicked, this, [this] { pickDate(); });
      connect(clear_, &QToolButton::clicked, this, [this] {
        setValue("");
        // setValue() has just hidden the clear button, which would otherwise leave the keyboard
        // focus to wander to some other widget.
        dateButton_->setFocus();
      });
      break;
    }
    case BillFieldType::choice: {
      choice_ = new QComboBox(control);
      choice_->setObjectName(key);
      choice_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      // The width follows the minimum length set below instead of the longest option, so one long
      // option does not widen the whole block.
      choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      choice_->setMinimumContentsLength(8);
      row->addWidget(choice_, 1);
      // activated reports choices of the user and not setCurrentIndex() from sync(). The "—" entry
      // carries an empty string, so picking it clears the value.
      connect(choice_, &QComboBox::activated, this, [this](int index) {
        setValue(choice_->itemData(index).toString().toStdString());
      });
      break;
    }
  }
  ui::labelAbove(this, qtext(field_.name), control);
  sync();
}

BillFieldBox::~BillFieldBox() = default;

// Looked up on each call and never kept, so the box follows whichever draft is active.
std::string& BillFieldBox::value() { return host_.draft()->fieldTexts[slot_]; }

void BillFieldBox::setValue(const std::string& text) {
  value() = text;
  sync();
}

void BillFieldBox::sync() {
  if (!host_.draft()) return;
  const std::string& current = value();
  // Setting the text would move the cursor to the end, so a focused field is left alone and an
  // equal text is not set again.
  if (edit_ && !edit_->hasFocus() && edit_->text().toStdString() != current) edit_->setText(qtext(current));
  if (dateButton_) {
    // As every other day on the bill page, not in the printed form.
    const QString shown =
        current.empty() ? QString() : qtext(dates_.in(host_.context().texts().localeName()).shown(current));
    if (dateButton_->text() != shown) dateButton_->setText(shown);
    clear_->setVisible(!current.empty());
  }
  if (choice_) {
    // "—" first, the options, and a value no longer among them as one more entry.
    QStringList entries;
    for (const auto& option : field_.options) entries << qtext(option);
    // With the options Red and Blue and a stored Green, the entries become Red, Blue, Green, so an
    // old value stays visible after the options have changed.
    if (!current.empty() && std::find(field_.options.begin(), field_.options.end(), current) == field_.options.end()) {
      entries << qtext(current);
    }
    QStringList shown;
    // Reading starts at 1 because entry 0 is "—", which is not part of the entries compared.
    for (int index = 1; index < choice_->count(); ++index) shown << choice_->itemText(index);
    // The count is checked too: for a field without options or value both lists are empty and
    // equal, and "—" would never be added.
    if (choice_->count() == 0 || shown != entries) {
      const QSignalBlocker quiet(choice_);
      choice_->clear();
      choice_->addItem(QStringLiteral("—"), QString());
      choice_->setItemData(0, palette().color(QPalette::PlaceholderText), Qt::ForegroundRole);
      for (const QString& entry : entries) choice_->addItem(entry, entry);
    }
    // While empty "—" stands selected, so that Up and Down move on from it.
    const int index = current.empty() ? 0 : choice_->findData(qtext(current));
    // A value always has an entry here, since one missing from the options was added above.
    if (choice_->currentIndex() != index) choice_->setCurrentIndex(index);
  }
}

void BillFieldBox::pickDate() {
  const std::string today = core::BusinessDate::today(host_.context().clock);
  const std::string& current = value();
  std::string initial = today;
  try {
    // A stored text that display() gives back unchanged is not taken for a day, and the picker
    // then opens at today, as it does for an empty value or one that throws.
    if (!current.empty() && BillFields::display(&field_, current) != current) initial = current;
  } catch (const std::exception&) {
    initial = today;
  }
  ui::pickDay(dateButton_, host_.context().texts().localeName(), initial, "2000-01-01", "2100-01-01",
          [this](const std::string& day) { setValue(day); });
}

void BillFieldBox::offerEarlier() {
  // offered_ is kept in the order of the entries shown, because a pick comes back as an index into
  // it.
  offered_ = fieldSuggestions(earlier_, value());
  std::vector<SuggestionPopup::Entry> entries;
  for (const auto& text : offered_) entries.push_back({qtext(text), QString()});
  popup_->show(entries);
}

}  // namespace tamvio::features::billpage
