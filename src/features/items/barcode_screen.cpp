/*
 * Lets the person tick products, set how many labels each gets and open a preview of the stickers.
 * The ticks and numbers live in LabelCounts by product id, while picked keeps the full rows of the
 * ticked products, so both have to change together. Clicks and keys go through toggle(), and typed
 * numbers through the spin box's handler; both end in refresh(), which derives the side panel from
 * that state. A search only replaces the rows of the list, so products ticked earlier still count
 * and print. preview() saves the layout choice and passes the stickers on to the function given to
 * the constructor.
 */
#include "features/items/barcode_screen.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/items/sticker_layout_fields.h"
#include "features/items/sticker_printing.h"
#include "l10n/areas/items.h"
#include "ui/app_bar.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

namespace repo = data::repositories;
using ui::qtext;

// At 760 pixels the side panel stands beside the list; at 759 it goes below.
constexpr int kBarcodeWideFrom = 760;
// Four digits, which the minimum width of the number box is chosen for; a larger limit needs a
// wider box.
constexpr int kLabelCountMax = 9999;

// The search's products, ticked when they have labels to print.
class BarcodeProductsModel : public QAbstractListModel {
public:
  BarcodeProductsModel(const LabelCounts& counts, QObject* parent) : QAbstractListModel(parent), counts_(counts) {}

  // A reset drops the view's own current row. The screen remembers its current product by id
  // instead, so the count block can stay on it across searches.
  void show(std::vector<repo::ItemStock> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const std::vector<repo::ItemStock>& rows() const { return rows_; }
  // Repaints the tick alone. The model does not notice changes in the counts, so whoever changes
  // them must call this or changedId.
  void changedAt(int row) { emit dataChanged(index(row), index(row), {Qt::CheckStateRole}); }
  // Does nothing for a product that the present search does not show.
  void changedId(const std::string& id) {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (rows_[row].item.id == id) changedAt(static_cast<int>(row));
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list: rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const repo::ItemStock& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return qtext(row.item.name);
    if (role == Qt::CheckStateRole) return counts_.ticked(row.item.id) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // The box is drawn from CheckStateRole, but setData is not overridden, so the view cannot
    // change a tick by itself. Ticks change only through the screen, which keeps the counts and
    // the picked rows in step.
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
  }

private:
  // A reference to the screen's own counts, not a copy, so data() reads the present ticks each
  // time.
  const LabelCounts& counts_;
  std::vector<repo::ItemStock> rows_;
};

}  // namespace

struct BarcodeGeneratorScreen::Parts {
  Parts(app::PageContext& c, StickerPreview p) : context(c), preview(std::move(p)) {}

  // The widget pointers below do not own anything: the widgets belong to their Qt parents.
  app::PageContext& context;
  StickerPreview preview;
  // Knows products only by id. Totals and stickers are made from it together with the rows in
  // picked, so a product with a count but no row there would not print.
  LabelCounts counts;
  // The ticked products as last read, in the order ticked; they print even
  // when the search no longer shows them.
  std::vector<repo::ItemStock> picked;
  std::optional<std::string> current;  // the product whose count is shown
  bool withMrp = false;
  bool busy = false;
  // Holds the watch on the present search; a new search text replaces it.
  repo::Subscription rowsWatch;

  QBoxLayout* body = nullptr;
  QLineEdit* search = nullptr;
  QListView* list = nullptr;
  BarcodeProductsModel* model = nullptr;
  QWidget* countBlock = nullptr;
  QLabel* currentName = nullptr;
  QSpinBox* count = nullptr;
  QPushButton* fromStock = nullptr;
  StickerLayoutFields* fields = nullptr;
  QLabel* need = nullptr;
  QLabel* empty = nullptr;
  ui::BusyIndicator* busyMark = nullptr;
  QPushButton* previewButton = nullptr;

  // The pointer leads into picked and is good only until that list next changes.
  const repo::ItemStock* pickedRow(const std::string& id) const {
    for (const auto& row : picked) {
      if (row.item.id == id) return &row;
    }
    return nullptr;
  }
};

BarcodeGeneratorScreen::BarcodeGeneratorScreen(app::PageContext& context, StickerPreview preview, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context, std::move(preview))) {
  setObjectName("BarcodeGeneratorScreen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const l10n::ItemsTexts& texts = context.texts();
  const auto& settings = context.graph.views().productSettings();
  // Both switches must be on. They are read once here, so a later change shows only on a newly
  // built screen.
  p.withMrp = settings.on("mrp") && settings.on("mrp_on_stickers");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::appBar(qtext(texts.barcodeGenerator()), [this] {
    // When there is no page to go back to, the item list opens instead.
    if (!p_->context.router().back()) p_->context.router().go("/items");
  }));
  p.body = new QBoxLayout(QBoxLayout::LeftToRight);
  p.body->setContentsMargins(16, 8, 16, 16);
  p.body->setSpacing(16);
  column->addLayout(p.body, 1);

  auto* pick = new QVBoxLayout;
  pick->setSpacing(8);
  p.search = new QLineEdit(this);
  p.search->setObjectName("bg-search");
  p.search->setPlaceholderText(qtext(texts.searchItems()));
  p.search->setAccessibleName(qtext(texts.searchItems()));
  p.search->setClearButtonEnabled(true);
  // Keys of the search and of the list pass through eventFilter first, which adds moving down into
  // the list and ticking by keyboard.
  p.search->installEventFilter(this);
  pick->addWidget(p.search);
  p.model = new BarcodeProductsModel(p.counts, this);
  p.list = new QListView(this);
  p.list->setObjectName("bg-products");
  p.list->setModel(p.model);
  p.list->setUniformItemSizes(true);
  p.list->installEventFilter(this);
  pick->addWidget(p.list, 1);
  p.body->addLayout(pick, 3);

  auto* side = new QVBoxLayout;
  side->setSpacing(12);
  p.countBlock = new QWidget(this);
  p.countBlock->setObjectName("bg-count-block");
  auto* countColumn = new QVBoxLayout(p.countBlock);
  countColumn->setContentsMargins(0, 0, 0, 0);
  countColumn->setSpacing(4);
  p.currentName = ui::plainLabel(QString(), {.style = "titleSmall", .wraps = true}, p.countBlock);
  p.currentName->setObjectName("bg-current");
  countColumn->addWidget(p.currentName);
  auto* countLabel = ui::plainLabel(qtext(texts.bgLabels()), {.style = "bodySmall", .tone = "muted"}, p.countBlock);
  countLabel->setObjectName("bg-count-label");
  countColumn->addWidget(countLabel);
  auto* countRow = new QHBoxLayout;
  countRow->setSpacing(8);
  p.count = new QSpinBox(p.countBlock);
  p.count->setObjectName("bg-count");
  p.count->setAccessibleName(qtext(texts.bgLabels()));
  p.count->setRange(0, kLabelCountMax);
  p.count->setMinimumWidth(112);  // room for four digits beside the arrows
  countLabel->setBuddy(p.count);
  countRow->addWidget(p.count);
  p.fromStock = ui::pickerButton(QString(), "text", "bg-from-stock", p.countBlock);
  countRow->addWidget(p.fromStock);
  countRow->addStretch(1);
  countColumn->addLayout(countRow);
  side->addWidget(p.countBlock);

  // Starts from the choice that preview() stored last.
  p.fields = new StickerLayoutFields(texts, storedStickerChoice(context.preferences), QStringLiteral("bg"), this);
  side->addWidget(p.fields);
  p.empty = ui::plainLabel(qtext(texts.bgEmpty()), {.style = "bodyMedium", .tone = "muted", .wraps = true}, this);
  p.empty->setObjectName("bg-empty");
  side->addWidget(p.empty);
  p.need = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, this);
  p.need->setObjectName("bg-need");
  side->addWidget(p.need);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  p.busyMark = new ui::BusyIndicator(24, this);
  p.busyMark->setObjectName("bg-busy");
  p.busyMark->hide();
  actions->addWidget(p.busyMark);
  p.previewButton = ui::pickerButton(qtext(texts.bgPreview()), nullptr, "bg-preview", this);
  actions->addWidget(p.previewButton);
  side->addLayout(actions);
  side->addStretch(1);
  p.body->addLayout(side, 2);

  connect(p.list, &QListView::clicked, this, [this](const QModelIndex& index) { toggle(index.row()); });
  connect(p.list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    // An invalid index leaves the current product as it was, so an emptied list does not clear the
    // count block.
    if (!index.isValid()) return;
    p_->current = p_->model->rows()[static_cast<std::size_t>(index.row())].item.id;
    refresh();
  });
  connect(p.count, &QSpinBox::valueChanged, this, [this](int value) {
    Parts& parts = *p_;
    // Stops when the number is already on record, so only a real change goes on.
    if (!parts.current || parts.counts.count(*parts.current) == value) return;
    // Typing 12 normally arrives as 1 and then 12. The first finds no picked row and copies it
    // from the list; the second finds that row and only changes the count, so the product is not
    // added twice.
    const repo::ItemStock* row = parts.pickedRow(*parts.current);
    if (row == nullptr) {
      // A count typed for an unticked product ticks it.
      for (const auto& shown : parts.model->rows()) {
        if (shown.item.id == *parts.current) parts.picked.push_back(shown);
      }
    }
    // The row is in picked before the count is set, and refresh() comes last because it totals
    // both.
    parts.counts.set(*parts.current, value);
    parts.model->changedId(*parts.current);
    refresh();
  });
  connect(p.fromStock, &QPushButton::clicked, this, [this] {
    const Parts& parts = *p_;
    if (!parts.current) return;
    for (const auto& row : parts.model->rows()) {
      if (row.item.id != *parts.current) continue;
      // Goes through the number box rather than the counts, so its handler ticks the product and
      // refreshes as for a typed number.
      if (const auto labels = labelsFromStock(row)) p_->count->setValue(*labels);
    }
  });
  connect(p.fields, &StickerLayoutFields::changed, this, [this] { refresh(); });
  // Nobody waits for a click, so the coroutine runs detached and what it throws goes to
  // reportUnhandled. The "this->" is needed because the constructor's parameter has the same name
  // as the method.
  connect(p.previewButton, &QPushButton::clicked, this, [this] { app::detached(this->preview(), ui::reportUnhandled); });
  connect(p.search, &QLineEdit::textChanged, this, [this](const QString& text) { searchFor(text); });
  // The first list, for an empty search, as textChanged fires only on edits. It stands last
  // because its rows lead to refresh(), which touches nearly every widget made above.
  searchFor(QString());
}

BarcodeGeneratorScreen::~BarcodeGeneratorScreen() = default;

void BarcodeGeneratorScreen::searchFor(const QString& text) {
  Parts& p = *p_;
  if (!p.context.graph.activeBusiness()) return;
  try {
    // The watch stays open, so later changes of the products arrive in the same callback. Ticked
    // products outside the new rows keep the row last read for them.
    p.rowsWatch = p.context.graph.queries().items().items(text.toStdString()).subscribe(
        [this](const std::vector<repo::ItemStock>& rows) {
          Parts& parts = *p_;
          // The ticked products take the fresh rows (a new price, a new code).
          for (auto& picked : parts.picked) {
            for (const auto& row : rows) {
              if (row.item.id == picked.item.id) picked = row;
            }
          }
          parts.model->show(rows);
          refresh();
        },
        [this](std::exception_ptr error) { ui::showError(this, p_->context.texts(), error); });
  } catch (...) {
    // Catches what is thrown while the watch is being set up; failures after that come through the
    // error callback above.
    ui::showError(this, p.context.texts(), std::current_exception());
  }
}

void BarcodeGeneratorScreen::toggle(int row) {
  Parts& p = *p_;
  // Also covers the keyboard with no current row, where the row is -1.
  if (row < 0 || row >= p.model->rowCount()) return;
  const repo::ItemStock& product = p.model->rows()[static_cast<std::size_t>(row)];
  // A copy of the id, as it is also kept as the current product after the list's rows may have
  // been replaced.
  const std::string id = product.item.id;
  p.counts.toggle(id);
  // Removed first in both cases: unticking ends here, and ticking adds the row once, at the end. A
  // product unticked and ticked again therefore moves behind the others.
  std::erase_if(p.picked, [&id](const repo::ItemStock& picked) { return picked.item.id == id; });
  if (p.counts.ticked(id)) p.picked.push_back(product);
  p.current = id;
  p.model->changedAt(row);
  refresh();
}

std::vector<data::labels::Sticker> BarcodeGeneratorScreen::stickers() const {
  return p_->counts.stickers(p_->picked, p_->withMrp);
}

// Can be called at any time, as it changes no counts or picked rows and works everything out from
// them. Each change of the current product, the counts, the rows or the busy flag has to end here,
// or the panel shows old values.
void BarcodeGeneratorScreen::refresh() {
  Parts& p = *p_;
  const l10n::ItemsTexts& texts = p.context.texts();
  const repo::ItemStock* current = nullptr;
  if (p.current) {
    // The picked row comes first, as a ticked product may be missing from the present search. An
    // unticked one is found only among the rows shown; if it is in neither, the block is hidden.
    current = p.pickedRow(*p.current);
    for (const auto& row : p.model->rows()) {
      if (current == nullptr && row.item.id == *p.current) current = &row;
    }
  }
  p.countBlock->setVisible(current != nullptr);
  if (current != nullptr) {
    p.currentName->setText(qtext(current->item.name));
    // Showing a stored number is not an edit: without the blocker, setValue would run the
    // valueChanged handler from inside refresh().
    const QSignalBlocker quiet(p.count);
    p.count->setValue(p.counts.count(current->item.id));
    const auto labels = labelsFromStock(*current);
    p.fromStock->setVisible(labels.has_value());
    if (labels) p.fromStock->setText(qtext(texts.bgFromStock(std::to_string(*labels))));
  }
  // Totals the picked products, not the rows shown, so the number does not fall when a search
  // hides some of them.
  const int total = p.counts.total(p.picked);
  p.empty->setVisible(total == 0);
  p.need->setVisible(total > 0);
  if (total > 0) p.need->setText(qtext(texts.bgNeed(std::to_string(total))));
  p.previewButton->setEnabled(!p.busy && total > 0);
}

// Locks the layout fields and, through refresh(), the preview button; the list and the search stay
// usable meanwhile.
void BarcodeGeneratorScreen::setBusy(bool busy) {
  Parts& p = *p_;
  p.busy = busy;
  p.busyMark->setVisible(busy);
  p.fields->setEnabled(!busy);
  refresh();
}

QCoro::Task<> BarcodeGeneratorScreen::preview() {
  Parts& p = *p_;
  // A second start while one preview is under way is dropped.
  if (p.busy) co_return;
  const StickerChoice chosen = p.fields->choice();
  // Stored before the preview opens, so the choice is remembered however the preview ends.
  storeStickerChoice(p.context.preferences, chosen);
  // The preview may outlast the screen, so its busy callback checks this pointer before calling
  // setBusy. Nothing of the screen is used after the wait.
  const QPointer<BarcodeGeneratorScreen> self(this);
  QCoro::Task<bool> showing = p.preview(this, p.context, stickers(), chosen, [self](bool on) {
    if (self) self->setBusy(on);
  });
  co_await showing;
}

void BarcodeGeneratorScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The 3 to 2 stretch of list and panel holds in both directions, as widths side by side and as
  // heights when stacked.
  p_->body->setDirection(width() >= kBarcodeWideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool BarcodeGeneratorScreen::eventFilter(QObject* watched, QEvent* event) {
  Parts& p = *p_;
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Down leaves the search for the first product.
  if (watched == p.search && key == Qt::Key_Down && p.model->rowCount() > 0) {
    p.list->setFocus(Qt::TabFocusReason);
    // Making the first row current also shows that product in the count block, without ticking it.
    p.list->setCurrentIndex(p.model->index(0));
    return true;
  }
  // Space or Enter ticks the current product, as a click does.
  if (watched == p.list && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    toggle(p.list->currentIndex().row());
    // Returning true uses up the key, so the view does not handle it a second time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tamvio::features::items
