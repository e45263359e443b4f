/*
 * Shows the products of the open business with search, filters and a tick mode for deleting or
 * printing stickers. Live reads write into one shared Parts object and end in refresh(), which
 * filters the rows, hands the positions to the model and picks the page to show: list, empty text
 * or error. A change of business starts with a short direct read for the first frame and
 * subscribes to the rest once the event loop is free. Filter choices, ticks and search text live
 * in Parts, so they outlast a new delivery of rows.
 */
#include "features/items/items_list_screen.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <unordered_map>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/deterministic_id.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "domain/rights/held_rights.h"
#include "features/items/delete_products.h"
#include "features/items/items_list_model.h"
#include "features/items/sticker_dialog.h"
#include "features/common/margin_rules.h"
#include "l10n/areas/items.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

using domain::rights::holdsRight;

namespace {

namespace repo = data::repositories;

constexpr int kFilterBarHeight = 48;
constexpr int kFirstRows = 60;  // more than a tall window shows
constexpr int kSelectionBarEndSpace = 140;  // keeps the bar's buttons clear of the frame's new-document button

// One entry of the place drop-down: a stock place key and its label (empty for the main godown).
struct PlaceEntry {
  std::string key;
  std::string label;
};

}  // namespace

// The model keeps pointers to rows, totals, filter, inPlace and ticks, so these members are
// assigned in place and must not move; the heap allocation behind p_ keeps their addresses fixed.
struct ItemsScreen::Parts {
  explicit Parts(app::PageContext& c) : context(c) {}

  app::PageContext& context;
  // What the list shows, as last read.
  std::vector<repo::ItemListRow> rows;
  repo::StockTotals totals;
  // Belongs to the place in filter.place and is cleared whenever that choice changes.
  PlaceStock inPlace;
  std::vector<std::string> categories;
  std::vector<std::string> brands;
  // Entry n of the drop-down is places[n - 1]; entry 0 stands for the whole stock.
  std::vector<PlaceEntry> places;
  ItemsListFilter filter;
  ItemTicks ticks;
  // False until rows of the current business have arrived, so that an empty list is not yet
  // reported as a shop without products.
  bool loaded = false;
  // May be on together with stickering, when deletion is started from the sticker selection;
  // deleting then decides which buttons show.
  bool deleting = false;
  bool stickering = false;  // ticking products for price stickers
  bool quiet = false;  // while the whole result's reads start: one redraw after them all
  // While set, refresh() shows the error page instead of the list. The next delivery of rows
  // clears it.
  std::exception_ptr failure;

  repo::Subscription rowsWatch;
  repo::Subscription totalsWatch;
  repo::Subscription placeWatch;
  repo::Subscription categoriesWatch;
  repo::Subscription brandsWatch;
  repo::Subscription godownsWatch;
  repo::Subscription firmsWatch;
  // Kept as read, because the place entries depend on both lists and on the settings of the
  // business, which arrive separately.
  std::vector<data::local::Godown> godowns;
  std::vector<data::local::Firm> firms;
  app::Listening businessListening;
  app::Listening repositoryListening;

  QLineEdit* search = nullptr;
  QToolButton* menuButton = nullptr;
  QMenu* menu = nullptr;
  QPushButton* add = nullptr;
  QPushButton* stickers = nullptr;
  QScrollArea* filterBar = nullptr;
  QWidget* filterRow = nullptr;
  QPushButton* runningLow = nullptr;
  QComboBox* place = nullptr;
  QComboBox* brand = nullptr;
  // The chips belong to filterRow; these pointers let rebuildFilters() remove them and a click
  // uncheck the others.
  std::vector<QPushButton*> categoryChips;
  QStackedWidget* body = nullptr;
  QListView* list = nullptr;
  ItemsListModel* model = nullptr;
  QWidget* empty = nullptr;
  QWidget* error = nullptr;
  QWidget* selectionBar = nullptr;
  QCheckBox* selectAll = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* printStickers = nullptr;

  bool selecting() const { return deleting || stickering; }
};

// Builds the widgets first and reads last: retranslate() and watchBusiness() both reach refresh(),
// which touches nearly every part made here.
ItemsScreen::ItemsScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context)) {
  setObjectName("items-screen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  p.search = new QLineEdit(this);
  p.search->setObjectName("items-search");
  p.search->setClearButtonEnabled(true);
  p.search->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
  top->addWidget(p.search, 1);
  p.menuButton = new QToolButton(this);
  p.menuButton->setObjectName("items-menu");
  p.menuButton->setIcon(ui::glyphIcon("more_vert", palette().color(QPalette::ButtonText)));
  p.menuButton->setPopupMode(QToolButton::InstantPopup);
  p.menuButton->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  p.menu = new QMenu(p.menuButton);
  p.menu->setObjectName("items-menu-entries");
  p.menuButton->setMenu(p.menu);
  // Filled anew at each opening, so the entries follow the rights and settings of that moment.
  connect(p.menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
  top->addWidget(p.menuButton);
  p.stickers = ui::iconButton("sell", "items-stickers");
  p.stickers->setCheckable(true);
  top->addWidget(p.stickers);
  // The click has already flipped the button's own check mark, so the mode is taken from the flag;
  // updateSelectionBar() then sets the mark to match.
  connect(p.stickers, &QPushButton::clicked, this, [this] { setStickering(!p_->stickering); });
  p.add = ui::iconButton("add", "items-add");
  top->addWidget(p.add);
  connect(p.add, &QPushButton::clicked, this, [this] { p_->context.router().push("/item/new"); });
  column->addLayout(top);

  p.filterBar = new QScrollArea(this);
  p.filterBar->setObjectName("items-filter-bar");
  p.filterBar->setFixedHeight(kFilterBarHeight);
  p.filterBar->setFrameShape(QFrame::NoFrame);
  p.filterBar->setWidgetResizable(true);
  p.filterBar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.filterBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  p.filterRow = new QWidget;
  auto* filters = new QHBoxLayout(p.filterRow);
  filters->setContentsMargins(0, 0, 0, 0);
  p.runningLow = ui::pickerButton({}, "chip", "items-running-low", p.filterRow);
  p.runningLow->setCheckable(true);
  p.runningLow->setIcon(ui::glyphIcon("warning", palette().color(QPalette::ButtonText)));
  connect(p.runningLow, &QPushButton::toggled, this, [this](bool on) {
    p_->filter.runningLow = on;
    refresh();
  });
  filters->addWidget(p.runningLow);
  p.place = new QComboBox(p.filterRow);
  p.place->setObjectName("items-place");
  // activated comes from a choice by the user alone. rebuildFilters() clears and refills this box,
  // and an index-changed signal would run choosePlace() in the middle of that.
  connect(p.place, &QComboBox::activated, this, [this](int entry) { choosePlace(entry); });
  filters->addWidget(p.place);
  p.brand = new QComboBox(p.filterRow);
  p.brand->setObjectName("items-brand");
  connect(p.brand, &QComboBox::activated, this, [this](int entry) {
    // Entry 0 is "all brands", so entry 3 is brands[2].
    p_->filter.brand = entry <= 0 ? std::nullopt : std::optional<std::string>(p_->brands[static_cast<std::size_t>(entry - 1)]);
    refresh();
  });
  filters->addWidget(p.brand);
  filters->addStretch(1);
  p.filterBar->setWidget(p.filterRow);
  column->addWidget(p.filterBar);

  p.body = new QStackedWidget(this);
  p.list = new QListView(p.body);
  p.list->setObjectName("items-list");
  // Lets the view measure one row for all of them, which holds because sizeHint() depends on the
  // font and not on the row.
  p.list->setUniformItemSizes(true);
  p.list->setSelectionMode(QAbstractItemView::SingleSelection);
  p.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  p.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.list->setFrameShape(QFrame::NoFrame);
  p.model = new ItemsListModel(
      ItemsListSource{.rows = &p.rows,
                      .totals = &p.totals,
                      .filter = &p.filter,
                      .inPlace = &p.inPlace,
                      .ticks = &p.ticks,
                      .selecting = [this] { return p_->selecting(); },
                      .seesSalePrice = [this] { return margins::seesSalePrice(p_->context.graph.grid()); },
                      .texts = [this]() -> const l10n::ItemsTexts& { return p_->context.texts(); }},
      p.list);
  p.list->setModel(p.model);
  p.list->setItemDelegate(new ItemRowDelegate(p.list));
  p.list->installEventFilter(this);
  p.search->installEventFilter(this);
  connect(p.list, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Where the style activates on a single click, activated follows as well. Handling both would
    // toggle a tick twice and leave it unchanged.
    if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, p_->list)) tap(index);
  });
  connect(p.list, &QListView::activated, this, [this](const QModelIndex& index) { tap(index); });
  p.body->addWidget(p.list);
  column->addWidget(p.body, 1);

  p.selectionBar = new QWidget(this);
  p.selectionBar->setObjectName("items-selection-bar");
  auto* bar = new QHBoxLayout(p.selectionBar);
  p.selectAll = new QCheckBox(p.selectionBar);
  p.selectAll->setObjectName("items-select-all");
  p.selectAll->setTristate(true);
  // clicked is not emitted by setCheckState(), so updateSelectionBar() can set the box without
  // coming back here. The click's own step through the three states is overwritten by the refresh.
  connect(p.selectAll, &QCheckBox::clicked, this, [this] {
    // Works on the whole search result, including rows the filters hide.
    p_->ticks.toggleAll(p_->rows);
    refresh();
  });
  bar->addWidget(p.selectAll);
  p.cancel = ui::pickerButton({}, "text", "items-selection-cancel", p.selectionBar);
  connect(p.cancel, &QPushButton::clicked, this, [this] {
    // setDeleting() leaves this flag alone, so it goes first and the refresh inside that call sees
    // both modes off.
    p_->stickering = false;
    setDeleting(false);
  });
  bar->addWidget(p.cancel);
  p.remove = ui::pickerButton({}, "filled", "items-delete-ticked", p.selectionBar);
  p.remove->setProperty("tone", "error");
  connect(p.remove, &QPushButton::clicked, this, [this] { deleteTicked(); });
  bar->addWidget(p.remove);
  p.printStickers = ui::pickerButton({}, "filled", "items-print-stickers", p.selectionBar);
  p.printStickers->setIcon(ui::glyphIcon("print", palette().color(QPalette::HighlightedText)));
  connect(p.printStickers, &QPushButton::clicked, this, [this] { printTicked(); });
  bar->addWidget(p.printStickers);
  bar->addStretch(1);
  // Gives way on narrow windows before the buttons do.
  bar->addItem(new QSpacerItem(kSelectionBarEndSpace, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
  p.selectionBar->hide();
  column->addWidget(p.selectionBar);

  // Connected after the widgets exist, since a text change runs a search and then a refresh.
  connect(p.search, &QLineEdit::textChanged, this, [this](const QString& text) { searchFor(text); });
  p.repositoryListening = context.graph.repositoryChanged.listen([this] { refresh(); });
  p.businessListening = context.graph.businessChanged.listen([this] { watchBusiness(); });
  retranslate();
  watchBusiness();
}

// Defined here because unique_ptr needs the full Parts type to destroy it, and the header only
// declares it.
ItemsScreen::~ItemsScreen() = default;

// Either right is enough. Decides both the add button and whether a tap opens a product.
bool ItemsScreen::mayEditCatalogue() const {
  const auto& rights = p_->context.graph.editRights();
  return holdsRight(rights, "items") || holdsRight(rights, "stock");
}

// Every live read of the open business, made again for another business.
void ItemsScreen::watchBusiness() {
  Parts& p = *p_;
  // The old reads are let go before anything of the next business is read, so the two do not mix
  // in Parts.
  p.rowsWatch = {};
  p.totalsWatch = {};
  p.placeWatch = {};
  p.categoriesWatch = {};
  p.brandsWatch = {};
  p.godownsWatch = {};
  p.firmsWatch = {};
  // Hides the filter bar and holds back the empty text until new rows are in.
  p.loaded = false;
  if (!p.context.graph.activeBusiness()) {
    refresh();
    return;
  }
  // The first rows with their stock at once; the whole result, the live
  // stock and the filters' lists right after that first frame.
  try {
    repo::Queries& queries = p.context.graph.queries();
    // Uses the search text already set, so a change of business keeps the search.
    p.rows = queries.items().itemListHead(p.filter.search, kFirstRows);
    std::vector<std::string> ids;
    ids.reserve(p.rows.size());
    for (const repo::ItemListRow& row : p.rows) ids.push_back(row.item.id);
    // Stock for these first rows alone; the subscription in watchWhole() replaces it with the
    // totals of the whole stock.
    p.totals = queries.items().stockOf(ids);
    p.loaded = true;
  } catch (...) {
    p.failure = std::current_exception();
  }
  refresh();
  // A zero timer fires when control is back in the event loop. Passing `this` as its context drops
  // the call if the screen is destroyed before then.
  QTimer::singleShot(0, this, [this] { watchWhole(); });
}

void ItemsScreen::watchWhole() {
  Parts& p = *p_;
  // Asked again because the business may have been closed since the timer was set.
  if (!p.context.graph.activeBusiness()) return;
  // A subscription may deliver during subscribe(). With this flag on, refresh() and
  // rebuildFilters() return at once, so the deliveries just fill Parts.
  p.quiet = true;
  try {
    repo::Queries& queries = p.context.graph.queries();
    // Shared by the reads below: any of them failing puts the error page up in place of the list.
    const auto failed = [this](std::exception_ptr error) {
      p_->failure = std::move(error);
      refresh();
    };
    p.totalsWatch = queries.items().stockTotals().subscribe(
        [this](const repo::StockTotals& totals) {
          p_->totals = totals;
          // The pointer is used within this call alone. When the shown positions are unchanged, it
          // limits the redraw to the products that moved.
          refresh(totals.moved ? &*totals.moved : nullptr);
        },
        failed);
    p.categoriesWatch = queries.items().categories(repo::CategoryOf::items)
                            .subscribe(
                                [this](const std::vector<std::string>& categories) {
                                  p_->categories = categories;
                                  rebuildFilters();
                                },
                                failed);
    p.brandsWatch = queries.items().brands().subscribe(
        [this](const std::vector<std::string>& brands) {
          p_->brands = brands;
          rebuildFilters();
        },
        failed);
    p.godownsWatch = queries.places().godowns().subscribe(
        [this](const std::vector<data::local::Godown>& godowns) {
          p_->godowns = godowns;
          rebuildFilters();
        },
        failed);
    p.firmsWatch = queries.places().firms().subscribe(
        [this](const std::vector<data::local::Firm>& firms) {
          p_->firms = firms;
          rebuildFilters();
        },
        failed);
  } catch (...) {
    p.failure = std::current_exception();
  }
  // Takes the text from the field as it is now and swaps the short first read for the live result.
  // Still under the quiet flag, so it draws nothing yet.
  searchFor(p.search->text());
  // Must be off before the next call, which would otherwise return without building anything. The
  // try block above has caught its errors, so a failed read still gets here.
  p.quiet = false;
  rebuildFilters();
}

// Stores the text before looking for a business, so a later watchBusiness() finds it.
void ItemsScreen::searchFor(const QString& text) {
  Parts& p = *p_;
  p.filter.search = text.toStdString();
  if (!p.context.graph.activeBusiness()) return;
  try {
    // Assigning replaces the subscription of the previous search, so each keystroke leaves one
    // live result.
    p.rowsWatch = p.context.graph.queries().items().itemList(p.filter.search).subscribe(
        [this](const std::vector<repo::ItemListRow>& rows) {
          p_->rows = rows;
          p_->loaded = true;
          // A delivery of rows ends the error state, and the refresh returns to the list or the
          // empty text.
          p_->failure = nullptr;
          refresh();
        },
        [this](std::exception_ptr error) {
          p_->failure = std::move(error);
          refresh();
        });
  } catch (...) {
    p.failure = std::current_exception();
    refresh();
  }
}

// Takes the drop-down's entry number; 0 or a number past the end means the whole stock.
// rebuildFilters() uses 0 to drop a place that no longer exists.
void ItemsScreen::choosePlace(int entry) {
  Parts& p = *p_;
  p.placeWatch = {};
  // The old quantities belong to another place. Until the new ones arrive each product counts as 0
  // there and the list is empty, rather than showing wrong numbers.
  p.inPlace.clear();
  if (entry <= 0 || entry > static_cast<int>(p.places.size())) {
    p.filter.place.reset();
    refresh();
    return;
  }
  // The main godown has an empty key, which is still a chosen place; an unset optional means none.
  // Entry 2 takes places[1].
  p.filter.place = p.places[static_cast<std::size_t>(entry - 1)].key;
  try {
    p.placeWatch = p.context.graph.queries().items().stockInPlace(*p.filter.place).subscribe(
        [this](const std::map<std::string, std::int64_t>& stock) {
          p_->inPlace = stock;
          refresh();
        });
  } catch (...) {
    ui::showError(this, p.context.texts(), std::current_exception());
  }
  refresh();
}

// The place drop-down, the brand drop-down and the category chips, from the
// lists as last read; the choices made stay chosen while they still exist.
void ItemsScreen::rebuildFilters() {
  Parts& p = *p_;
  if (p.quiet) return;
  const l10n::ItemsTexts& texts = p.context.texts();
  // The value may not have arrived yet; both settings then count as off.
  const auto business = p.context.graph.views().business()->value();
  const bool multiFirm = business.hasValue() && *business.value() && (*business.value())->multiFirm;
  const bool multiGodown = business.hasValue() && *business.value() && (*business.value())->multiGodown;
  p.places.clear();
  // A single firm offers nothing to choose between, so firms are listed from two on.
  if (multiFirm && p.firms.size() >= 2) {
    const auto active = p.context.graph.activeBusiness();
    const std::string first = active ? core::DeterministicId::firstFirm(active->id) : std::string();
    // The business's first firm gets its own prefix. With firms A and B, A being the first, the
    // keys are "firm1:A" and "firm:B".
    for (const data::local::Firm& firm : p.firms) {
      p.places.push_back({(firm.id == first ? "firm1:" : "firm:") + firm.id, firm.name});
    }
  }
  const bool godowns = multiGodown && !p.godowns.empty();
  // Added as soon as there is any firm or godown entry, so a business with two firms and no
  // godowns gets three places.
  if (!p.places.empty() || godowns) p.places.push_back({"", {}});  // the main godown
  if (godowns) {
    for (const data::local::Godown& godown : p.godowns) p.places.push_back({godown.id, godown.name});
  }
  p.place->clear();
  p.place->addItem(ui::qtext(texts.allPlaces()));
  int chosenPlace = 0;
  for (const PlaceEntry& entry : p.places) {
    p.place->addItem(entry.key.empty() ? ui::qtext(texts.godownShop()) : ui::qtext(entry.label));
    // count() - 1 is the entry just added. An unset filter equals no key, so the choice stays at
    // 0.
    if (p.filter.place == entry.key) chosenPlace = p.place->count() - 1;
  }
  // The chosen place is gone: this removes the filter along with its live read and quantities.
  if (p.filter.place && chosenPlace == 0) choosePlace(0);
  p.place->setCurrentIndex(chosenPlace);
  p.place->setVisible(!p.places.empty());

  p.brand->clear();
  p.brand->addItem(ui::qtext(texts.allBrands()));
  int chosenBrand = 0;
  for (const std::string& brand : p.brands) {
    p.brand->addItem(ui::qtext(brand));
    if (p.filter.brand == brand) chosenBrand = p.brand->count() - 1;
  }
  // Done before the final refresh, so a brand that disappeared does not leave an empty list
  // behind.
  if (p.filter.brand && chosenBrand == 0) p.filter.brand.reset();
  p.brand->setCurrentIndex(chosenBrand);
  p.brand->setVisible(!p.brands.empty());

  // Deleted at once, which also takes them out of the layout before the new ones go in. A chip's
  // click handler must therefore not lead to this method, or the chip would be destroyed while it
  // is still sending its signal.
  for (QPushButton* chip : p.categoryChips) delete chip;
  p.categoryChips.clear();
  if (p.filter.category &&
      std::find(p.categories.begin(), p.categories.end(), *p.filter.category) == p.categories.end()) {
    // Has to come before the chips are made, so that the "all" chip is created checked.
    p.filter.category.reset();
  }
  auto* row = static_cast<QHBoxLayout*>(p.filterRow->layout());
  const auto chip = [&](const QString& label, const QString& name, std::optional<std::string> value) {
    auto* button = ui::pickerButton(label, "chip", name, p.filterRow);
    button->setCheckable(true);
    button->setChecked(p.filter.category == value);
    connect(button, &QPushButton::clicked, this, [this, value] {
      p_->filter.category = value;
      // Also turns the clicked chip back on when it was already the chosen one, since a click on a
      // checked button unchecks it.
      for (QPushButton* other : p_->categoryChips) other->setChecked(other == sender());
      refresh();
    });
    // Keeps the stretch last: with the three fixed controls and the stretch the count is 4, so the
    // first chip goes in at 3.
    row->insertWidget(row->count() - 1, button);
    p.categoryChips.push_back(button);
  };
  // Carries no value, and so equals an unset category filter.
  chip(ui::qtext(texts.filterAll()), "items-category-all", std::nullopt);
  int position = 0;
  for (const std::string& category : p.categories) {
    chip(ui::qtext(category), "items-category-" + QString::number(position++), category);
  }
  refresh();
}

// Brings the whole screen in line with Parts. It is the common end of the reads and choices, so a
// handler changes the state first and then calls this.
void ItemsScreen::refresh(const std::vector<std::string>* moved) {
  Parts& p = *p_;
  if (p.quiet) return;
  const l10n::ItemsTexts& texts = p.context.texts();
  p.add->setVisible(mayEditCatalogue());
  // The right to delete can go away while the selection is open; the mode ends with it.
  if (p.deleting && !canDeleteProducts(p.context.graph)) p.deleting = false;
  p.filterBar->setVisible(p.loaded && filterBarShown(p.rows, p.totals, !p.categories.empty(), !p.brands.empty(),
                                                     !p.places.empty()));
  if (p.failure) {
    // The old page goes when the event loop next runs, and the pointer moves to the new one
    // straight away.
    if (p.error != nullptr) p.error->deleteLater();
    p.error = new ui::ErrorView(texts, p.failure, {}, p.body);
    p.error->setObjectName("items-error");
    p.body->addWidget(p.error);
    p.body->setCurrentWidget(p.error);
    updateSelectionBar();
    return;
  }
  const std::vector<int> shown = shownProducts(p.rows, p.totals, p.filter, p.inPlace);
  // Runs before the list page is raised, because the rows may have been replaced and the model's
  // old positions may not fit them.
  p.model->show(shown, moved);
  // Without the loaded check the empty text would flash up before the first read.
  if (shown.empty() && p.loaded) {
    if (p.empty != nullptr) p.empty->deleteLater();
    const std::string message = emptyMeansNothingFound(p.filter) ? texts.noResults() : texts.noItems();
    p.empty = new ui::EmptyState(ui::qtext(message), "inventory_2", nullptr, p.body);
    p.empty->setObjectName("items-empty");
    p.body->addWidget(p.empty);
    p.body->setCurrentWidget(p.empty);
  } else {
    p.body->setCurrentWidget(p.list);
  }
  updateSelectionBar();
}

void ItemsScreen::updateSelectionBar() {
  Parts& p = *p_;
  const l10n::ItemsTexts& texts = p.context.texts();
  // Deleting wins when both modes are on. setChecked() does not emit clicked, so this does not
  // call setStickering().
  p.stickers->setChecked(p.stickering && !p.deleting);
  p.selectionBar->setVisible(p.selecting());
  if (!p.selecting()) return;
  // Ticks outside the current search are left out, and the label, the enabled state and the action
  // all go by the same rows.
  const int count = p.ticks.countInResult(p.rows);
  // One of the two action buttons shows, according to the mode.
  p.remove->setVisible(p.deleting);
  p.printStickers->setVisible(!p.deleting);
  p.remove->setText(ui::qtext(texts.deleteTicked(count)));
  p.remove->setEnabled(count > 0);
  p.printStickers->setText(ui::qtext(texts.printStickers(count)));
  p.printStickers->setEnabled(count > 0);
  const auto state = p.ticks.allState(p.rows);
  p.selectAll->setCheckState(state == ItemTicks::AllState::all    ? Qt::Checked
                             : state == ItemTicks::AllState::some ? Qt::PartiallyChecked
                                                                  : Qt::Unchecked);
  p.selectAll->setEnabled(!p.rows.empty());
  for (QWidget* part : {static_cast<QWidget*>(p.selectAll), static_cast<QWidget*>(p.cancel),
                        static_cast<QWidget*>(p.remove), static_cast<QWidget*>(p.printStickers)}) {
    // Follows the texts set above, whose width changes with the count. With these minimums the
    // spacer at the end gives up its room before a label is cut.
    part->setMinimumWidth(part->sizeHint().width());
  }
}

// Sets the fixed texts and leaves the rest to rebuildFilters(), which remakes the drop-down
// entries and chips and then refreshes the counts and the empty text.
void ItemsScreen::retranslate() {
  Parts& p = *p_;
  const l10n::ItemsTexts& texts = p.context.texts();
  p.search->setPlaceholderText(ui::qtext(texts.searchItems()));
  p.search->setAccessibleName(ui::qtext(texts.searchItems()));
  p.add->setToolTip(ui::qtext(texts.addItem()));
  p.add->setAccessibleName(ui::qtext(texts.addItem()));
  p.stickers->setToolTip(ui::qtext(texts.priceStickers()));
  p.stickers->setAccessibleName(ui::qtext(texts.priceStickers()));
  p.runningLow->setText(ui::qtext(texts.runningLow()));
  p.selectAll->setText(ui::qtext(texts.selectAll()));
  p.cancel->setText(ui::qtext(texts.filesCancel()));
  rebuildFilters();
}

void ItemsScreen::fillMenu() {
  Parts& p = *p_;
  const l10n::ItemsTexts& texts = p.context.texts();
  // These are rights(), whereas the add button and the tap go by editRights().
  const auto rights = p.context.graph.rights();
  const bool items = holdsRight(rights, "items");
  const bool stock = holdsRight(rights, "stock");
  const bool partyPrices = p.context.graph.views().partyPricesOn();
  p.menu->clear();
  const auto entry = [&](const std::string& label, const char* name, bool shown, const char* path) {
    // An entry needs both its own condition and a route that is offered.
    if (!shown || !app::isOffered(path)) return;
    QAction* action = p.menu->addAction(ui::qtext(label));
    action->setObjectName(name);
    // The path is copied into a string, as the handler runs after this method has returned.
    connect(action, &QAction::triggered, this, [this, route = std::string(path)] { p_->context.router().push(route); });
  };
  entry(texts.categories(), "items-menu-categories", true, "/items/categories");
  entry(texts.units(), "items-menu-units", true, "/items/units");
  entry(texts.buMenu(), "items-menu-bulk-update", items, "/items/bulk-update");
  entry(texts.psPartyPrices(), "items-menu-party-prices", partyPrices && items, "/items/party-prices");
  // Depends on the party price setting alone, unlike the entry above, which also needs the items
  // right.
  entry(texts.priceListsTitle(), "items-menu-price-lists", partyPrices, "/price-lists");
  entry(texts.godownsTitle(), "items-menu-godowns", stock, "/settings/godowns");
  entry(texts.transfersTitle(), "items-menu-transfers", stock, "/transfers");
  entry(texts.importFromExcel(), "items-menu-import", items, "/import/products");
  if (canDeleteProducts(p.context.graph)) {
    QAction* action = p.menu->addAction(ui::qtext(texts.deleteProducts()));
    action->setObjectName("items-menu-delete");
    connect(action, &QAction::triggered, this, [this] { setDeleting(true); });
  }
}

// Leaves stickering as it is: if deletion was started from the sticker selection, ending it goes
// back there.
void ItemsScreen::setDeleting(bool on) {
  Parts& p = *p_;
  if (on) p.ticks.clear();  // a new selection starts empty; leaving keeps the ticks until then
  p.deleting = on;
  refresh();
}

void ItemsScreen::setStickering(bool on) {
  Parts& p = *p_;
  // From the delete selection the button goes to the sticker one, not out.
  const bool next = p.deleting ? true : on;
  // Cleared on the way in and on the way out, so ticks made for deleting do not end up as
  // stickers.
  p.ticks.clear();
  p.deleting = false;
  p.stickering = next;
  refresh();
}

// Stickers need the stock rows, while the ticks give plain items, so the two are matched by id.
void ItemsScreen::printTicked() {
  Parts& p = *p_;
  const std::vector<data::local::Item> ticked = p.ticks.inResult(p.rows);
  if (ticked.empty()) return;
  std::vector<repo::ItemStock> chosen;
  try {
    // One read of the search's rows with their stock, kept in list order.
    const std::vector<repo::ItemStock> all = app::runOnce(p.context.graph.queries().items().items(p.filter.search));
    // Points into `all`, so it must not outlive that vector; the matches are copied into `chosen`
    // for use after the block.
    std::unordered_map<std::string, const repo::ItemStock*> byId;
    for (const auto& row : all) byId.emplace(row.item.id, &row);
    for (const auto& item : ticked) {
      // A ticked product missing from this fresh read is left out.
      if (const auto found = byId.find(item.id); found != byId.end()) chosen.push_back(*found->second);
    }
  } catch (...) {
    ui::showError(this, p.context.texts(), std::current_exception());
    return;
  }
  // The dialog runs on after this method returns, so it is given the list by move; a failure
  // inside it goes to the handler.
  app::detached(showStickerDialog(this, p.context, std::move(chosen)), ui::reportUnhandled);
}

void ItemsScreen::tap(const QModelIndex& index) {
  Parts& p = *p_;
  // Space can arrive while the list has no current row.
  if (!index.isValid()) return;
  const std::string id = index.data(ItemsListModel::idRole).toString().toStdString();
  if (p.selecting()) {
    p.ticks.toggle(id);
    // The positions have not changed, so this just redraws the rows with their new ticks and keeps
    // the scroll position. A full refresh is not needed.
    p.model->show(shownProducts(p.rows, p.totals, p.filter, p.inPlace));
    updateSelectionBar();
    return;
  }
  // Without the right to edit, a tap outside a selection does nothing.
  if (mayEditCatalogue()) p.context.router().push("/item/" + id);
}

// Takes the ticked products as they are now; ticks changed while the deletion is under way do not
// alter what it was given.
void ItemsScreen::deleteTicked() {
  Parts& p = *p_;
  std::vector<data::local::Item> products = p.ticks.inResult(p.rows);
  QPointer<ItemsScreen> self(this);
  app::detached(
      [](QPointer<ItemsScreen> screen, app::PageContext& context,
         std::vector<data::local::Item> chosen) -> QCoro::Task<void> {
        const bool deleted = co_await deleteProducts(screen, context, std::move(chosen));
        // The screen may have been closed during the wait, which leaves the pointer null. If
        // nothing was deleted, the selection stays open with its ticks.
        if (deleted && screen) screen->setDeleting(false);
      }(self, p.context, std::move(products)),
      ui::reportUnhandled);
}

bool ItemsScreen::eventFilter(QObject* watched, QEvent* event) {
  // Down leaves the search field for the list's first row.
  if (watched == p_->search && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && p_->model->rowCount() > 0) {
    p_->list->setFocus(Qt::TabFocusReason);
    p_->list->setCurrentIndex(p_->model->index(0));
    // Returning true stops the event, so the field does not handle the key as well.
    return true;
  }
  // Space ticks the current row while ticking, as a tap does.
  if (watched == p_->list && event->type() == QEvent::KeyPress && p_->selecting()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      tap(p_->list->currentIndex());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ItemsScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event when a translator is installed or removed, and the texts are then fetched
  // again.
  if (event->type() == QEvent::LanguageChange) retranslate();
}

}  // namespace tamvio::features::items
