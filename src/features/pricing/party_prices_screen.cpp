/*
 * Lets the user set own prices, either for one customer over the products or for one product over
 * its customers. The state sits in Parts: list views fill items and parties, choose picks whose
 * prices to watch, watchChosen builds the rows from them, and refresh brings the widgets in line.
 * Typed and percent prices go into the draft until save hands the differences to the repository. A
 * sheet import writes directly, after a preview. Saved prices come back through the watched view,
 * not by changing the rows by hand.
 */
#include "features/pricing/party_prices_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <set>
#include <utility>
#include <vector>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/domain_error.h"
#include "data/import/sheet_reader.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "domain/pricing/party_price_sheet.h"
#include "features/common/party_list_rules.h"
#include "features/common/picked_file.h"
#include "features/pricing/choice_model.h"
#include "features/pricing/price_rows_model.h"
#include "l10n/areas/pricing.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"
#include "ui/shown_text.h"

namespace tamvio::features::pricing {

namespace repo = data::repositories;
using ui::qtext;

namespace {

// 32 * 1048576 = 33554432 bytes, the size limit handed to the file reader.
constexpr std::int64_t maxSheetBytes = 32 << 20;

std::string problemText(const l10n::PricingTexts& texts, domain::pricing::PriceRowProblem problem) {
  using domain::pricing::PriceRowProblem;
  // There is no default case, so a compiler can point out a problem kind added later; until it has
  // a text here, the result is empty.
  switch (problem) {
    case PriceRowProblem::noCustomer: return texts.ppProblemNoCustomer();
    case PriceRowProblem::unknownCustomer: return texts.ppProblemUnknownCustomer();
    case PriceRowProblem::noProduct: return texts.ppProblemNoProduct();
    case PriceRowProblem::unknownProduct: return texts.ppProblemUnknownProduct();
    case PriceRowProblem::badPrice: return texts.invalidAmount();
    case PriceRowProblem::repeated: return texts.ppProblemRepeated();
  }
  return {};
}

}  // namespace

// The table model keeps pointers to rows, draft and ticked. These may be assigned new contents,
// but the Parts object itself has to stay where it is while the model is in use.
struct PartyPricesScreen::Parts {
  explicit Parts(app::PageContext& c) : context(c) {}

  app::PageContext& context;
  PricesBy by = PricesBy::customer;
  std::string chosen;  // the customer's id by customer, the product's by product
  std::vector<PricedItem> items;
  std::vector<repo::PartyBalance> parties;
  std::vector<PriceRow> rows;
  PriceDraft draft;
  // Row keys, so ticks mean products by customer and parties by product.
  std::set<std::string> ticked;

  app::ViewPtr<std::vector<repo::ItemStock>> itemsView;
  app::ViewPtr<std::vector<repo::PartyBalance>> partiesView;
  // At most one of this and ofItemView is set, following the mode; both are empty while nothing is
  // chosen. watchChosen picks its way by which one is there.
  app::ViewPtr<repo::PriceMap> ownView;
  app::ViewPtr<std::vector<repo::PartyItemPrice>> ofItemView;
  app::Listening itemsListening;
  app::Listening partiesListening;
  app::Listening chosenListening;

  ui::SegmentedSwitch* mode = nullptr;
  QComboBox* customer = nullptr;
  QComboBox* product = nullptr;
  ChoiceModel* customers = nullptr;
  ChoiceModel* products = nullptr;
  QLabel* count = nullptr;
  QLabel* hint = nullptr;
  QStackedWidget* body = nullptr;
  QTableView* table = nullptr;
  PriceRowsModel* model = nullptr;
  ui::EmptyState* empty = nullptr;
  QPushButton* percent = nullptr;
  QPushButton* save = nullptr;
  QPushButton* import = nullptr;
};

PartyPricesScreen::PartyPricesScreen(app::PageContext& context, std::optional<std::string> party,
                                     std::optional<std::string> item, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context)) {
  setObjectName("PartyPricesScreen");
  new ui::MessageBarHost(this);
  Parts& p = *p_;
  const l10n::PricingTexts& texts = context.texts();
  auto* column = new QVBoxLayout(this);
  column->addWidget(ui::appBar(qtext(texts.psPartyPrices()), [this] { p_->context.router().back(); }));

  // The chooser and the actions wrap under each other on a narrow window.
  auto* chooser = new QWidget(this);
  auto* top = new ui::FlowLayout(chooser, 8, ui::FlowRows::fromLeft);
  top->setContentsMargins(0, 0, 0, 0);
  p.mode = new ui::SegmentedSwitch({{"customer", qtext(texts.ppByCustomer())}, {"product", qtext(texts.ppByProduct())}},
                                   this);
  p.mode->setObjectName("pp-by");
  top->addWidget(p.mode);
  p.customers = new ChoiceModel(this);
  p.customer = new QComboBox(this);
  p.customer->setObjectName("pp-customer");
  p.customer->setModel(p.customers);
  p.customer->setAccessibleName(qtext(texts.ppCustomer()));
  p.customer->setPlaceholderText(qtext(texts.ppChooseCustomer()));
  p.customer->setMinimumContentsLength(16);
  // The width follows the minimum length above, not the longest name, so one long customer name
  // does not stretch the row.
  p.customer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  top->addWidget(p.customer);
  p.products = new ChoiceModel(this);
  p.product = new QComboBox(this);
  p.product->setObjectName("pp-item");
  p.product->setModel(p.products);
  p.product->setAccessibleName(qtext(texts.bpProduct()));
  p.product->setPlaceholderText(qtext(texts.ppChooseProduct()));
  p.product->setMinimumContentsLength(16);
  p.product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  top->addWidget(p.product);
  column->addWidget(chooser);

  auto* actionRow = new QHBoxLayout;
  // Starts empty; refresh fills it once something is chosen.
  p.count = ui::plainLabel(QString(), {.style = "bodyMedium"});
  p.count->setObjectName("pp-count");
  actionRow->addWidget(p.count, 1);
  auto* buttons = new QWidget(this);
  auto* actions = new ui::FlowLayout(buttons, 8, ui::FlowRows::toRight);
  actions->setContentsMargins(0, 0, 0, 0);
  p.percent = ui::makeButton(qtext(texts.ppActionPercent()), "outlined", "pp-percent");
  actions->addWidget(p.percent);
  p.import = ui::makeButton(qtext(texts.importFromExcel()), "outlined", "pp-import");
  actions->addWidget(p.import);
  p.save = ui::makeButton(qtext(texts.save()), "filled", "pp-save");
  actions->addWidget(p.save);
  actionRow->addWidget(buttons, 3);
  column->addLayout(actionRow);

  p.hint = ui::plainLabel(qtext(texts.ppHint()), {.style = "bodySmall", .wraps = true});
  p.hint->setObjectName("pp-hint");
  column->addWidget(p.hint);

  p.body = new QStackedWidget(this);
  p.table = new QTableView(p.body);
  p.table->setObjectName("pp-table");
  p.model = new PriceRowsModel(
      {.rows = &p.rows,
       .draft = &p.draft,
       .ticked = &p.ticked,
       .heading =
           [this](int section) {
             // The text and the mode are read at each call, so the first heading changes between
             // product and customer without a new model.
             const l10n::PricingTexts& texts = p_->context.texts();
             if (section == PriceRowsModel::universalColumn) return qtext(texts.ppUniversalPrice());
             if (section == PriceRowsModel::ownColumn) return qtext(texts.ppOwnPricesHeading());
             return qtext(p_->by == PricesBy::customer ? texts.bpProduct() : texts.ppCustomer());
           },
       .universalHint = [this] { return qtext(l10n::PricingTexts::of(p_->context.texts()).ppUniversalHint()); },
       .typed =
           [this](const PriceRow& row, const std::string& text) {
             // The draft works on a copy. Text that does not read leaves the draft as it was,
             // shows a message and returns false to the model.
             bool read = false;
             PriceDraft next = p_->draft.typed(row, text, &read);
             if (!read) {
               ui::showMessage(this, p_->context.texts(),
                               qtext(l10n::PricingTexts::of(p_->context.texts()).invalidAmount()));
               return false;
             }
             p_->draft = std::move(next);
             // The count, the save button and the table all depend on the draft, so they are
             // brought up to date after each accepted edit.
             refresh();
             return true;
           }},
      p.table);
  showPriceRows(p.table, p.model);
  p.body->addWidget(p.table);
  p.empty = new ui::EmptyState(QString(), "sell", nullptr, p.body);
  p.empty->setObjectName("pp-empty");
  p.body->addWidget(p.empty);
  column->addWidget(p.body, 1);

  connect(p.mode, &ui::SegmentedSwitch::valueChanged, this,
          [this](const QString& value) { chooseMode(value == "product"); });
  // The activated signal comes from the user's pick and not from setCurrentIndex, so choose can
  // set the box without calling itself again.
  connect(p.customer, &QComboBox::activated, this, [this](int row) {
    choose(p_->customers->index(row).data(Qt::UserRole).toString().toStdString());
  });
  connect(p.product, &QComboBox::activated, this, [this](int row) {
    choose(p_->products->index(row).data(Qt::UserRole).toString().toStdString());
  });
  // A click cannot wait for a coroutine, so it runs detached and errors that escape it go to
  // reportUnhandled. save needs no waiting and is called directly.
  connect(p.percent, &QPushButton::clicked, this, [this] { app::detached(percent(), ui::reportUnhandled); });
  connect(p.import, &QPushButton::clicked, this, [this] { app::detached(importSheet(), ui::reportUnhandled); });
  connect(p.save, &QPushButton::clicked, this, [this] { save(); });

  auto& views = context.graph.views();
  // Has to come after the widgets and the model are built, because takeItems runs through
  // watchChosen to refresh, which uses them.
  p.itemsView = views.items(std::string());
  p.itemsListening = p.itemsView->changed.listen([this] { takeItems(); });
  p.partiesView = views.parties(std::string());
  p.partiesListening = p.partiesView->changed.listen([this] { takeParties(); });
  // The listeners report later changes; these calls take up what the views hold already.
  takeItems();
  takeParties();
  // A product alone opens the page by product; otherwise it starts by customer.
  const bool byProduct = item.has_value() && !party.has_value();
  // The mode is set directly as well, so it is right whether or not the switch reports this
  // change. With both a party and an item given, the party wins.
  p.mode->setValue(byProduct ? "product" : "customer");
  p.by = byProduct ? PricesBy::product : PricesBy::customer;
  p.customer->setVisible(!byProduct);
  p.product->setVisible(byProduct);
  if (byProduct) {
    // The lists may not be loaded yet, in which case the box shows no selection. takeItems or
    // takeParties selects the row later from the chosen id.
    choose(*item);
  } else if (party) {
    choose(*party);
  } else {
    refresh();
  }
}

// Stands here because the unique_ptr can delete Parts only where its full definition is known.
PartyPricesScreen::~PartyPricesScreen() = default;

void PartyPricesScreen::takeItems() {
  Parts& p = *p_;
  const auto& value = p.itemsView->value();
  // Without a value the previous products stay in use, so the table is not emptied by a reload.
  if (!value.hasValue()) return;
  p.items.clear();
  std::vector<std::pair<std::string, std::string>> choices;
  for (const repo::ItemStock& stock : *value.value()) {
    const auto& item = stock.item;
    p.items.push_back({.id = item.id, .name = item.name, .salePricePaise = item.salePricePaise,
                       .includesTax = item.priceIncludesTax, .barcode = item.barcode});
    choices.emplace_back(item.id, item.name);
  }
  p.products->show(std::move(choices));
  // New choices reset the box's model, which can lose or move the selection, so it is found again
  // by id. An id no longer listed gives -1, no selection.
  if (p.by == PricesBy::product) p.product->setCurrentIndex(p.products->rowOf(p.chosen));
  // Rows carry the products' names and universal prices, so they are built again. takeParties has
  // no need of this, as rows do not read the party list.
  watchChosen();
}

void PartyPricesScreen::takeParties() {
  Parts& p = *p_;
  const auto& value = p.partiesView->value();
  if (!value.hasValue()) return;
  // All parties are kept, though the box below offers customers only; save and the import read
  // this full list.
  p.parties = *value.value();
  std::vector<std::pair<std::string, std::string>> choices;
  for (const repo::PartyBalance& row : p.parties) {
    if (onSide(row.party, PartySide::customers)) choices.emplace_back(row.party.id, row.party.name);
  }
  p.customers->show(std::move(choices));
  if (p.by == PricesBy::customer) p.customer->setCurrentIndex(p.customers->rowOf(p.chosen));
}

void PartyPricesScreen::chooseMode(bool byProduct) {
  Parts& p = *p_;
  const PricesBy by = byProduct ? PricesBy::product : PricesBy::customer;
  // Stops here when the mode is unchanged, so the draft and the ticks are not thrown away for
  // nothing.
  if (by == p.by) return;
  // Set before choose is called, because choose decides by it which box and which view to use.
  p.by = by;
  p.customer->setVisible(!byProduct);
  p.product->setVisible(byProduct);
  const QComboBox* chooser = byProduct ? p.product : p.customer;
  // Each box keeps a selection of its own while hidden, so going back to a mode takes up its last
  // choice. With none, the empty id leads to the message asking for one.
  const int row = chooser->currentIndex();
  choose(row < 0 ? std::string() : chooser->itemData(row, Qt::UserRole).toString().toStdString());
}

void PartyPricesScreen::choose(const std::string& id) {
  Parts& p = *p_;
  p.chosen = id;
  // Edits and ticks are kept by row key, and the next customer has the same product ids as keys.
  // Without this, a price typed for one customer would be saved for another.
  p.draft = PriceDraft();
  p.ticked.clear();
  if (p.by == PricesBy::customer) {
    p.customer->setCurrentIndex(p.customers->rowOf(id));
  } else {
    p.product->setCurrentIndex(p.products->rowOf(id));
  }
  // Both views are let go first, so that after a change of mode the old one cannot be picked up by
  // watchChosen.
  p.ownView.reset();
  p.ofItemView.reset();
  p.chosenListening = {};
  auto& views = p.context.graph.views();
  if (!id.empty() && p.by == PricesBy::customer) {
    p.ownView = views.partyOwnPrices(id);
    p.chosenListening = p.ownView->changed.listen([this] { watchChosen(); });
  } else if (!id.empty()) {
    p.ofItemView = views.ownPricesOfItem(id);
    p.chosenListening = p.ofItemView->changed.listen([this] { watchChosen(); });
  }
  // Called at once, since the view may hold its prices already, and since with no id the old rows
  // have to go.
  watchChosen();
}

// The saved prices of the chosen customer or product, read again.
void PartyPricesScreen::watchChosen() {
  Parts& p = *p_;
  // Stays empty while the prices are loading or failed, or when the chosen product is not among
  // the items.
  std::vector<PriceRow> rows;
  if (p.ownView && p.ownView->value().hasValue()) {
    rows = rowsOfCustomer(p.items, *p.ownView->value().value());
  } else if (p.ofItemView && p.ofItemView->value().hasValue()) {
    for (const PricedItem& item : p.items) {
      if (item.id == p.chosen) rows = rowsOfProduct(item, *p.ofItemView->value().value());
    }
  }
  // The model is reset only for a real difference. A reset makes a table drop its selection and
  // any open editor, which a repeated notice with equal prices should not cause.
  if (rows != p.rows) {
    p.rows = std::move(rows);
    p.model->reset();
  }
  refresh();
}

void PartyPricesScreen::refresh() {
  Parts& p = *p_;
  const l10n::PricingTexts& texts = p.context.texts();
  p.model->redraw();
  int priced = 0;
  // Counts what is shown, not what is saved: of three saved prices, one cleared and one typed for
  // another row still make three.
  for (const PriceRow& row : p.rows) priced += p.draft.shown(row).has_value() ? 1 : 0;
  ui::setShownText(p.count, p.chosen.empty() ? QString() : qtext(texts.ppPricedCount(priced)));
  const bool byCustomer = p.by == PricesBy::customer;
  p.percent->setVisible(!p.chosen.empty());
  p.save->setVisible(!p.chosen.empty());
  // Asks the same question as save does, so typing the saved price back in disables the button
  // again.
  p.save->setEnabled(!p.draft.changes(p.rows, p.by, p.chosen).empty());
  p.import->setVisible(byCustomer);
  if (p.chosen.empty()) {
    p.empty->setMessage(qtext(byCustomer ? texts.ppChooseCustomer() : texts.ppChooseProduct()));
    p.body->setCurrentWidget(p.empty);
  } else if (p.rows.empty() && !byCustomer) {
    p.empty->setMessage(qtext(texts.ppNoOwnPrices()));
    p.body->setCurrentWidget(p.empty);
  } else {
    p.body->setCurrentWidget(p.table);
  }
}

void PartyPricesScreen::save() {
  Parts& p = *p_;
  const l10n::PricingTexts& texts = p.context.texts();
  const auto prices = p.draft.changes(p.rows, p.by, p.chosen);
  // Guards the repository from an empty list, whatever the state of the button.
  if (prices.empty()) return;
  try {
    p.context.graph.repository()->parties().setPartyPrices(prices);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    // The draft is kept on failure, so nothing typed is lost and the save can be tried again.
    return;
  }
  // Stays empty if the chosen one has left the list in the meantime; the message is shown all the
  // same.
  std::string name;
  if (p.by == PricesBy::customer) {
    for (const auto& row : p.parties) {
      if (row.party.id == p.chosen) name = row.party.name;
    }
  } else {
    for (const auto& item : p.items) {
      if (item.id == p.chosen) name = item.name;
    }
  }
  // Dropped only after the repository has taken the prices. The rows get their new saved prices
  // through the watched view's listener; the message below counts the copy made above.
  p.draft = PriceDraft();
  refresh();
  ui::showMessage(this, texts, qtext(texts.ppSaved(static_cast<std::int64_t>(prices.size()), name)));
}

QCoro::Task<void> PartyPricesScreen::percent() {
  // The page can be closed while the question is open, and then neither this nor p_ may be used.
  QPointer<PartyPricesScreen> self(this);
  const l10n::PricingTexts& texts = p_->context.texts();
  if (p_->ticked.empty()) {
    // Nothing ticked: the whole table is meant.
    for (const PriceRow& row : p_->rows) p_->ticked.insert(row.key);
  }
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* label = ui::plainLabel(qtext(texts.ppPercentLabel()), {.style = "bodyMedium", .wraps = true});
  column->addWidget(label);
  auto* box = new QLineEdit(body);
  box->setObjectName("pp-percent-value");
  box->setPlaceholderText(qtext(texts.ppPercentHint()));
  label->setBuddy(box);
  column->addWidget(box);
  QPointer<QLineEdit> value(box);
  auto asking = ui::ask(this, {.key = "pp-percent-dialog",
                               .title = qtext(texts.ppActionPercent()),
                               .no = qtext(texts.filesCancel()),
                               .yes = qtext(texts.apply()),
                               .yesByDefault = true,
                               .minWidth = 360,
                               .body = body});
  // The box's text is read as the dialog closes, before it is gone.
  QString typed;
  // The variable lives in the coroutine's frame, which stays in place during the wait below, and
  // the connection ends with the box.
  QObject::connect(box, &QLineEdit::textChanged, box, [&typed](const QString& text) { typed = text; });
  const bool yes = co_await std::move(asking);
  // Comes before any use of p_ after the wait.
  if (!self || !yes) co_return;
  const auto hundredths = percentHundredths(typed.toStdString());
  // A percent that does not read, or lies below -100, gives the hint again and leaves the draft
  // untouched.
  if (!hundredths) {
    ui::showMessage(this, texts, qtext(texts.ppPercentHint()));
    co_return;
  }
  // Uses the rows as they are now, after the wait. Prices typed earlier in ticked rows are
  // replaced: at "-5", a universal price of 20000 paise becomes 19000.
  p_->draft = p_->draft.withPercent(p_->rows, p_->ticked, *hundredths);
  refresh();
}

QCoro::Task<void> PartyPricesScreen::importSheet() {
  Parts& p = *p_;
  const l10n::PricingTexts& texts = p.context.texts();
  const auto path =
      p.context.services.openFile(this, {platform::FileFilter{"Excel / CSV", {"*.xlsx", "*.csv"}}});
  // No file picked ends it without a message.
  if (!path) co_return;
  data::import::SheetRows rows;
  try {
    const std::string bytes = reports::readPickedFile(*path, maxSheetBytes);
    // Only the part after the last slash is passed on as the file's name.
    rows = data::import::SheetReader::read(bytes, path->section('/', -1).toStdString());
  } catch (const data::import::UnreadableSheet&) {
    rows.clear();  // as a sheet without the columns
  } catch (const core::FormatError&) {
    // Empty rows go on to importRows, which then tells the user about the columns it needs.
    rows.clear();
  } catch (const reports::PickedFileUnreadable&) {
    // A file that cannot be read at all is reported as an error and goes no further.
    ui::showError(this, texts, std::current_exception());
    co_return;
  }
  // The rows are moved into the next coroutine, which owns them for as long as it runs.
  auto previewing = importRows(std::move(rows));
  co_await std::move(previewing);
}

QCoro::Task<void> PartyPricesScreen::importRows(std::vector<std::vector<std::string>> rows) {
  QPointer<PartyPricesScreen> self(this);
  Parts& p = *p_;
  const l10n::PricingTexts& texts = p.context.texts();
  std::vector<domain::pricing::PriceSheetParty> parties;
  for (const auto& row : p.parties) parties.push_back({row.party.id, row.party.name});
  std::vector<domain::pricing::PriceSheetItem> items;
  for (const auto& item : p.items) items.push_back({item.id, item.name, item.barcode});
  // A customer is passed along only if one is chosen in customer mode; in product mode the chosen
  // id is a product's and would be wrong here.
  const std::optional<std::string> chosen =
      p.by == PricesBy::customer && !p.chosen.empty() ? std::optional(p.chosen) : std::nullopt;
  const auto sheet = domain::pricing::PartyPriceImport::read(rows, parties, chosen, items);
  // No result means the needed columns were not found. Problems in single rows do not end up here;
  // they are listed in the preview.
  if (!sheet) {
    ui::showMessage(this, texts, qtext(texts.ppImportColumns()));
    co_return;
  }
  const ImportPreview preview = previewOf(*sheet);
  std::vector<ui::QuestionLine> lines;
  if (preview.skipped > 0) {
    lines.push_back({.text = qtext(texts.ppImportSkipped(preview.skipped)), .name = "pp-import-skipped"});
  }
  // Shows 20 problems at most, to keep the dialog to a usable height. With 25, the line above
  // still gives the full number.
  for (std::size_t i = 0; i < preview.problems.size() && i < 20; ++i) {
    const auto& issue = preview.problems[i];
    lines.push_back({.text = qtext(texts.ppImportRow(std::to_string(issue.row)) + ": " +
                                   problemText(texts, issue.problem)),
                     .name = "pp-import-problem-" + std::to_string(i),
                     .style = "bodySmall"});
  }
  // A QCoro task starts running when it is called, not when it is awaited, so the dialog's widgets
  // can be reached before the wait below.
  auto asking = ui::ask(this, {.key = "pp-import-preview",
                               .title = qtext(texts.importFromExcel()),
                               .text = qtext(texts.ppImportFound(preview.prices, preview.customers)),
                               .no = qtext(texts.filesCancel()),
                               .yes = qtext(texts.ppImportSave()),
                               .yesByDefault = preview.prices > 0,
                               .minWidth = 360,
                               .lines = std::move(lines),
                               .textName = "pp-import-found"});
  // The dialog is up once asked: with no price read there is nothing to save.
  if (preview.prices == 0) {
    for (QWidget* widget : QApplication::allWidgets()) {
      // The button is found by name: the question's key with "-yes" added. Changing the key above
      // means changing it here too.
      if (widget->objectName() == "pp-import-preview-yes") widget->setEnabled(false);
    }
  }
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  // Tax settings are taken from the products as they stand after the wait, while the prices come
  // from the sheet read before it.
  const auto prices = importedPrices(*sheet, p_->items);
  try {
    // All prices go in one call. The draft is left alone, so edits not yet saved remain and are
    // compared with the new saved prices once these arrive.
    p_->context.graph.repository()->parties().setPartyPrices(prices);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    co_return;
  }
  ui::showMessage(this, texts, qtext(texts.ppImported(static_cast<std::int64_t>(prices.size()))));
}

}  // namespace tamvio::features::pricing
