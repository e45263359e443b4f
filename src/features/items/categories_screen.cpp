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
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {


constexpr int kCategoryNameLimit = 50;
constexpr int kMoveDialogSize = 420;
constexpr int kCategoriesEndSpace = 88;  // room under the last row for the floating button

// Cancel and Save at the dialog's end; Save closes it with true.
void cancelOrSave(QDialog* dialog, QVBoxLayout* column, const l10n::ItemsTexts& texts, const QString& prefix,
                  std::shared_ptr<bool> saved) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", prefix + "-cancel", dialog);
  auto* save = ui::pickerButton(ui::qtext(texts.save()), "filled", prefix + "-save", dialog);
  save->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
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
  auto saved = std::make_shared<bool>(false);
  auto text = std::make_shared<std::string>();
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
  list->setUniformItemSizes(true);
  list->setFixedSize(kMoveDialogSize, kMoveDialogSize);
  for (const auto& row : movableInto(products, category)) {
    const std::string where = row.item.category && !row.item.category->empty() ? *row.item.category : texts.noCategory();
    auto* entry = new QListWidgetItem(ui::qtext(row.item.name + "\n" + where), list);
    entry->setData(Qt::UserRole, ui::qtext(row.item.id));
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    entry->setCheckState(Qt::Unchecked);
  }
  column->addWidget(list, 1);
  auto saved = std::make_shared<bool>(false);
  auto ticked = std::make_shared<std::vector<std::string>>();
  QObject::connect(dialog, &QDialog::accepted, list, [list, ticked] {
    for (int n = 0; n < list->count(); ++n) {
      if (list->item(n)->checkState() == Qt::Checked) ticked->push_back(list->item(n)->data(Qt::UserRole).toString().toStdString());
    }
  });
  cancelOrSave(dialog, column, texts, "move-products", saved);
  list->setFocus();
  if (list->count() > 0) list->setCurrentRow(0);
  co_await ui::openUntilClosed(dialog);
  if (!*saved) co_return std::vector<std::string>{};
  co_return *ticked;
}

QWidget* categoryRow(const QString& name, const QString& glyph, const QString& title, const QString& subtitle,
                     QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 6, 0, 6);
  line->addWidget(ui::iconLabel(glyph, 24, "muted", row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* titleLabel = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true}, row);
  titleLabel->setObjectName(name + "-title");
  auto* countLabel = ui::plainLabel(subtitle, {.style = "bodyMedium", .tone = "muted", .wraps = true}, row);
  countLabel->setObjectName(name + "-count");
  texts->addWidget(titleLabel);
  texts->addWidget(countLabel);
  line->addLayout(texts, 1);
  return row;
}

}  // namespace

CategoriesScreen::CategoriesScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("categories-screen");
  const TitledListPage page = makeTitledListPage(this, "categories", kCategoriesEndSpace);
  title_ = page.title;
  list_ = page.list;
  auto* fab = new ui::FloatingActionButton("add", {}, page.scroll);
  fab->setObjectName("categories-new");
  newButton_ = fab;
  connect(fab, &QPushButton::clicked, this, [this] { app::detached(startNew(), ui::reportUnhandled); });
  businessListening_ = context_.graph.businessChanged.listen([this] { watch(); });
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  watch();
}

bool CategoriesScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "items") != rights.end();
}

void CategoriesScreen::watch() {
  productsWatch_ = {};
  products_.clear();
  // While the products load or when they fail, only "No category" shows, with 0.
  try {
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
  redraw();
}

void CategoriesScreen::redraw() {
  const l10n::ItemsTexts& texts = context_.texts();
  title_->setText(ui::qtext(texts.categories()));
  auto* fab = static_cast<QPushButton*>(newButton_);
  fab->setText(ui::qtext(texts.newCategory()));
  fab->setAccessibleName(fab->text());
  const bool edit = mayEdit();
  fab->setVisible(edit);
  ui::clearChildren(list_);
  auto* rows = static_cast<QVBoxLayout*>(list_->layout());
  while (rows->count() > 0) delete rows->takeAt(0);
  const CategoryCounts counts = countCategories(products_);
  int position = 0;
  for (const CategoryCount& entry : counts.categories) {
    const QString name = "category-" + QString::number(position++);
    QWidget* row =
        categoryRow(name, "folder", ui::qtext(entry.category), ui::qtext(texts.productsCount(entry.products)), list_);
    if (edit) {
      auto* line = static_cast<QHBoxLayout*>(row->layout());
      QPushButton* move = ui::iconButton("drive_file_move", (name + "-move").toUtf8().constData());
      move->setToolTip(ui::qtext(texts.moveToCategory()));
      move->setAccessibleName(move->toolTip());
      QPushButton* rename = ui::iconButton("edit", (name + "-rename").toUtf8().constData());
      rename->setToolTip(ui::qtext(texts.renameCategory()));
      rename->setAccessibleName(rename->toolTip());
      line->addWidget(move);
      line->addWidget(rename);
      connect(move, &QPushButton::clicked, this,
              [this, category = entry.category] { app::detached(moveInto(category), ui::reportUnhandled); });
      connect(rename, &QPushButton::clicked, this,
              [this, category = entry.category] { app::detached(this->rename(category), ui::reportUnhandled); });
    }
    rows->addWidget(row);
    row->show();
  }
  QWidget* none = categoryRow("category-none", "folder_off", ui::qtext(texts.noCategory()),
                              ui::qtext(texts.productsCount(counts.withoutCategory)), list_);
  rows->addWidget(none);
  none->show();
  rows->addStretch(1);
}

QCoro::Task<> CategoriesScreen::rename(std::string category) {
  QPointer<CategoriesScreen> self(this);
  const auto name = co_await askCategoryName(this, context_.texts(),
                                             l10n::ItemsTexts::of(context_.texts()).renameCategory(), category);
  if (!self || !name || *name == category) co_return;
  try {
    context_.graph.repository()->items().renameCategory(category, name->empty() ? std::nullopt : std::optional(*name));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<> CategoriesScreen::moveInto(std::string category) {
  QPointer<CategoriesScreen> self(this);
  const auto ids = co_await askProductsToMove(this, context_.texts(), products_, category);
  if (!self || ids.empty()) co_return;
  try {
    context_.graph.repository()->items().moveToCategory(ids, category);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<> CategoriesScreen::startNew() {
  QPointer<CategoriesScreen> self(this);
  const auto name =
      co_await askCategoryName(this, context_.texts(), l10n::ItemsTexts::of(context_.texts()).newCategory(), {});
  if (!self || !name || name->empty()) co_return;
  co_await moveInto(*name);
}

void CategoriesScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

}  // namespace tamvio::features::items
