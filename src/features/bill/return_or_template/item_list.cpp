/*
 * Draws two lists for the step editor: the rows of a document and the parties to choose from. A
 * row is plain data in a model, and one look widget per row kind is filled from the row to be
 * shown, so showRow must set everything that can differ between rows. The model's kind number
 * selects the look, and a press comes back through the list's callback with a copy of the row. New
 * data enters through the show methods, and the document's model then reports as little change as
 * it can.
 */
#include "features/bill/return_or_template/item_list.h"

#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "features/bill/margins/margin_widgets.h"
#include "ui/balance_text.h"
#include "ui/buttons.h"
#include "l10n/areas/bill_return_or_template.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/shown_text.h"

namespace tamvio::features::stepeditor {
namespace {

constexpr int kRowButtonWidth = 40;

QString qtextOf(const std::string& text) { return QString::fromStdString(text); }

// Stores the part's name as a dynamic property and returns the same widget, so that a call can
// wrap the expression that creates it.
template <typename W>
W* named(W* widget, const char* part) {
  widget->setProperty("part", QString::fromLatin1(part));
  return widget;
}

// A text button with a glyph before its text, as the editor's buttons are;
// its glyph changes only when it differs.
QPushButton* glyphButton(const char* part, const char* kind) {
  return named(ui::makeButton(QString(), kind, ""), part);
}
void setGlyph(QPushButton* button, const std::string& glyph) {
  const QString name = qtextOf(glyph);
  // A look is refilled for row after row, so an icon is made only when the glyph changes. A new
  // button has no such property and reads as empty, which is right for an empty glyph: it has no
  // icon yet.
  if (button->property("glyph").toString() == name) return;
  button->setProperty("glyph", name);
  // The colour a button made on its own takes, as the column's buttons were made.
  const QPalette palette = QApplication::palette(button);
  // An empty "kind" property marks a filled button, whose icon takes the highlighted text colour;
  // other kinds take the button text colour.
  const bool filled = button->property("kind").toString().isEmpty();
  button->setIcon(name.isEmpty() ? QIcon()
                                 : ui::glyphIcon(name, palette.color(filled ? QPalette::HighlightedText
                                                                            : QPalette::ButtonText)));
}

// Qt does not apply style sheet rules anew when a dynamic property changes. Unpolishing and
// polishing makes it match the rules against the new value.
void restyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// The cast is unchecked: the index must be valid and come from an ItemRowsModel itself, not from a
// proxy over it. A row past the end makes at() throw.
const ItemRow& rowOf(const QModelIndex& index) {
  return static_cast<const ItemRowsModel*>(index.model())->rows().at(static_cast<std::size_t>(index.row()));
}

// A card button: its leading glyph, title, subtitle (hidden when empty) and trailing glyph.
struct CardParts {
  QPushButton* card;
  QLabel* leading;
  QLabel* title;
  QLabel* subtitle;
  // Null when the card was made without a trailing glyph.
  QLabel* trailing;

  CardParts(const char* part, const char* leadingGlyph, bool withTrailing) {
    leading = ui::iconLabel(leadingGlyph, 24, "", nullptr);
    trailing = withTrailing ? ui::iconLabel("add", 24, "", nullptr) : nullptr;
    // A subtitle to start with, so that the card makes its label.
    card = named(ui::cardButton("", leading, " ", " ", trailing), part);
    // The labels belong to the card and are found by object name. show() uses both without a
    // check, so cardButton must have created them.
    title = card->findChild<QLabel*>("card-title");
    subtitle = card->findChild<QLabel*>("card-subtitle");
  }
  void show(const std::string& heading, const std::string& line) {
    ui::setShownText(title, qtextOf(heading));
    ui::setShownText(subtitle, qtextOf(line));
    // Hidden and not just emptied, so that a card without a subtitle keeps no blank line.
    subtitle->setVisible(!line.empty());
  }
};

// A product's card with its margin text and, once the product is chosen, the controls for batch,
// serials and quantity. The constructor builds every part once; showRow then hides or fills them
// for the row at hand.
class ProductLook : public ui::RowLook {
public:
  explicit ProductLook(const l10n::BillReturnOrTemplateTexts& texts) : card_("item-", "inventory_2", true) {
    named(this, "row-");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(card_.card);
    // Starts without any figures; showRow supplies the words from the row.
    margin_ = named(new margins::LineMarginText(texts, std::nullopt, std::nullopt, false), "margin-");
    column->addWidget(margin_);
    // Under the card: the batch and serial buttons, then the quantity steps,
    // wrapping onto another line where the page is narrow.
    controls_ = new QWidget;
    auto* flow = new ui::FlowLayout(controls_, 4, ui::FlowRows::toRight);
    flow->setContentsMargins(0, 0, 0, 0);
    batch_ = glyphButton("batch-", "text");
    serials_ = glyphButton("serials-", "text");
    flow->addWidget(batch_);
    flow->addWidget(serials_);
    // The three quantity buttons share one widget, so the flow layout moves them to the next line
    // together and never splits them.
    auto* steps = new QWidget;
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->setSpacing(0);
    less_ = glyphButton("minus-", "text");
    setGlyph(less_, "remove");
    less_->setFixedWidth(kRowButtonWidth);
    edit_ = glyphButton("edit-", "text");
    more_ = glyphButton("plus-", "text");
    setGlyph(more_, "add");
    more_->setFixedWidth(kRowButtonWidth);
    stepRow->addWidget(less_);
    stepRow->addWidget(edit_);
    stepRow->addWidget(more_);
    flow->addWidget(steps);
    column->addWidget(controls_);
  }

  void showRow(const QModelIndex& index) override {
    const ItemRow& row = rowOf(index);
    card_.show(row.title, row.subtitle);
    // A chosen product has a check mark in front and loses the "add" glyph at the end.
    ui::setShownText(card_.leading, row.chosen ? "check_circle" : "inventory_2");
    card_.trailing->setVisible(!row.chosen);
    // An unset property also reads as false, so comparing values alone would never set it for a
    // first row that is not chosen. The isValid test makes sure it is written once; after that the
    // costly restyle runs just when the state flips.
    if (card_.card->property("selected").toBool() != row.chosen || !card_.card->property("selected").isValid()) {
      card_.card->setProperty("selected", row.chosen);
      restyle(card_.card);
    }
    margin_->setVisible(row.margin.has_value());
    if (row.margin) margin_->showWords(*row.margin);
    // Hiding the holder hides all controls of a product that is not chosen, whatever is set on the
    // buttons below.
    controls_->setVisible(row.chosen);
    showButton(batch_, row.batch);
    showButton(serials_, row.serials);
    ui::setShownText(edit_, qtextOf(row.quantity));
  }

private:
  static void showButton(QPushButton* button, const std::optional<RowButton>& shown) {
    button->setVisible(shown.has_value());
    // A button without data keeps its old text and glyph while hidden; both are set again before
    // it matters.
    if (!shown) return;
    ui::setShownText(button, qtextOf(shown->text));
    setGlyph(button, shown->glyph);
  }

  CardParts card_;
  margins::LineMarginText* margin_;
  QWidget* controls_;
  QPushButton* batch_;
  QPushButton* serials_;
  QPushButton* less_;
  QPushButton* edit_;
  QPushButton* more_;
};

// A line added by hand: its name, quantity and price, and its remove button.
class ExtraLook : public ui::RowLook {
public:
  ExtraLook() {
    named(this, "extra-");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 4, 4);
    auto* words = new QVBoxLayout;
    title_ = ui::plainLabel(std::string(), {.style = "titleSmall", .wraps = true});
    subtitle_ = ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true});
    words->addWidget(title_);
    words->addWidget(subtitle_);
    row->addLayout(words, 1);
    auto* remove = glyphButton("extra-remove-", "text");
    setGlyph(remove, "close");
    remove->setFixedWidth(kRowButtonWidth);
    row->addWidget(remove);
  }
  void showRow(const QModelIndex& index) override {
    const ItemRow& row = rowOf(index);
    ui::setShownText(title_, qtextOf(row.title));
    ui::setShownText(subtitle_, qtextOf(row.subtitle));
  }

private:
  QLabel* title_;
  QLabel* subtitle_;
};

// A text button with its glyph, at its own width against the left edge (the
// quick item's, the add-customer one); `textOf` gives its words from the row.
class ButtonLook : public ui::RowLook {
public:
  // The words come through a function because this look serves both lists, whose models hold
  // different row types: ItemRow for the quick item and PartyRow for adding a customer.
  ButtonLook(const char* part, const char* glyph, std::function<std::string(const QModelIndex&)> textOf)
      : textOf_(std::move(textOf)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = glyphButton(part, "text");
    setGlyph(button_, glyph);
    row->addWidget(button_, 0, Qt::AlignLeft);
  }
  void showRow(const QModelIndex& index) override { ui::setShownText(button_, qtextOf(textOf_(index))); }

private:
  std::function<std::string(const QModelIndex&)> textOf_;
  QPushButton* button_;
};

// The bill's note as a card. It is made without a trailing glyph, so card_.trailing must not be
// used here.
class NoteLook : public ui::RowLook {
public:
  NoteLook() : card_("bill-note", "sticky_note_2", false) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card_.card);
  }
  void showRow(const QModelIndex& index) override {
    const ItemRow& row = rowOf(index);
    card_.show(row.title, row.subtitle);
  }

private:
  CardParts card_;
};

// As with rowOf, the cast is unchecked, so the index must come straight from the party list's
// model.
const PartyRow& partyRowOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<PartyRow>*>(index.model())->rowAt(index);
}

// A party's card: its initial, name, phone (hidden when none) and balance.
class PartyLook : public ui::RowLook {
public:
  // Keeps references to the texts and to the grid, so both must outlive the look. Through the grid
  // reference it sees rights that the list assigns later.
  PartyLook(const l10n::BillReturnOrTemplateTexts& texts, const domain::rights::UserGrid& grid)
      : texts_(texts), grid_(grid) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    avatar_ = new QLabel;
    avatar_->setAlignment(Qt::AlignCenter);
    avatar_->setFixedSize(36, 36);
    avatar_->setProperty("avatar", true);
    // The balance stands in a holder of its own, as its shape goes by the amount.
    balanceHolder_ = new QWidget;
    auto* holderColumn = new QVBoxLayout(balanceHolder_);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    // A subtitle to start with, so that the card makes its label.
    card_ = named(ui::cardButton("", avatar_, " ", " ", balanceHolder_), "party-");
    title_ = card_->findChild<QLabel*>("card-title");
    subtitle_ = card_->findChild<QLabel*>("card-subtitle");
    column->addWidget(card_);
  }
  void showRow(const QModelIndex& index) override {
    const PartyRow& row = partyRowOf(index);
    const QString name = qtextOf(row.name);
    // The first character in upper case, so "asha stores" shows "A"; an empty name leaves the
    // circle blank.
    ui::setShownText(avatar_, name.left(1).toUpper());
    ui::setShownText(title_, name);
    ui::setShownText(subtitle_, qtextOf(row.phone));
    subtitle_->setVisible(!row.phone.empty());
    // An empty balance_ differs from every pair, so the first row always builds a balance. Later
    // rows reuse it while the amount and the flag are the same. A change of rights must therefore
    // reach balanceShows in the row, as a new grid alone does not cause a rebuild.
    if (balance_ != std::pair(row.balancePaise, row.balanceShows)) {
      // Deleted at once, so the old amount is out of the layout before the new one goes in. On the
      // first row nothing is found, and deleting null does nothing.
      delete balanceHolder_->findChild<ui::BalanceText*>();
      auto* balance = new ui::BalanceText(texts_, row.balancePaise, false, grid_);
      // The balance is there to be read: without focus and transparent to the mouse, it lets a
      // click on the amount reach the card.
      balance->setFocusPolicy(Qt::NoFocus);
      balance->setAttribute(Qt::WA_TransparentForMouseEvents);
      balanceHolder_->layout()->addWidget(balance);
      balance->show();  // at once: the row is drawn before a queued show would come
      balance_ = std::pair(row.balancePaise, row.balanceShows);
    }
  }

private:
  const l10n::BillReturnOrTemplateTexts& texts_;
  const domain::rights::UserGrid& grid_;
  QLabel* avatar_;
  QWidget* balanceHolder_;
  QPushButton* card_;
  QLabel* title_;
  QLabel* subtitle_;
  std::optional<std::pair<std::int64_t, bool>> balance_;  // the balance shown, and whether it shows
};

// Shows why the parties cannot be listed. An error row carries its message in the name field.
class PartiesErrorLook : public ui::RowLook {
public:
  PartiesErrorLook() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    text_ = named(ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true}), "parties-error");
    column->addWidget(text_);
  }
  void showRow(const QModelIndex& index) override { ui::setShownText(text_, qtextOf(partyRowOf(index).name)); }

private:
  QLabel* text_;
};

}  // namespace

// Takes over a new set of rows. If kinds and keys match the old ones position by position, the
// changed rows alone are announced: a quantity going from 1 to 2 in a list of 200 sends one
// dataChanged. An added, removed or moved row resets the model, which makes views drop their
// selection and current index.
void ItemRowsModel::show(std::vector<ItemRow> rows) {
  // The sizes must be compared first, as std::equal takes the length of the new rows and would
  // read past the end of a shorter old list.
  const bool sameRows = rows.size() == rows_.size() &&
                        std::equal(rows.begin(), rows.end(), rows_.begin(), [](const ItemRow& now, const ItemRow& was) {
                          return now.kind == was.kind && now.key == was.key;
                        });
  if (!sameRows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Compares the whole row, not just its key, so that a changed text or margin is noticed while
    // an equal row causes no redraw.
    if (rows[i] == rows_[i]) continue;
    rows_[i] = std::move(rows[i]);
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed);
  }
}

int ItemRowsModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ItemRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const ItemRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return qtextOf(row.title);
    // A screen reader gets the title and subtitle as one text, such as "Sugar, 2 kg", without a
    // stray comma when there is no subtitle.
    case Qt::AccessibleTextRole: return qtextOf(row.subtitle.empty() ? row.title : row.title + ", " + row.subtitle);
    // The same number under which ItemList registers the look for this kind. A new kind needs an
    // addLook call there as well.
    case ui::LookList::kindRole: return static_cast<int>(row.kind);
    case ui::LookList::keyRole: return qtextOf(row.key);
    default: return {};
  }
}

// The base class is built before model_, so the callback may capture `this` but must not run
// during construction; it reads model_ when a press arrives.
ItemList::ItemList(const l10n::BillReturnOrTemplateTexts& texts, Pressed pressed, QWidget* parent)
    : ui::LookList(
          [this, pressed = std::move(pressed)](const QModelIndex& index, const QString& part) {
            // A copy: the press may change the rows.
            const ItemRow row = model_.rows().at(static_cast<std::size_t>(index.row()));
            // The part tells the receiver which button of the row was pressed, for instance the
            // minus or the edit button.
            pressed(row, part);
          },
          parent),
      model_(this) {
  addLook(static_cast<int>(ItemRow::Kind::product), new ProductLook(texts));
  addLook(static_cast<int>(ItemRow::Kind::extra), new ExtraLook);
  addLook(static_cast<int>(ItemRow::Kind::quick),
          new ButtonLook("bill-quick-item", "add_circle", [](const QModelIndex& index) { return rowOf(index).title; }));
  addLook(static_cast<int>(ItemRow::Kind::note), new NoteLook);
  setModel(&model_);
  // The gap the rows had as widgets in a column.
  setRowGap(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this), 0));
}

// Works as ItemList does, but passes on just the row, as a party row has a single thing to press.
PartyList::PartyList(const l10n::BillReturnOrTemplateTexts& texts, Pressed pressed, QWidget* parent)
    : ui::LookList(
          [this, pressed = std::move(pressed)](const QModelIndex& index, const QString&) {
            // A copy: the press may change the rows.
            const PartyRow row = model_.rowAt(index);
            pressed(row);
          },
          parent),
      model_(this) {
  // The look gets this list's own grid_ by reference, so show() can replace the rights without
  // building a new look.
  addLook(static_cast<int>(PartyRow::Kind::party), new PartyLook(texts, grid_));
  addLook(static_cast<int>(PartyRow::Kind::error), new PartiesErrorLook);
  // The row that adds a customer carries its button text in the name field, as the error row does
  // its message.
  addLook(static_cast<int>(PartyRow::Kind::add),
          new ButtonLook("add-customer", "person_add", [](const QModelIndex& index) { return partyRowOf(index).name; }));
  setModel(&model_);
  // A style may answer -1 when it has no single spacing value; the gap is then 0 and not negative.
  setRowGap(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this), 0));
}

void PartyList::show(std::vector<PartyRow> rows, const domain::rights::UserGrid& grid) {
  // The rows say whether balances show: a change of rights redraws them.
  grid_ = grid;
  // Comes after the grid is stored, because new rows lead to a redraw and the balances are built
  // from grid_.
  model_.show(std::move(rows));
}

}  // namespace tamvio::features::stepeditor
