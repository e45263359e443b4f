/*
 * Shows and edits the prices of one list in a table. Three live views feed it: the lists give the
 * name, while the items and the list's prices are joined into rows. Each view's listener ends in
 * refresh(), which filters the rows by the search text and chooses between the table and an empty
 * message. An edit travels the other way, from the table model through the typed callback to the
 * repository, and the rows here are not changed by it directly. They change when a view reports
 * new values.
 */
#include "features/pricing/price_list_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "features/pricing/party_prices_rules.h"
#include "features/pricing/price_lists_screen.h"
#include "features/pricing/price_rows_model.h"
#include "l10n/areas/pricing.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::pricing {

namespace repo = data::repositories;
using ui::qtext;

// Holds the page's state and its widgets. The widgets are plain pointers because their Qt parents
// own them. The listenings are declared after the views, and members are destroyed in reverse
// order, so the callbacks are dropped before the views they listen to.
struct PriceListScreen::Parts {
  Parts(app::PageContext& c, std::string listId) : context(c), id(std::move(listId)) {}

  app::PageContext& context;
  const std::string id;
  std::optional<std::string> name;  // none while the list is not found
  std::vector<PricedItem> items;
  // The joined rows before the search; the priced count is taken from these, so typing in the
  // search box doesn't alter it.
  std::vector<PriceRow> all;
  // The table model keeps a pointer to this vector, so new results are assigned into it and the
  // vector itself stays in place.
  std::vector<PriceRow> rows;  // those the search finds
  // It is const, so typing produces a separate draft for each edit and this one stays as it was
  // built. The model still needs it to work out which price a row shows.
  const PriceDraft draft;      // typed prices are stored at once: nothing is held back

  app::ViewPtr<std::vector<data::local::PriceList>> lists;
  app::ViewPtr<std::vector<repo::ItemStock>> itemsView;
  std::shared_ptr<app::LiveView<repo::PriceMap>> prices;
  app::Listening listsListening;
  app::Listening itemsListening;
  app::Listening pricesListening;

  QLabel* title = nullptr;
  QPushButton* renameButton = nullptr;
  QPushButton* deleteButton = nullptr;
  QLineEdit* search = nullptr;
  QLabel* count = nullptr;
  QStackedWidget* body = nullptr;
  QTableView* table = nullptr;
  PriceRowsModel* model = nullptr;
  ui::EmptyState* empty = nullptr;
};

PriceListScreen::PriceListScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context, std::move(id))) {
  setObjectName("PriceListScreen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const l10n::PricingTexts& texts = context.texts();
  auto* column = new QVBoxLayout(this);
  auto* actions = new QWidget;
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  p.renameButton = ui::makeButton(qtext(texts.renameAccount()), "outlined", "price-list-rename");
  ui::setGlyphIcon(p.renameButton, "edit");
  actionRow->addWidget(p.renameButton);
  p.deleteButton = ui::makeButton(qtext(texts.priceListDelete()), "outlined", "price-list-delete");
  ui::setGlyphIcon(p.deleteButton, "delete");
  actionRow->addWidget(p.deleteButton);
  QWidget* bar = ui::appBar(qtext(texts.priceListsTitle()), [this] { p_->context.router().back(); }, actions);
  // The bar builds its own title label, which is looked up by object name so that refresh() can
  // replace the text with the list's name.
  p.title = bar->findChild<QLabel*>("app-bar-title");
  column->addWidget(bar);

  auto* top = new QHBoxLayout;
  p.search = new QLineEdit(this);
  p.search->setObjectName("price-list-search");
  p.search->setClearButtonEnabled(true);
  p.search->setPlaceholderText(qtext(texts.priceListSearch()));
  p.search->setAccessibleName(qtext(texts.priceListSearch()));
  p.search->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
  top->addWidget(p.search, 1);
  p.count = new QLabel(this);
  p.count->setObjectName("price-list-count");
  top->addWidget(p.count);
  column->addLayout(top);

  p.body = new QStackedWidget(this);
  p.table = new QTableView(p.body);
  p.table->setObjectName("price-list-table");
  // The model gets pointers into Parts, which sits on the heap and is not replaced while the page
  // lives, so they stay valid. With ticked null the name column has no check boxes.
  p.model = new PriceRowsModel(
      {.rows = &p.rows,
       .draft = &p.draft,
       .ticked = nullptr,
       .heading =
           [this](int section) {
             const l10n::PricingTexts& texts = p_->context.texts();
             if (section == PriceRowsModel::universalColumn) return qtext(texts.ppUniversalPrice());
             if (section == PriceRowsModel::ownColumn) return qtext(texts.priceListsTitle());
             return qtext(texts.bpProduct());
           },
       .universalHint = [this] { return qtext(l10n::PricingTexts::of(p_->context.texts()).ppUniversalHint()); },
       .typed =
           [this](const PriceRow& row, const std::string& text) {
             const l10n::PricingTexts& texts = p_->context.texts();
             bool read = false;
             // The typed text is applied to a temporary draft, and read reports whether it could
             // be understood. Unreadable text shows a message and returns false, so the model
             // reports the edit as refused and nothing is written.
             const PriceDraft typed = p_->draft.typed(row, text, &read);
             if (!read) {
               ui::showMessage(this, texts, qtext(texts.invalidAmount()));
               return false;
             }
             const auto price = typed.shown(row);
             // An unchanged price skips the write: if the row stores 1250 and the text again reads
             // as 1250, the edit counts as accepted without touching the repository.
             if (price == row.storedPaise) return true;
             try {
               // The callback does not read row after this call. It points into rows, whose
               // contents refresh() replaces when a view reports a change.
               p_->context.graph.repository()->parties().setListPrice(p_->id, row.key, price, row.includesTax);
             } catch (...) {
               ui::showError(this, texts, std::current_exception());
               return false;
             }
             return true;
           }},
      p.table);
  showPriceRows(p.table, p.model);
  p.body->addWidget(p.table);
  p.empty = new ui::EmptyState(QString(), "sell", nullptr, p.body);
  p.empty->setObjectName("price-list-empty");
  p.body->addWidget(p.empty);
  column->addWidget(p.body, 1);

  // The click handler can't wait for a coroutine, so rename() runs detached, with
  // ui::reportUnhandled given for errors that its own try block does not cover.
  connect(p.renameButton, &QPushButton::clicked, this, [this] { app::detached(rename(), ui::reportUnhandled); });
  connect(p.deleteButton, &QPushButton::clicked, this, [this] { app::detached(remove(), ui::reportUnhandled); });
  connect(p.search, &QLineEdit::textChanged, this, [this] { refresh(); });

  auto& views = context.graph.views();
  p.lists = views.priceLists();
  p.listsListening = p.lists->changed.listen([this] { takeLists(); });
  p.itemsView = views.items(std::string());
  p.itemsListening = p.itemsView->changed.listen([this] { takePrices(); });
  // This view is made for the page's own list id. The query lambda copies the id but holds queries
  // by reference, so the provider graph must outlive the view.
  p.prices = std::make_shared<app::LiveView<repo::PriceMap>>(
      [&queries = context.graph.queries(), listId = p.id] { return queries.parties().listPrices(listId); });
  p.pricesListening = p.prices->changed.listen([this] { takePrices(); });
  // The listeners react to changes, while a view may already hold its value, so both are read once
  // here. The widgets must all exist by now, because refresh() uses them.
  takeLists();
  takePrices();
}

// Defined here because unique_ptr needs the complete Parts type to destroy it, and the header only
// declares that type.
PriceListScreen::~PriceListScreen() = default;

// Looks up this list's name by id. Until the lists have a value, the earlier state is kept. The
// name is cleared before the search, so a list that has since been deleted ends up with none, and
// refresh() then hides its controls.
void PriceListScreen::takeLists() {
  Parts& p = *p_;
  const auto& value = p.lists->value();
  if (!value.hasValue()) return;
  p.name.reset();
  for (const auto& list : *value.value()) {
    if (list.id == p.id) p.name = list.name;
  }
  refresh();
}

// Joins items and prices once both views have values. Whichever arrives first returns early here,
// and the second builds the rows; after that, a change in either one rebuilds them all.
void PriceListScreen::takePrices() {
  Parts& p = *p_;
  const auto& items = p.itemsView->value();
  const auto& prices = p.prices->value();
  if (!items.hasValue() || !prices.hasValue()) return;
  p.items.clear();
  for (const repo::ItemStock& stock : *items.value()) {
    p.items.push_back({.id = stock.item.id, .name = stock.item.name, .salePricePaise = stock.item.salePricePaise,
                       .includesTax = stock.item.priceIncludesTax, .barcode = stock.item.barcode});
  }
  // The helper for a customer's own prices serves here as well, with the list's price map in the
  // customer's place.
  p.all = rowsOfCustomer(p.items, *prices.value());
  refresh();
}

// Works everything out again from the name, the joined rows and the search text, so it can be
// called after a change to any of them.
void PriceListScreen::refresh() {
  Parts& p = *p_;
  const l10n::PricingTexts& texts = p.context.texts();
  ui::setShownText(p.title, qtext(p.name ? *p.name : texts.priceListsTitle()));
  p.renameButton->setVisible(p.name.has_value());
  p.deleteButton->setVisible(p.name.has_value());
  p.search->setVisible(p.name.has_value());
  // Counts products that have a stored price in the whole list. With 3 priced products among 40, a
  // search that leaves 5 rows still shows 3.
  int priced = 0;
  for (const PriceRow& row : p.all) priced += row.storedPaise ? 1 : 0;
  ui::setShownText(p.count, p.name ? qtext(texts.priceListPriced(priced)) : QString());
  auto rows = rowsMatching(p.all, p.search->text().toStdString());
  // A model reset makes the view drop its selection and any open editor, so it is kept for rows
  // that really differ. Otherwise the cells are just repainted.
  if (rows != p.rows) {
    p.rows = std::move(rows);
    p.model->reset();
  } else {
    p.model->redraw();
  }
  // The missing list is tested first: without a name its message must win over the one for a
  // search without results, even when rows exist.
  if (!p.name) {
    p.empty->setMessage(qtext(texts.priceListNone()));
    p.body->setCurrentWidget(p.empty);
  } else if (p.rows.empty()) {
    p.empty->setMessage(qtext(texts.noResults()));
    p.body->setCurrentWidget(p.empty);
  } else {
    p.body->setCurrentWidget(p.table);
  }
}

// The page may be destroyed while the dialog is open, so self watches it, and context and texts
// are fetched before the wait.
QCoro::Task<void> PriceListScreen::rename() {
  QPointer<PriceListScreen> self(this);
  app::PageContext& context = p_->context;
  const l10n::PricingTexts& texts = context.texts();
  if (!p_->name) co_return;
  auto asking = askListName(this, context, texts.renameAccount(), *p_->name);
  const auto name = co_await std::move(asking);
  // self must be tested first, since the last comparison reads p_. A closed dialog, a blank name
  // or an unchanged name ends here without a write.
  if (!self || !name || name == p_->name) co_return;
  try {
    context.graph.repository()->parties().savePriceList(p_->id, *name);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
  }
}

// Leaves the page only after the deletion has succeeded; if it throws, the error is shown and the
// list stays open.
QCoro::Task<void> PriceListScreen::remove() {
  QPointer<PriceListScreen> self(this);
  app::PageContext& context = p_->context;
  const l10n::PricingTexts& texts = context.texts();
  if (!p_->name) co_return;
  // The question names the list to be deleted and starts with the focus on the refusing button, so
  // a stray key press is less likely to delete it.
  auto asking = ui::ask(this, {.key = "price-list-delete-dialog",
                               .title = qtext(texts.priceListDelete()),
                               .text = qtext(*p_->name),
                               .no = qtext(texts.filesCancel()),
                               .yes = qtext(texts.delete_()),
                               .heading = ui::QuestionHeading::warning,
                               .yesTone = "error",
                               .noFocused = true});
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  try {
    context.graph.repository()->parties().deletePriceList(p_->id);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    co_return;
  }
  // Going back may destroy this page, so it comes last and uses the local context instead of p_.
  context.router().back();
}

}  // namespace tamvio::features::pricing
