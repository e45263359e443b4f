/*
 * Runs the page on which bills are written, one tab for each open draft. The drafts live in the
 * graph's BillDrafts store, not in the page, and build() redraws from the active one whenever that
 * store, a watched view or a setting signals a change. The constructor makes the widgets once;
 * start() then selects, reuses or opens a draft and fills it from the page's arguments. Filling,
 * closing and saving are coroutines, so after a wait they check again that the page still exists
 * and is shown, and where they hold a draft, that it is still open.
 */
#include "features/bill/page/bill_page.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QShowEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "domain/billing/additional_charges.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_fill.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_drafts.h"
#include "features/bill/page/bill_preview.h"
#include "features/bill/page/bill_saving.h"
#include "features/bill/page/party_choice.h"
#include "features/bill/view/bill_view_rules.h"
#include "features/common/margin_rules.h"
#include "features/bill/margins/margin_widgets.h"
#include "features/common/nav_groups.h"
#include "l10n/areas/bill_page.h"
#include "l10n/areas/display.h"
#include "ui/focus_chain.h"
#include "ui/busy_indicator.h"
#include "ui/buttons.h"
#include "display/document_kind_words.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"
#include "ui/shown_text.h"

namespace tamvio::features::billpage {

namespace {

using ui::qtext;
namespace repo = data::repositories;

constexpr int kDetailsWidth = 380;
constexpr int kTotalsWidth = 460;

// A view held for as long as the page watches it.
struct Watch {
  // Untyped, so that views of different kinds fit in one struct while the pointer still keeps each
  // alive. Members are destroyed in reverse order, so the listening ends before the view is
  // released.
  std::shared_ptr<void> view;
  app::Listening listening;
};

template <typename View>
Watch watchOf(std::shared_ptr<View> view, std::function<void()> changed) {
  // Taken before the next line moves `view` away. The callback stays connected only as long as the
  // Watch that receives this listening is kept.
  app::Listening listening = view->changed.listen(std::move(changed));
  return Watch{std::move(view), std::move(listening)};
}

// "Close this bill?": true only through "Leave".
QCoro::Task<bool> askClose(QWidget* page, const l10n::BillPageTexts& texts) {
  auto asking = ui::ask(page, {.key = "bp-close-dialog",
                               .title = qtext(texts.bpCloseTabTitle()),
                               .no = qtext(texts.keepEditing()),
                               .yes = qtext(texts.leave()),
                               .lines = {{.text = qtext(texts.bpCloseTabBody())}},
                               .noName = "bp-close-keep",
                               .yesName = "bp-close-confirm"});
  co_return co_await std::move(asking);
}

// The products a fill needs, each read by its id.
ProductOf productsOf(repo::Queries& queries) {
  // The returned function holds `queries` by reference, so it must not outlive it. Callers here
  // pass it straight to fillRows() as a temporary.
  return [&queries](const std::string& itemId) { return app::runOnce(queries.items().item(itemId)); };
}

// Compares addresses and never reads through `draft`, so it can be asked about a draft that may
// have been closed while a coroutine was waiting.
bool isOpen(OpenBills& bills, const BillDraft* draft) {
  return std::any_of(bills.drafts().begin(), bills.drafts().end(),
                     [draft](const auto& held) { return held.get() == draft; });
}

}  // namespace

// The raw widget pointers own nothing, as Qt's parent tree deletes the widgets. The watches and
// listenings are owned here and end with the page.
struct BillPage::Parts {
  // Pages by index, in the order the constructor adds them: 0 the busy indicator, 1 the refusal
  // text, 2 the bill itself. build() picks them by these numbers.
  QStackedWidget* stack = nullptr;
  QLabel* refusal = nullptr;
  QWidget* tabRow = nullptr;
  QHBoxLayout* tabLayout = nullptr;
  // Chip i stands for draft i. Chips are added and removed only at the end, so a chip keeps its
  // index for life.
  std::vector<QWidget*> chips;
  QPushButton* newTab = nullptr;
  QLabel* title = nullptr;
  ui::SegmentedSwitch* creditCash = nullptr;
  QPushButton* gstOff = nullptr;
  QHBoxLayout* barLayout = nullptr;
  QWidget* gstLine = nullptr;
  QHBoxLayout* gstLineLayout = nullptr;
  QBoxLayout* topPair = nullptr;
  QBoxLayout* bottomPair = nullptr;
  BillBlock* customer = nullptr;
  BillBlock* details = nullptr;
  BillBlock* grid = nullptr;
  BillBlock* payments = nullptr;
  BillBlock* totals = nullptr;
  QPushButton* previewButton = nullptr;
  QPushButton* create = nullptr;
  std::unique_ptr<margins::ShowMargins> showMargins;
  // The result worked out for the active draft in the latest build pass; empty when no draft is
  // open.
  std::optional<domain::tax::InvoiceResult> preview;
  std::vector<Watch> fixed;  // the views every draft needs
  // The party id and supplier side that partyWatches were made for, kept so that an unchanged
  // party is not listened to afresh on each build.
  std::optional<std::pair<std::string, bool>> partyKey;
  std::vector<Watch> partyWatches;
  // By item id, holding only items on the active draft that track batches.
  std::map<std::string, Watch> batchWatches;
  std::optional<Watch> costs;  // held while margins show
  // Held for the page's whole life, unlike the watches, which follow the active draft.
  std::vector<app::Listening> listenings;
  std::vector<QWidget*> chained;  // the Tab stops as last put in order
  // Set when build() is called while a build is already running; it asks that build for another
  // pass.
  bool again = false;
};

// Makes every fixed widget once; later builds only fill them, and add or drop tab chips. No draft
// is opened here: that waits for start(), so the page can show its busy indicator first.
BillPage::BillPage(app::PageContext& context, BillPageArgs args, QWidget* parent)
    : QWidget(parent), context_(context), args_(std::move(args)), parts_(std::make_unique<Parts>()) {
  setObjectName("bill-page");
  new ui::MessageBarHost(this);
  const l10n::BillPageTexts& texts = context_.texts();
  Parts& p = *parts_;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  p.stack = new QStackedWidget;
  outer->addWidget(p.stack);

  auto* busy = new QWidget;
  auto* busyLayout = new QVBoxLayout(busy);
  busyLayout->addStretch(1);
  auto* indicator = new ui::BusyIndicator;
  indicator->setObjectName("bp-loading");
  busyLayout->addWidget(indicator, 0, Qt::AlignHCenter);
  busyLayout->addStretch(1);
  p.stack->addWidget(busy);

  auto* refused = new QWidget;
  auto* refusedLayout = new QVBoxLayout(refused);
  refusedLayout->addStretch(1);
  p.refusal = ui::plainLabel(QString(), {.wraps = true});
  p.refusal->setObjectName("bp-refusal");
  p.refusal->setAlignment(Qt::AlignCenter);
  refusedLayout->addWidget(p.refusal);
  refusedLayout->addStretch(1);
  p.stack->addWidget(refused);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  p.stack->addWidget(content);

  // The tab strip.
  auto* tabScroll = new QScrollArea;
  tabScroll->setObjectName("bp-tabs");
  tabScroll->setWidgetResizable(true);
  tabScroll->setFrameShape(QFrame::NoFrame);
  tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  p.tabRow = new QWidget;
  p.tabLayout = new QHBoxLayout(p.tabRow);
  p.tabLayout->setContentsMargins(8, 4, 8, 4);
  p.newTab = ui::iconButton("add", "bp-tab-new");
  p.newTab->setToolTip(qtext(texts.newBill()));
  p.newTab->setAccessibleName(qtext(texts.newBill()));
  connect(p.newTab, &QPushButton::clicked, this, [this] {
    // A tab opened from this button is a cash sale, whatever kind the page itself was opened for.
    bills().open(true, DocumentKind::sale);
    loadNumber();
  });
  p.tabLayout->addWidget(p.newTab);
  p.tabLayout->addStretch(1);
  tabScroll->setWidget(p.tabRow);
  // Measured while the row holds only the new-tab button, before showTabs() has put any chip in
  // it. The height is fixed, so the strip takes no share of spare height from the blocks below.
  tabScroll->setFixedHeight(p.tabRow->sizeHint().height() + 8);
  column->addWidget(tabScroll);

  // The top bar, and the line under it for the GST notice on a narrow window.
  auto* bar = new QWidget;
  bar->setObjectName("bp-top-bar");
  p.barLayout = new QHBoxLayout(bar);
  p.barLayout->setContentsMargins(16, 8, 16, 8);
  p.title = ui::plainLabel(QString(), {.style = "headlineSmall"});
  p.title->setObjectName("bp-title");
  p.barLayout->addWidget(p.title);
  {
    p.creditCash = new ui::SegmentedSwitch({{"credit", qtext(texts.bpCredit())}, {"cash", qtext(texts.accountKindCash())}});
    p.creditCash->setObjectName("bp-credit-cash");
    connect(p.creditCash, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      // The switch can be used only on a draft; until start() has opened one there may be none to
      // change.
      if (auto* active = draft()) {
        active->cash = value == "cash";
        touch();
      }
    });
    p.barLayout->addWidget(p.creditCash);
  }
  p.barLayout->addStretch(1);
  p.gstOff = ui::makeButton(qtext(texts.bpGstSettings()), "text", "bp-gst-off");
  p.gstOff->setIcon(ui::glyphIcon("info", palette().color(QPalette::ButtonText)));
  connect(p.gstOff, &QPushButton::clicked, this, [this] { context_.router().go("/settings/taxes"); });
  p.barLayout->addWidget(p.gstOff);
  bool seesCost = false;
  try {
    seesCost = margins::seesCost(context_.graph.grid(), context_.graph.rights());
  } catch (const std::exception&) {
    seesCost = false;  // no business open: nothing to cost
  }
  if (seesCost) {
    p.showMargins = std::make_unique<margins::ShowMargins>(context_.preferences);
    p.barLayout->addWidget(new margins::MarginToggle(texts, *p.showMargins, seesCost));
    // A whole build, since watch() takes or drops the average-cost view according to this switch.
    p.listenings.push_back(p.showMargins->changed().listen([this] { build(); }));
  }
  column->addWidget(bar);
  p.gstLine = new QWidget;
  p.gstLine->setObjectName("bp-gst-line");
  p.gstLineLayout = new QHBoxLayout(p.gstLine);
  p.gstLineLayout->setContentsMargins(16, 0, 16, 8);
  p.gstLineLayout->addStretch(1);
  column->addWidget(p.gstLine);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  // The blocks.
  auto* scroll = new QScrollArea;
  scroll->setObjectName("bp-scroll");
  scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own: it follows the focused field
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(16, 12, 16, 12);
  bodyLayout->setSpacing(12);
  p.customer = makeCustomerBlock(*this);
  p.details = makeDetailsBlock(*this);
  p.grid = makeBillGrid(*this);
  p.payments = makePaymentsBlock(*this);
  p.totals = makeTotalsBlock(*this);
  // Found by these names where a block has none of its own.
  for (auto [block, name] : {std::pair{p.customer, "bp-customer-block"}, std::pair{p.details, "bp-details"},
                             std::pair{p.grid, "bp-grid-block"}, std::pair{p.payments, "bp-payments"},
                             std::pair{p.totals, "bp-totals"}}) {
    if (block->objectName().isEmpty()) block->setObjectName(name);
  }
  // In both pairs the first block has stretch 1 and takes the spare width, while the second has 0
  // and gets its width from place(). The direction given here is only a start, as place() sets it
  // for the window's width.
  p.topPair = new QBoxLayout(QBoxLayout::LeftToRight);
  p.topPair->addWidget(p.customer, 1);
  p.topPair->addWidget(p.details, 0);
  p.bottomPair = new QBoxLayout(QBoxLayout::LeftToRight);
  p.bottomPair->addWidget(p.payments, 1);
  p.bottomPair->addWidget(p.totals, 0);
  bodyLayout->addLayout(p.topPair);
  bodyLayout->addWidget(p.grid);
  bodyLayout->addLayout(p.bottomPair);
  bodyLayout->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);

  // The buttons bar.
  auto* buttons = new QWidget;
  buttons->setObjectName("bp-buttons");
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(16, 8, 16, 8);
  buttonsLayout->addStretch(1);
  p.previewButton = ui::makeButton(qtext(texts.bpPreview()), "outlined", "bp-preview");
  p.previewButton->setIcon(ui::glyphIcon("visibility", palette().color(QPalette::ButtonText)));
  p.create = ui::makeButton(QString(), nullptr, "bp-create");
  p.create->setIcon(ui::glyphIcon("receipt", palette().color(QPalette::HighlightedText)));
  connect(p.previewButton, &QPushButton::clicked, this, [this] {
    // The page is still without a draft while start() loads the first one, and a preview needs
    // one.
    if (!saving_ && draft()) run(previewBill(*this, this));
  });
  connect(p.create, &QPushButton::clicked, this, [this] { save(BillAction::save); });
  buttonsLayout->addWidget(p.previewButton);
  buttonsLayout->addWidget(p.create);
  column->addWidget(buttons);

  // Qt maps Ctrl to Cmd on a Mac by itself.
  for (const auto& [keys, action] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_S), BillAction::save},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_P), BillAction::print}}) {
    auto* shortcut = new QShortcut(keys, this);
    // The keys work only while the focus is on this page or something inside it, so other screens
    // in the same window can use the same keys.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Each connection copies its own `action`, because the loop variable is gone by the time the
    // key is pressed.
    connect(shortcut, &QShortcut::activated, this, [this, action = action] { save(action); });
  }

  p.listenings.push_back(context_.graph.kept<BillDrafts>().changed.listen([this] { build(); }));
  // The directions and widths are set before the first draw. If the store already has an active
  // draft, build() shows it at once; otherwise the busy page stays up until start() has run.
  place();
  build();
  // After the first frame, as the router has placed the page.
  QTimer::singleShot(0, this, [this] {
    if (shown()) run(start());
  });
}

// Defined here because deleting `parts_` needs the complete Parts type.
BillPage::~BillPage() = default;

OpenBills& BillPage::bills() { return context_.graph.kept<BillDrafts>().bills; }

// Null while no tab is open. Code that may run before start() has finished, or after the last tab
// has closed, must check it.
BillDraft* BillPage::draft() { return bills().active(); }

// Call after changing the active draft. The empty row is restored before the change is announced,
// so a rebuild set off by it already finds the row.
void BillPage::touch() {
  if (auto* active = draft()) active->keepEmptyRow();
  bills().touch();
}

// Points into the page's own state: the next build() replaces or clears the result, so callers
// must not keep the pointer.
const domain::tax::InvoiceResult* BillPage::preview() const { return parts_->preview ? &*parts_->preview : nullptr; }

// Made only for a user who sees costs.
bool BillPage::marginsShown() const { return parts_->showMargins && parts_->showMargins->value(); }

// Needs an open draft, as it reads through draft() unchecked. The sources hold the views by
// reference and read them only when called. A view with no value yet gives an empty list, and the
// build that follows its change, through watch(), reads it again.
RowContext BillPage::rowContext() {
  auto& views = context_.graph.views();
  PriceSources sources;
  sources.listPrices = [&views](const std::string& partyId) {
    const auto* value = app::valueNow(views.partyListPrices(partyId));
    return value ? *value : std::vector<repo::LastPrice>{};
  };
  sources.lastPrices = [&views](const std::string& partyId, bool supplierSide) {
    const auto* value = app::valueNow(views.partyLastPrices({partyId, supplierSide}));
    return value ? *value : std::vector<repo::LastPrice>{};
  };
  sources.batches = [&views](const std::string& itemId) {
    const auto* value = app::valueNow(views.batches(itemId));
    return value ? *value : std::vector<domain::batches::BatchStock>{};
  };
  return RowContext::of(*draft(), views.productSettings(), sources);
}

// The flag matters as well as the buttons: save() checks it because the shortcuts do not go
// through the buttons, and showTopBar() sets the buttons from it, so a rebuild during a save does
// not enable them again.
void BillPage::setSaving(bool running) {
  saving_ = running;
  parts_->previewButton->setEnabled(!running);
  parts_->create->setEnabled(!running);
}

// Spontaneous events come from the window system, as when the window is minimised. They are passed
// over here and in hideEvent(), so minimising does not count as leaving the page.
void BillPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) hidden_ = false;
}

void BillPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) hidden_ = true;
}

void BillPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// Starts a task without waiting for it and shows its failure as an error on the page. The guard is
// needed because the page may be deleted before the task ends; the error is then dropped.
void BillPage::run(QCoro::Task<void> task) {
  app::detached(std::move(task), [guard = QPointer<BillPage>(this)](std::exception_ptr error) {
    if (guard) ui::showError(guard, guard->context_.texts(), error);
  });
}

// Takes one of three ways by the arguments. An id selects the tab already editing that bill or
// loads the bill. A source document gets a new draft filled from it. Otherwise the first unstarted
// draft of the wanted kind is reused, or a new one is opened.
QCoro::Task<void> BillPage::start() {
  QPointer<BillPage> guard(this);
  // A message left by the screen before this one says nothing about this bill.
  if (auto* bars = ui::MessageBarHost::of(this); bars != nullptr && bars->current() != nullptr) {
    bars->current()->dismiss();
  }
  OpenBills& open = bills();
  if (args_.id) {
    const auto& drafts = open.drafts();
    const auto editing = std::find_if(drafts.begin(), drafts.end(), [this](const auto& held) {
      return held->editing && held->editing->id == *args_.id;
    });
    if (editing != drafts.end()) {
      // Selecting the open tab keeps the changes already made there; loading the bill again would
      // give two drafts for one saved bill.
      open.select(static_cast<std::size_t>(editing - drafts.begin()));
    } else {
      co_await fillForEditing(*args_.id);
      // The guard comes first: if the page was deleted during the wait, shown() would be called on
      // a dead object.
      if (!guard || !shown()) co_return;
    }
  } else {
    // With tabs holding a started sale, an unstarted quotation and an unstarted sale, a request
    // for a sale picks the third. Without this, each visit to the page would add another blank
    // tab. A source document skips the search, so its lines get a draft of their own.
    BillDraft* reusable = nullptr;
    if (!args_.from) {
      for (const auto& held : open.drafts()) {
        if (!held->started() && held->kind == args_.kind) {
          reusable = held.get();
          break;
        }
      }
    }
    if (!reusable) {
      BillDraft* made = &open.open(args_.cash, args_.kind, args_.party, args_.from);
      if (args_.party) {
        co_await setParty(*this, *made, args_.party);
        if (!guard || !shown() || !isOpen(open, made)) co_return;
      }
      // Runs after the party argument has been applied, so when the source document names a party,
      // that one is set last.
      if (args_.from) {
        co_await fillFromDocument(made, *args_.from);
        if (!guard || !shown()) co_return;
      }
    } else {
      const auto& drafts = open.drafts();
      const auto at = std::find_if(drafts.begin(), drafts.end(), [reusable](const auto& held) { return held.get() == reusable; });
      open.select(static_cast<std::size_t>(at - drafts.begin()));
      if (args_.party) {
        co_await setParty(*this, *reusable, args_.party);
        if (!guard || !shown() || !isOpen(open, reusable)) co_return;
      }
      // Only when the caller asked for cash or credit; otherwise a reused draft keeps its own
      // setting.
      if (args_.cash) reusable->cash = *args_.cash;
    }
  }
  // A refused edit also arrives here. If no tab is open then, loadNumber() returns at once and
  // touch() has no row to add.
  loadNumber();
  touch();
  // Once the grid has its rows: what is typed or scanned first goes on the bill.
  QTimer::singleShot(0, this, [guard] {
    if (guard && guard->shown()) guard->focusFirstEmptyRow();
  });
}

void BillPage::refuseEditing(std::string why) {
  // Stored before build(), which reads it to choose between the busy page and the refusal page
  // when no draft is open.
  refusal_ = std::move(why);
  build();
  // With other tabs open the page shows the active one, not the refusal page.
  if (draft() != nullptr) ui::showMessage(this, context_.texts(), qtext(*refusal_));
}

void BillPage::focusFirstEmptyRow() { parts_->grid->takeFocus(); }

// Loads a saved bill into a new tab. Everything that can refuse comes first: the bill must exist,
// Edit must be offered for it, its kind must be known and its lines must read. A refusal therefore
// leaves the open tabs as they were.
QCoro::Task<void> BillPage::fillForEditing(std::string id) {
  QPointer<BillPage> guard(this);
  app::ProviderGraph& graph = context_.graph;
  const l10n::BillPageTexts& texts = context_.texts();
  const auto detail = graph.queries().documents().billNow(id);
  if (!detail) {
    refuseEditing(texts.bpDocumentMissing());
    co_return;
  }
  // Only what the bill's own view offers Edit for.
  const auto business = graph.activeBusiness();
  const billview::Viewer viewer{.rights = graph.rights(), .canWrite = business && business->canWrite,
                                .grid = graph.baseGrid()};
  const auto actions = billview::billActions(detail->summary, billview::billFlags(&detail->summary, viewer), 0);
  if (std::find(actions.begin(), actions.end(), billview::BillAction::edit) == actions.end()) {
    refuseEditing(texts.bpEditRefused());
    co_return;
  }
  const data::local::Invoice& invoice = detail->summary.invoice;
  if (!detail->summary.kind()) {
    // A stored code of no kind is shown but never opened as another kind.
    refuseEditing(texts.bpEditRefused());
    co_return;
  }
  const DocumentKind kind = *detail->summary.kind();
  // A saved sale without a party is taken as cash. A quotation without a party is not, since only
  // sales can be cash here.
  const bool cash = kind == DocumentKind::sale && !invoice.partyId;
  // Read the whole bill before a tab opens: a saved part this computer cannot
  // read (synced from elsewhere) refuses the edit whole, so that "Save
  // changes" can never write the bill back with only some of its lines.
  try {
    // A trial fill on a local draft that never joins the tabs. It makes the same fillEditing() and
    // fillRows() calls as the real one, so a part that throws does so here, where it can still be
    // refused.
    BillDraft check(cash, kind, 0);
    fillEditing(check, invoice, detail->summary.billNumber, detail->lines);
    fillRows(check, detail->lines, productsOf(graph.queries()), activeCharges(check),
             {.editing = true, .sourceKind = kind});
  } catch (const std::exception&) {
    refusal_ = texts.bpEditUnreadable();
    build();
    co_return;
  }
  OpenBills& open = bills();
  BillDraft* made = &open.open(cash, kind, invoice.partyId);
  fillEditing(*made, invoice, detail->summary.billNumber, detail->lines);
  if (invoice.partyId) {
    co_await setParty(*this, *made, invoice.partyId);
    // `made` is a plain pointer into the open drafts. If its tab was closed during the wait it
    // must not be touched, so this check comes before any further use of it.
    if (!guard || !shown() || !isOpen(open, made)) co_return;
  }
  // Has to follow setParty(), because choosing a party clears the place of supply.
  keepSavedPlace(*made, invoice);
  fillRows(*made, detail->lines, productsOf(graph.queries()), activeCharges(*made),
           {.editing = true, .sourceKind = kind});
  touch();
}

// Copies a document into a draft the caller has already opened. Unlike an edit, a missing source
// gives only a message, and the tab stays open for a new bill.
QCoro::Task<void> BillPage::fillFromDocument(BillDraft* made, std::string id) {
  QPointer<BillPage> guard(this);
  app::ProviderGraph& graph = context_.graph;
  const auto source = graph.queries().documents().billNow(id);
  if (!source) {
    ui::showMessage(this, context_.texts(), qtext(l10n::BillPageTexts::of(context_.texts()).bpDocumentMissing()));
    co_return;
  }
  const data::local::Invoice& invoice = source->summary.invoice;
  RowsFrom from{.editing = false, .sourceKind = source->summary.kind()};
  // Only a sale order brings pending quantities, keyed by line id, so that fillRows() can tell
  // what is still open on each line. For other sources `from.pending` stays unset.
  if (source->summary.kind() == DocumentKind::saleOrder) {
    std::map<std::string, std::int64_t> pending;
    for (const auto& line : graph.queries().documents().orderPending(id)) pending[line.line.id] = line.pendingMilli;
    from.pending = std::move(pending);
  }
  fillFrom(*made, invoice, source->lines);
  if (invoice.partyId) {
    co_await setParty(*this, *made, invoice.partyId);
    if (!guard || !shown() || !isOpen(bills(), made)) co_return;
  }
  made->placeOfSupply = invoice.placeOfSupply;  // choosing the party cleared it
  fillRows(*made, source->lines, productsOf(graph.queries()), activeCharges(*made), from);
  touch();
}

// The additional charges the totals block offers the draft: none on the supplier side.
ActiveCharges BillPage::activeCharges(const BillDraft& draft) {
  if (draft.supplierSide()) return {};
  // There are two ways to have nothing: the view has no value yet, or it has one that is empty.
  // Both mean no charges are offered.
  const auto* row = app::valueNow(context_.graph.views().business());
  if (!row || !*row) return {};
  try {
    return domain::billing::AdditionalCharges::parse((*row)->transactionSettings).active();
  } catch (const std::exception&) {
    return {};  // settings that do not read: every charge line goes to shipping
  }
}

QCoro::Task<void> BillPage::closeTab(std::size_t index) {
  QPointer<BillPage> guard(this);
  OpenBills& open = bills();
  if (index >= open.drafts().size()) co_return;
  // Kept as a pointer because the index may name another tab by the time the question is answered.
  // An unstarted draft closes without a question.
  BillDraft* closing = open.drafts()[index].get();
  if (closing->started()) {
    const bool yes = co_await askClose(this, context_.texts());
    if (!guard || !shown() || !yes || !isOpen(open, closing)) co_return;
  }
  freeLater(open.close(closing));
  if (open.drafts().empty()) {
    leave();
    co_return;
  }
  // The tab that is now active may have a different number from the one just closed.
  loadNumber();
}

void BillPage::leave() {
  // A page that has already been left must not navigate, or it would move the user off the screen
  // they went to.
  if (!shown()) return;
  app::Router& router = context_.router();
  // Goes home when the router has nothing to go back to.
  if (!router.back()) router.go("/");
}

// Finds the number to show for the active draft: its saved one when editing, otherwise the next
// one for its kind and firm. Call it whenever another tab becomes active. It rebuilds only if the
// number differs, so moving between two new sales of one firm usually causes no build from here.
void BillPage::loadNumber() {
  BillDraft* active = draft();
  if (!active) return;
  std::optional<std::string> number;
  if (active->editing) {
    number = active->editingNumber;
  } else {
    try {
      number =
          context_.graph.repository()->documents().nextNumber(domain::documents::codeOf(active->kind), active->firmId);
    } catch (const std::exception&) {
      number.reset();  // no series to number from yet: the details block shows none
    }
  }
  if (number == number_) return;
  number_ = std::move(number);
  build();
}

void BillPage::save(BillAction action) {
  // Ctrl+S and Ctrl+P still arrive while the buttons are disabled, so a second save is stopped
  // here.
  if (saving_ || !draft()) return;
  run(saveBill(*this, this, std::nullopt, action));
}

std::string BillPage::kindTitle(DocumentKind kind) const {
  const l10n::BillPageTexts& texts = context_.texts();
  // A sale's tab reads "Sale"; every other kind made here reads as the button that starts it.
  if (kind == DocumentKind::sale || domain::documents::traitsOf(kind).returnNote) return texts.kindSale();
  // A kind with no label of its own falls back to the sale title, as return notes do above.
  return display::newDocumentLabel(l10n::DisplayTexts::of(texts), kind).value_or(texts.kindSale());
}

std::string BillPage::tabTitle(const BillDraft& shown) const {
  // The first name found wins: the number of the bill being edited, the chosen party's name, the
  // typed name, then the kind with the tab's number. A new sale in tab 2 with only spaces typed as
  // the name trims to nothing and gives "Sale 2". While the parties are still loading, a chosen
  // party falls through to the later choices.
  if (shown.editing) return l10n::BillPageTexts::of(context_.texts()).editBillTitle(shown.editingNumber.value_or(""));
  if (shown.partyId) {
    if (const auto* parties = app::valueNow(context_.graph.views().parties(""))) {
      for (const auto& entry : *parties) {
        if (entry.party.id == *shown.partyId) return entry.party.name;
      }
    }
  }
  const std::string name = core::trim(shown.nameText);
  if (!name.empty()) return name;
  return kindTitle(shown.kind) + " " + std::to_string(shown.tab);
}

// What the blocks read besides the draft: the page rebuilds when any changes.
void BillPage::watch() {
  Parts& p = *parts_;
  auto& views = context_.graph.views();
  const auto changed = [this] { build(); };
  // An empty list means the first build with a draft. The settings listening is added in the same
  // branch so that it, too, is made only once.
  if (p.fixed.empty()) {
    p.fixed.push_back(watchOf(views.sellableItems(), changed));
    p.fixed.push_back(watchOf(views.parties(""), changed));
    p.fixed.push_back(watchOf(views.business(), changed));
    p.fixed.push_back(watchOf(views.taxRates(), changed));
    p.fixed.push_back(watchOf(views.allStaff(), changed));
    p.fixed.push_back(watchOf(views.allGodowns(), changed));
    p.listenings.push_back(views.settingsChanged.listen(changed));
  }
  const BillDraft& active = *draft();
  std::optional<std::pair<std::string, bool>> partyKey;
  if (active.partyId) partyKey = std::pair{*active.partyId, active.supplierSide()};
  // Either half of the key can change what is watched: ("p1", false) holds last prices and list
  // prices, while ("p1", true) holds last prices only. No party holds neither.
  if (partyKey != p.partyKey) {
    p.partyKey = partyKey;
    p.partyWatches.clear();
    if (partyKey) {
      p.partyWatches.push_back(watchOf(views.partyLastPrices({partyKey->first, partyKey->second}), changed));
      if (!partyKey->second) p.partyWatches.push_back(watchOf(views.partyListPrices(partyKey->first), changed));
    }
  }
  // A new map is built and takes over the watches still needed. With A and B held and rows for B,
  // C and B, B's watch is moved across, C gets a new one, the second B is skipped, and A is
  // released when the new map replaces the old.
  std::map<std::string, Watch> batches;
  for (const BillRow* row : active.filled()) {
    if (!row->item || !row->item->item.trackBatches) continue;
    const std::string& itemId = row->item->item.id;
    if (batches.contains(itemId)) continue;
    if (auto kept = p.batchWatches.find(itemId); kept != p.batchWatches.end()) {
      batches.emplace(itemId, std::move(kept->second));
    } else {
      batches.emplace(itemId, watchOf(views.batches(itemId), changed));
    }
  }
  p.batchWatches = std::move(batches);
  // Costs are held only while margins show, so a change in them causes no rebuild when nothing on
  // the page uses them.
  if (!marginsShown()) {
    p.costs.reset();
  } else if (!p.costs) {
    p.costs = watchOf(views.averageCosts(), changed);
  }
}

void BillPage::build() {
  Parts& p = *parts_;
  // Drawing can itself change the draft or bring a view's signal, which calls build() again. Such
  // a call only leaves a note, since drawing inside a draw would rebuild blocks that are halfway
  // through.
  if (building_) {
    p.again = true;
    return;
  }
  building_ = true;
  // Reset however the build ends: a block that throws must not leave the page never drawing again.
  const auto done = qScopeGuard([this] { building_ = false; });
  // If the first pass causes a change and the second does not, the loop ends after two. The limit
  // of three stops blocks that keep changing one another from holding the page in here forever.
  for (int pass = 0; pass < 3; ++pass) {
    p.again = false;
    BillDraft* active = draft();
    if (!active) {
      // Without a draft, preview() must not go on answering with the last bill's totals.
      p.preview.reset();
      if (refusal_) p.refusal->setText(qtext(*refusal_));
      p.stack->setCurrentIndex(refusal_ ? 1 : 0);
      break;
    }
    p.stack->setCurrentIndex(2);
    // The order matters: the views are held before anything is worked out from them, and the
    // preview is renewed before the blocks rebuild, so that preview() answers for this draft when
    // they read it.
    watch();
    p.preview = billPreview(context_.graph, *active, l10n::BillPageTexts::of(context_.texts()).shippingPacking());
    showTabs();
    showTopBar();
    for (BillBlock* block : {p.customer, p.details, p.grid, p.payments, p.totals}) block->rebuild();
    if (!p.again) break;
  }
  // After the last pass, when the rows that take the focus are in place.
  chainBlocks();
}

// Rows and headings are made long after the blocks around them, so the
// window's chain would send Tab from the details past the grid: the stops go
// block by block, as the page shows them, and on to the bottom buttons.
void BillPage::chainBlocks() {
  Parts& p = *parts_;
  std::vector<QWidget*> stops;
  for (BillBlock* block : {p.customer, p.details, p.grid, p.payments, p.totals}) {
    const std::vector<QWidget*> held = block->tabStops();
    stops.insert(stops.end(), held.begin(), held.end());
  }
  stops.push_back(p.previewButton);
  stops.push_back(p.create);
  // Builds are frequent and mostly leave the same widgets, so the chain is relinked only when the
  // list of stops differs.
  if (stops == p.chained) return;
  ui::chainFocus(stops);
  p.chained = std::move(stops);
}

// Lists the widgets inside this block that Tab can reach, in the order of the window's current
// focus chain. The chain is a ring, so the walk ends when it comes back to the block.
std::vector<QWidget*> BillBlock::tabStops() const {
  std::vector<QWidget*> stops;
  // The chain goes round the whole window; what the block holds may stand anywhere in it.
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    // TabFocus is one bit of the policy, so StrongFocus counts and ClickFocus does not. A widget
    // with a proxy hands its focus on; the proxy is listed in its own right if it stands in this
    // block.
    if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr) stops.push_back(w);
  }
  return stops;
}

void BillPage::showTabs() {
  Parts& p = *parts_;
  OpenBills& open = bills();
  const auto& drafts = open.drafts();
  // Chips are reused, not tied to a draft. Closing the first of three tabs removes the third chip,
  // and the loop at the end writes the two remaining titles onto the first two.
  while (p.chips.size() > drafts.size()) {
    // Its button may be the one whose click is being handled.
    p.chips.back()->hide();
    p.chips.back()->deleteLater();
    p.chips.pop_back();
  }
  while (p.chips.size() < drafts.size()) {
    const std::size_t at = p.chips.size();
    const std::string key = "bp-tab-" + std::to_string(at);
    auto* chip = new QFrame;
    chip->setObjectName(QString::fromStdString(key + "-chip"));
    chip->setProperty("chip", true);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* choose = new QPushButton;
    choose->setObjectName(QString::fromStdString(key));
    choose->setCheckable(true);
    choose->setProperty("kind", "chip");
    connect(choose, &QPushButton::clicked, this, [this, at] {
      // The index is checked again because the number of drafts can have fallen since the chip was
      // made.
      if (at >= bills().drafts().size()) return;
      bills().select(at);
      loadNumber();
    });
    auto* close = new QToolButton;
    close->setObjectName(QString::fromStdString(key + "-close"));
    close->setIcon(ui::glyphIcon("close", palette().color(QPalette::ButtonText)));
    close->setAutoRaise(true);
    close->setAccessibleName(qtext(l10n::BillPageTexts::of(context_.texts()).bpCloseTabTitle()));
    connect(close, &QToolButton::clicked, this, [this, at] { run(closeTab(at)); });
    row->addWidget(choose);
    row->addWidget(close);
    // Inserting at the chip's own index keeps the chips ahead of the new-tab button and the
    // stretch: with two chips there, the third goes in at 2, just before the button.
    p.tabLayout->insertWidget(static_cast<int>(at), chip);
    p.chips.push_back(chip);
  }
  const BillDraft* active = open.active();
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    auto* choose = p.chips[i]->findChild<QPushButton*>(QString::fromStdString("bp-tab-" + std::to_string(i)));
    ui::setShownText(choose, qtext(tabTitle(*drafts[i])));
    choose->setChecked(drafts[i].get() == active);
  }
}

void BillPage::showTopBar() {
  Parts& p = *parts_;
  const BillDraft& active = *draft();
  const l10n::BillPageTexts& texts = context_.texts();
  const QString title =
      qtext(active.editing ? texts.editBillTitle(active.editingNumber.value_or("")) : kindTitle(active.kind));
  if (p.title->text() != title) p.title->setText(title);
  if (p.creditCash) {
    p.creditCash->setVisible(active.kind == DocumentKind::sale);
    p.creditCash->setValue(active.cash ? "cash" : "credit");
  }
  domain::tax::GstMode mode = domain::tax::GstMode::regular;
  try {
    // The draft's own firm decides the notice, and the current firm stands in when the draft names
    // none. Two tabs can therefore differ.
    mode = context_.graph.views().firmGstMode(active.firmId ? active.firmId : context_.graph.currentFirmId());
  } catch (const std::invalid_argument&) {
    mode = domain::tax::GstMode::regular;  // a mode this version does not know: no notice
  }
  p.gstOff->setVisible(mode != domain::tax::GstMode::regular);
  p.gstOff->setToolTip(qtext(mode == domain::tax::GstMode::composition ? texts.bpGstOffComposition() : texts.bpGstOff()));
  // isHidden() tells only whether the button itself was hidden. isVisible() would also be false
  // whenever a parent is hidden, such as this very line or a page not yet on screen.
  p.gstLine->setVisible(!p.gstOff->isHidden() && !isWideWidth(window()->width()));
  std::string label;
  // Editing is tested before the kind, so a saved quotation offers to save its changes, not to
  // create a quotation.
  if (active.editing) {
    label = texts.buSave();
  } else if (active.kind == DocumentKind::quotation) {
    label = texts.bpCreateQuote();
  } else if (active.kind == DocumentKind::saleOrder) {
    label = texts.bpCreateSaleOrder();
  } else if (active.kind == DocumentKind::deliveryChallan) {
    label = texts.bpCreateChallan();
  } else if (active.kind == DocumentKind::purchaseOrder) {
    label = texts.bpCreateOrder();
  } else if (active.kind == DocumentKind::proforma) {
    label = texts.bpCreateAdvance();
  } else {
    label = texts.bpCreateBill();
  }
  ui::setShownText(p.create, qtext(label));
  p.create->setEnabled(!saving_);
  p.previewButton->setEnabled(!saving_);
}

// Side by side on a wide window, the second of each pair at its fixed width;
// one above the other on a narrow one, where the GST notice has a line of its own.
void BillPage::place() {
  Parts& p = *parts_;
  // Judged by the window's width, not the page's, as in showTopBar(), so the two agree on where
  // the notice belongs.
  const bool wide = isWideWidth(window()->width());
  p.topPair->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  p.bottomPair->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  for (auto [block, width] : {std::pair{p.details, kDetailsWidth}, std::pair{p.totals, kTotalsWidth}}) {
    if (wide) {
      block->setFixedWidth(width);
    } else {
      // setFixedWidth() sets both limits, so both have to be lifted before the block can fill a
      // narrow window.
      block->setMinimumWidth(0);
      block->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  }
  QHBoxLayout* home = wide ? p.barLayout : p.gstLineLayout;
  // Moves the button only when it is not already on the wanted line. On the bar, once it is taken
  // out, the title, switch, stretch and toggle make four items, so index 3 puts it just before the
  // toggle; without a toggle it goes last.
  if (p.gstOff->parentWidget() != home->parentWidget()) {
    (wide ? p.gstLineLayout : p.barLayout)->removeWidget(p.gstOff);
    // Before the margin toggle on the bar; after the stretch on its own line.
    home->insertWidget(wide ? home->count() - (p.showMargins ? 1 : 0) : home->count(), p.gstOff);
  }
  // Repeats the rule of showTopBar(), because a resize changes the layout without a build.
  p.gstLine->setVisible(!wide && !p.gstOff->isHidden());
}

}  // namespace tamvio::features::billpage
