/*
 * Shows a product's place among its variants and runs the dialog that makes more. VariantsSection
 * builds three parts once, and showView shows at most one of them: the row to the parent product,
 * the make button or the list of variants. Both of its buttons open MakeVariantsDialog for item_,
 * the product last shown. In the dialog each edit goes through variantsPlan, which turns the typed
 * texts into option pairs and says whether they may be saved; save() works the plan out again and
 * passes the pairs to makeVariants.
 */
#include "features/items/variants_section.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/money.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/product_line.h"
#include "features/items/product_sections.h"
#include "l10n/areas/items.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {
namespace {

using data::repositories::ItemStock;
using domain::products::Variants;
using ui::qtext;

constexpr int kVariantsDialogWidth = 520;
constexpr int kOptionNameWidth = 140;
constexpr int kOptionNameLength = 20;
constexpr std::size_t kPreviewMost = 6;

QWidget* openRow(app::PageContext& context, const std::string& title, const std::string& subtitle,
                 const std::string& itemId, const QString& name) {
  // The id is copied into the handler and stays with the row, so a row cannot be turned to another
  // item later; variantKey has the id in it for that reason. The context is held by reference and
  // must outlive the row.
  return listRow("style", "", title, subtitle, "›", name, [&context, itemId] { context.router().push("/item/" + itemId); });
}

}  // namespace

// A blank second name drops the second values altogether, so text left in that field neither adds
// pairs nor blocks saving.
VariantsPlan variantsPlan(const std::string& firstName, const std::string& firstValues, const std::string& secondName,
                          const std::string& secondValues) {
  const std::vector<std::string> first = Variants::values(firstValues);
  const bool secondNamed = !core::trim(secondName).empty();
  const std::vector<std::string> second = secondNamed ? Variants::values(secondValues) : std::vector<std::string>{};
  VariantsPlan plan{.pairs = Variants::combinations(first, second)};
  // Saving needs a first name with at least one value; a second option that is named needs values
  // as well. Exactly maxCombinations pairs may still be saved, and one more may not, the same
  // bound update() uses for its message.
  plan.saveable = !core::trim(firstName).empty() && !first.empty() && (!secondNamed || !second.empty()) &&
                  plan.pairs.size() <= Variants::maxCombinations;
  return plan;
}

namespace {

// A row is kept while the item it opens and its shape stay; its texts are set in place.
std::string variantKey(const VariantLine& line) {
  // A line named "row" for item 7 has the key "row-7", or "row-7-below" with a subtitle, so a line
  // that gains a subtitle gets a new row instead of a refilled one.
  return line.name + "-" + line.itemId + (line.subtitle.empty() ? "" : "-below");
}

// Call it once per holder, as it installs the holder's layout and a widget can have only one. The
// holder has to stay as long as the rows returned.
std::unique_ptr<ui::KeptRows<VariantLine, std::string>> openRows(app::PageContext& context, QWidget* holder) {
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  return std::make_unique<ui::KeptRows<VariantLine, std::string>>(
      column, variantKey,
      [&context](const VariantLine& line) {
        return openRow(context, line.title, line.subtitle, line.itemId, qtext(line.name));
      },
      [](QWidget* row, const VariantLine& line) { setListRow(row, line.title, line.subtitle, "›"); });
}

}  // namespace

VariantsSection::VariantsSection(QWidget* screen, app::PageContext& context) : context_(context) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);  // one of its parts shows at a time
  parentHolder_ = new QWidget(this);
  // The parent takes one line at most but uses the same kept rows as the list, so showing an empty
  // list is enough to clear it.
  parentRow_ = openRows(context_, parentHolder_);
  column->addWidget(parentHolder_);

  makeHolder_ = new QWidget(this);
  auto* makeRow = new QHBoxLayout(makeHolder_);
  makeRow->setContentsMargins(0, 12, 0, 0);
  make_ = ui::pickerButton(QString(), "outlined", "product-make-variants", makeHolder_);
  ui::setGlyphIcon(make_, "style");
  makeRow->addWidget(make_);
  makeRow->addStretch(1);
  column->addWidget(makeHolder_);

  block_ = new QWidget(this);
  block_->setObjectName("product-variants");
  auto* blockColumn = new QVBoxLayout(block_);
  blockColumn->setContentsMargins(0, 12, 0, 0);
  auto* heading = new QHBoxLayout;
  title_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, block_);
  title_->setObjectName("product-variants-title");
  heading->addWidget(title_, 1);
  add_ = ui::pickerButton(QString(), "text", "product-add-variants", block_);
  ui::setGlyphIcon(add_, "add");
  heading->addWidget(add_);
  blockColumn->addLayout(heading);
  options_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, block_);
  blockColumn->addWidget(options_);
  rowsHolder_ = new QWidget(block_);
  rows_ = openRows(context_, rowsHolder_);
  blockColumn->addWidget(rowsHolder_);
  column->addWidget(block_);

  for (QPushButton* button : {make_, add_}) {
    // item_ is read at the click, not when connecting, so the buttons act on the product last
    // given to showView. Both open the same dialog, which tells making from adding by the item's
    // own first option.
    QObject::connect(button, &QPushButton::clicked, screen, [this, screen] {
      app::detached(showMakeVariants(screen, context_, item_), ui::reportUnhandled);
    });
  }
}

VariantsSection::~VariantsSection() = default;

void VariantsSection::showView(const VariantsView& view) {
  const l10n::ItemsTexts& texts = context_.texts();
  // Kept for the click handlers, which run long after this view is gone.
  item_ = view.item.item;
  shown_ = variantsShown(texts, view);
  using Kind = VariantsShown::Kind;
  const Kind kind = shown_.kind;
  ui::setShown(this, kind != Kind::none);
  ui::setShown(parentHolder_, kind == Kind::variantOf);
  // Passing an empty list for the other kinds removes the row, so no link to an earlier product's
  // parent waits in the hidden holder.
  parentRow_->show(kind == Kind::variantOf ? std::vector<VariantLine>{shown_.parent} : std::vector<VariantLine>{});
  ui::setShown(makeHolder_, kind == Kind::make);
  // The button texts are set whichever part shows, so a part that appears later is already in the
  // current language.
  ui::setShownText(make_, qtext(texts.variantsMake()));
  ui::setShown(block_, kind == Kind::list);
  ui::setShownText(title_, qtext(shown_.title));
  ui::setShownText(add_, qtext(texts.variantsAdd()));
  ui::setShown(add_, shown_.mayAdd);
  ui::setShownText(options_, qtext(shown_.options));
  rows_->show(shown_.rows);
  // The options line can stand without rows; hiding the empty holder keeps it from adding layout
  // spacing below.
  ui::setShown(rowsHolder_, !shown_.rows.empty());
}

// Serves two jobs. An item with a first option is being added to: its option names are locked, and
// the second line appears only if it has a second option. Any other item starts with both lines,
// named by the size and colour texts, which the user may change.
MakeVariantsDialog::MakeVariantsDialog(app::PageContext& context, data::local::Item item, QWidget* parent)
    : QDialog(parent), context_(context), item_(std::move(item)) {
  const l10n::ItemsTexts& texts = context_.texts();
  const bool adding = item_.option1.has_value();
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "variants-dialog",
                                             qtext(adding ? texts.variantsAdd() : texts.variantsMake()),
                                             kVariantsDialogWidth, &buttons);
  auto* hint = ui::plainLabel(texts.variantsHint(), {.style = "bodyMedium", .wraps = true}, this);
  column->addWidget(hint);
  // The field pointers are taken by reference, so one lambda fills the dialog's own members for
  // either line.
  const auto optionLine = [&](QLineEdit*& name, QLineEdit*& values, const char* key, const std::string& start,
                              const std::string& valuesHint) {
    auto* line = new QHBoxLayout;
    name = new QLineEdit(qtext(start), this);
    name->setObjectName(QString("variant-option-") + key);
    name->setPlaceholderText(qtext(texts.variantOption()));
    name->setAccessibleName(name->placeholderText());
    name->setMaxLength(kOptionNameLength);
    name->setFixedWidth(kOptionNameWidth);
    // A disabled field still answers text(), so update() and save() read a locked name the same
    // way as a typed one.
    name->setEnabled(!adding);
    values = new QLineEdit(this);
    values->setObjectName(QString("variant-values-") + key);
    values->setPlaceholderText(qtext(valuesHint));
    values->setAccessibleName(qtext(texts.variantValues()));
    line->addWidget(name);
    line->addWidget(values, 1);
    column->addLayout(line);
    connect(name, &QLineEdit::textChanged, this, &MakeVariantsDialog::update);
    connect(values, &QLineEdit::textChanged, this, &MakeVariantsDialog::update);
  };
  optionLine(firstName_, firstValues_, "1", adding ? *item_.option1 : texts.variantSize(), texts.variantValuesHint());
  // When this line is left out there are no second fields, which is why update() and save() test
  // the pointers and read a missing field as empty text.
  if (!adding || item_.option2) {
    optionLine(secondName_, secondValues_, "2", adding ? item_.option2.value_or("") : texts.variantColour(),
               texts.variantColourHint());
  }
  count_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, this);
  count_->setObjectName("variants-count");
  column->addWidget(count_);
  preview_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  preview_->setObjectName("variants-preview");
  column->addWidget(preview_);
  auto* cancel = ui::pickerButton(qtext(texts.filesCancel()), "text", "variants-cancel", this);
  save_ = ui::pickerButton(qtext(texts.save()), nullptr, "variants-save", this);
  // Enter presses this button, and does nothing while update() has it disabled.
  save_->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &MakeVariantsDialog::save);
  // Has to come after the widgets are made, because it writes to count_, preview_ and save_; it
  // also sets the button's first state.
  update();
  firstValues_->setFocus();
}

// Hides QWidget::update(): a call on this class works out the plan and sets the texts, and is not
// a request to repaint.
void MakeVariantsDialog::update() {
  const l10n::ItemsTexts& texts = context_.texts();
  const std::string secondName = secondName_ ? secondName_->text().toStdString() : std::string();
  const std::string secondValues = secondValues_ ? secondValues_->text().toStdString() : std::string();
  const VariantsPlan plan =
      variantsPlan(firstName_->text().toStdString(), firstValues_->text().toStdString(), secondName, secondValues);
  const bool tooMany = plan.pairs.size() > Variants::maxCombinations;
  count_->setText(qtext(tooMany ? texts.variantsTooMany(static_cast<std::int64_t>(Variants::maxCombinations))
                                : texts.variantsWillMake(static_cast<std::int64_t>(plan.pairs.size()))));
  ui::setTone(count_, tooMany ? "error" : "");
  std::string names;
  // One to six pairs are listed by name. With seven the text stays empty and the label is hidden,
  // rather than showing part of the list.
  if (!plan.pairs.empty() && plan.pairs.size() <= kPreviewMost) {
    for (const auto& pair : plan.pairs) {
      if (!names.empty()) names += ", ";
      names += Variants::name(item_.name, pair.first, pair.second);
    }
  }
  preview_->setText(qtext(names));
  preview_->setVisible(!names.empty());
  save_->setEnabled(plan.saveable);
  // Comes last, since the wrapped count and the hidden or shown preview change the height needed.
  ui::fitHeight(this);
}

void MakeVariantsDialog::save() {
  const std::string secondName = secondName_ ? secondName_->text().toStdString() : std::string();
  const std::string secondValues = secondValues_ ? secondValues_->text().toStdString() : std::string();
  const VariantsPlan plan =
      variantsPlan(firstName_->text().toStdString(), firstValues_->text().toStdString(), secondName, secondValues);
  // update() keeps no plan, so it is made again from the fields above. The check repeats the
  // button's, so a call with an unfinished plan writes nothing.
  if (!plan.saveable) return;
  try {
    // result_ is set before accept(), so it is there when the dialog closes. If makeVariants
    // throws, accept() is skipped and the dialog stays open with what was typed.
    result_ = context_.graph.repository()->items().makeVariants(firstName_->text().toStdString(), secondName, item_.id,
                                                         plan.pairs);
    accept();
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// The item is taken by value because this coroutine goes on after the click handler has returned,
// and the section's item_ may change meanwhile.
QCoro::Task<void> showMakeVariants(QWidget* screen, app::PageContext& context, data::local::Item item) {
  // The screen can be destroyed while the dialog is open; the QPointer then turns null, where a
  // plain pointer would dangle.
  QPointer<QWidget> shown(screen);
  const auto made = co_await ui::resultOf(new MakeVariantsDialog(context, std::move(item), screen));
  // No result, as after a cancel, means nothing was made to report; without the screen there is
  // nowhere to show the message.
  if (!made || !shown) co_return;
  ui::showMessage(shown, context.texts(),
                  qtext(l10n::ItemsTexts::of(context.texts()).variantsMade(static_cast<std::int64_t>(made->size()))));
}

}  // namespace tamvio::features::items
