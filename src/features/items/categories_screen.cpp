/*
 * Shows the categories with their counts and runs the dialogs that rename a category or move
 * products into one. A live subscription fills the products, redraw turns them into a state, and
 * the model hands the changed rows to the list, whose looks draw them. Presses come back with a
 * part name whose ending picks the action. Each action is a coroutine that waits for its dialog
 * and then gives the repository a command; it never changes the products held here, so the page
 * follows what the subscription delivers.
 */
#include "features/items/categories_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/items/categories_rules.h"
#include "features/items/titled_list_page.h"
#include "l10n/areas/items.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"
#include "ui/look_list.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {

namespace {


// In characters, enforced by the name field itself.
constexpr int kCategoryNameLimit = 50;
// In pixels, for both the width and the height of the product list.
constexpr int kMoveDialogSize = 420;
constexpr int kCategoriesEndSpace = 88;  // room under the last row for the floating button

// Cancel and Save at the dialog's end; Save closes it with true.
void cancelOrSave(QDialog* dialog, QVBoxLayout* column, const l10n::ItemsTexts& texts, const QString& prefix,
                  std::shared_ptr<bool> saved) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", prefix + "-cancel", dialog);
  auto* save = ui::pickerButton(ui::qtext(texts.save()), "filled", prefix + "-save", dialog);
  // Enter in the name field presses Save.
  save->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The flag is set before accept, so whatever runs on closing already sees it. Cancel leaves it
  // false.
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, saved] {
    *saved = true;
    dialog->accept();
  });
  row->addWidget(cancel);
  row->addWidget(save);
  column->addLayout(row);
}

// The name dialog: the trimmed text on Save (the empty text included), none otherwise.
QCoro::Task<std::optional<std::string>> askCategoryName(QWidget* parent, const l10n::ItemsTexts& texts,
                                                        const std::string& title, const std::string& start) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "category-name-dialog", ui::qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.category(), {.style = "labelLarge", .wraps = true}));
  auto* field = new QLineEdit(dialog);
  field->setObjectName("category-name");
  field->setMaxLength(kCategoryNameLimit);
  field->setText(ui::qtext(start));
  field->setAccessibleName(ui::qtext(texts.category()));
  column->addWidget(field);
  // The flag is kept apart from the text because an empty text is a valid answer: saving an empty
  // field returns an empty string, cancelling returns none.
  auto saved = std::make_shared<bool>(false);
  auto text = std::make_shared<std::string>();
  // The text is copied out while the field still exists; the shared string does not depend on the
  // dialog's lifetime after the wait.
  QObject::connect(dialog, &QDialog::accepted, field, [field, text] { *text = field->text().toStdString(); });
  cancelOrSave(dialog, column, texts, "category-name", saved);
  field->setFocus();
  co_await ui::openUntilClosed(dialog);
  if (!*saved) co_return std::nullopt;
  co_return core::trim(*text);
}

// The move dialog: the ids ticked on Save, in the products' order; empty otherwise.
QCoro::Task<std::vector<std::string>> askProductsToMove(QWidget* parent, const l10n::ItemsTexts& texts,
                                                        const std::vector<data::repositories::ItemListRow>& products,
                                                        const std::string& category) {
  const std::string title = texts.moveToCategory() + ": " + category;
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "move-products-dialog", ui::qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* list = new QListWidget(dialog);
  list->setObjectName("move-products-list");
  // Every entry has the same form, the product's name over its present category, so the list can
  // measure one and use that size for all.
  list->setUniformItemSizes(true);
  list->setFixedSize(kMoveDialogSize, kMoveDialogSize);
  // The products are a reference to the caller's list and are read only here, before the wait.
  // Reading them after it could meet a list that has since been replaced; the open dialog keeps
  // the entries it started with.
  for (const auto& row : movableInto(products, category)) {
    const std::string where = row.item.category && !row.item.category->empty() ? *row.item.category : texts.noCategory();
    auto* entry = new QListWidgetItem(ui::qtext(row.item.name + "\n" + where), list);
    // The id travels with the entry, so products that share a name are still told apart.
    entry->setData(Qt::UserRole, ui::qtext(row.item.id));
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The entry shows a check box only once it has a check state, even an unticked one.
    entry->setCheckState(Qt::Unchecked);
  }
  column->addWidget(list, 1);
  auto saved = std::make_shared<bool>(false);
  auto ticked = std::make_shared<std::vector<std::string>>();
  // Walks the entries from the top when the dialog is accepted, while the list still exists, which
  // keeps the ids in the products' order.
  QObject::connect(dialog, &QDialog::accepted, list, [list, ticked] {
    for (int n = 0; n < list->count(); ++n) {
      if (list->item(n)->checkState() == Qt::Checked) ticked->push_back(list->item(n)->data(Qt::UserRole).toString().toStdString());
    }
  });
  cancelOrSave(dialog, column, texts, "move-products", saved);
  list->setFocus();
  // Gives the keyboard a row to start from; there is none when every product is already in the
  // category.
  if (list->count() > 0) list->setCurrentRow(0);
  co_await ui::openUntilClosed(dialog);
  if (!*saved) co_return std::vector<std::string>{};
  co_return *ticked;
}

// The model returns these under kindRole and the screen registers a look under each, so both sides
// must use the same values.
enum CategoryKind { categoryKind, endKind };

// A row as the column of widgets drew it: its icon, its title over its
// count, and the move and rename buttons where the user may edit. The parts
// carry the whole names the row's widgets had, set for the row shown.
class CategoryLook : public ui::RowLook {
public:
  // Builds the widgets once with empty texts; showRow fills them for whichever row is to be drawn.
  CategoryLook() {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 6, 0, 6);
    icon_ = ui::iconLabel("folder", 24, "muted", this);
    line->addWidget(icon_);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    title_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true}, this);
    count_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, this);
    words->addWidget(title_);
    words->addWidget(count_);
    // The words take all the spare width, which pushes the buttons to the row's end.
    line->addLayout(words, 1);
    move_ = ui::iconButton("drive_file_move", "");
    rename_ = ui::iconButton("edit", "");
    line->addWidget(move_);
    line->addWidget(rename_);
  }
  // Only for category rows, since lineOf throws for the row after them. The names set here come
  // back on a press: row "category-2" has the parts "category-2-move" and "category-2-rename", and
  // pressed() goes by those endings.
  void showRow(const QModelIndex& index) override {
    const CategoryLine& row = CategoriesModel::lineOf(index);
    const QString name = ui::qtext(row.name);
    setProperty("part", name);
    title_->setProperty("part", name + "-title");
    count_->setProperty("part", name + "-count");
    move_->setProperty("part", name + "-move");
    rename_->setProperty("part", name + "-rename");
    ui::setShownText(icon_, ui::qtext(row.glyph));
    ui::setShownText(title_, ui::qtext(row.title));
    ui::setShownText(count_, ui::qtext(row.count));
    // The tips are shared by all rows and so live in the state, not in the line.
    const auto& state = static_cast<const CategoriesModel*>(index.model())->state();
    ui::setShownTip(move_, ui::qtext(state.moveTip));
    ui::setShownTip(rename_, ui::qtext(state.renameTip));
    ui::setShown(move_, row.editable);
    ui::setShown(rename_, row.editable);
  }

private:
  QLabel* icon_;
  QLabel* title_;
  QLabel* count_;
  QPushButton* move_;
  QPushButton* rename_;
};

// The room under the last row, for the floating button.
class EndLook : public ui::RowLook {
public:
  EndLook() { setFixedHeight(kCategoriesEndSpace); }
  void showRow(const QModelIndex&) override {}
};

}  // namespace

// Rows are matched by name, and names are places, so a different number of lines resets the list
// while the same number updates in place. Going from 3 categories to 4 resets; renaming one
// without merging it redraws just the rows whose content differs.
void CategoriesModel::show(CategoriesState state) {
  // The sizes are compared first because std::equal reads as many lines from the old state as the
  // new one has.
  const bool sameRows = state.lines.size() == state_.lines.size() &&
                        std::equal(state.lines.begin(), state.lines.end(), state_.lines.begin(),
                                   [](const CategoryLine& now, const CategoryLine& was) { return now.name == was.name; });
  if (!sameRows) {
    beginResetModel();
    state_ = std::move(state);
    endResetModel();
    return;
  }
  // Every row draws the tips, yet they are no part of a line's comparison, so a changed tip has to
  // redraw all rows. Compared before the old state is overwritten.
  const bool tipsChanged = state.moveTip != state_.moveTip || state.renameTip != state_.renameTip;
  std::vector<CategoryLine> was = std::move(state_.lines);
  // The new state must be in place before dataChanged goes out, because views may read the model
  // back during the signal.
  state_ = std::move(state);
  for (std::size_t i = 0; i < was.size(); ++i) {
    if (!tipsChanged && was[i] == state_.lines[i]) continue;
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed);
  }
}

// The index must come from a CategoriesModel, as the cast is unchecked, and at() throws for the
// end row. The reference holds only until the next show().
const CategoryLine& CategoriesModel::lineOf(const QModelIndex& index) {
  return static_cast<const CategoriesModel*>(index.model())->state_.lines.at(static_cast<std::size_t>(index.row()));
}

int CategoriesModel::rowCount(const QModelIndex& parent) const {
  // The extra row is the end space, there even before any state is shown. A valid parent has no
  // children, as this is a flat list.
  return parent.isValid() ? 0 : static_cast<int>(state_.lines.size()) + 1;
}

QVariant CategoriesModel::data(const QModelIndex& index, int role) const {
  // A row equal to the number of lines is the end row: with 3 lines, rows 0 to 2 are categories, 3
  // is the end and 4 gives nothing.
  if (!index.isValid() || index.row() > static_cast<int>(state_.lines.size())) return {};
  const bool end = index.row() == static_cast<int>(state_.lines.size());
  switch (role) {
    case ui::LookList::kindRole: return end ? endKind : categoryKind;
    // Empty: each part carries its row's whole name.
    case ui::LookList::keyRole: return QString();
    case Qt::DisplayRole:
      return end ? QVariant() : QVariant(ui::qtext(state_.lines[static_cast<std::size_t>(index.row())].title));
    // Joins the count to the title, so assistive tools get both from one row.
    case Qt::AccessibleTextRole: {
      if (end) return {};
      const CategoryLine& line = state_.lines[static_cast<std::size_t>(index.row())];
      return ui::qtext(line.title + ", " + line.count);
    }
    default: return {};
  }
}

// The list, title and button must exist before watch() is called, since it ends in a redraw that
// uses all three. A change of business subscribes anew, while a change of repository only redraws,
// which also reads the rights again.
CategoriesScreen::CategoriesScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("categories-screen");
  list_ = new ui::LookList([this](const QModelIndex& index, const QString& part) { pressed(index, part); });
  list_->addLook(categoryKind, new CategoryLook);
  list_->addLook(endKind, new EndLook);
  // The list does not own the model, which is a member of this screen.
  list_->setModel(&model_);
  const TitledListPage page = makeTitledListPage(this, "categories", kCategoriesEndSpace, list_);
  title_ = page.title;
  auto* fab = new ui::FloatingActionButton("add", {}, page.frame);
  fab->setObjectName("categories-new");
  newButton_ = fab;
  // A click handler cannot wait for a coroutine, so it runs detached and its unhandled errors go
  // to reportUnhandled.
  connect(fab, &QPushButton::clicked, this, [this] { app::detached(startNew(), ui::reportUnhandled); });
  businessListening_ = context_.graph.businessChanged.listen([this] { watch(); });
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  watch();
}

// The list lets go of the model before the model goes with the screen.
CategoriesScreen::~CategoriesScreen() { list_->setModel(nullptr); }

bool CategoriesScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "items") != rights.end();
}

void CategoriesScreen::watch() {
  // The old subscription is let go before the products are cleared, so the new business starts
  // from an empty list.
  productsWatch_ = {};
  products_.clear();
  // While the products load or when they fail, only "No category" shows, with 0.
  try {
    // Without an active business nothing is subscribed, and the redraw at the end shows the empty
    // page.
    if (context_.graph.activeBusiness()) {
      productsWatch_ = context_.graph.queries().items().itemList().subscribe(
          [this](const std::vector<data::repositories::ItemListRow>& products) {
            products_ = products;
            redraw();
          },
          [this](std::exception_ptr) {
            products_.clear();
            redraw();
          });
    }
  } catch (...) {
    products_.clear();
  }
  // Runs on every path. If the subscription has already delivered and drawn the same products, the
  // model finds no row to change.
  redraw();
}

void CategoriesScreen::redraw() {
  CategoriesState state = categoriesState(context_.texts(), products_, mayEdit());
  ui::setShownText(title_, ui::qtext(state.title));
  ui::setShownText(newButton_, ui::qtext(state.newCategory));
  if (newButton_->accessibleName() != newButton_->text()) newButton_->setAccessibleName(newButton_->text());
  ui::setShown(newButton_, state.mayEdit);
  // Moved from last, because the lines above still read the state.
  model_.show(std::move(state));
}

void CategoriesScreen::pressed(const QModelIndex& index, const QString& part) {
  const CategoryLine line = CategoriesModel::lineOf(index);  // a copy: the press may change the rows
  // Also stops the line for products without a category, which is never editable.
  if (!line.editable) return;
  if (part.endsWith("-move")) app::detached(moveInto(line.category), ui::reportUnhandled);
  if (part.endsWith("-rename")) app::detached(rename(line.category), ui::reportUnhandled);
}

// The category is taken by value because the caller's copy is gone while the dialog is still open.
QCoro::Task<> CategoriesScreen::rename(std::string category) {
  QPointer<CategoriesScreen> self(this);
  const auto name = co_await askCategoryName(this, context_.texts(),
                                             l10n::ItemsTexts::of(context_.texts()).renameCategory(), category);
  // The screen may have been destroyed during the wait, so self is checked before any member is
  // used. Cancelling or saving the same name changes nothing.
  if (!self || !name || *name == category) co_return;
  try {
    // An empty name is passed on as no category at all, not as an empty text.
    context_.graph.repository()->items().renameCategory(category, name->empty() ? std::nullopt : std::optional(*name));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// The category need not exist yet: startNew passes a fresh name, and every product not already
// carrying that text is offered.
QCoro::Task<> CategoriesScreen::moveInto(std::string category) {
  QPointer<CategoriesScreen> self(this);
  const auto ids = co_await askProductsToMove(this, context_.texts(), products_, category);
  // Cancelling and saving with nothing ticked both give an empty list and end here.
  if (!self || ids.empty()) co_return;
  try {
    context_.graph.repository()->items().moveToCategory(ids, category);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Nothing is stored for the name alone; the category comes to exist when products are moved into
// it, so cancelling the second dialog leaves no trace.
QCoro::Task<> CategoriesScreen::startNew() {
  QPointer<CategoriesScreen> self(this);
  const auto name =
      co_await askCategoryName(this, context_.texts(), l10n::ItemsTexts::of(context_.texts()).newCategory(), {});
  // Unlike in rename, an empty name ends the action here.
  if (!self || !name || name->empty()) co_return;
  co_await moveInto(*name);
}

void CategoriesScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Redrawing fetches every text again in the new language, and changed tips make the model redraw
  // all category rows.
  if (event->type() == QEvent::LanguageChange) redraw();
}

}  // namespace tamvio::features::items
