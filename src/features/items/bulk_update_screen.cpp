/*
 * Runs the bulk update page: a filter strip over a table, with a count, undo and save below.
 * subscribe watches the items and tax rates of the open business, showRead hands both to the model
 * once each has arrived, and the model's editsChanged callback leads to redraw, which sets the
 * counts and button states. Saving writes the model's changes in one call and then drops the
 * edits. The back button and Escape both go through leave, which asks first when edits or marked
 * cells are present.
 */
#include "features/items/bulk_update_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
#include "domain/rights/held_rights.h"
#include "features/common/margin_rules.h"
#include "l10n/areas/items.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/focus_chain.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {

using ui::qtext;

namespace {

// Enter on an edited cell goes on to the same column of the next row, as a
// shopkeeper runs down a price list; Tab goes on along the row.
class BulkTable : public QTableView {
public:
  using QTableView::QTableView;

protected:
  // Enter closes the editor with SubmitModelCache, while Tab brings a hint of its own that the
  // base class handles. After Enter in row 4, column 1, the current cell becomes row 5, column 1;
  // on the last row the index below is invalid and the selection stays.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTableView::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::SubmitModelCache) return;
    const QModelIndex at = currentIndex();
    const QModelIndex below = model()->index(at.row() + 1, at.column());
    if (below.isValid()) setCurrentIndex(below);
  }
};

}  // namespace

BulkUpdateScreen::BulkUpdateScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("bulk-update-screen");
  new ui::MessageBarHost(this);
  const l10n::ItemsTexts& texts = context_.texts();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(ui::appBar(qtext(texts.buTitle()), [this] { app::detached(leave(), ui::reportUnhandled); }));

  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(8);
  outer->addWidget(body, 1);

  // The filters stand over their columns and scroll along with them, so the
  // strip has no layout of its own: placeFilters lines them up.
  filterStrip_ = new QWidget(body);
  filterStrip_->setObjectName("bu-filters");
  for (std::size_t i = 0; i < kBulkColumns; ++i) {
    auto* filter = new QLineEdit(filterStrip_);
    filter->setObjectName(qtext("bu-filter-") + qtext(bulkColumnKey(static_cast<BulkColumn>(i))));
    filter->setClearButtonEnabled(true);
    // Reads the whole array of filters, so none may receive text before the loop has filled
    // filters_ and model_ exists.
    connect(filter, &QLineEdit::textChanged, this, [this] {
      BulkFilters filters;
      for (std::size_t c = 0; c < kBulkColumns; ++c) filters[c] = filters_[c]->text().toStdString();
      model_->setFilters(filters);
    });
    filters_[i] = filter;
  }
  // placeFilters takes the same 4 pixels off again for the height of the fields; change both
  // together.
  filterStrip_->setFixedHeight(filters_[0]->sizeHint().height() + 4);
  column->addWidget(filterStrip_);

  // Hands over the function that gives the texts, not its result, so the model follows a change of
  // language.
  model_ = new BulkUpdateModel(context_.texts, this);
  // redraw uses the labels and buttons created further down, so nothing before them may change the
  // edits.
  model_->editsChanged = [this] { redraw(); };
  table_ = new BulkTable(body);
  table_->setObjectName("bu-table");
  // Must come before the header setup: section 0 exists only once the header has a model with
  // columns.
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::DoubleClicked);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setTabKeyNavigation(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(32);
  // The name takes what is left; the other columns keep a width that reads a
  // price, and a narrow window scrolls across them.
  QHeaderView* header = table_->horizontalHeader();
  header->setMinimumSectionSize(64);
  header->setDefaultSectionSize(112);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Has to follow the call without a section number, which sets the mode of every section and
  // would undo this one.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setStretchLastSection(false);
  table_->horizontalScrollBar()->setSingleStep(24);
  column->addWidget(table_, 1);
  // Resized sections, a changed header geometry and sideways scrolling each move the columns, and
  // each must move the filters too.
  connect(header, &QHeaderView::sectionResized, this, [this] { placeFilters(); });
  connect(header, &QHeaderView::geometriesChanged, this, [this] { placeFilters(); });
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFilters(); });

  problem_ = new QLabel(body);
  problem_->setObjectName("bu-problem");
  problem_->setWordWrap(true);
  problem_->setProperty("tone", "error");
  problem_->hide();
  column->addWidget(problem_);

  auto* foot = new QHBoxLayout();
  count_ = new QLabel(body);
  count_->setObjectName("bu-count");
  count_->setWordWrap(true);
  foot->addWidget(count_, 1);
  // Both buttons start without a label; redraw fills it in, at the start and after a change of
  // language.
  undo_ = ui::makeButton(QString(), "text", "bu-undo");
  connect(undo_, &QPushButton::clicked, this, [this] { model_->dropEdits(); });
  foot->addWidget(undo_);
  save_ = ui::makeButton(QString(), nullptr, "bu-save");
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  foot->addWidget(save_);
  column->addLayout(foot);

  // Tab order runs from the filters in column order to the table, then undo, then save.
  std::vector<QWidget*> tabs(filters_.begin(), filters_.end());
  tabs.insert(tabs.end(), {table_, undo_, save_});
  ui::chainFocus(tabs);

  // Handles later changes of the repository, while the direct call below serves the business that
  // is already open.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { subscribe(); });
  subscribe();
  redraw();
}

BulkUpdateScreen::~BulkUpdateScreen() = default;

void BulkUpdateScreen::subscribe() {
  // The old watches are dropped before anything else, so rows from the former repository cannot
  // arrive once the new one is in use, nor when no business is open.
  itemsWatch_ = {};
  ratesWatch_ = {};
  if (!context_.graph.activeBusiness()) return;
  // The grid, the rights and the cost sight come with the repository.
  const bool seesCost = domain::rights::holdsRight(context_.graph.rights(), "purchases") &&
                        margins::seesCost(context_.graph.grid(), context_.graph.rights());
  // Told to the model as well as to the table below: the model refuses edits in the column, the
  // table takes it out of sight.
  model_->setHidden(BulkColumn::purchasePrice, !seesCost);
  // Without the right to change products the table only shows them.
  table_->setEditTriggers(mayEdit() ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::DoubleClicked
                                    : QAbstractItemView::NoEditTriggers);
  table_->setColumnHidden(static_cast<int>(BulkColumn::purchasePrice), !seesCost);
  // A hidden column must lose its filter field too, and its neighbours shift.
  placeFilters();
  try {
    const auto& queries = context_.graph.queries();
    itemsWatch_ = queries.items().sellableItems().subscribe(
        [this](const std::shared_ptr<const data::repositories::ItemStockList>& rows) {
          // Each delivery is a full list, so the former rows go first. A null list leaves no items
          // but still counts as read.
          items_.clear();
          if (rows) {
            for (const auto& row : *rows) items_.push_back(row.item);
          }
          itemsRead_ = true;
          showRead();
        },
        [this](std::exception_ptr error) { ui::showError(this, context_.texts(), error); });
    ratesWatch_ = queries.settings().taxRates().subscribe(
        [this](const std::vector<data::local::TaxRate>& rates) {
          // Kept here as well as in the model, because an items read hands the latest rates over
          // again, and the other way round.
          rates_ = rates;
          ratesRead_ = true;
          showRead();
        },
        [this](std::exception_ptr error) { ui::showError(this, context_.texts(), error); });
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// The business must be open and writable, and the user must hold the items right among the edit
// rights. redraw asks again each time, whereas the table's edit triggers are set only in
// subscribe.
bool BulkUpdateScreen::mayEdit() const {
  const auto business = context_.graph.activeBusiness();
  return business && business->canWrite && domain::rights::holdsRight(context_.graph.editRights(), "items");
}

void BulkUpdateScreen::placeFilters() {
  // Header positions count from the viewport's left edge and already include the scrolling. With a
  // viewport at 0, a name column of 300 and a scroll of 100, the sale price starts at 200; at a
  // width of 112 its filter is placed at 201 and is 110 wide, which leaves a pixel free on either
  // side.
  const QHeaderView* header = table_->horizontalHeader();
  const int left = table_->viewport()->geometry().left();
  const int width = table_->viewport()->width();
  const int height = filterStrip_->height() - 4;
  for (std::size_t i = 0; i < kBulkColumns; ++i) {
    const int section = static_cast<int>(i);
    QLineEdit* filter = filters_[i];
    const int x = left + header->sectionViewportPosition(section);
    const int size = header->sectionSize(section);
    // A column that is partly scrolled out keeps its filter; one wholly outside the viewport has
    // it hidden, so that it does not lie beyond the table's edge.
    const bool shown = !header->isSectionHidden(section) && x + size > left && x < left + width;
    filter->setVisible(shown);
    if (shown) filter->setGeometry(x + 1, 0, size - 2, height);
  }
}

void BulkUpdateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFilters();
}

void BulkUpdateScreen::showRead() {
  // One reset once both reads are in, not one per read.
  if (!itemsRead_ || !ratesRead_) return;
  // The reset inside setItems clears the current cell, so its place is noted before. Row and
  // column are restored, not the product: if the list has changed, another item may stand there. A
  // row that no longer exists gives an invalid index and no current cell.
  const QModelIndex at = table_->currentIndex();
  // Passes copies, since the screen needs its own lists again when only one of the two reads
  // brings news.
  model_->setItems(items_, rates_);
  if (at.isValid()) table_->setCurrentIndex(model_->index(at.row(), at.column()));
  redraw();
}

void BulkUpdateScreen::redraw() {
  const l10n::ItemsTexts& texts = context_.texts();
  const auto changed = static_cast<std::int64_t>(model_->changedCount());
  ui::setShownText(count_, qtext(changed == 0 ? texts.buNoChanges() : texts.buChangedCount(changed)));
  ui::setShownText(undo_, qtext(texts.buUndo()));
  ui::setShownText(save_, qtext(texts.buSave()));
  ui::setShownText(problem_, qtext(texts.buFixMarked()));
  ui::setShown(problem_, model_->hasProblems());
  // Marked cells alone are enough to allow undo, as they are not part of the changed count.
  undo_->setEnabled(changed > 0 || model_->hasProblems());
  // One marked cell holds back the whole save, including the good edits in other rows.
  save_->setEnabled(mayEdit() && changed > 0 && !model_->hasProblems());
  for (QLineEdit* filter : filters_) {
    filter->setPlaceholderText(qtext(texts.buFilterContains()));
    filter->setToolTip(qtext(texts.buFilter()));
  }
}

void BulkUpdateScreen::save() {
  // Repeats the conditions of the button for the state of the model at this moment.
  if (model_->hasProblems() || model_->changedCount() == 0) return;
  // Taken before the edits are dropped, and still needed afterwards for the number in the message.
  const auto changes = model_->changes();
  try {
    context_.graph.repository()->items().bulkUpdateItems(changes);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    // Returns before dropEdits, so a failed write leaves the typed values in the table for another
    // try.
    return;
  }
  const l10n::ItemsTexts& texts = context_.texts();
  // Also brings redraw through editsChanged, which resets the count and disables the buttons.
  model_->dropEdits();
  ui::showMessage(this, context_.texts(), qtext(texts.buSaved(static_cast<std::int64_t>(changes.size()))));
}

QCoro::Task<> BulkUpdateScreen::leave() {
  // A second Escape or click on back while the question is open must not open another one.
  if (leaving_) co_return;
  const auto changed = static_cast<std::int64_t>(model_->changedCount());
  if (changed > 0 || model_->hasProblems()) {
    const l10n::ItemsTexts& texts = context_.texts();
    leaving_ = true;
    auto asking = ui::ask(this, {.key = "bu-leave",
                                 .title = qtext(texts.buTitle()),
                                 .text = qtext(texts.buLeaveAsk(std::max<std::int64_t>(changed, 1))),
                                 .no = qtext(texts.keepEditing()),
                                 .yes = qtext(texts.buLeave()),
                                 .heading = ui::QuestionHeading::warning,
                                 .warningTone = "warning",
                                 .noFocused = true});
    // The screen can be destroyed while the question waits. The pointer lives in the coroutine and
    // turns null then, so it must be tested before any member is touched, leaving_ included.
    const QPointer<BulkUpdateScreen> alive(this);
    const bool yes = co_await std::move(asking);
    if (alive.isNull()) co_return;
    // Cleared for either answer, so that choosing to keep editing lets a later attempt ask again.
    leaving_ = false;
    if (!yes) co_return;
  }
  context_.router().back();
}

// Escape is the screen's own, so that unsaved edits are asked about: the
// frame's shortcut would go back without asking.
bool BulkUpdateScreen::event(QEvent* event) {
  // Qt sends ShortcutOverride before it runs a shortcut. Accepting it turns the key into an
  // ordinary key press, which keyPressEvent then receives.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void BulkUpdateScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // leave is a coroutine and a key handler cannot wait for it, so it runs detached and its
    // errors go to reportUnhandled.
    app::detached(leave(), ui::reportUnhandled);
    return;
  }
  QWidget::keyPressEvent(event);
}

void BulkUpdateScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    // The headings belong to the model and the other texts to redraw, so a change of language
    // needs both calls.
    model_->retitle();
    redraw();
  }
}

}  // namespace tamvio::features::items
