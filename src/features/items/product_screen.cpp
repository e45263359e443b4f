#include "features/items/product_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/product_line.h"
#include "features/items/adjust_stock_dialog.h"
#include "features/items/delete_products.h"
#include "features/items/product_rules.h"
#include "features/items/product_sections.h"
#include "features/items/variants_section.h"
#include "features/common/margin_rules.h"
#include "features/common/pickers/batch_picker_model.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/items.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {
namespace {

using data::repositories::ItemStock;
using data::repositories::ProductLine;
using ui::qtext;

constexpr int kFactWidth = 200;
constexpr int kSearchWidth = 260;
constexpr std::size_t kHistoryStep = 30;
constexpr int kHistoryAhead = 600;  // pixels below the view that are made ahead

// A small label above a larger value, one fact of the page.
QWidget* factTile(const std::string& label, QWidget* value, const QString& key) {
  auto* tile = new QWidget;
  tile->setObjectName(key + "-fact");
  tile->setFixedWidth(kFactWidth);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(2);
  auto* caption = ui::plainLabel(label, {.style = "labelMedium", .tone = "muted", .wraps = true}, tile);
  column->addWidget(caption);
  value->setParent(tile);
  value->setObjectName(key);
  column->addWidget(value);
  return tile;
}

QWidget* sectionTitle(const std::string& text, const QString& name) {
  auto* title = ui::plainLabel(text, {.style = "titleMedium", .wraps = true});
  title->setObjectName(name);
  title->setContentsMargins(0, 12, 0, 4);
  return title;
}

QWidget* chipRow(const std::vector<QWidget*>& chips) {
  auto* row = new QWidget;
  auto* flow = new ui::FlowLayout(row, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* chip : chips) flow->addWidget(chip);
  return row;
}

QPushButton* stockChip(const std::string& text, const QString& name) {
  auto* chip = ui::pickerButton(qtext(text), "chip", name, nullptr);
  chip->setFocusPolicy(Qt::TabFocus);
  return chip;
}

template <typename T>
const T* loaded(const app::ViewPtr<T>& view) {
  if (!view || !view->value().hasValue()) return nullptr;
  return &*view->value().value();
}

}  // namespace

ProductScreen::ProductScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("product-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  title_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true}, this);
  title_->setObjectName("product-title");
  bar->addWidget(title_, 1);
  // The bar's buttons are made once and shown as the item and the rights allow.
  actionsHolder_ = new QWidget(this);
  new QHBoxLayout(actionsHolder_);
  actionsHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(actionsHolder_);
  column->addLayout(bar);
  body_ = new ui::AsyncView(context_.texts(), this);
  body_->setObjectName("product-body");
  column->addWidget(body_, 1);

  // The history's head stays across redraws, so that typing in its search keeps the focus.
  historyHead_ = new QWidget;
  historyHead_->setObjectName("product-history-head");
  auto* head = new QHBoxLayout(historyHead_);
  head->setContentsMargins(0, 12, 0, 4);
  auto* historyTitle = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, historyHead_);
  historyTitle->setObjectName("product-history-title");
  head->addWidget(historyTitle, 1);
  historySearch_ = new QLineEdit(historyHead_);
  historySearch_->setObjectName("product-history-search");
  historySearch_->setMaximumWidth(kSearchWidth);
  historySearch_->setClearButtonEnabled(true);
  head->addWidget(historySearch_, 1);
  csvButton_ = ui::iconButton("table_view", "product-share-csv");
  csvButton_->setParent(historyHead_);
  head->addWidget(csvButton_);
  connect(historySearch_, &QLineEdit::textChanged, this, [this](const QString& text) {
    search_ = text;
    redrawHistory();
  });
  connect(csvButton_, &QPushButton::clicked, this, [this] { app::detached(shareCsv(), ui::reportUnhandled); });
  historyList_ = new QWidget;
  historyList_->setObjectName("product-history");
  auto* historyRows = new QVBoxLayout(historyList_);
  historyRows->setContentsMargins(0, 0, 0, 0);
  adjust_ = ui::iconButton("tune", "product-adjust");
  edit_ = ui::iconButton("edit", "product-edit");
  remove_ = ui::iconButton("delete", "product-delete");
  ui::setTone(remove_, "error");
  for (QPushButton* button : {adjust_, edit_, remove_}) {
    button->setParent(actionsHolder_);
    button->hide();
    actionsHolder_->layout()->addWidget(button);
  }
  connect(adjust_, &QPushButton::clicked, this, [this] {
    if (const data::local::Item* item = shownItem()) {
      app::detached(showAdjustStock(this, context_, *item, item->id, item->unit), ui::reportUnhandled);
    }
  });
  connect(edit_, &QPushButton::clicked, this, [this] { context_.router().push("/item/" + id_ + "/edit"); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (const data::local::Item* item = shownItem()) app::detached(deleteShown(*item), ui::reportUnhandled);
  });
  watch();
}

ProductScreen::~ProductScreen() {
  // Held by the scroll content only while shown; take them back so they go with the page.
  if (historyHead_ && !historyHead_->parent()) delete historyHead_;
  if (historyList_ && !historyList_->parent()) delete historyList_;
}

void ProductScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

template <typename View>
void ProductScreen::listenTo(const std::shared_ptr<View>& view) {
  if (view) listenings_.push_back(view->changed.listen([this] { redrawSoon(); }));
}

void ProductScreen::watch() {
  try {
    app::LiveViews& views = context_.graph.views();
    item_ = views.itemById(id_);
    history_ = views.productHistory(id_);
    firms_ = views.allFirms();
    godowns_ = views.allGodowns();
    byFirm_ = views.stockByFirm(id_);
    byGodown_ = views.stockByGodown(id_);
    batches_ = views.batches(id_);
    problems_ = views.serialProblems();
    listenTo(item_);
    listenTo(history_);
    listenTo(firms_);
    listenTo(godowns_);
    listenTo(byFirm_);
    listenTo(byGodown_);
    listenTo(batches_);
    listenTo(problems_);
    listenings_.push_back(views.settingsChanged.listen([this] { redrawSoon(); }));
    // The rights, the grid and the device's write permission come with the repository.
    listenings_.push_back(context_.graph.repositoryChanged.listen([this] { redrawSoon(); }));
  } catch (...) {
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

// Reservations, lots, cost and serial numbers are read only for an item
// that needs them; the variants block reads its parent or its variants.
void ProductScreen::watchForItem(const data::local::Item& item) {
  app::LiveViews& views = context_.graph.views();
  const PriceSight seen = sight();
  const auto keep = [this](auto& slot, auto view) {
    if (slot == view) return;
    slot = std::move(view);
    listenTo(slot);
  };
  if (item.trackStock) keep(reservations_, views.reservations(id_));
  if (seen.cost) keep(cost_, views.itemCost(id_));
  if (seen.cost && item.trackStock) keep(lots_, views.productLots(id_));
  if (item.trackSerials) keep(serials_, views.serialsInStock(id_));
  if (item.option1) keep(variants_, views.variantsOf(id_));
  if (item.parentItemId) keep(parent_, views.itemById(*item.parentItemId));
  if (!seen.cost) {
    cost_.reset();
    lots_.reset();
  }
}

void ProductScreen::redrawSoon() {
  if (redrawPending_) return;
  redrawPending_ = true;
  // One redraw for every value a single change touched.
  QTimer::singleShot(0, this, [this] {
    redrawPending_ = false;
    redraw();
  });
}

PriceSight ProductScreen::sight() const {
  const domain::rights::UserGrid grid = context_.graph.grid();
  return PriceSight{.cost = margins::seesCost(grid, context_.graph.rights()),
                    .salePrice = margins::seesSalePrice(grid)};
}

bool ProductScreen::canWrite() const {
  const auto business = context_.graph.activeBusiness();
  return business && business->canWrite;
}

bool ProductScreen::holds(const char* right) const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

void ProductScreen::redraw() {
  const l10n::ItemsTexts& texts = context_.texts();
  static_cast<QLabel*>(historyHead_->findChild<QLabel*>("product-history-title"))->setText(qtext(texts.history()));
  historySearch_->setPlaceholderText(qtext(texts.searchHistory()));
  csvButton_->setToolTip(qtext(texts.shareCsv()));
  csvButton_->setAccessibleName(csvButton_->toolTip());
  if (!item_) return;
  // The history's parts outlive every content they are shown in: out of it
  // before the content goes (for the spinner, an error or the next content).
  historyHead_->setParent(nullptr);
  historyList_->setParent(nullptr);
  const auto& value = item_->value();
  if (value.error()) {
    body_->showError(value.error());
    return;
  }
  // Loading, gone or never there: an empty bar and the spinner.
  if (!value.hasValue() || !value.value()->has_value() || (*value.value())->item.deletedAt) {
    title_->clear();
    showActions(nullptr);
    body_->showLoading();
    return;
  }
  const ItemStock& shown = **value.value();
  watchForItem(shown.item);  // its switches and options may have changed
  ui::setShownText(title_, qtext(shown.item.name));
  showActions(&shown);

  const bool hadFocus = body_->isAncestorOf(QApplication::focusWidget());
  const QString focused = hadFocus ? QApplication::focusWidget()->objectName() : QString();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 48);
  column->addWidget(facts(shown));
  addStockSections(column, shown);
  addLowerSections(column, shown);
  column->addWidget(historyHead_);
  column->addWidget(historyList_);
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("product-scroll");
  connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
    if (value + scroll->viewport()->height() + kHistoryAhead >= scroll->verticalScrollBar()->maximum()) moreHistory();
  });
  connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, scroll](int, int maximum) {
    if (scroll->verticalScrollBar()->value() + scroll->viewport()->height() + kHistoryAhead >= maximum) moreHistory();
  });
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(content));
  body_->showData(scroll);
  redrawHistory();
  if (!focused.isEmpty()) {
    if (auto* again = findChild<QWidget*>(focused)) again->setFocus();
  }
}

void ProductScreen::showActions(const ItemStock* shown) {
  const l10n::ItemsTexts& texts = context_.texts();
  const ProductActions offered =
      shown == nullptr ? ProductActions{}
                       : productActions(shown->item, canWrite(), holds("stock"), holds("items"),
                                        canDeleteProducts(context_.graph));
  ui::setShownTip(adjust_, qtext(texts.adjustStock()));
  ui::setShownTip(edit_, qtext(texts.edit()));
  ui::setShownTip(remove_, qtext(texts.delete_()));
  ui::setShown(adjust_, offered.adjust);
  ui::setShown(edit_, offered.edit);
  ui::setShown(remove_, offered.remove);
}

// The item as loaded now, for the bar's buttons: none while it loads or is gone.
const data::local::Item* ProductScreen::shownItem() const {
  const auto* value = loaded(item_);
  if (value == nullptr || !value->has_value() || (*value)->item.deletedAt) return nullptr;
  return &(*value)->item;
}

QWidget* ProductScreen::facts(const ItemStock& shown) {
  const l10n::ItemsTexts& texts = context_.texts();
  const data::local::Item& item = shown.item;
  const PriceSight seen = sight();
  const std::string base = ProductLine::baseUnit(item);
  const std::optional<std::int64_t> nextCost = seen.cost && cost_ ? *loaded(cost_) : std::nullopt;
  const std::optional<std::int64_t> shownCost = shownCostOf(item, nextCost, seen.cost);
  std::int64_t reserved = 0;
  if (item.trackStock && reservations_) {
    if (const auto* list = loaded(reservations_)) {
      for (const auto& reservation : *list) reserved += reservation.qtyMilli;
    }
  }
  auto* holder = new QWidget;
  holder->setObjectName("product-facts");
  auto* flow = new ui::FlowLayout(holder, 12, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const std::string& label, QWidget* value, const char* key) {
    flow->addWidget(factTile(label, value, key));
  };
  if (seen.salePrice) {
    add(texts.salePrice() + " / " + base,
        ui::plainLabel(core::Money(item.salePricePaise).format(), {.style = "titleMedium", .wraps = true}),
        "product-sale-price");
  }
  if (item.mrpPaise && seen.salePrice)
    add(texts.psShow_mrp(),
        ui::plainLabel(core::Money(*item.mrpPaise).format(), {.style = "titleMedium", .wraps = true}), "product-mrp");
  if (shownCost) {
    const std::string label = (nextCost ? texts.nextCost() : texts.purchasePriceLabel()) + " / " + base;
    add(label,
        ui::plainLabel(core::Money(costFactPaise(item, nextCost, *shownCost)).format(),
                       {.style = "titleMedium", .wraps = true}),
        "product-cost");
  }
  if (item.trackStock) {
    add(texts.colStock(),
        ui::plainLabel(levelStockText(item, shown.stockMilli, level_),
                       {.style = "titleMedium", .tone = shown.stockMilli < 0 ? "error" : nullptr, .wraps = true}),
        "product-stock");
    if (reserved > 0) {
      auto* open = ui::pickerButton(qtext(ProductLine::stockText(item, reserved)), "text", {}, nullptr);
      ui::setTone(open, "primary");
      connect(open, &QPushButton::clicked, this, [this, item] { showReservations(item); });
      add(texts.reservedStock(), open, "product-reserved");
      const std::int64_t free = shown.stockMilli - reserved;
      add(texts.freeStock(),
          ui::plainLabel(ProductLine::stockText(item, free),
                         {.style = "titleMedium", .tone = free < 0 ? "error" : nullptr, .wraps = true}),
          "product-free");
    }
    if (holds("reports") && shownCost && shown.stockMilli > 0) {
      std::optional<std::vector<data::repositories::LotRow>> lots;
      if (const auto* loadedLots = loaded(lots_)) lots = *loadedLots;
      add(texts.stockValue(),
          ui::plainLabel(core::Money(stockValueOf(item, shown.stockMilli, lots, nextCost, *shownCost)).format(),
                         {.style = "titleMedium", .wraps = true}),
          "product-stock-value");
    }
  }
  if (item.location && !item.location->empty())
    add(texts.locationLabel(), ui::plainLabel(*item.location, {.style = "titleMedium", .wraps = true}),
        "product-location");
  if (item.category && !item.category->empty())
    add(texts.category(), ui::plainLabel(*item.category, {.style = "titleMedium", .wraps = true}), "product-category");
  if (item.barcode && !item.barcode->empty())
    add(texts.ifBarcode(), ui::plainLabel(*item.barcode, {.style = "titleMedium", .wraps = true}), "product-barcode");
  if (item.modelNo && !item.modelNo->empty())
    add(texts.colModel(), ui::plainLabel(*item.modelNo, {.style = "titleMedium", .wraps = true}), "product-model");
  return holder;
}

void ProductScreen::addStockSections(QVBoxLayout* column, const ItemStock& shown) {
  const l10n::ItemsTexts& texts = context_.texts();
  const data::local::Item& item = shown.item;
  if (!item.trackStock && item.kind == "product") {
    auto* card = new ui::Card;
    card->setObjectName("product-not-counted");
    auto* row = new QHBoxLayout;
    row->addWidget(ui::iconLabel("info", 24, "", nullptr), 0, Qt::AlignTop);
    auto* note = ui::plainLabel(texts.stockNotCounted(), {.style = "bodyMedium", .wraps = true});
    row->addWidget(note, 1);
    if (canWrite() && (holds("items") || holds("stock"))) {
      auto* count = ui::pickerButton(qtext(texts.countStock()), "outlined", "product-count-stock", nullptr);
      connect(count, &QPushButton::clicked, this, [this] { trackStock(); });
      row->addWidget(count, 0, Qt::AlignVCenter);
    }
    card->content()->addLayout(row);
    column->addWidget(card);
  }
  if (!item.trackStock) return;
  const auto levels = ProductLine::units(item);
  if (levels.size() >= 2) {
    const bool known = level_ && std::any_of(levels.begin(), levels.end(), [&](const auto& l) { return l.second == *level_; });
    std::vector<QWidget*> chips;
    auto* mixed = ui::pickerButton(qtext(texts.stockMixed()), "outlined", "stock-level-mixed", nullptr);
    mixed->setProperty("selected", !known);
    connect(mixed, &QPushButton::clicked, this, [this] {
      level_.reset();
      redraw();
    });
    chips.push_back(mixed);
    for (const auto& [name, size] : levels) {
      auto* chip = ui::pickerButton(qtext(texts.stockInUnit(name)), "outlined", "stock-level-" + qtext(name), nullptr);
      chip->setProperty("selected", known && *level_ == size);
      connect(chip, &QPushButton::clicked, this, [this, size = size] {
        level_ = size;
        redraw();
      });
      chips.push_back(chip);
    }
    column->addWidget(chipRow(chips));
  }
  const StockMap empty;
  const auto* firms = loaded(firms_);
  if (firms && firms->size() > 1) {
    const StockMap& byFirm = loaded(byFirm_) ? *loaded(byFirm_) : empty;
    const auto business = context_.graph.activeBusiness();
    const std::string first = business ? core::DeterministicId::firstFirm(business->id) : std::string();
    std::vector<QWidget*> chips;
    for (const data::local::Firm& firm : *firms) {
      const auto found = byFirm.find(firm.id);
      std::int64_t stock = found == byFirm.end() ? 0 : found->second;
      if (firm.id == first) {
        if (auto none = byFirm.find(std::nullopt); none != byFirm.end()) stock += none->second;
      }
      chips.push_back(stockChip(firm.name + ": " + ProductLine::stockText(item, stock), "stock-firm-" + qtext(firm.id)));
    }
    column->addWidget(sectionTitle(texts.stockInFirms(), "product-firms-title"));
    column->addWidget(chipRow(chips));
  }
  const auto* godowns = loaded(godowns_);
  if (godowns && !godowns->empty()) {
    const StockMap& byGodown = loaded(byGodown_) ? *loaded(byGodown_) : empty;
    std::vector<QWidget*> chips;
    for (const auto& [godownId, stock] : byGodown) {
      std::string name = texts.godownShop();
      if (godownId) {
        const auto found = std::find_if(godowns->begin(), godowns->end(), [&](const auto& g) { return g.id == *godownId; });
        name = found == godowns->end() ? std::string() : found->name;
      }
      chips.push_back(stockChip(name + ": " + ProductLine::stockText(item, stock),
                                "stock-place-" + qtext(godownId.value_or("shop"))));
    }
    column->addWidget(sectionTitle(texts.stockInPlaces(), "product-places-title"));
    column->addWidget(chipRow(chips));
  }
}

void ProductScreen::addLowerSections(QVBoxLayout* column, const ItemStock& shown) {
  const l10n::ItemsTexts& texts = context_.texts();
  const data::local::Item& item = shown.item;
  const PriceSight seen = sight();
  if (item.description && !item.description->empty()) {
    auto* description = ui::plainLabel(*item.description, {.style = "bodyMedium", .wraps = true});
    description->setObjectName("product-description");
    column->addWidget(description);
  }
  VariantsView variants{.item = shown,
                        .parent = parent_ && loaded(parent_) ? *loaded(parent_) : std::nullopt,
                        .variants = variants_ && loaded(variants_) ? *loaded(variants_) : std::vector<ItemStock>{},
                        .mayEdit = holds("items"),
                        .variantsOn = context_.graph.views().productSettings().on("variants"),
                        .seesSalePrice = seen.salePrice};
  if (QWidget* block = variantsSection(this, context_, variants)) column->addWidget(block);
  if (item.trackBatches) {
    column->addWidget(sectionTitle(texts.batches(), "product-batches-title"));
    const std::string today = core::BusinessDate::today(context_.clock);
    const std::int64_t days = context_.graph.views().productSettings().batchWarningDays();
    if (const auto* batches = loaded(batches_)) {
      for (const domain::batches::BatchStock& batch : *batches) {
        const auto warning = pickers::batchWarning(texts, batch, days, today);
        std::vector<std::string> parts{ProductLine::stockText(item, batch.stockMilli)};
        if (batch.mrpPaise) parts.push_back(texts.psShow_mrp() + " " + core::Money(*batch.mrpPaise).format());
        if (warning) parts.push_back(warning->text);
        column->addWidget(listRow(warning ? "warning" : "inventory_2", warning ? "error" : "",
                                  pickers::batchText(texts, batch), joinParts(parts), {},
                                  "product-batch-" + qtext(batch.number), nullptr));
      }
    }
  }
  if (item.trackSerials) {
    const auto* problems = loaded(problems_);
    const auto* inStock = serials_ ? loaded(serials_) : nullptr;
    addSerialSections(column, texts, item.id, problems ? *problems : std::vector<data::repositories::SerialProblem>{},
                      inStock ? *inStock : std::vector<std::string>{},
                      [this](const std::string& serial) { showSerial(serial); });
  }
  if (const auto* lots = loaded(lots_); lots && !lots->empty()) addLotSections(column, texts, item, *lots);
}

void ProductScreen::redrawHistory() {
  if (!historyList_ || !item_ || !loaded(item_) || !loaded(item_)->has_value()) return;
  const l10n::ItemsTexts& texts = context_.texts();
  ui::clearChildren(historyList_);
  const std::size_t made = historyBuilt_;
  historyGroups_.clear();
  historyBuilt_ = 0;
  auto* rows = static_cast<QVBoxLayout*>(historyList_->layout());
  while (rows->count() > 0) delete rows->takeAt(0);
  const auto& value = history_->value();
  csvButton_->setEnabled(value.hasValue());
  if (value.error() && !value.hasValue()) {
    auto* failed =
        ui::plainLabel(texts.somethingWrong(), {.style = "bodyMedium", .tone = "error", .wraps = true}, historyList_);
    failed->setObjectName("product-history-error");
    rows->addWidget(failed);
    return;
  }
  if (!value.hasValue()) return;
  const auto groups = groupedMoves(shownMoves(*value.value(), search_.toStdString()));
  if (groups.empty()) {
    auto* nothing =
        ui::plainLabel(texts.nothingYet(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, historyList_);
    nothing->setObjectName("product-history-empty");
    nothing->setAlignment(Qt::AlignHCenter);
    rows->addWidget(nothing);
    return;
  }
  // A redraw after a change keeps as many rows made as there were.
  const std::size_t before = std::max(made, kHistoryStep);
  historyGroups_ = groups;
  historyBuilt_ = 0;
  while (historyBuilt_ < std::min(before, historyGroups_.size())) moreHistory();
}

// Rows are made as they come near the view: a long history costs only what shows.
void ProductScreen::moreHistory() {
  if (!historyList_ || historyBuilt_ >= historyGroups_.size()) return;
  if (!item_ || !loaded(item_) || !loaded(item_)->has_value()) return;
  const data::local::Item item = (*loaded(item_))->item;
  auto* rows = static_cast<QVBoxLayout*>(historyList_->layout());
  const PriceSight seen = sight();
  const std::size_t until = std::min(historyGroups_.size(), historyBuilt_ + kHistoryStep);
  for (std::size_t i = historyBuilt_; i < until; ++i) {
    const MoveRowText row = moveRowText(context_.texts(), historyGroups_[i], item, seen);
    std::function<void()> open;
    if (row.billId) open = [this, id = *row.billId] { context_.router().push("/bill/" + id); };
    QWidget* line = listRow(row.out ? "north_east" : "south_west", row.cancelled ? "outline" : "", row.title,
                            row.subtitle, row.status, "move-" + QString::number(i), std::move(open));
    if (row.cancelled) strikeTitle(line);
    rows->addWidget(line);
    line->show();
  }
  historyBuilt_ = until;
}

void ProductScreen::trackStock() {
  try {
    context_.graph.repository()->items().updateItem(id_, core::JsonObject{{"track_stock", true}});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<void> ProductScreen::shareCsv() {
  if (!history_ || !history_->value().hasValue() || !loaded(item_) || !loaded(item_)->has_value()) co_return;
  QPointer<ProductScreen> self(this);
  QByteArray bytes;
  QString name;
  try {
    const data::local::Item item = (*loaded(item_))->item;
    const auto english = l10n::lookupAppLocalizations("en");
    const auto doc = productHistoryDoc(*english, item, *history_->value().value(),
                                       core::BusinessDate::today(context_.clock), sight());
    const std::string csv = doc.toCsv();
    bytes = QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
    name = qtext(productCsvName(item.name));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  co_await sharing::saveOrShare(this, context_, bytes, "text/csv", name);
  (void)self;
}

QCoro::Task<void> ProductScreen::deleteShown(data::local::Item item) {
  QPointer<ProductScreen> self(this);
  std::vector<data::local::Item> products{std::move(item)};
  const bool deleted = co_await deleteProducts(this, context_, std::move(products));
  if (deleted && self) context_.router().replace("/items");
}

void ProductScreen::showReservations(const data::local::Item& item) {
  const auto* list = loaded(reservations_);
  if (list == nullptr) return;
  app::detached(reservationsDialog(this, context_, item, *list), ui::reportUnhandled);
}

void ProductScreen::showSerial(const std::string& serial) {
  app::detached(serialMovesDialog(this, context_, id_, serial), ui::reportUnhandled);
}

}  // namespace tamvio::features::items
