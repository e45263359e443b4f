/*
 * Builds and runs one row of the bill's item grid, with a cell for each column key it is given.
 * The cells are made once, and the pointer of a column that is absent stays null, which is why
 * nearly every use tests it. Edits flow from a cell through the row rules into the BillRow, and
 * the host is then told by touch(). sync() carries the row and its computed line back into the
 * cells, but leaves a field that has the focus alone. setPosition() gives the cells their object
 * names.
 */
#include "features/bill/page/grid_row.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/quantity.h"
#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/row_details.h"
#include "features/bill/rules/row_editing.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_page_host.h"
#include "ui/choice_box.h"
#include "features/bill/page/row_parts.h"
#include "features/bill/page/suggestion_popup.h"
#include "features/common/shop_unit_dialogs.h"
#include "l10n/areas/bill_page.h"
#include "ui/elided_label.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"

namespace tamvio::features::billpage {

using ui::qtext;

namespace {

// The text of a cell the user is not typing in follows the row.
void follow(QLineEdit* field, const std::string& text) {
  const QString shown = qtext(text);
  if (!field->hasFocus() && field->text() != shown) field->setText(shown);
}

void follow(ui::ElidedLabel* label, const std::string& text) {
  const QString shown = qtext(text);
  // Compared by the full text, because the text on screen may be cut short.
  if (label->fullText() != shown) label->setFullText(shown);
}

void follow(QLabel* label, const std::string& text) {
  const QString shown = qtext(text);
  if (label->text() != shown) label->setText(shown);
}

// The gap before a column: a thin line when it frames a pair.
class ColumnGap : public QWidget {
public:
  ColumnGap(bool divider, QWidget* parent) : QWidget(parent), divider_(divider) {
    // The gap is equally wide with or without a line, so a divider does not shift the columns.
    setFixedWidth(GridCols::gap);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!divider_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() / 2, 0, width() / 2, height());
  }

private:
  bool divider_;
};

QToolButton* smallButton(const QString& icon, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(ui::glyphIcon(icon, parent->palette().color(QPalette::ButtonText)));
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::ClickFocus);  // Tab goes from cell to cell
  return button;
}

}  // namespace

// Lays the cells out in the order of the keys. The widths come from cols alone, so lines built
// from the same columns at the same width stand exactly under each other. The returned layout has
// no parent yet: the caller must add it to one.
QHBoxLayout* columnLine(const GridCols& cols, const std::function<QWidget*(const std::string&)>& cellOf,
                        QWidget* trailing, QWidget* parent) {
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  for (std::size_t i = 0; i < cols.keys.size(); ++i) {
    if (i > 0) line->addWidget(new ColumnGap(cols.dividerBefore(i), parent));
    // cellOf must return a widget for each key, as its width is set at once.
    QWidget* cell = cellOf(cols.keys[i]);
    if (cols.keys[i] == "name") {
      cell->setMinimumWidth(cols.width("name"));
      // Only the name column stretches: it takes the spare width and never goes below its own
      // minimum. The other columns are fixed.
      line->addWidget(cell, 1);
    } else {
      cell->setFixedWidth(cols.width(cols.keys[i]));
      line->addWidget(cell);
    }
  }
  // An empty widget holds the place, so a line without a trailing button still lines up with one
  // that has it.
  if (trailing == nullptr) trailing = new QWidget(parent);
  trailing->setFixedWidth(GridCols::trailing);
  line->addWidget(trailing);
  return line;
}

// Keeps a reference to the BillRow and no copy, so the row must outlive this widget. remove()
// takes care of that by handing the removed row to keep().
GridRow::GridRow(BillPageHost& host, const GridCols& cols, BillRow& row, QWidget* parent)
    : QWidget(parent), host_(host), row_(row), cols_(cols) {
  // Read-only texts stand level with the text of the fields beside them.
  fieldHeight_ = QLineEdit(this).sizeHint().height();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 2, 0, 2);
  outer->setSpacing(2);
  auto* deleteBox = new QWidget(this);
  auto* deleteLayout = new QHBoxLayout(deleteBox);
  deleteLayout->setContentsMargins(0, 0, 0, 0);
  delete_ = smallButton(QStringLiteral("delete_outline"),
                        qtext(l10n::BillPageTexts::of(host_.context().texts()).remove()), deleteBox);
  connect(delete_, &QToolButton::clicked, this, [this] { remove(); });
  deleteLayout->addWidget(delete_);
  // makeCell() runs inside this call for each key. It reads fieldHeight_, which is why the height
  // is measured first. The delete button goes in as the trailing widget.
  QHBoxLayout* line = columnLine(cols_, [this](const std::string& key) { return makeCell(key); }, deleteBox, this);
  outer->addLayout(line);
  // Done after the cells exist, since findChildren() only sees widgets already made. RowInfo is
  // created below and is not marked.
  for (QLineEdit* field : findChildren<QLineEdit*>()) field->setProperty("dense", true);
  for (QComboBox* box : findChildren<QComboBox*>()) box->setProperty("dense", true);

  message_ = new QLabel(this);
  message_->setWordWrap(true);
  ui::setTone(message_, "error");
  message_->hide();
  outer->addWidget(message_);
  info_ = new RowInfo(host_, row_, this);
  info_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // no taller than its lines
  outer->addWidget(info_);
  // The row's lines (a typed name's note, the stock) stay in sight above the suggestions.
  if (product_ != nullptr) product_->suggestions().setBelow(info_);
}

GridRow::~GridRow() = default;

// Makes a right-aligned number field and adds it to the box, which must already have a layout. The
// prefix is a label lying over the field and not part of its text, so the handlers receive only
// what was typed.
QLineEdit* GridRow::moneyField(QWidget* box, const char* prefix) {
  auto* field = new QLineEdit(box);
  field->setAlignment(Qt::AlignRight);
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  if (prefix != nullptr) {
    auto* shown = new QLabel(QString::fromUtf8(prefix), field);
    // A click on the prefix goes through to the field.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaves room for the label, which starts 4 pixels in: a prefix 12 wide gives a left margin of
    // 16.
    field->setTextMargins(shown->sizeHint().width() + 4, 0, 0, 0);
    shown->move(4, 0);
    shown->setFixedHeight(field->sizeHint().height());
  }
  box->layout()->addWidget(field);
  return field;
}

// Makes the cell for one key, sets its member pointer and connects its edits. Keys without a
// branch of their own end in the last one, which makes a label and, for most of them, a field to
// type in.
QWidget* GridRow::makeCell(const std::string& key) {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop);
  const l10n::BillPageTexts& texts = host_.context().texts();
  const int fieldHeight = fieldHeight_;
  if (key == "sno") {
    sno_ = new QLabel(box);
    sno_->setMinimumHeight(fieldHeight);
    layout->addWidget(sno_);
  } else if (key == "name") {
    product_ = new ProductCell(host_, row_, box);
    // A product a person chose wants its quantity next; after a scan the
    // next scan goes to the next row.
    product_->entered = [this](bool asksQuantity) {
      // Without a quantity column, or with it hidden, this goes on as a scan does.
      if (asksQuantity && qty_ != nullptr && !qty_->isHidden()) {
        qty_->setFocus(Qt::TabFocusReason);
        // The first digit typed then replaces the quantity already there.
        qty_->selectAll();
        return;
      }
      if (productEntered) productEntered(this);
    };
    layout->addWidget(product_);
  } else if (key == "qty") {
    qty_ = moneyField(box, nullptr);
    // textEdited reports typing only, so the text that sync() puts in does not come back as an
    // edit. The same holds for the other fields here.
    connect(qty_, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (BillDraft* draft = host_.draft()) typeRowQuantity(*draft, row_, text.toStdString(), host_.rowContext());
      host_.touch();
    });
    // The quantity given, Enter goes on to the next row's product.
    connect(qty_, &QLineEdit::returnPressed, this, [this] {
      if (productEntered) productEntered(this);
    });
  } else if (key == "unit") {
    // Both the choice and the plain text are made, and syncUnit() shows one of them, since a row
    // can gain or lose its item while the widget lives.
    unit_ = new ui::ChoiceBox(box);
    unit_->setFocusPolicy(Qt::StrongFocus);
    connect(unit_, &QComboBox::activated, this, [this](int index) { chooseUnit(index); });
    unitText_ = new QLabel(box);
    unitText_->setMinimumHeight(fieldHeight);
    layout->addWidget(unit_);
    layout->addWidget(unitText_);
  } else if (key == "price") {
    auto* holder = new QWidget(box);
    // The holder needs its layout before moneyField() is called, as that adds the field to it.
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout->addWidget(holder);
    price_ = moneyField(holder, "₹ ");
    history_ = smallButton(QStringLiteral("history"), qtext(texts.lastPrices()), holder);
    row->addWidget(history_);
    connect(price_, &QLineEdit::textEdited, this, [this](const QString& text) {
      typeRowPrice(row_, text.toStdString());
      host_.touch();
    });
    connect(history_, &QToolButton::clicked, this, [this] {
      app::detached(pickRecentPrice(host_, row_, this), [guard = QPointer<QWidget>(this), this](std::exception_ptr e) {
        // The price list may be answered after the row is gone, so the guard is tested before this
        // is used.
        if (guard) ui::showError(this, host_.context().texts(), e);
      });
    });
  } else if (key == "discount_pct") {
    discountPct_ = moneyField(box, nullptr);
    discountPct_->setPlaceholderText(QStringLiteral("%"));
    connect(discountPct_, &QLineEdit::textEdited, this, [this](const QString& text) {
      typeRowDiscountPercent(row_, text.toStdString());
      host_.touch();
    });
  } else if (key == "discount") {
    discount_ = moneyField(box, "₹ ");
    connect(discount_, &QLineEdit::textEdited, this, [this](const QString& text) {
      typeRowDiscountAmount(row_, text.toStdString());
      host_.touch();
    });
  } else if (key == "gst_pct") {
    tax_ = new ui::ChoiceBox(box);
    tax_->setFocusPolicy(Qt::StrongFocus);
    connect(tax_, &QComboBox::activated, this, [this](int index) {
      // The index counts into taxRates_, which syncTax() fills in the same order as the box. With
      // rates 0, 500 and 1800, index 2 gives 1800; an index outside the list gives 0.
      row_.taxRateBp = index >= 0 && static_cast<std::size_t>(index) < taxRates_.size() ? taxRates_[index] : 0;
      host_.touch();
    });
    layout->addWidget(tax_);
  } else if (key == "amount") {
    amount_ = moneyField(box, "₹ ");
    QFont font = amount_->font();
    font.setWeight(QFont::DemiBold);
    amount_->setFont(font);
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
      // Text that cannot be read as an amount is only remembered on the row. Nothing is
      // recalculated and touch() is not called until it reads as one.
      if (!RowRules::paise(text.toStdString())) {
        row_.amountText = text.toStdString();
        return;
      }
      // lineTotal_ is the total from the last sync(), the one this typed amount is to replace.
      typeRowAmount(row_, text.toStdString(), lineTotal_);
      host_.touch();
    });
  } else {
    auto* label = new ui::ElidedLabel(2, box);
    label->setMinimumHeight(fieldHeight);
    label->setAlignment((GridCols::numeric(key) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    ui::setTextStyle(label, "bodySmall");
    layout->addWidget(label);
    texts_[key] = label;
    // These columns have only the label. With no entry in details_, syncOther() treats them as
    // read-only.
    if (key == "gst_amt" || key == "taxable" || key == "price_before_tax" || key == "final_price" ||
        key == "source_no" || key == "code" || key == "brand") {
      return box;
    }
    auto* detail = new QLineEdit(box);
    if (key == "expiry" || key == "mfg") detail->setPlaceholderText(qtext(texts.bpMonthYear()));
    // The longest text each field accepts. Keys not listed here have no limit of their own, apart
    // from the field_ ones below.
    static const std::map<std::string, int, std::less<>> limits{
        {"hsn", 8}, {"model_no", 60}, {"description", 500}, {"batch", 50}, {"serials", 500}};
    if (const auto limit = limits.find(key); limit != limits.end()) {
      detail->setMaxLength(limit->second);
    } else if (key.starts_with("field_")) {
      detail->setMaxLength(100);
    }
    if (key == "mrp") detail->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* check = new QLabel(box);
    check->setWordWrap(true);
    ui::setTone(check, "error");
    check->hide();
    layout->addWidget(detail);
    layout->addWidget(check);
    details_[key] = detail;
    checks_[key] = check;
    connect(detail, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      std::string typed = text.toStdString();
      if (key == "hsn") {
        // Keeps the digits only, so 12a4 becomes 124.
        typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c < '0' || c > '9'; }),
                    typed.end());
        // Written back only when something was dropped, because setText() moves the cursor to the
        // end. It does not fire textEdited, so this handler is not entered again.
        if (typed != text.toStdString()) details_[key]->setText(qtext(typed));
      }
      const auto& settings = host_.context().graph.views().productSettings();
      // The text is kept as typed, even if it is refused, so that syncOther() can show it with its
      // message. typeDetailCell() then works out what it means for the row.
      row_.cellText(key, typed) = typed;
      typeDetailCell(row_, key, typed, settings);
      host_.touch();
    });
  }
  return box;
}

void GridRow::setPosition(std::size_t position) {
  // Remembered for syncSerials(), which names the serials field again at each sync().
  position_ = position;
  const QString at = QString::number(position);
  const auto name = [&at](const char* prefix) { return QString::fromLatin1(prefix) + at; };
  // Positions start at 0 and the printed numbers at 1: position 0 shows 1, while its quantity
  // field is named bp-qty-0.
  if (sno_ != nullptr) sno_->setText(QString::number(position + 1));
  // The product cell and the lines under the row name their own parts.
  if (product_ != nullptr) product_->setPosition(static_cast<int>(position));
  if (info_ != nullptr) info_->setPosition(static_cast<int>(position));
  if (qty_ != nullptr) qty_->setObjectName(name("bp-qty-"));
  if (unit_ != nullptr) {
    unit_->setObjectName(name("bp-unit-"));
    unitText_->setObjectName(name("bp-unit-text-"));
  }
  if (price_ != nullptr) {
    price_->setObjectName(name("bp-price-"));
    history_->setObjectName(name("bp-price-history-"));
  }
  if (discountPct_ != nullptr) discountPct_->setObjectName(name("bp-discount-pct-"));
  if (discount_ != nullptr) discount_->setObjectName(name("bp-discount-"));
  if (tax_ != nullptr) tax_->setObjectName(name("bp-gst-"));
  if (amount_ != nullptr) amount_->setObjectName(name("bp-amount-"));
  // The field and the label of one key need different names: bp-hsn-3 is the field of position 3
  // and bp-hsn-text-3 its label.
  for (auto& [key, field] : details_) field->setObjectName(qtext("bp-" + key + "-") + at);
  for (auto& [key, label] : texts_) label->setObjectName(qtext("bp-" + key + "-text-") + at);
  delete_->setObjectName(name("bp-delete-"));
  message_->setObjectName(name("bp-row-message-"));
}

// Brings the cells in line with the row after a change. The line is the computed result for this
// row, or null when there is none; the amount is then empty and lineTotal_ has no value.
void GridRow::sync(const domain::tax::LineResult* line) {
  const bool empty = row_.isEmpty();
  lineTotal_ = line != nullptr ? std::optional(line->totalPaise) : std::nullopt;
  if (product_ != nullptr) product_->sync();
  if (qty_ != nullptr) follow(qty_, row_.qtyText);
  if (price_ != nullptr) {
    follow(price_, row_.priceText);
    // Last prices need both an item and a party, so the button shows only when the row and the
    // draft have them.
    history_->setVisible(row_.item.has_value() && host_.draft() != nullptr && host_.draft()->partyId.has_value());
  }
  if (discountPct_ != nullptr) follow(discountPct_, row_.discountPctText);
  if (discount_ != nullptr) follow(discount_, row_.discountText);
  if (amount_ != nullptr) {
    amount_->setVisible(!empty);
    // The computed total replaces the amount's text unless the user is typing there. An amount
    // left unreadable is therefore overwritten by the next sync() after the focus has moved on.
    if (!amount_->hasFocus()) row_.amountText = line != nullptr ? RowRules::plain(line->totalPaise) : std::string();
    follow(amount_, row_.amountText);
  }
  if (unit_ != nullptr) syncUnit();
  if (tax_ != nullptr) syncTax();
  for (const std::string& key : cols_.keys) {
    // Only the columns of the last branch of makeCell() are in texts_; the others were handled
    // above.
    if (texts_.contains(key)) syncOther(key, line);
  }
  delete_->setVisible(!empty);
  syncSerials();
  const auto message = rowCellMessage(row_, host_.context().texts());
  message_->setVisible(message.has_value());
  if (message) follow(message_, *message);
  info_->sync(line);
}

// Picks one of three forms. A typed row without an item or source line chooses among the shop's
// units, with an entry for adding one. An item with two or more units offers those. Anything else
// shows the unit as plain text.
void GridRow::syncUnit() {
  const l10n::BillPageTexts& texts = host_.context().texts();
  std::vector<std::string> ids;
  std::vector<std::pair<QString, QString>> shown;  // menu, chosen
  std::string current;
  if (!row_.item && !row_.isEmpty() && !row_.sourceLineId) {
    ids.emplace_back("+");
    shown.emplace_back(qtext("+ " + texts.addUnit()), QStringLiteral("+"));
    for (const auto& choice : typedRowUnits(host_.context().graph.views().productSettings(), row_)) {
      ids.push_back(choice.code);
      shown.emplace_back(qtext(choice.label), qtext(choice.code));
    }
    current = row_.unitName();
  } else if (row_.item) {
    const auto choices = rowUnitChoices(row_.item->item);
    // One unit leaves nothing to choose, so ids stays empty and the text is shown.
    if (choices.size() >= 2) {
      for (const RowUnitChoice& choice : choices) {
        ids.push_back(choice.id());
        shown.emplace_back(qtext(choice.name), qtext(choice.name));
      }
      current = rowUnitId(row_);
      if (std::find(ids.begin(), ids.end(), current) == ids.end()) {
        // A unit the item no longer has: shown and kept until another is picked.
        ids.push_back(current);
        shown.emplace_back(qtext(row_.unitName()), qtext(row_.unitName()));
      }
    }
  }
  const bool dropDown = !ids.empty();
  unit_->setVisible(dropDown);
  unitText_->setVisible(!dropDown);
  if (!dropDown) {
    follow(unitText_, row_.isEmpty() ? std::string() : row_.unitName());
    // The next drop-down then differs from the remembered ids and is filled again.
    unitIds_.clear();
    return;
  }
  // Refilled only when the ids changed, so an unrelated sync() leaves the box as it is.
  if (ids != unitIds_) {
    const QSignalBlocker quiet(unit_);
    unit_->clear();
    for (const auto& [menu, chosen] : shown) unit_->addChoice(menu, chosen, {});
    unitIds_ = ids;
  }
  const auto at = std::find(ids.begin(), ids.end(), current);
  // With -1 the box shows nothing chosen, which is right for a typed row whose unit is not in the
  // list.
  const int index = at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
  if (unit_->currentIndex() != index) {
    const QSignalBlocker quiet(unit_);
    unit_->setCurrentIndex(index);
  }
}

void GridRow::chooseUnit(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= unitIds_.size()) return;
  // A copy, because touch() may lead to a sync() that replaces unitIds_ while the id is still
  // needed.
  const std::string id = unitIds_[static_cast<std::size_t>(index)];
  if (!row_.item) {
    // The plus sign is not a unit but asks for a new one, so it must never reach unitOverride.
    if (id != "+") {
      row_.unitOverride = id;
      host_.touch();
      return;
    }
    // Captures nothing and takes the row as a parameter: the lambda ends with this function, while
    // the coroutine still waits for the dialog.
    auto add = [](GridRow* self) -> QCoro::Task<void> {
      QPointer<GridRow> guard(self);
      const auto code = co_await items::addShopUnit(self, self->host_.context());
      if (!guard) co_return;
      if (code) self->row_.unitOverride = *code;
      self->host_.touch();  // the choice shows the row's unit again either way
    };
    app::detached(add(this), [guard = QPointer<QWidget>(this), this](std::exception_ptr e) {
      if (guard) ui::showError(this, host_.context().texts(), e);
    });
    return;
  }
  // The choices are read from the item again and matched by id. The kept unit that the item no
  // longer has matches none, so picking it changes nothing.
  for (const RowUnitChoice& choice : rowUnitChoices(row_.item->item)) {
    if (choice.id() != id) continue;
    chooseRowUnit(row_, choice, host_.rowContext());
    host_.touch();
    return;
  }
}

void GridRow::syncTax() {
  const BillDraft* draft = host_.draft();
  const auto& rates = host_.context().graph.views().taxRates()->value().value();
  // The choices depend on the side of the bill and on the row's present rate. Until the rates have
  // loaded, an empty list is passed.
  const auto choices = rowTaxChoices(rates ? *rates : std::vector<data::local::TaxRate>{},
                                     draft != nullptr && draft->supplierSide(), row_.taxRateBp,
                                     host_.context().texts());
  std::vector<std::int64_t> values;
  for (const RowTaxChoice& choice : choices) values.push_back(choice.rateBp);
  // The texts are compared as well as the rates, so a change of language refills the box. Equal
  // rates come first, which keeps the index within the box's entries.
  bool same = values == taxRates_;
  for (std::size_t i = 0; same && i < choices.size(); ++i) {
    same = tax_->itemText(static_cast<int>(i)) == qtext(choices[i].menuText);
  }
  if (!same) {
    const QSignalBlocker quiet(tax_);
    tax_->clear();
    for (const RowTaxChoice& choice : choices) tax_->addChoice(qtext(choice.menuText), qtext(choice.chosenText), {});
    taxRates_ = values;
  }
  const auto at = std::find(values.begin(), values.end(), row_.taxRateBp);
  const int index = at == values.end() ? -1 : static_cast<int>(at - values.begin());
  if (tax_->currentIndex() != index) {
    const QSignalBlocker quiet(tax_);
    tax_->setCurrentIndex(index);
  }
}

void GridRow::syncOther(const std::string& key, const domain::tax::LineResult* line) {
  const auto& settings = host_.context().graph.views().productSettings();
  const auto detail = details_.find(key);
  // A column can have a field that this row may not use. The label with the row's own value is
  // shown then.
  const bool editable = detail != details_.end() && hasDetailCell(row_, key, settings);
  // at() throws for an unknown key; sync() has already checked that the label exists.
  ui::ElidedLabel* label = texts_.at(key);
  label->setVisible(!editable);
  if (detail != details_.end()) {
    detail->second->setVisible(editable);
    QLabel* check = checks_.at(key);
    if (editable) {
      // Typed text is kept per key, and detailCellStart() supplies the text for a key that has
      // none yet.
      const std::string& text = row_.cellText(key, detailCellStart(row_, key, settings));
      follow(detail->second, text);
      const bool refused = detailCellRefuses(key, text);
      check->setVisible(refused);
      if (refused) {
        const l10n::BillPageTexts& texts = host_.context().texts();
        // A refused MRP asks for a valid amount. Any other refused cell shows the month and year
        // form that is expected.
        follow(check, key == "mrp" ? texts.invalidAmount() : texts.bpMonthYear());
      }
    } else {
      check->hide();
    }
  }
  if (editable || row_.isEmpty()) {
    follow(label, std::string());
    return;
  }
  std::vector<domain::batches::BatchStock> batches;
  // Batches are looked up only for the three columns that need them and for items that track them.
  // The list stays empty until the view has loaded.
  if ((key == "batch" || key == "expiry" || key == "mfg") && row_.item && row_.item->item.trackBatches) {
    const auto& held = host_.context().graph.views().batches(row_.item->item.id)->value().value();
    if (held) batches = *held;
  }
  follow(label, rowCellText(row_, key, line, batches, settings));
}

void GridRow::syncSerials() {
  // The serial button of the row's information carries the key while it shows; the typed cell otherwise.
  const BillDraft* draft = host_.draft();
  const bool button = draft != nullptr && serialRow(*draft, row_);
  const QString key = QStringLiteral("bp-serials-") + QString::number(position_);
  const auto detail = details_.find("serials");
  // No two widgets should share the name. At position 2 the field is bp-serials-2, or
  // bp-serials-2-typed while the button shows.
  if (detail != details_.end()) detail->second->setObjectName(button ? key + QStringLiteral("-typed") : key);
}

// The cells Tab walks through, in column order. sync() can change the answer, as it hides the
// amount of an empty row and swaps the unit box for text, so the list should be asked for again
// after it.
std::vector<QWidget*> GridRow::tabCells() const {
  std::vector<QWidget*> cells;
  const auto add = [&cells](QWidget* widget) {
    // isHidden() is true only for a widget hidden itself. isVisible() would also be false while
    // the window is not yet shown and would leave out all cells.
    if (widget != nullptr && !widget->isHidden()) cells.push_back(widget);
  };
  for (const std::string& key : cols_.keys) {
    if (key == "name") add(product_);
    if (key == "qty") add(qty_);
    if (key == "unit") add(unit_);
    if (key == "price") add(price_);
    if (key == "discount_pct") add(discountPct_);
    if (key == "discount") add(discount_);
    if (key == "gst_pct") add(tax_);
    if (key == "amount") add(amount_);
    if (const auto detail = details_.find(key); detail != details_.end()) add(detail->second);
  }
  return cells;
}

void GridRow::remove() {
  BillDraft* draft = host_.draft();
  if (draft == nullptr) return;
  // The draft gives up ownership of the row here. A null result means the row was not in this
  // draft, and nothing happens.
  std::unique_ptr<BillRow> taken = draft->removeRow(&row_);
  if (!taken) return;
  // row_ still refers to the removed row, so it is handed over to be kept before touch() sets off
  // any refresh.
  keep(std::move(taken));
  host_.touch();
}

}  // namespace tamvio::features::billpage
