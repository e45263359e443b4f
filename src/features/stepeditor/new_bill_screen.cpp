/*
 * Runs a two-step editor, customer first and items second, for a return without a bill or for a
 * repeat bill. What the user enters is kept in editor_; handlers change it and call redraw, which
 * rebuilds the visible step from editor_ and the live views. Work that waits for a dialog is a
 * coroutine started through run, and it has to check its guard after the wait because the page may
 * be gone. Saving checks the lines, asks about doubtful ones, then ends in saveReturn or
 * saveTemplate, which replace this page in the router.
 */
#include "features/stepeditor/new_bill_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "data/repositories/document_commands.h"
#include "l10n/areas/stepeditor.h"
#include "ui/display/friendly_error.h"
#include "core/error_log.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/product_line.h"
#include "domain/tax/tax_calculator.h"
#include "domain/billing/margins.h"
#include "features/billscreen/scale_labels.h"
#include "features/margins/margin_rules.h"
#include "features/margins/margin_widgets.h"
#include "features/pickers/account_picker.h"
#include "features/pickers/batch_picker.h"
#include "features/pickers/batch_picker_model.h"
#include "features/pickers/serial_picker.h"
#include "features/pickers/serial_picker_model.h"
#include "features/repeat/schedule_dialog.h"
#include "features/signin/sign_in_widgets.h"
#include "features/stepeditor/custom_line_dialog.h"
#include "features/stepeditor/line_dialog.h"
#include "platform/preferences.h"
#include "ui/balance_text.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::stepeditor {
namespace {

using billpage::scaleFormatOf;
using data::repositories::PartyBalance;
using data::repositories::ProductLine;


constexpr int kStepWidth = 720;
constexpr int kStepButtonWidth = 40;
constexpr int kNoteLimit = 500;
constexpr int kWarningListWidth = 460;
// This computer's weighing-scale label format (a JSON object), kept by the settings.
// Whether this computer scans barcodes ("true"), kept by the settings.
constexpr const char* kBarcodeScanner = "barcode_scanner";

// Callers take constData() of the result within the same expression; the pointer dies with the
// temporary at its end, so it must not be stored.
QByteArray keyed(const char* prefix, const std::string& name) { return QByteArray(prefix) + QByteArray::fromStdString(name); }

// A null kind means the filled button, whose icon therefore takes the highlighted text colour
// instead of the normal button text colour.
QPushButton* stepButton(const QString& text, const char* kind, const QByteArray& name, const char* glyph = nullptr) {
  auto* button = signin::makeButton(text, kind, name.constData());
  if (glyph != nullptr) {
    const QColor colour =
        button->palette().color(kind == nullptr ? QPalette::HighlightedText : QPalette::ButtonText);
    button->setIcon(ui::glyphIcon(glyph, colour));
  }
  return button;
}

// Accepts null because a holder has no layout until columnOf first makes one. The widget is hidden
// at once since deleteLater leaves it in place until the event loop runs, where it would show
// beside its replacement. takeAt gives up ownership of the item, so the item is deleted here,
// which is also all that a stretch needs.
void emptyOut(QLayout* layout) {
  if (layout == nullptr) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();  // a button that asked for this may still be running
    }
    delete item;
  }
}

// Goes together with emptyOut: the first draw creates the column, and later draws refill the same
// one.
QVBoxLayout* columnOf(QWidget* holder) {
  auto* column = qobject_cast<QVBoxLayout*>(holder->layout());
  if (column == nullptr) {
    column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
  }
  return column;
}

// A question with a text button that says no and a filled one that says yes;
// true only for the yes button.
QCoro::Task<bool> askStep(QWidget* screen, const char* name, const std::string& title, QWidget* body,
                          const std::string& no, const char* noName, const std::string& yes, const char* yesName) {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(screen, name, signin::qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleMedium", .wraps = true}));
  body->setParent(dialog);
  column->addWidget(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* keep = stepButton(signin::qtext(no), "text", noName);
  auto* go = stepButton(signin::qtext(yes), nullptr, yesName);
  buttons->addWidget(keep);
  buttons->addWidget(go);
  column->addLayout(buttons);
  // Shared between the coroutine and the click handler. It stays false when the dialog is closed
  // by the no button, by Escape or by its window, so any way out but yes counts as no.
  auto chosen = std::make_shared<bool>(false);
  QObject::connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(go, &QPushButton::clicked, dialog, [dialog, chosen] {
    *chosen = true;
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

// Gives null for a view that was never opened as well as for one without a value yet, so callers
// need one test. The pointer leads into the view's own value: use it at once and do not keep it
// across a wait or a change of the view.
template <typename T>
const T* valueOf(const app::ViewPtr<T>& view) {
  if (!view || !view->value().hasValue()) return nullptr;
  return &*view->value().value();
}

}  // namespace

NewBillScreen::NewBillScreen(app::PageContext& context, std::string mode, std::optional<std::string> party,
                             std::optional<std::string> id, QWidget* parent)
    : QWidget(parent), context_(context), editor_(stepModeOf(mode), std::move(party)), templateId_(std::move(id)) {
  setObjectName("new-bill-screen");
  new ui::MessageBarHost(this);
  const l10n::StepeditorTexts& texts = context_.texts();
  // Read once when the page opens; it decides the hint and icon of the search box and whether
  // drawItems hands the focus back to it.
  scanner_ = context_.preferences.value(kBarcodeScanner) == "true";
  const std::string title =
      editor_.repeat() ? (templateId_ ? texts.editRepeatBill() : texts.newRepeatBill()) : texts.returnWithoutBill();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QWidget* marginToggle = nullptr;
  if (editor_.marginKind()) {
    try {
      seesCost_ = margins::seesCost(context_.graph.grid(), context_.graph.rights());
    } catch (const std::exception&) {
      seesCost_ = false;  // no business open: nothing to cost
    }
    // Made for each kind of bill that can show margins, even when the user may not see costs; the
    // toggle itself is added only for users who may.
    showMargins_ = std::make_unique<margins::ShowMargins>(context_.preferences);
    listenings_.push_back(showMargins_->changed().listen([this] { redraw(); }));
    if (seesCost_) marginToggle = new margins::MarginToggle(texts, *showMargins_, seesCost_);
  }
  outer->addWidget(signin::appBar(signin::qtext(title), [this] { run(leave()); }, marginToggle));
  steps_ = new QStackedWidget;
  steps_->setObjectName("bill-steps");
  outer->addWidget(steps_, 1);

  // The customer step.
  auto* customers = new QWidget;
  auto* customerColumn = new QVBoxLayout(customers);
  customerColumn->addWidget(
      ui::plainLabel(texts.chooseCustomer(), {.style = "titleMedium", .wraps = true, .name = "choose-customer"}));
  if (editor_.repeat()) {
    auto* needs =
        ui::plainLabel(texts.needsCustomer(), {.style = "bodyMedium", .wraps = true, .name = "needs-customer"});
    ui::setTone(needs, "muted");
    customerColumn->addWidget(needs);
  } else {
    auto* walkIn = signin::cardButton("walk-in", ui::iconLabel("directions_walk", 28, "", nullptr),
                                      signin::qtext(texts.walkIn()), signin::qtext(texts.walkInHint()), nullptr);
    walkIn->setProperty("surface", "primaryContainer");
    // Choosing no party still completes the customer step: partyId stays empty and the items step
    // opens under the walk-in name.
    connect(walkIn, &QPushButton::clicked, this, [this] {
      editor_.choose(std::nullopt);
      itemSearch_->clear();
      redraw();
    });
    customerColumn->addWidget(walkIn);
  }
  partySearch_ = new QLineEdit;
  partySearch_->setObjectName("party-search");
  partySearch_->setPlaceholderText(signin::qtext(texts.searchParties()));
  partySearch_->setClearButtonEnabled(true);
  // textEdited fires for typing but not for clear(), so the calls to clear() elsewhere do not
  // start a search from here.
  connect(partySearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The listener on the previous search goes first, so a late answer to the old text cannot
    // redraw the list while the new search is being set up.
    foundListening_ = {};
    foundParties_ = context_.graph.views().parties(text.trimmed().toStdString());
    foundListening_ = foundParties_->changed.listen([this] { drawParties(); });
    drawParties();
  });
  customerColumn->addWidget(partySearch_);
  auto* partyScroll = new QScrollArea;
  partyScroll->setObjectName("party-scroll");
  partyScroll->setFrameShape(QFrame::NoFrame);
  partyScroll->setWidgetResizable(true);
  partyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* partyHolder = new QWidget;
  partyList_ = new QVBoxLayout(partyHolder);
  partyList_->setContentsMargins(0, 0, 0, 0);
  partyScroll->setWidget(partyHolder);
  customerColumn->addWidget(partyScroll, 1);
  steps_->addWidget(new ui::Narrow(customers, kStepWidth));

  // The items step.
  auto* items = new QWidget;
  auto* itemColumn = new QVBoxLayout(items);
  partyTileHolder_ = new QWidget;
  itemColumn->addWidget(partyTileHolder_);
  itemSearch_ = new QLineEdit;
  itemSearch_->setObjectName("bill-scan");
  itemSearch_->setPlaceholderText(signin::qtext(scanner_ ? texts.scanOrSearch() : texts.searchItems()));
  itemSearch_->addAction(ui::glyphIcon(scanner_ ? "qr_code_scanner" : "search",
                                       itemSearch_->palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
  connect(itemSearch_, &QLineEdit::textEdited, this, [this] { drawItems(); });
  // Enter ends a typed code, and also the code of a scanner that works as a keyboard, so both take
  // the same path.
  connect(itemSearch_, &QLineEdit::returnPressed, this, [this] { run(scan(itemSearch_->text())); });
  itemColumn->addWidget(itemSearch_);
  notFoundHolder_ = new QWidget;
  itemColumn->addWidget(notFoundHolder_);
  itemScroll_ = new QScrollArea;
  itemScroll_->setObjectName("item-scroll");
  itemScroll_->setFrameShape(QFrame::NoFrame);
  itemScroll_->setWidgetResizable(true);
  itemScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  itemColumn->addWidget(itemScroll_, 1);
  barHolder_ = new QWidget;
  barHolder_->setObjectName("bill-bar");
  itemColumn->addWidget(barHolder_);
  steps_->addWidget(new ui::Narrow(items, kStepWidth));

  // A view that cannot be opened is told in a message and the page is still built; valueOf then
  // answers null for the views that were not reached.
  try {
    watch();
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
  }
  // Runs after watch and before the first redraw, so a template that is already loaded is in the
  // editor when the page is first drawn.
  if (templateId_) loadTemplate();
  redraw();
}

NewBillScreen::~NewBillScreen() = default;

void NewBillScreen::watch() {
  auto& views = context_.graph.views();
  const auto again = [this] { redraw(); };
  sellable_ = views.sellableItems();
  listenings_.push_back(sellable_->changed.listen(again));
  allParties_ = views.parties(std::string());
  listenings_.push_back(allParties_->changed.listen(again));
  // The customer step starts on the unfiltered list and shares its view; a search puts another
  // view here, and redraw puts this one back on the return to that step.
  foundParties_ = allParties_;
  const auto business = views.business();
  listenings_.push_back(business->changed.listen(again));
  // Without the right to see costs this view is never made, so costs_ stays null and the lookups
  // by valueOf find nothing.
  if (seesCost_) {
    costs_ = std::make_shared<app::LiveView<std::map<std::string, std::int64_t>>>(
        [this] { return context_.graph.queries().averageCosts(); });
    listenings_.push_back(costs_->changed.listen(again));
  }
}

// showMargins_ exists only for kinds of bill with margins, so it is tested before its value is
// read.
bool NewBillScreen::showsMargin() const {
  return editor_.marginKind() && showMargins_ && margins::marginsOn(seesCost_, showMargins_->value());
}

// The result runs parallel to lines: entry i belongs to line i, which drawItems and save both rely
// on. Until the average costs have loaded, an empty map stands in for them; it is static so that
// both branches of the choice are references and the loaded map is not copied.
std::vector<std::optional<domain::billing::LineMargin>> NewBillScreen::marginsOf(
    const std::vector<BillLine>& lines, const domain::tax::InvoiceResult& preview) {
  static const std::map<std::string, std::int64_t> none;
  const auto* costs = valueOf(costs_);
  return margins::marginsFor(lines, preview, costs == nullptr ? none : *costs,
                             context_.graph.views().firmGstMode(context_.graph.currentFirmId()));
}

// Fills the editor from the saved repeat bill as soon as the list of repeat bills has a value,
// which may be at once or after a wait.
void NewBillScreen::loadTemplate() {
  templates_ = context_.graph.views().repeatBills();
  const auto fillOnce = [this] {
    const auto* rows = valueOf(templates_);
    if (rows == nullptr) return;
    // Dropping the listener makes the fill happen once. If it stayed, a later change to any repeat
    // bill would overwrite what the user has edited since.
    templateListening_ = {};
    const auto found = std::find_if(rows->begin(), rows->end(),
                                    [&](const auto& row) { return row.repeatBill.id == *templateId_; });
    try {
      // Thrown so that a deleted or unknown template takes the same way out as one whose schedule
      // or lines cannot be read: into the log, with the page still usable.
      if (found == rows->end()) throw std::runtime_error("repeat bill not found: " + *templateId_);
      const data::local::RepeatBill& saved = found->repeatBill;
      editor_.fill(StepEditor::Template{
          .partyId = saved.partyId,
          .notes = saved.notes,
          .lines = data::repositories::DocumentCommands::templateLines(saved.lines),
          .schedule = domain::repeat::RepeatSchedule::from(
              saved.frequency, saved.weekday ? std::optional<int>(int(*saved.weekday)) : std::nullopt,
              saved.monthDay ? std::optional<int>(int(*saved.monthDay)) : std::nullopt, saved.startOn, saved.endOn)});
    } catch (const std::exception& failure) {
      // The editor stays empty on the customer step; the log keeps why.
      if (context_.errorLog != nullptr) context_.errorLog->record(failure.what());
    }
    redraw();
  };
  // Listen first, then try. The other way round, a fill that succeeds at once would clear the
  // handle before it is set, and the listener would remain to fill the editor again.
  templateListening_ = templates_->changed.listen(fillOnce);
  fillOnce();
}

// Two things can be absent: the view's value and the list that value points to. Both give the
// static empty list, which lets the method return a reference. That reference follows the view, so
// copy a product before any wait.
const ItemStockList& NewBillScreen::products() const {
  static const ItemStockList none;
  const auto* rows = valueOf(sellable_);
  return rows == nullptr || *rows == nullptr ? none : **rows;
}

// The first request for an item opens its live view and keeps it in batches_, so repeated drawing
// adds no further listeners. An empty answer can mean that the rows are still loading; the
// listener redraws the page when they come. If opening fails, the stored entry stays null and the
// next call tries again.
std::vector<domain::batches::BatchStock> NewBillScreen::batchesOf(const std::string& itemId) {
  auto& view = batches_[itemId];
  if (!view) {
    view = context_.graph.views().batches(itemId);
    listenings_.push_back(view->changed.listen([this] { redraw(); }));
  }
  const auto* rows = valueOf(view);
  return rows == nullptr ? std::vector<domain::batches::BatchStock>{} : *rows;
}

// Builds the bill lines afresh from the editor, the products and the settings. It may open batch
// views through batchesOf, so it is more than a plain read.
std::vector<BillLine> NewBillScreen::currentLines() {
  return editor_.lines(products(), context_.graph.views().productSettings(),
                       [this](const std::string& itemId) { return batchesOf(itemId); });
}

// Asks the repository to work out the bill without recording it. An empty result means the lines
// were refused; the reason goes to failure if the caller passed a place for it. bottomBar does and
// shows it, while drawItems and save pass null and simply go without.
std::optional<domain::tax::InvoiceResult> NewBillScreen::preview(const std::vector<BillLine>& lines,
                                                                 std::exception_ptr* failure) {
  try {
    return context_.graph.repository()->documents().preview(editor_.partyId(), lines);
  } catch (const std::exception&) {
    // A refused line (a tax input, a quantity too large to work with) shows instead of the total.
    if (failure != nullptr) *failure = std::current_exception();
    return std::nullopt;
  }
}

// The error can arrive after the page is destroyed, so the guard is tested before this is used for
// the message.
void NewBillScreen::run(QCoro::Task<void> task) {
  app::detached(std::move(task), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
    if (guard) ui::showError(this, context_.texts(), error);
  });
}

// Escape goes through leave like the back button, so it cannot drop entered lines without the
// question.
void NewBillScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    run(leave());
    return;
  }
  QWidget::keyPressEvent(event);
}

void NewBillScreen::redraw() {
  const bool items = editor_.customerChosen();
  if (steps_->currentIndex() != (items ? 1 : 0)) {
    steps_->setCurrentIndex(items ? 1 : 0);
    // Done only when the step really changes back to the customers; otherwise any redraw from a
    // live view would wipe the text being typed in the party search.
    if (!items) {
      partySearch_->clear();
      foundListening_ = {};
      foundParties_ = allParties_;
    }
  }
  if (items) {
    drawItems();
  } else {
    drawParties();
  }
}

void NewBillScreen::drawParties() {
  const l10n::StepeditorTexts& texts = context_.texts();
  emptyOut(partyList_);
  const auto* parties = valueOf(foundParties_);
  // While the parties load, neither branch applies and the list holds just the button for a new
  // customer, if that page is offered.
  if (foundParties_ && foundParties_->value().error()) {
    partyList_->addWidget(ui::plainLabel(ui::display::friendlyError(texts, foundParties_->value().error()),
                                         {.style = "bodyMedium", .wraps = true, .name = "parties-error"}));
  } else if (parties != nullptr) {
    const auto grid = context_.graph.grid();
    for (const PartyBalance& row : *parties) {
      const std::string& name = row.party.name;
      const QString initial = signin::qtext(name).left(1).toUpper();
      auto* avatar = new QLabel(initial);
      avatar->setAlignment(Qt::AlignCenter);
      avatar->setFixedSize(36, 36);
      avatar->setProperty("avatar", true);
      auto* tile = signin::cardButton(keyed("party-", row.party.id).constData(), avatar, signin::qtext(name),
                                      row.party.phone ? signin::qtext(*row.party.phone) : QString(),
                                      new ui::BalanceText(texts, row.balancePaise, false, grid));
      // The id is copied into the handler because row belongs to the view's list, which can be
      // replaced before the click.
      connect(tile, &QPushButton::clicked, this, [this, id = row.party.id] {
        editor_.choose(id);
        itemSearch_->clear();
        redraw();
      });
      partyList_->addWidget(tile);
    }
  }
  if (app::isOffered("/party/new")) {
    auto* add = stepButton(signin::qtext(texts.addCustomer()), "text", "add-customer", "person_add");
    connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/party/new"); });
    partyList_->addWidget(add, 0, Qt::AlignLeft);
  }
  partyList_->addStretch(1);
}

QWidget* NewBillScreen::partyTile() {
  const l10n::StepeditorTexts& texts = context_.texts();
  auto* tile = new QWidget;
  tile->setObjectName("bill-party");
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(0, 0, 0, 0);
  const auto& id = editor_.partyId();
  std::string name = texts.walkIn();
  // Looked up in allParties_, as foundParties_ may still hold just the matches of the last search.
  if (const auto* parties = valueOf(allParties_); parties != nullptr && id) {
    const auto found = std::find_if(parties->begin(), parties->end(), [&](const auto& p) { return p.party.id == *id; });
    if (found != parties->end()) name = found->party.name;
  }
  row->addWidget(ui::iconLabel(id ? "person" : "directions_walk", 24, "", nullptr));
  row->addWidget(ui::plainLabel(name, {.style = "titleMedium", .wraps = true, .name = "bill-party-name"}), 1);
  auto* change = stepButton(signin::qtext(texts.change()), "text", "bill-party-change");
  connect(change, &QPushButton::clicked, this, [this] {
    editor_.change();
    redraw();
  });
  row->addWidget(change);
  return tile;
}

// Rebuilds the whole items step. The scroll position and the focus are carried over by hand, since
// the widgets that held them are replaced.
void NewBillScreen::drawItems() {
  const l10n::StepeditorTexts& texts = context_.texts();
  emptyOut(partyTileHolder_->layout());
  columnOf(partyTileHolder_)->addWidget(partyTile());

  emptyOut(notFoundHolder_->layout());
  if (const auto& missing = editor_.notFound()) {
    auto* tile = new QWidget;
    tile->setObjectName("bill-not-found");
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ui::iconLabel("search_off", 24, "negative", nullptr));
    row->addWidget(
        ui::plainLabel(texts.notFound(*missing), {.style = "bodyMedium", .wraps = true, .name = "bill-not-found-text"}),
        1);
    auto* add = stepButton(signin::qtext(texts.addAsProduct()), "text", "bill-add-as-product");
    // The text is copied because the editor's own value changes with the next scan. Encoding keeps
    // a code with special characters in one piece within the route: a space becomes %20, for
    // example.
    connect(add, &QPushButton::clicked, this, [this, text = *missing] {
      QUrlQuery query;
      query.addQueryItem("barcode", signin::qtext(text));
      context_.router().push("/item/new?" + query.toString(QUrl::FullyEncoded).toStdString());
    });
    row->addWidget(add);
    columnOf(notFoundHolder_)->addWidget(tile);
  }

  const std::vector<BillLine> lines = currentLines();
  // Read before the new list goes in, because the new content starts from its own scroll range.
  const int at = itemScroll_->verticalScrollBar()->value();
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  // No products counts as an empty business only once the view has a value; during loading the
  // other branch runs and shows no product rows.
  if (products().empty() && valueOf(sellable_) != nullptr) {
    auto* add = stepButton(signin::qtext(texts.addItem()), nullptr, "bill-add-item");
    connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/item/new"); });
    auto* empty = new ui::EmptyState(signin::qtext(texts.noItems()), "inventory_2", add);
    empty->setObjectName("bill-no-items");
    column->addWidget(empty);
  } else {
    const std::string search = itemSearch_->text().toStdString();
    // Margins by item, from the lines and their preview; none where the preview fails.
    std::map<std::string, std::optional<domain::billing::LineMargin>> rowMargins;
    const bool margins = showsMargin();
    if (margins && !lines.empty()) {
      if (const auto shown = preview(lines, nullptr)) {
        const auto each = marginsOf(lines, *shown);
        for (std::size_t i = 0; i < lines.size() && i < each.size(); ++i) {
          // Lines without an item id, such as quick items, are passed over here, since margins are
          // shown on product rows and in the bar.
          if (lines[i].itemId) rowMargins[*lines[i].itemId] = each[i];
        }
      }
    }
    static const std::optional<domain::billing::LineMargin> noMargin;
    for (const ItemStock& product : products()) {
      if (!nameMatches(product.item.name, search)) continue;
      const auto found = rowMargins.find(product.item.id);
      // The pointer carries three states: null when margins are off, a pointer to an empty
      // optional when they are on but unknown for this product, and a pointer to the margin
      // otherwise. noMargin is static and rowMargins outlives the loop, so the pointer holds for
      // the whole call.
      column->addWidget(productRow(product, !margins ? nullptr : found == rowMargins.end() ? &noMargin : &found->second));
    }
    const auto& extras = editor_.extraLines();
    for (std::size_t i = 0; i < extras.size(); ++i) {
      const BillLine& line = extras[i];
      auto* tile = new QWidget;
      tile->setObjectName(keyed("extra-", std::to_string(i)));
      auto* row = new QHBoxLayout(tile);
      row->setContentsMargins(16, 4, 4, 4);
      auto* words = new QVBoxLayout;
      words->addWidget(ui::plainLabel(line.name, {.style = "titleSmall", .wraps = true}));
      words->addWidget(
          ui::plainLabel(core::Quantity::format(line.qtyMilli) + " \u00d7 " + core::Money(line.unitPricePaise).format(),
                         {.style = "bodyMedium", .wraps = true}));
      row->addLayout(words, 1);
      auto* remove = stepButton(QString(), "text", keyed("extra-remove-", std::to_string(i)), "close");
      remove->setFixedWidth(kStepButtonWidth);
      // The index stays right because removing an extra redraws the page, which gives the
      // remaining rows new buttons with new indexes.
      connect(remove, &QPushButton::clicked, this, [this, i] {
        editor_.removeExtra(i);
        redraw();
      });
      row->addWidget(remove);
      column->addWidget(tile);
    }
    auto* quick = stepButton(signin::qtext(texts.quickItem()), "text", "bill-quick-item", "add_circle");
    connect(quick, &QPushButton::clicked, this, [this] { run(addCustom()); });
    column->addWidget(quick, 0, Qt::AlignLeft);
    const auto& note = editor_.note();
    auto* noteTile = signin::cardButton("bill-note", ui::iconLabel("sticky_note_2", 24, "", nullptr),
                                        signin::qtext(note ? *note : texts.addBillNote()),
                                        note ? signin::qtext(texts.billNote()) : QString(), nullptr);
    connect(noteTile, &QPushButton::clicked, this, [this] { run(editNote()); });
    column->addWidget(noteTile);
  }
  column->addStretch(1);
  // Remembered by object name before the old list is taken out, because the focused widget itself
  // is about to go. The names are built from the items, so the same button carries the same name
  // in the new list.
  const QWidget* focused = QApplication::focusWidget();
  const QString focusName =
      focused != nullptr && itemScroll_->widget() != nullptr && itemScroll_->widget()->isAncestorOf(focused)
          ? focused->objectName()
          : QString();
  // takeWidget passes ownership back to this code. Deletion has to wait for the event loop, as the
  // redraw may have been started by a click on a button inside this very list.
  if (QWidget* old = itemScroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  itemScroll_->setWidget(list);
  itemScroll_->verticalScrollBar()->setValue(at);
  if (!focusName.isEmpty()) {
    // Pressing plus by keyboard keeps the focus on plus. When minus takes a quantity to zero, its
    // row is drawn without the steps, no widget of that name is found, and the focus goes to the
    // search box.
    if (auto* again = list->findChild<QWidget*>(focusName); again != nullptr && again->isEnabled()) {
      again->setFocus();
    } else {
      itemSearch_->setFocus();
    }
  }

  emptyOut(barHolder_->layout());
  columnOf(barHolder_)->addWidget(bottomBar(lines));
  // A scanner types wherever the focus is, so on this step the search box takes it when no widget
  // has it; a focus that is somewhere else is left alone.
  if (scanner_ && steps_->currentIndex() == 1 && QApplication::focusWidget() == nullptr) itemSearch_->setFocus();
}

QWidget* NewBillScreen::productRow(const ItemStock& product,
                                   const std::optional<domain::billing::LineMargin>* margin) {
  const l10n::StepeditorTexts& texts = context_.texts();
  const data::local::Item& item = product.item;
  // Quantities are in thousandths, so 1000 is one of the chosen unit and 2500 is two and a half.
  const std::int64_t q = editor_.qty(item.id);
  const std::int64_t unitSize = editor_.size(item);
  const std::int64_t price = editor_.priceOf(item);
  std::string line = core::Money(price).format() + " / " + ProductLine::unitName(item, unitSize);
  if (editor_.priceSet(item.id)) line += " \u00b7 " + texts.wasPrice(core::Money(item.salePricePaise).format());
  if (q > 0) {
    // The discount is shown as an amount worked out for the whole quantity, so it has no meaning
    // before there is one.
    if (const auto discount = editor_.discountOf(item)) {
      line += " \u00b7 " + texts.discountShort(core::Money(discount->paiseFor(q, price)).format());
    }
  }
  if (item.trackStock) line += " \u00b7 " + texts.inStock(core::Quantity::format(product.stockMilli));

  auto* holder = new QWidget;
  holder->setObjectName(keyed("row-", item.name));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* tapArea = signin::cardButton(keyed("item-", item.name).constData(),
                                     ui::iconLabel(q > 0 ? "check_circle" : "inventory_2", 24, "", nullptr),
                                     signin::qtext(item.name), signin::qtext(line),
                                     q == 0 ? ui::iconLabel("add", 24, "", nullptr) : nullptr);
  tapArea->setProperty("selected", q > 0);
  // tap answers a bool while run takes a task without a result, so a small coroutine wraps it. The
  // page and the product go in as parameters, which are copied into the coroutine's frame;
  // captures would belong to the temporary lambda and be gone after the first wait. The batch and
  // serial buttons below do the same.
  connect(tapArea, &QPushButton::clicked, this, [this, product] {
    run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->tap(std::move(p)); }(this, product));
  });
  column->addWidget(tapArea);
  if (margin != nullptr) {
    const auto* costs = valueOf(costs_);
    // Stays empty while the costs load or when the item has none. Otherwise the stored cost is
    // converted to the unit chosen for the line, so that it compares with the price shown above
    // it.
    std::optional<std::int64_t> unitCost;
    if (costs != nullptr) {
      if (const auto found = costs->find(item.id); found != costs->end()) {
        unitCost = margins::costPerUnit(found->second, unitSize);
      }
    }
    auto* marginLine = new margins::LineMarginText(texts, *margin, unitCost, q > 0);
    marginLine->setObjectName(keyed("margin-", item.name));
    column->addWidget(marginLine);
  }
  // A product that is not on the bill ends here as a card that can be tapped; the batch, serial
  // and quantity controls need a quantity to work on.
  if (q == 0) return holder;

  // Under the card: the batch and serial buttons, then the quantity steps,
  // wrapping onto another line where the page is narrow.
  auto* controls = new QWidget;
  auto* flow = new ui::FlowLayout(controls, 4, ui::FlowRows::toRight);
  flow->setContentsMargins(0, 0, 0, 0);
  if (item.trackBatches) {
    const auto batch = editor_.batchOf(item, batchesOf(item.id));
    std::string text = texts.chooseBatch();
    const char* glyph = "inventory";
    // With no batch settled the button keeps its request to choose one. A warning about the batch
    // changes its text and icon but does not block anything here.
    if (batch) {
      text = pickers::batchText(texts, *batch);
      const auto warning = pickers::batchWarning(texts, *batch, context_.graph.views().productSettings().batchWarningDays(),
                                                 core::BusinessDate::today(context_.clock));
      if (warning) {
        text += " \u00b7 " + warning->text;
        glyph = "warning";
      }
    }
    auto* button = stepButton(signin::qtext(text), "text", keyed("batch-", item.name), glyph);
    connect(button, &QPushButton::clicked, this, [this, product] {
      run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->chooseBatch(std::move(p)); }(
          this, product));
    });
    flow->addWidget(button);
  }
  if (editor_.serialLine(item)) {
    const auto& numbers = editor_.serials(item.id);
    // Missing serial numbers change just the text and the icon at this point; save makes its own
    // check of the lines.
    const bool none = numbers.empty();
    auto* button = stepButton(signin::qtext(none ? texts.serialsButton() + ": " + texts.serialsAddLater()
                                                 : pickers::serialsText(texts, numbers)),
                              "text", keyed("serials-", item.name), none ? "warning" : "qr_code");
    connect(button, &QPushButton::clicked, this, [this, product] {
      run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->chooseSerials(std::move(p)); }(
          this, product));
    });
    flow->addWidget(button);
  }
  auto* steps = new QWidget;
  auto* stepRow = new QHBoxLayout(steps);
  stepRow->setContentsMargins(0, 0, 0, 0);
  stepRow->setSpacing(0);
  auto* less = stepButton(QString(), "text", keyed("minus-", item.name), "remove");
  less->setFixedWidth(kStepButtonWidth);
  // One step is 1000 thousandths, a single unit. The id is captured by value because this row is
  // replaced by the redraw that follows.
  connect(less, &QPushButton::clicked, this, [this, id = item.id] {
    editor_.bump(id, -1000);
    redraw();
  });
  std::string shownQty = core::Quantity::format(q);
  // The unit is named only for items with more than one, where the number alone would be
  // ambiguous.
  if (ProductLine::units(item).size() > 1) shownQty += " " + ProductLine::unitName(item, unitSize);
  auto* edit = stepButton(signin::qtext(shownQty), "text", keyed("edit-", item.name));
  connect(edit, &QPushButton::clicked, this, [this, product] { run(editLine(product)); });
  auto* more = stepButton(QString(), "text", keyed("plus-", item.name), "add");
  more->setFixedWidth(kStepButtonWidth);
  connect(more, &QPushButton::clicked, this, [this, id = item.id] {
    editor_.bump(id, 1000);
    redraw();
  });
  stepRow->addWidget(less);
  stepRow->addWidget(edit);
  stepRow->addWidget(more);
  flow->addWidget(steps);
  column->addWidget(controls);
  return holder;
}

// Draws the foot of the page for the given lines. With no lines it is a hint, with refused lines
// the reason for the refusal, and in both cases it returns before the save button is made.
QWidget* NewBillScreen::bottomBar(const std::vector<BillLine>& lines) {
  const l10n::StepeditorTexts& texts = context_.texts();
  auto* bar = new QWidget;
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(0, 8, 0, 0);
  if (lines.empty()) {
    auto* hint = ui::plainLabel(texts.chooseItems(), {.style = "bodyMedium", .wraps = true, .name = "bill-hint"});
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    return bar;
  }
  std::exception_ptr failure;
  const auto shown = preview(lines, &failure);
  if (!shown) {
    auto* error = ui::plainLabel(ui::display::friendlyError(texts, failure),
                                 {.style = "bodyMedium", .wraps = true, .name = "bill-error"});
    error->setAlignment(Qt::AlignCenter);
    ui::setTone(error, "negative");
    column->addWidget(error);
    return bar;
  }
  auto* top = new QHBoxLayout;
  auto* counts = new QVBoxLayout;
  counts->addWidget(ui::plainLabel(texts.itemsInBill(std::int64_t(lines.size())),
                                   {.style = "titleSmall", .wraps = true, .name = "bill-count"}));
  // A sum of 900 central, 900 state and 0 integrated paise gives 1800, shown as 18 rupees of tax.
  // With a sum of zero the tax line is left out.
  const std::int64_t gst = shown->cgstPaise + shown->sgstPaise + shown->igstPaise;
  if (gst > 0) {
    auto* gstLine = ui::plainLabel(texts.gstIncluded(core::Money(gst).format()),
                                   {.style = "bodySmall", .wraps = true, .name = "bill-gst"});
    ui::setTone(gstLine, "muted");
    counts->addWidget(gstLine);
  }
  top->addLayout(counts, 1);
  auto* total =
      ui::plainLabel(core::Money(shown->totalPaise).format(), {.style = "headlineSmall", .name = "bill-total"});
  QFont bold = total->font();
  bold.setBold(true);
  total->setFont(bold);
  top->addWidget(total);
  column->addLayout(top);
  if (showsMargin()) {
    auto* marginBar = new margins::BillMarginBar(texts, domain::billing::BillMargin::of(marginsOf(lines, *shown)));
    column->addWidget(marginBar);
  }

  if (editor_.carriesMoney() && editor_.partyId()) {
    auto* giveBack = new QCheckBox(signin::qtext(texts.giveMoneyBack()));
    giveBack->setObjectName("give-back");
    // Set before the signal is connected. In the other order, setting the stored value would call
    // redraw while this bar is still being built. The payment switch below follows the same order.
    giveBack->setChecked(editor_.giveBack);
    connect(giveBack, &QCheckBox::toggled, this, [this](bool on) {
      editor_.giveBack = on;
      redraw();
    });
    column->addWidget(giveBack);
  }
  if (editor_.showsPayMode()) {
    auto* mode = new ui::SegmentedSwitch({{"cash", signin::qtext(texts.accountKindCash())}, {"upi", signin::qtext(texts.upi())}});
    mode->setObjectName("pay-mode");
    mode->setValue(signin::qtext(editor_.payMode));
    connect(mode, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      editor_.payMode = value.toStdString();
      editor_.payAccount.reset();  // an account of the old mode's kind
      redraw();
    });
    column->addWidget(mode, 0, Qt::AlignLeft);
    // Shown only when the mode's kind has named accounts besides the plain one.
    column->addWidget(new pickers::AccountPicker(context_.graph, texts, pickers::accountKindFor(editor_.payMode),
                                                 editor_.payAccount,
                                                 [this](const std::optional<std::string>& id) { editor_.payAccount = id; }));
  }
  auto* save = stepButton(signin::qtext(editor_.repeat() ? texts.chooseWhen() : texts.saveReturn()), nullptr, "save-bill",
                          editor_.repeat() ? "repeat" : "share");
  save->setEnabled(!saving_);
  // The this-> is needed because the local button named save hides the method of that name.
  connect(save, &QPushButton::clicked, this, [this] { run(this->save()); });
  column->addWidget(save);
  return bar;
}

// Adds a tapped product, asking first for a batch and then for serial numbers where the editor
// needs them. True means that the tap put exactly one unit on, which scan relies on. Closing
// either picker ends the tap with nothing added, though a batch already chosen stays chosen if the
// serial picker is then closed.
QCoro::Task<bool> NewBillScreen::tap(ItemStock product) {
  QPointer<NewBillScreen> guard(this);
  const data::local::Item& item = product.item;
  if (editor_.tapNeedsBatch(item)) {
    const bool chosen = co_await chooseBatch(product);
    if (!guard || !chosen) co_return false;
  }
  std::optional<std::vector<std::string>> numbers;
  if (editor_.tapNeedsSerials(item)) {
    numbers = co_await chooseSerials(product);
    if (!guard || !numbers) co_return false;
  }
  const bool oneUnit = editor_.finishTap(item, numbers);
  redraw();
  co_return oneUnit;
}

QCoro::Task<void> NewBillScreen::scan(QString text) {
  QPointer<NewBillScreen> guard(this);
  bool empty = false;
  const auto hit = findScanned(text.toStdString(), products(), scaleFormatOf(context_.preferences), &empty);
  // Nothing to look for: the box and any earlier not-found message stay as they are.
  if (empty) co_return;
  itemSearch_->clear();
  // A hit clears the message left by an earlier scan; a miss stores the name that drawItems then
  // offers as a new product.
  editor_.setNotFound(hit ? std::nullopt : std::optional<std::string>(scannedName(text.toStdString())));
  if (!hit) {
    redraw();
    itemSearch_->setFocus();
    co_return;
  }
  // Copied because hit points into the live product list, which may be replaced while tap waits
  // for a picker.
  const ItemStock product = *hit->product;
  const std::int64_t wanted = hit->qtyMilli;
  const bool oneUnit = co_await tap(product);
  if (!guard) co_return;
  // Only when the tap put one unit on: a closed picker adds nothing, and
  // serial numbers already set the quantity they fit.
  if (wanted != 1000 && oneUnit) {
    // The tap has already added 1000, so only the difference follows. A label for 1250 adds 250
    // more, and one for 500 takes 500 off again.
    editor_.bump(product.item.id, wanted - 1000);
    redraw();
  }
  itemSearch_->setFocus();
}

// Lets the user pick the batch for a product, starting from the one in use. False means that the
// picker was closed or the page is gone, and the editor is then unchanged. A new batch may be
// entered only on a bill that brings goods in.
QCoro::Task<bool> NewBillScreen::chooseBatch(ItemStock product) {
  QPointer<NewBillScreen> guard(this);
  pickers::BatchPickerSetup setup;
  setup.item = pickers::BatchItem{product.item.id, product.item.name, product.item.unit};
  if (const auto batch = editor_.batchOf(product.item, batchesOf(product.item.id))) setup.current = batch->id;
  setup.allowNew = editor_.incoming();
  const std::optional<std::string> chosen = co_await pickers::pickBatch(this, context_, std::move(setup));
  if (!guard || !chosen) co_return false;
  editor_.chooseBatch(product.item.id, *chosen);
  redraw();
  co_return true;
}

// An empty optional means that the picker was closed, which tap treats as giving up; an empty list
// is a real answer and is passed on to the editor.
QCoro::Task<std::optional<std::vector<std::string>>> NewBillScreen::chooseSerials(ItemStock product) {
  QPointer<NewBillScreen> guard(this);
  const data::local::Item& item = product.item;
  const std::int64_t q = editor_.qty(item.id);
  pickers::SerialPickerSetup setup;
  setup.itemId = item.id;
  setup.itemName = item.name;
  setup.current = editor_.serials(item.id);
  setup.flow = editor_.incoming() ? pickers::SerialFlow::into : pickers::SerialFlow::out;
  // At quantity zero, as on a first tap, the picker is given no number of pieces to match.
  if (q > 0) setup.pieces = editor_.pieces(item, q);
  std::optional<std::vector<std::string>> picked = co_await pickers::pickSerials(this, context_, std::move(setup));
  if (!guard || !picked) co_return std::nullopt;
  editor_.takeSerials(item, *picked);
  redraw();
  co_return picked;
}

QCoro::Task<void> NewBillScreen::editLine(ItemStock product) {
  QPointer<NewBillScreen> guard(this);
  const auto rights = context_.graph.rights();
  const bool mayItems = std::find(rights.begin(), rights.end(), "items") != rights.end();
  // The namespace is spelled out because the method of the same name would otherwise hide the
  // dialog function.
  const auto outcome = co_await stepeditor::editLine(
      this, context_.texts(), editor_.dialogSetup(product, context_.graph.views().productSettings(), mayItems));
  if (!guard || !outcome) co_return;
  editor_.applyLine(product.item, *outcome);
  redraw();
}

QCoro::Task<void> NewBillScreen::addCustom() {
  QPointer<NewBillScreen> guard(this);
  auto line = co_await addCustomLine(this, context_);
  if (!guard || !line) co_return;
  editor_.addExtra(std::move(*line));
  redraw();
}

QCoro::Task<void> NewBillScreen::editNote() {
  QPointer<NewBillScreen> guard(this);
  const l10n::StepeditorTexts& texts = context_.texts();
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(this, "bill-note-dialog", signin::qtext(texts.billNote()), &column);
  column->addWidget(ui::plainLabel(texts.billNote(), {.style = "titleMedium", .wraps = true}));
  auto* box = new QPlainTextEdit(signin::qtext(editor_.note().value_or("")), dialog);
  box->setObjectName("bill-note-text");
  box->setPlaceholderText(signin::qtext(texts.billNoteHint()));
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 16);
  // Setting the shortened text fires this signal again, but the text is then at the limit and the
  // inner call returns at once. Pasting 520 characters keeps the first 500. setPlainText also
  // moves the cursor to the start, so it is put back at the end.
  connect(box, &QPlainTextEdit::textChanged, box, [box] {
    const QString text = box->toPlainText();
    if (text.size() <= kNoteLimit) return;
    box->setPlainText(text.left(kNoteLimit));
    box->moveCursor(QTextCursor::End);
  });
  column->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = stepButton(signin::qtext(texts.filesCancel()), "text", "bill-note-cancel");
  auto* done = stepButton(signin::qtext(texts.done()), nullptr, "bill-note-done");
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  column->addLayout(buttons);
  // Tells cancelling from an emptied note: the optional stays empty when the dialog is dismissed,
  // while done stores the text even if it is blank, and that blank text reaches setNote.
  auto typed = std::make_shared<std::optional<std::string>>();
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(done, &QPushButton::clicked, dialog, [dialog, box, typed] {
    *typed = box->toPlainText().toStdString();
    dialog->accept();
  });
  box->setFocus();
  co_await ui::openUntilClosed(dialog);
  if (!guard || !*typed) co_return;
  editor_.setNote(**typed);
  redraw();
}

QCoro::Task<void> NewBillScreen::leave() {
  QPointer<NewBillScreen> guard(this);
  // The question depends on lines alone; a chosen customer or a note without any lines is dropped
  // without asking.
  if (editor_.hasLines()) {
    const l10n::StepeditorTexts& texts = context_.texts();
    const bool go = co_await askStep(this, "leave-bill-dialog", texts.leaveBillTitle(),
                                     ui::plainLabel(texts.leaveBillBody(), {.style = "bodyMedium", .wraps = true}),
                                     texts.keepEditing(), "keep-editing", texts.leave(), "leave-bill");
    if (!guard || !go) co_return;
  }
  context_.router().back();
}

// Checks run from cheap to costly for the user: a save already running, lines that cannot be
// worked out, sales below cost, then the stops and warnings about the lines. Saying no to a
// question leaves the page as it was.
QCoro::Task<void> NewBillScreen::save() {
  QPointer<NewBillScreen> guard(this);
  if (saving_) co_return;
  const l10n::StepeditorTexts& texts = context_.texts();
  // Taken once and handed on to the saving method, so the bill that is recorded has the lines the
  // user was asked about, even if a live view changes while a dialog is open.
  const std::vector<BillLine> lines = currentLines();
  const auto shown = lines.empty() ? std::nullopt : preview(lines, nullptr);
  if (!shown) co_return;
  if (showsMargin()) {
    const auto margin = domain::billing::BillMargin::of(marginsOf(lines, *shown));
    if (!margin.belowCost.empty()) {
      std::vector<std::string> names;
      // belowCost holds positions in lines, and they are turned into names for the question.
      for (const std::size_t at : margin.belowCost) names.push_back(lines.at(at).name);
      const bool go = co_await margins::confirmBelowCost(this, texts, std::move(names));
      if (!guard || !go) co_return;
    }
  }
  auto& queries = context_.graph.queries();
  // The answer is either a stop, which ends the save with a message, or a list of warnings,
  // possibly empty, that the user may override. Serial numbers in stock are queried afresh here
  // and not taken from a view.
  const SaveCheck check = checkForSave(
      texts, editor_, products(), [this](const std::string& itemId) { return batchesOf(itemId); },
      [&queries](const std::string& itemId) { return app::runOnce(queries.serialsInStock(itemId)); });
  if (const auto* stop = std::get_if<SaveStop>(&check)) {
    ui::showMessage(this, texts, signin::qtext(stop->message));
    co_return;
  }
  const auto& warnings = std::get<SaveWarnings>(check).warnings;
  if (!warnings.empty()) {
    auto* list = new QWidget;
    list->setFixedWidth(kWarningListWidth);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      listColumn->addWidget(ui::plainLabel(
          "\u2022 " + warnings[i],
          {.style = "bodyMedium", .wraps = true, .name = keyed("serials-warning-", std::to_string(i)).constData()}));
    }
    const bool go = co_await askStep(this, "serials-check", texts.serialsCheckTitle(), list, texts.filesCancel(),
                                     "serials-check-cancel", texts.saveAnyway(), "serials-save-anyway");
    if (!guard || !go) co_return;
  }
  if (editor_.repeat()) {
    co_await saveTemplate(lines);
  } else {
    co_await saveReturn(lines, shown->totalPaise);
  }
}

// Records the return as a credit note and then moves on to it. There is no wait in here, so the
// page needs no guard.
QCoro::Task<void> NewBillScreen::saveReturn(std::vector<BillLine> lines, std::int64_t totalPaise) {
  const l10n::StepeditorTexts& texts = context_.texts();
  // Set before the redraw so that the new bar is drawn with its save button disabled; save also
  // tests the flag itself.
  saving_ = true;
  redraw();
  const auto repository = context_.graph.repository();
  data::repositories::BillRequest request;
  request.type = "credit_note";
  request.partyId = editor_.partyId();
  request.receivedNowPaise = editor_.paidBack(totalPaise);
  request.receivedMode = editor_.payMode;
  request.receivedAccountId = editor_.payAccount;
  request.notes = editor_.note();
  std::string noteId;
  try {
    noteId = repository->documents().createBill(lines, request);
  } catch (...) {
    // The flag has to fall before the redraw, or the button would stay disabled and the user could
    // not try again.
    saving_ = false;
    ui::showError(this, texts, std::current_exception());
    redraw();
    co_return;
  }
  // The note is recorded: a price that cannot be kept is told, and the
  // screen still gives way to the note, so that it is not saved twice.
  try {
    for (const BillLine& line : linesSettingPrice(editor_, lines)) {
      repository->documents().setPriceFromLine(*line.itemId, line.priceIncludesTax, line.unitPricePaise, false,
                                               line.unitSizeMilli);
    }
  } catch (...) {
    signin::showErrorOver(this, texts, std::current_exception());
  }
  saving_ = false;
  QUrlQuery query;
  query.addQueryItem("share", "1");
  // Replacing the route, not pushing, keeps the finished editor out of the way back, where the
  // same return could be saved a second time.
  context_.router().replace("/bill/" + noteId + "?" + query.toString(QUrl::FullyEncoded).toStdString());
  co_return;
}

// Asks for the schedule first and records nothing if that dialog is closed. An empty templateId_
// belongs to a new repeat bill; otherwise it names the one being edited.
QCoro::Task<void> NewBillScreen::saveTemplate(std::vector<BillLine> lines) {
  QPointer<NewBillScreen> guard(this);
  const l10n::StepeditorTexts& texts = context_.texts();
  const auto schedule =
      co_await repeat::chooseSchedule(this, texts, editor_.schedule(), core::BusinessDate::today(context_.clock));
  if (!guard || !schedule) co_return;
  saving_ = true;
  redraw();
  try {
    context_.graph.repository()->documents().saveRepeatBill(templateId_, lines, editor_.note(),
                                                            editor_.partyId().value_or(""), *schedule);
  } catch (...) {
    saving_ = false;
    ui::showError(this, texts, std::current_exception());
    redraw();
    co_return;
  }
  // Bills already due are made at once; the run reports its own failures to the log.
  if (context_.background != nullptr) {
    // Started detached so that leaving the page does not wait for the bills to be made or cut the
    // run short.
    if (const auto maker = context_.background->repeatMaker()) app::detached(maker->run(), [](std::exception_ptr) {});
  }
  saving_ = false;
  context_.router().replace("/repeat-bills");
}

}  // namespace tamvio::features::stepeditor
