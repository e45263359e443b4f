/*
 * Runs a page of two steps, customer then items, that ends in either a credit note or a
 * repeat-bill template. The choices live in editor_, and redraw derives the visible step, the
 * lists and the bar from it, pricing the lines through a tax preview. Live views of the books call
 * the same redraw, so changes made elsewhere show up too. Pickers, dialogs and pushed pages are
 * awaited in coroutines that hold a QPointer to the page, because it may be gone when they answer.
 * Saving passes through several checks and questions before anything is written.
 */
#include "features/bill/return_or_template/new_bill_screen.h"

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
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroFuture>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "data/repositories/document_commands.h"
#include "l10n/areas/bill_return_or_template.h"
#include "display/friendly_error.h"
#include "core/error_log.h"
#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/product_line.h"
#include "data/repositories/queries.h"
#include "domain/tax/tax_calculator.h"
#include "domain/billing/margins.h"
#include "features/common/scale_labels.h"
#include "features/common/margin_rules.h"
#include "features/bill/margins/margin_widgets.h"
#include "features/common/pickers/account_picker.h"
#include "features/common/pickers/batch_picker.h"
#include "features/common/pickers/batch_picker_model.h"
#include "features/common/pickers/serial_picker.h"
#include "features/common/pickers/serial_picker_model.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "features/bill/return_or_template/custom_line_dialog.h"
#include "features/bill/return_or_template/item_list.h"
#include "features/bill/return_or_template/line_dialog.h"
#include "platform/preferences.h"
#include "ui/leave_guard.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::stepeditor {
namespace {

using billpage::scaleFormatOf;


constexpr int kStepWidth = 720;
// Counts QString units, not letters as seen: an emoji outside the basic plane takes two of the
// 500.
constexpr int kNoteLimit = 500;
constexpr int kWarningListWidth = 460;
// This computer's weighing-scale label format (a JSON object), kept by the settings.
// Whether this computer scans barcodes ("true"), kept by the settings.
constexpr const char* kBarcodeScanner = "barcode_scanner";

QByteArray keyed(const char* prefix, const std::string& name) { return QByteArray(prefix) + QByteArray::fromStdString(name); }

// Without a kind the glyph takes the highlighted-text colour, otherwise the button-text colour.
// The colour is read from the palette once, when the button is made.
QPushButton* stepButton(const QString& text, const char* kind, const QByteArray& name, const char* glyph = nullptr) {
  auto* button = ui::makeButton(text, kind, name.constData());
  if (glyph != nullptr) {
    const QColor colour =
        button->palette().color(kind == nullptr ? QPalette::HighlightedText : QPalette::ButtonText);
    button->setIcon(ui::glyphIcon(glyph, colour));
  }
  return button;
}

// A widget holds one layout only, so an existing column is used again. The holder must have no
// layout or a vertical one: a new column cannot take the place of a layout of another kind.
QVBoxLayout* columnOf(QWidget* holder) {
  auto* column = qobject_cast<QVBoxLayout*>(holder->layout());
  if (column == nullptr) {
    column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
  }
  return column;
}

// The editor's questions: a medium heading, a text button that says no and a filled one that says yes.
ui::Question stepQuestion(const char* name, const std::string& title, const std::string& no, const char* noName,
                          const std::string& yes, const char* yesName) {
  // The text stays empty here. mayLeave fills it in afterwards, while save sets a list of warnings
  // as the body instead.
  return {.key = name,
          .title = ui::qtext(title),
          .text = {},
          .no = ui::qtext(no),
          .yes = ui::qtext(yes),
          .headingStyle = "titleMedium",
          .noName = noName,
          .yesName = yesName};
}

}  // namespace

// The parts under the list and above it, made once and shown again after every change.
struct NewBillScreen::Bar {
  // Plain pointers for finding the widgets again; their Qt parents own them once they are laid
  // out. They are null until makeBars has run, and showBars uses them without a check, so redraw
  // must not run before that.
  QLabel* partyIcon = nullptr;
  QLabel* partyName = nullptr;
  QWidget* notFound = nullptr;
  QLabel* notFoundText = nullptr;
  QLabel* hint = nullptr;
  QLabel* error = nullptr;
  QLabel* count = nullptr;
  QLabel* gst = nullptr;
  QLabel* total = nullptr;
  margins::BillMarginBar* margin = nullptr;
  QCheckBox* giveBack = nullptr;
  QWidget* pay = nullptr;
  ui::SegmentedSwitch* mode = nullptr;
  pickers::AccountPicker* account = nullptr;
  QPushButton* save = nullptr;
};

// Builds the widgets of both steps first, then opens the live views, then fills in a saved
// template, and draws last. The order matters because redraw reaches into the lists and the bar,
// which have to exist by then.
NewBillScreen::NewBillScreen(app::PageContext& context, std::string mode, std::optional<std::string> party,
                             std::optional<std::string> id, QWidget* parent)
    : QWidget(parent),
      context_(context),
      editor_(stepModeOf(mode), std::move(party)),
      templateId_(std::move(id)),
      bar_(std::make_unique<Bar>()) {
  setObjectName("new-bill-screen");
  new ui::MessageBarHost(this);
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  scanner_ = context_.preferences.value(kBarcodeScanner) == "true";
  const std::string title =
      editor_.repeat() ? (templateId_ ? texts.editRepeatBill() : texts.newRepeatBill()) : texts.returnWithoutBill();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QWidget* marginToggle = nullptr;
  // Settled before watch runs, because watch opens the view of average costs only when seesCost_
  // holds. A mode without margins leaves showMargins_ null, and showsMargin relies on that.
  if (editor_.marginKind()) {
    try {
      seesCost_ = margins::seesCost(context_.graph.grid(), context_.graph.rights());
    } catch (const std::exception&) {
      seesCost_ = false;  // no business open: nothing to cost
    }
    showMargins_ = std::make_unique<margins::ShowMargins>(context_.preferences);
    listenings_.push_back(showMargins_->changed().listen([this] { redraw(); }));
    if (seesCost_) marginToggle = new margins::MarginToggle(texts, *showMargins_, seesCost_);
  }
  outer->addWidget(ui::appBar(ui::qtext(title), [this] { run(leave()); }, marginToggle));
  // The back arrow runs leave and the guard is handed mayLeave, so both ways out rest on the same
  // question.
  new ui::LeaveGuard(this, [this] { return mayLeave(); });
  steps_ = new QStackedWidget;
  steps_->setObjectName("bill-steps");
  outer->addWidget(steps_, 1);

  // The customer step.
  auto* customers = new QWidget;
  auto* customerColumn = new QVBoxLayout(customers);
  customerColumn->addWidget(
      ui::plainLabel(texts.chooseCustomer(), {.style = "titleMedium", .wraps = true, .name = "choose-customer"}));
  // A template only tells that it needs a customer. A return offers the walk-in card, which
  // chooses no party id at all; the id then stays empty and showBars shows the walk-in name and
  // icon.
  if (editor_.repeat()) {
    auto* needs =
        ui::plainLabel(texts.needsCustomer(), {.style = "bodyMedium", .wraps = true, .name = "needs-customer"});
    ui::setTone(needs, "muted");
    customerColumn->addWidget(needs);
  } else {
    auto* walkIn = ui::cardButton("walk-in", ui::iconLabel("directions_walk", 28, "", nullptr),
                                      ui::qtext(texts.walkIn()), ui::qtext(texts.walkInHint()), nullptr);
    walkIn->setProperty("surface", "primaryContainer");
    // The item search box used here is made further down. That works because a click can only
    // arrive once the constructor is done.
    connect(walkIn, &QPushButton::clicked, this, [this] {
      editor_.choose(std::nullopt);
      itemSearch_->clear();
      redraw();
    });
    customerColumn->addWidget(walkIn);
  }
  partySearch_ = new QLineEdit;
  partySearch_->setObjectName("party-search");
  partySearch_->setPlaceholderText(ui::qtext(texts.searchParties()));
  partySearch_->setClearButtonEnabled(true);
  // Each typed change swaps in the view for the new term. The old listening is dropped first, so
  // that late results for "ra" cannot redraw the list once "ravi" is being looked up. The list is
  // drawn at once as well, for a view that already holds its rows or has none yet.
  connect(partySearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
    foundListening_ = {};
    foundParties_ = context_.graph.views().parties(text.trimmed().toStdString());
    foundListening_ = foundParties_->changed.listen([this] { drawParties(); });
    drawParties();
  });
  customerColumn->addWidget(partySearch_);
  partyList_ = new PartyList(texts, [this](const PartyRow& row) {
    if (row.kind == PartyRow::Kind::add) {
      run(addParty());
      return;
    }
    if (row.kind != PartyRow::Kind::party) return;
    chooseParty(row.key);
  });
  partyList_->setObjectName("party-scroll");
  customerColumn->addWidget(partyList_, 1);
  steps_->addWidget(new ui::Narrow(customers, kStepWidth));

  // The items step.
  auto* items = new QWidget;
  auto* itemColumn = new QVBoxLayout(items);
  partyTileHolder_ = new QWidget;
  itemColumn->addWidget(partyTileHolder_);
  itemSearch_ = new QLineEdit;
  itemSearch_->setObjectName("bill-scan");
  itemSearch_->setPlaceholderText(ui::qtext(scanner_ ? texts.scanOrSearch() : texts.searchItems()));
  itemSearch_->addAction(ui::glyphIcon(scanner_ ? "qr_code_scanner" : "search",
                                       itemSearch_->palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
  // Typing narrows the list, while Enter takes the whole text as a scan. A scanner that types its
  // code and ends with Enter needs no handling of its own.
  connect(itemSearch_, &QLineEdit::textEdited, this, [this] { drawItems(); });
  connect(itemSearch_, &QLineEdit::returnPressed, this, [this] { run(scan(itemSearch_->text())); });
  itemColumn->addWidget(itemSearch_);
  notFoundHolder_ = new QWidget;
  itemColumn->addWidget(notFoundHolder_);
  itemList_ = new ItemList(texts, [this](const ItemRow& row, const QString& part) { pressed(row, part); });
  itemList_->setObjectName("item-scroll");
  itemColumn->addWidget(itemList_, 1);
  // Made once: shown instead of the list while the books have no products.
  noItems_ = new QWidget;
  auto* noItemsColumn = new QVBoxLayout(noItems_);
  noItemsColumn->setContentsMargins(0, 0, 0, 0);
  auto* addItem = stepButton(ui::qtext(texts.addItem()), nullptr, "bill-add-item");
  connect(addItem, &QPushButton::clicked, this, [this] { run(addProduct("/item/new")); });
  auto* empty = new ui::EmptyState(ui::qtext(texts.noItems()), "inventory_2", addItem);
  empty->setObjectName("bill-no-items");
  noItemsColumn->addWidget(empty);
  noItemsColumn->addStretch(1);
  noItems_->hide();
  itemColumn->addWidget(noItems_, 1);
  barHolder_ = new QWidget;
  barHolder_->setObjectName("bill-bar");
  itemColumn->addWidget(barHolder_);
  makeBars();
  steps_->addWidget(new ui::Narrow(items, kStepWidth));

  // A throw from here would cost the whole page. Caught, it becomes a message and the constructor
  // goes on; views that watch had not reached stay null.
  try {
    watch();
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
  }
  if (templateId_) loadTemplate();
  redraw();
}

NewBillScreen::~NewBillScreen() = default;

// Opens the views that the page reads and ties each to redraw. The listenings are kept in
// listenings_, so the calls last as long as the page does.
void NewBillScreen::watch() {
  auto& views = context_.graph.views();
  const auto again = [this] { redraw(); };
  sellable_ = views.sellableItems();
  listenings_.push_back(sellable_->changed.listen(again));
  allParties_ = views.parties(std::string());
  listenings_.push_back(allParties_->changed.listen(again));
  // Until something is typed, the found parties are the full list itself. Its listener above
  // already redraws for both, so foundListening_ is needed only for a typed search.
  foundParties_ = allParties_;
  const auto business = views.business();
  listenings_.push_back(business->changed.listen(again));
  // Without the right to see costs, costs_ stays null and the average costs are never queried
  // through it.
  if (seesCost_) {
    costs_ = std::make_shared<app::LiveView<std::map<std::string, std::int64_t>>>(
        [this] { return context_.graph.queries().items().averageCosts(); });
    listenings_.push_back(costs_->changed.listen(again));
  }
}

// showMargins_ exists only for a mode with margins, so the pointer is tested before its value is
// read. The right to see costs and the user's toggle decide the rest.
bool NewBillScreen::showsMargin() const {
  return editor_.marginKind() && showMargins_ && margins::marginsOn(seesCost_, showMargins_->value());
}

// Callers match the result to the lines by position: entry i belongs to lines[i]. While the costs
// are still loading, an empty map stands in for them, so a line may have no known cost yet.
std::vector<std::optional<domain::billing::LineMargin>> NewBillScreen::marginsOf(
    const std::vector<BillLine>& lines, const domain::tax::InvoiceResult& preview) {
  static const std::map<std::string, std::int64_t> none;
  const auto* costs = app::valueNow(costs_);
  return margins::marginsFor(lines, preview, costs == nullptr ? none : *costs,
                             context_.graph.views().firmGstMode(context_.graph.currentFirmId()));
}

// Fills the editor from the saved template once. As soon as rows are there the listening is
// dropped, so a later change in the books cannot overwrite what the user has edited since. Until
// then each call returns early and waits for the next change.
void NewBillScreen::loadTemplate() {
  templates_ = context_.graph.views().repeatBills();
  const auto fillOnce = [this] {
    const auto* rows = app::valueNow(templates_);
    if (rows == nullptr) return;
    templateListening_ = {};
    const auto found = std::find_if(rows->begin(), rows->end(),
                                    [&](const auto& row) { return row.repeatBill.id == *templateId_; });
    try {
      // A template that is no longer there ends in the catch below, like one whose lines or
      // schedule cannot be read. Those are worked out before fill is entered, so such a failure
      // leaves the editor untouched.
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
  // Listening comes before the first try. The other way round, a try that succeeds at once would
  // be followed by a new listening, and the next change would fill the editor a second time.
  templateListening_ = templates_->changed.listen(fillOnce);
  fillOnce();
}

// Two things can be missing, the view's value or the list it points to, and both read as an empty
// list. The reference reaches into the view's current value, so copy a product out before waiting
// on anything.
const ItemStockList& NewBillScreen::products() const {
  static const ItemStockList none;
  const auto* rows = app::valueNow(sellable_);
  return rows == nullptr || *rows == nullptr ? none : **rows;
}

// Keeps one view per item. The first call opens it and subscribes to it, later calls reuse it;
// without that, every redraw would add another view and listener per item. The first answer may be
// empty while the batches load, and the listener then redraws with the real ones.
std::vector<domain::batches::BatchStock> NewBillScreen::batchesOf(const std::string& itemId) {
  auto& view = batches_[itemId];
  if (!view) {
    view = context_.graph.views().batches(itemId);
    listenings_.push_back(view->changed.listen([this] { redraw(); }));
  }
  const auto* rows = app::valueNow(view);
  return rows == nullptr ? std::vector<domain::batches::BatchStock>{} : *rows;
}

// The lines are not stored but worked out from the editor's choices and the products and settings
// as they are now. A caller that needs them more than once keeps the result, so that its total,
// margins and saved lines agree.
std::vector<BillLine> NewBillScreen::currentLines() {
  return editor_.lines(products(), context_.graph.views().productSettings(),
                       [this](const std::string& itemId) { return batchesOf(itemId); });
}

// Gives nothing when a line is refused, and then the page shows no total and no Save. The failure
// pointer is for callers that display the reason; drawItems and save pass null, since showBars
// already tells it.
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

void NewBillScreen::chooseParty(const std::string& partyId) {
  editor_.choose(partyId);
  itemSearch_->clear();
  redraw();
}

QCoro::Task<void> NewBillScreen::addParty() {
  QPointer<NewBillScreen> guard(this);
  auto pushed = context_.router().pushForValue("/party/new");
  const std::optional<std::string> partyId = co_await pushed;
  if (guard && partyId) chooseParty(*partyId);
}

// Starts a coroutine from a slot, where nothing can await it, and shows its failure on the page.
// The handler holds both this and a guard, because the task may fail after the page is gone and
// only the guard can tell.
void NewBillScreen::run(QCoro::Task<void> task) {
  app::detached(std::move(task), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
    if (guard) ui::showError(this, context_.texts(), error);
  });
}

// Escape leaves by the same way as the back arrow. It is not handed on, so no widget further up
// acts on it as well.
void NewBillScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    run(leave());
    return;
  }
  QWidget::keyPressEvent(event);
}

// Brings the whole page in line with the editor and has to follow any change that should be seen.
// The step is switched only when it differs, so a redraw caused by new data does not wipe a search
// being typed.
void NewBillScreen::redraw() {
  const bool items = editor_.customerChosen();
  if (steps_->currentIndex() != (items ? 1 : 0)) {
    steps_->setCurrentIndex(items ? 1 : 0);
    if (!items) {
      // Clearing by code does not fire textEdited, so the search's own listening and view have to
      // be put back to the full list by hand. Otherwise an empty box would stand above the old
      // results.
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
  // A search that failed and one that is still running both have no value. The error, passed along
  // separately, tells them apart. Balances and the row for adding a party depend on the user's
  // rights and on the route being offered.
  const auto failure = foundParties_ ? foundParties_->value().error() : std::exception_ptr();
  const auto grid = context_.graph.grid();
  partyList_->show(partyRows(context_.texts(), app::valueNow(foundParties_), failure,
                             grid.can("party_balance", "view"), app::isOffered("/party/new")),
                   grid);
}

void NewBillScreen::drawItems() {
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  const std::vector<BillLine> lines = currentLines();
  // An empty list also means that the products are still loading. Asking for a value as well keeps
  // the page from showing "no items" for a moment each time it opens.
  const bool none = products().empty() && app::valueNow(sellable_) != nullptr;
  noItems_->setVisible(none);
  itemList_->setVisible(!none);
  if (!none) {
    // Margins by item, from the lines and their preview; none where the preview fails.
    std::map<std::string, std::optional<domain::billing::LineMargin>> rowMargins;
    const bool margins = showsMargin();
    if (margins && !lines.empty()) {
      if (const auto shown = preview(lines, nullptr)) {
        // Margins come by line but are shown by item, so each is filed under its line's item id. A
        // line without an item has no product row and is passed over.
        const auto each = marginsOf(lines, *shown);
        for (std::size_t i = 0; i < lines.size() && i < each.size(); ++i) {
          if (lines[i].itemId) rowMargins[*lines[i].itemId] = each[i];
        }
      }
    }
    // Has to be asked before show, which may take away the row part that had the focus.
    const bool hadKeys = itemList_->hasFocus();
    // Margins and costs go in as null while they are not to be shown. The pointers lead to a local
    // map and a view's current value, so they hold for this call only.
    itemList_->show(itemRows(
        texts, {.editor = editor_,
                .products = products(),
                .search = itemSearch_->text().toStdString(),
                .batchesOf = [this](const std::string& itemId) { return batchesOf(itemId); },
                .batchWarningDays = context_.graph.views().productSettings().batchWarningDays(),
                .today = core::BusinessDate::today(context_.clock),
                .margins = margins ? &rowMargins : nullptr,
                .costs = margins ? app::valueNow(costs_) : nullptr}));
    // The part the keys were on went with its row's change: back to the search.
    if (hadKeys && itemList_->keyPart().isEmpty()) itemSearch_->setFocus();
  }

  showBars(lines);
  // A scanner types into whatever has the focus, so with none anywhere the code would be lost. The
  // box takes it only then, and never from another box or dialog that is in use.
  if (scanner_ && steps_->currentIndex() == 1 && QApplication::focusWidget() == nullptr) itemSearch_->setFocus();
}

// Turns a press on a part of a row into its action. A product row carries only an id, which is
// looked up again here; a product that has left the list since the row was drawn is ignored.
void NewBillScreen::pressed(const ItemRow& row, const QString& part) {
  switch (row.kind) {
    case ItemRow::Kind::product: {
      const auto& all = products();
      const auto found =
          std::find_if(all.begin(), all.end(), [&](const ItemStock& product) { return product.item.id == row.itemId; });
      if (found == all.end()) return;
      // Copied, because the actions below may wait on a picker while the list is replaced.
      const ItemStock product = *found;
      if (part == "item-") {
        // run takes a task without a result, while tap and the two pickers give one, so a small
        // coroutine drops it. Page and product are passed as parameters, which the coroutine
        // keeps; captures would be destroyed with the temporary lambda while the coroutine is
        // still waiting.
        run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->tap(std::move(p)); }(this,
                                                                                                            product));
      } else if (part == "batch-") {
        run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->chooseBatch(std::move(p)); }(
            this, product));
      } else if (part == "serials-") {
        run([](NewBillScreen* self, ItemStock p) -> QCoro::Task<void> { co_await self->chooseSerials(std::move(p)); }(
            this, product));
      } else if (part == "edit-") {
        run(editLine(product));
      } else if (part == "minus-" || part == "plus-") {
        // Quantities are thousandths, so one press changes the line by 1000, one whole unit of it.
        editor_.bump(product.item.id, part == "plus-" ? 1000 : -1000);
        redraw();
      }
      return;
    }
    case ItemRow::Kind::extra:
      if (part == "extra-remove-") {
        // The key is the extra line's position as text. Removing one moves those after it up, so
        // the rows are redrawn at once to get new positions.
        editor_.removeExtra(std::stoul(row.key));
        redraw();
      }
      return;
    case ItemRow::Kind::quick: run(addCustom()); return;
    case ItemRow::Kind::note: run(editNote()); return;
  }
}

// Makes the party tile, the not-found notice and the bar once. Afterwards showBars only changes
// their texts and visibility, so the boxes and buttons keep their focus and connections through
// every redraw.
void NewBillScreen::makeBars() {
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  Bar& b = *bar_;

  auto* tile = new QWidget;
  tile->setObjectName("bill-party");
  auto* partyRow = new QHBoxLayout(tile);
  partyRow->setContentsMargins(0, 0, 0, 0);
  b.partyIcon = ui::iconLabel("directions_walk", 24, "", nullptr);
  partyRow->addWidget(b.partyIcon);
  b.partyName = ui::plainLabel(texts.walkIn(), {.style = "titleMedium", .wraps = true, .name = "bill-party-name"});
  partyRow->addWidget(b.partyName, 1);
  auto* change = stepButton(ui::qtext(texts.change()), "text", "bill-party-change");
  connect(change, &QPushButton::clicked, this, [this] {
    editor_.change();
    redraw();
  });
  partyRow->addWidget(change);
  columnOf(partyTileHolder_)->addWidget(tile);

  b.notFound = new QWidget;
  b.notFound->setObjectName("bill-not-found");
  auto* missingRow = new QHBoxLayout(b.notFound);
  missingRow->setContentsMargins(0, 0, 0, 0);
  missingRow->addWidget(ui::iconLabel("search_off", 24, "negative", nullptr));
  b.notFoundText =
      ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true, .name = "bill-not-found-text"});
  missingRow->addWidget(b.notFoundText, 1);
  auto* add = stepButton(ui::qtext(texts.addAsProduct()), "text", "bill-add-as-product");
  connect(add, &QPushButton::clicked, this, [this] {
    if (!editor_.notFound()) return;
    QUrlQuery query;
    query.addQueryItem("barcode", ui::qtext(*editor_.notFound()));
    // The barcode is encoded so that it stays one parameter of the path: "AB 12" travels as
    // AB%2012. The page that opens can then start with the code that was not found.
    run(addProduct("/item/new?" + query.toString(QUrl::FullyEncoded).toStdString()));
  });
  missingRow->addWidget(add);
  b.notFound->hide();
  columnOf(notFoundHolder_)->addWidget(b.notFound);

  auto* bar = new QWidget;
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(0, 8, 0, 0);
  b.hint = ui::plainLabel(texts.chooseItems(), {.style = "bodyMedium", .wraps = true, .name = "bill-hint"});
  b.hint->setAlignment(Qt::AlignCenter);
  column->addWidget(b.hint);
  b.error = ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true, .name = "bill-error"});
  b.error->setAlignment(Qt::AlignCenter);
  ui::setTone(b.error, "negative");
  column->addWidget(b.error);
  auto* top = new QHBoxLayout;
  auto* counts = new QVBoxLayout;
  b.count = ui::plainLabel(std::string(), {.style = "titleSmall", .wraps = true, .name = "bill-count"});
  counts->addWidget(b.count);
  b.gst = ui::plainLabel(std::string(), {.style = "bodySmall", .wraps = true, .name = "bill-gst"});
  ui::setTone(b.gst, "muted");
  counts->addWidget(b.gst);
  top->addLayout(counts, 1);
  b.total = ui::plainLabel(std::string(), {.style = "headlineSmall", .name = "bill-total"});
  QFont bold = b.total->font();
  bold.setBold(true);
  b.total->setFont(bold);
  top->addWidget(b.total);
  column->addLayout(top);
  b.margin = new margins::BillMarginBar(texts, domain::billing::BillMargin::of({}));
  column->addWidget(b.margin);
  b.giveBack = new QCheckBox(ui::qtext(texts.giveMoneyBack()));
  b.giveBack->setObjectName("give-back");
  // toggled also fires when the box is set by code, which is why showBars blocks signals while it
  // does so.
  connect(b.giveBack, &QCheckBox::toggled, this, [this](bool on) {
    editor_.giveBack = on;
    redraw();
  });
  column->addWidget(b.giveBack);
  b.pay = new QWidget;
  auto* payColumn = new QVBoxLayout(b.pay);
  payColumn->setContentsMargins(0, 0, 0, 0);
  b.mode = new ui::SegmentedSwitch({{"cash", ui::qtext(texts.accountKindCash())}, {"upi", ui::qtext(texts.upi())}});
  b.mode->setObjectName("pay-mode");
  b.mode->setValue(ui::qtext(editor_.payMode));
  connect(b.mode, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    editor_.payMode = value.toStdString();
    editor_.payAccount.reset();  // an account of the old mode's kind
    redraw();
  });
  payColumn->addWidget(b.mode, 0, Qt::AlignLeft);
  // Shown only when the mode's kind has named accounts besides the plain one.
  b.account = new pickers::AccountPicker(context_.graph, texts, pickers::accountKindFor(editor_.payMode),
                                         editor_.payAccount,
                                         [this](const std::optional<std::string>& id) { editor_.payAccount = id; });
  payColumn->addWidget(b.account);
  column->addWidget(b.pay);
  b.save = stepButton(ui::qtext(editor_.repeat() ? texts.chooseWhen() : texts.saveReturn()), nullptr, "save-bill",
                      editor_.repeat() ? "repeat" : "share");
  connect(b.save, &QPushButton::clicked, this, [this] { run(this->save()); });
  column->addWidget(b.save);
  columnOf(barHolder_)->addWidget(bar);
}

// Shows one of three states. No lines: only the hint asks for items. Lines that cannot be priced:
// the reason stands there, and totals, payment and Save are hidden. Lines with a preview: count,
// total and Save appear, and the rest as the mode, party and rights allow.
void NewBillScreen::showBars(const std::vector<BillLine>& lines) {
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  Bar& b = *bar_;
  // Sets a text only when it differs, as this runs on every redraw and a needless change would lay
  // the bar out again.
  const auto setText = [](QLabel* label, const std::string& text) {
    if (label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
  };

  const auto& id = editor_.partyId();
  std::string name = texts.walkIn();
  if (const auto* parties = app::valueNow(allParties_); parties != nullptr && id) {
    const auto found = std::find_if(parties->begin(), parties->end(), [&](const auto& p) { return p.party.id == *id; });
    if (found != parties->end()) name = found->party.name;
  }
  setText(b.partyIcon, id ? "person" : "directions_walk");
  setText(b.partyName, name);
  if (const auto& missing = editor_.notFound()) setText(b.notFoundText, texts.notFound(*missing));
  b.notFound->setVisible(editor_.notFound().has_value());

  std::exception_ptr failure;
  const auto shown = lines.empty() ? std::nullopt : preview(lines, &failure);
  b.hint->setVisible(lines.empty());
  b.error->setVisible(!lines.empty() && !shown);
  if (!lines.empty() && !shown) setText(b.error, display::friendlyError(texts, failure));
  // Adds the three tax parts, so it does not matter how the tax is split: 900 + 900 + 0 paise
  // gives 1800, shown as 18 rupees. At 0 the tax line is hidden.
  const std::int64_t gst = shown ? shown->cgstPaise + shown->sgstPaise + shown->igstPaise : 0;
  if (shown) {
    setText(b.count, texts.itemsInBill(std::int64_t(lines.size())));
    if (gst > 0) setText(b.gst, texts.gstIncluded(core::Money(gst).format()));
    setText(b.total, core::Money(shown->totalPaise).format());
  }
  b.count->setVisible(shown.has_value());
  b.gst->setVisible(shown && gst > 0);
  b.total->setVisible(shown.has_value());
  if (shown && showsMargin()) {
    b.margin->showWords(margins::billMarginWords(texts, domain::billing::BillMargin::of(marginsOf(lines, *shown))));
  } else {
    b.margin->hide();
  }
  // Whether to give money back is a choice only with a named party. A walk-in has no party id, so
  // the box is not offered.
  b.giveBack->setVisible(shown && editor_.carriesMoney() && editor_.partyId());
  if (b.giveBack->isChecked() != editor_.giveBack) {
    // Without this, setChecked would fire toggled, whose slot starts another redraw in the middle
    // of this one.
    const QSignalBlocker quiet(b.giveBack);
    b.giveBack->setChecked(editor_.giveBack);
  }
  b.pay->setVisible(shown && editor_.showsPayMode());
  if (b.mode->value() != ui::qtext(editor_.payMode)) b.mode->setValue(ui::qtext(editor_.payMode));
  b.account->setChoice(pickers::accountKindFor(editor_.payMode), editor_.payAccount);
  b.save->setVisible(shown.has_value());
  b.save->setEnabled(!saving_);
}

// Does what pressing a product means: asks for a batch if needed, then for serial numbers if
// needed, and only then lets the editor finish the tap. The result is true only when exactly one
// unit was put on, which scan relies on. A closed picker gives false and leaves finishTap
// uncalled. item refers to the parameter, which the coroutine keeps across the waits.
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

// Looks up the whole text as a code. Empty text changes nothing. A miss sets the notice with the
// scanned name, and a hit clears the notice of an earlier miss. The focus goes back to the box
// after either, ready for the next scan.
QCoro::Task<void> NewBillScreen::scan(QString text) {
  QPointer<NewBillScreen> guard(this);
  bool empty = false;
  const auto hit = findScanned(text.toStdString(), products(), scaleFormatOf(context_.preferences), &empty);
  if (empty) co_return;
  itemSearch_->clear();
  editor_.setNotFound(hit ? std::nullopt : std::optional<std::string>(scannedName(text.toStdString())));
  if (!hit) {
    redraw();
    itemSearch_->setFocus();
    co_return;
  }
  // Product and quantity are taken out before the wait, since the list they were found in may
  // change while a picker is open.
  const ItemStock product = *hit->product;
  const std::int64_t wanted = hit->qtyMilli;
  const bool oneUnit = co_await tap(product);
  if (!guard) co_return;
  // Only when the tap put one unit on: a closed picker adds nothing, and
  // serial numbers already set the quantity they fit.
  if (wanted != 1000 && oneUnit) {
    // The tap has already put on 1000, so only the difference is added: a label for 2350 adds
    // 1350, and one for 400 takes 600 off again.
    editor_.bump(product.item.id, wanted - 1000);
    redraw();
  }
  itemSearch_->setFocus();
}

// Opens the page for a new product and puts the product made there on the bill as if its row had
// been tapped, pickers included. Coming back without an id changes nothing.
QCoro::Task<void> NewBillScreen::addProduct(std::string path) {
  QPointer<NewBillScreen> guard(this);
  const std::optional<std::string> madeId = co_await context_.router().pushForValue(path);
  if (!guard || !madeId) co_return;
  // Read by its key: the list of products may not have caught up yet.
  std::optional<ItemStock> made = app::runOnce(context_.graph.queries().items().item(*madeId));
  // A product already deleted again by the time the page returns is not put on the bill.
  if (!made || made->item.deletedAt) co_return;
  editor_.setNotFound(std::nullopt);
  co_await tap(std::move(*made));
  if (!guard) co_return;
  itemSearch_->setFocus();
}

// The batch in use now is passed along as the current one, and new batches may be made only when
// goods come in. Closing the picker gives false and leaves the earlier choice as it was.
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

// A closed picker gives no value, while a confirmed empty choice is still a choice and goes to
// takeSerials.
QCoro::Task<std::optional<std::vector<std::string>>> NewBillScreen::chooseSerials(ItemStock product) {
  QPointer<NewBillScreen> guard(this);
  const data::local::Item& item = product.item;
  const std::int64_t q = editor_.qty(item.id);
  pickers::SerialPickerSetup setup;
  setup.itemId = item.id;
  setup.itemName = item.name;
  setup.current = editor_.serials(item.id);
  setup.flow = editor_.incoming() ? pickers::SerialFlow::into : pickers::SerialFlow::out;
  // The number of pieces is passed only once the line has a quantity. Before that there is no
  // count to match, and the chosen numbers set the quantity instead.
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
  // Qualified, because the plain name would find this member function and not the dialog's. The
  // dialog returns its outcome without writing it; applyLine then changes the editor, and closing
  // the dialog changes nothing.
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
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(this, "bill-note-dialog", ui::qtext(texts.billNote()), &column);
  column->addWidget(ui::plainLabel(texts.billNote(), {.style = "titleMedium", .wraps = true}));
  auto* box = new QPlainTextEdit(ui::qtext(editor_.note().value_or("")), dialog);
  box->setObjectName("bill-note-text");
  box->setPlaceholderText(ui::qtext(texts.billNoteHint()));
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 16);
  // Cuts the text back to the limit, also after a paste: of 620 units the first 500 stay. Setting
  // the text fires textChanged again, but that inner call finds it within the limit and returns.
  // The cursor is moved because setting the text puts it back at the start.
  connect(box, &QPlainTextEdit::textChanged, box, [box] {
    const QString text = box->toPlainText();
    if (text.size() <= kNoteLimit) return;
    box->setPlainText(text.left(kNoteLimit));
    box->moveCursor(QTextCursor::End);
  });
  column->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = stepButton(ui::qtext(texts.filesCancel()), "text", "bill-note-cancel");
  auto* done = stepButton(ui::qtext(texts.done()), nullptr, "bill-note-done");
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  column->addLayout(buttons);
  // Kept outside the dialog, which may be destroyed once it closes. No value means cancelled,
  // while an empty text means Done with an empty box, which still goes to setNote.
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

// Asks only when the bill has lines. If the page disappears while the question is open the answer
// is no, so the caller does not navigate on its behalf.
QCoro::Task<bool> NewBillScreen::mayLeave() {
  QPointer<NewBillScreen> guard(this);
  if (!editor_.hasLines()) co_return true;
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  ui::Question question =
      stepQuestion("leave-bill-dialog", texts.leaveBillTitle(), texts.keepEditing(), "keep-editing", texts.leave(),
                   "leave-bill");
  question.text = ui::qtext(texts.leaveBillBody());
  auto asking = ui::ask(this, std::move(question));
  const bool go = co_await std::move(asking);
  co_return go && guard;
}

QCoro::Task<void> NewBillScreen::leave() {
  QPointer<NewBillScreen> guard(this);
  const bool go = co_await mayLeave();
  if (!guard || !go) co_return;
  context_.router().back();
}

// Passes a row of gates, each of which can end the save with nothing written: a preview, the
// question about lines below cost, the hard stops, the serial warnings. The lines and total are
// taken once at the top, so what the user agreed to is what is written, even if the books change
// while a question is open.
QCoro::Task<void> NewBillScreen::save() {
  QPointer<NewBillScreen> guard(this);
  if (saving_) co_return;
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  const std::vector<BillLine> lines = currentLines();
  const auto shown = lines.empty() ? std::nullopt : preview(lines, nullptr);
  // No message is needed here, since the bar already shows the hint or the reason.
  if (!shown) co_return;
  if (showsMargin()) {
    const auto margin = domain::billing::BillMargin::of(marginsOf(lines, *shown));
    if (!margin.belowCost.empty()) {
      std::vector<std::string> names;
      // belowCost holds positions in lines, turned into names for the question.
      for (const std::size_t at : margin.belowCost) names.push_back(lines.at(at).name);
      const bool go = co_await margins::confirmBelowCost(this, texts, std::move(names));
      if (!guard || !go) co_return;
    }
  }
  auto& queries = context_.graph.queries();
  // Gives either a stop, which ends the save with its message, or a list of warnings, which the
  // user may override. An empty list goes straight on. Serial numbers in stock are queried at this
  // moment, so the check does not rest on what was loaded earlier.
  const SaveCheck check = checkForSave(
      texts, editor_, products(), [this](const std::string& itemId) { return batchesOf(itemId); },
      [&queries](const std::string& itemId) { return app::runOnce(queries.items().serialsInStock(itemId)); });
  if (const auto* stop = std::get_if<SaveStop>(&check)) {
    ui::showMessage(this, texts, ui::qtext(stop->message));
    co_return;
  }
  const auto& warnings = std::get<SaveWarnings>(check).warnings;
  if (!warnings.empty()) {
    auto* list = new QWidget;
    list->setFixedWidth(kWarningListWidth);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      // The name's bytes live in a temporary that lasts until this whole statement ends, so label
      // and name have to be made in the same expression.
      listColumn->addWidget(ui::plainLabel(
          "\u2022 " + warnings[i],
          {.style = "bodyMedium", .wraps = true, .name = keyed("serials-warning-", std::to_string(i)).constData()}));
    }
    ui::Question question = stepQuestion("serials-check", texts.serialsCheckTitle(), texts.filesCancel(),
                                         "serials-check-cancel", texts.saveAnyway(), "serials-save-anyway");
    question.body = list;
    auto asking = ui::ask(this, std::move(question));
    const bool go = co_await std::move(asking);
    if (!guard || !go) co_return;
  }
  if (editor_.repeat()) {
    co_await saveTemplate(lines);
  } else {
    co_await saveReturn(lines, shown->totalPaise);
  }
}

// Writes the credit note, then the prices to keep, then moves on to the note. It runs through
// without waiting, so the page cannot vanish in between and no guard is held. saving_ turns Save
// off and must be reset on each way out.
QCoro::Task<void> NewBillScreen::saveReturn(std::vector<BillLine> lines, std::int64_t totalPaise) {
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
  saving_ = true;
  redraw();
  const auto repository = context_.graph.repository();
  data::repositories::BillRequest request;
  request.type = "credit_note";
  request.partyId = editor_.partyId();
  // On a credit note the "received" fields carry the money that is paid back, with its mode and
  // account.
  request.receivedNowPaise = editor_.paidBack(totalPaise);
  request.receivedMode = editor_.payMode;
  request.receivedAccountId = editor_.payAccount;
  request.notes = editor_.note();
  std::string noteId;
  try {
    noteId = repository->documents().createBill(lines, request);
  } catch (...) {
    // Nothing of the editor is cleared, so the user can correct the lines and press Save again.
    saving_ = false;
    ui::showError(this, texts, std::current_exception());
    redraw();
    co_return;
  }
  // The note is recorded: a price that cannot be kept is told, and the
  // screen still gives way to the note, so that it is not saved twice.
  try {
    // Only lines with an item may come from linesSettingPrice, as the id is read without a check.
    // The first price that fails ends the loop, and those after it are not set.
    for (const BillLine& line : linesSettingPrice(editor_, lines)) {
      repository->documents().setPriceFromLine(*line.itemId, line.priceIncludesTax, line.unitPricePaise, false,
                                               line.unitSizeMilli);
    }
  } catch (...) {
    ui::showErrorOver(this, texts, std::current_exception());
  }
  saving_ = false;
  QUrlQuery query;
  query.addQueryItem("share", "1");
  // Replaces this page rather than opening on top of it, so going back does not return to a form
  // whose note already exists.
  context_.router().replace("/bill/" + noteId + "?" + query.toString(QUrl::FullyEncoded).toStdString());
  co_return;
}

// Asks for the schedule first and saves the template with it. Closing that dialog returns before
// saving_ is set, so the page is left as it was. The lines are taken by value because they have to
// outlast the wait.
QCoro::Task<void> NewBillScreen::saveTemplate(std::vector<BillLine> lines) {
  QPointer<NewBillScreen> guard(this);
  const l10n::BillReturnOrTemplateTexts& texts = context_.texts();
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
    // Started and left to itself, since the page is about to be replaced. Its handler captures
    // nothing, so it can finish after the page is gone.
    if (const auto maker = context_.background->repeatMaker()) app::detached(maker->run(), [](std::exception_ptr) {});
  }
  saving_ = false;
  context_.router().replace("/repeat-bills");
}

}  // namespace tamvio::features::stepeditor
