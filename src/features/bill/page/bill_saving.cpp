/*
 * Takes the active draft to a stored bill or to a preview of one. saveBill runs getReady,
 * checkBeforeSave, the prescription, confirmEdit and askSalePrices in that order, then makes the
 * bill, prints it if asked, closes the tab and changes the route. previewBill needs only getReady
 * and then makes the bill through the repository's preview. Ready carries the amounts worked out
 * in the first step to the later ones. The dialogs are awaited, and the page or the draft can go
 * meanwhile, so the steps test stillOpen or their page guard before they go on.
 */
#include "features/bill/page/bill_saving.h"

#include <algorithm>
#include <memory>
#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/staff_places.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/money.h"
#include "core/text.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_reads.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
#include "domain/billing/margins.h"
#include "domain/billing/transaction_prefixes.h"
#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_making.h"
#include "features/bill/rules/bill_money.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/rules/open_bills.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/rules/save_plan.h"
#include "features/bill/rules/save_rules.h"
#include "app/errors/error_hooks.h"
#include "app/router/route_table.h"
#include "features/bill/page/bill_preview.h"
#include "features/bill/page/party_choice.h"
#include "features/bill/page/record_dialogs.h"
#include "features/common/margin_rules.h"
#include "features/bill/margins/margin_widgets.h"
#include "features/common/sharing/bill_printing.h"
#include "l10n/areas/bill_page.h"
#include "platform/preferences.h"
#include "ui/icon_glyph.h"
#include "l10n/areas/ui.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/question.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using data::repositories::BillDetail;
using data::repositories::BillingRepository;
using data::repositories::BillLine;
using domain::tax::InvoiceResult;

using app::currentOf;

// The page is shown and the draft is still one of its tabs.
bool stillOpen(BillPageHost& host, const QPointer<QWidget>& page, const BillDraft* draft) {
  // The guard is tested first: it turns null when the page is destroyed, and the host may be that
  // same page. The draft is compared by address and not read, so a pointer to a closed draft can
  // be passed here.
  if (!page || !host.shown()) return false;
  return std::ranges::any_of(host.bills().drafts(), [draft](const auto& open) { return open.get() == draft; });
}

void tell(QWidget* page, const l10n::BillPageTexts& texts, const std::string& text) {
  ui::showMessage(page, texts, ui::qtext(text));
}

std::optional<data::local::BusinessData> businessOf(app::ProviderGraph& graph) {
  return currentOf(graph.views().business());
}

bool hasActiveGodowns(app::ProviderGraph& graph, const std::optional<data::local::BusinessData>& business) {
  // The business switch decides first: with multiGodown off, even active godowns do not count.
  if (!business || !business->multiGodown) return false;
  const auto godowns = currentOf(graph.views().allGodowns());
  return std::ranges::any_of(godowns, [](const auto& godown) { return godown.isActive; });
}

// ---- Who owes, the salesman, the prices of new products, the edit

struct Ready {
  std::vector<BillLine> lines;
  InvoiceResult result;
  std::int64_t withheldPaise = 0;
  std::int64_t owedPaise = 0;
  // None where the kind takes no salesman, where no staff are active today, or where none was
  // chosen and the step may go on without one.
  std::optional<std::string> salesman;
  std::optional<std::string> godown;  // for the godown kinds
};

// True lets the caller go on: the draft raises no question, or the user says it is paid in full.
// Any other way out of the dialog gives false and puts the keyboard in the customer box, so that a
// name can be typed.
QCoro::Task<bool> whoOwes(BillPageHost& host, QWidget* page, BillDraft& draft, std::int64_t owedPaise) {
  if (!asksWhoOwes(draft, owedPaise)) co_return true;
  const l10n::BillPageTexts& texts = host.context().texts();
  QPointer<QWidget> guard(page);
  const bool full = offersPaidInFull(draft);
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(page, "bp-who-owes", ui::qtext(texts.bpNotPaidInFull()), &column);
  auto* head = new QHBoxLayout;
  head->addWidget(ui::iconLabel("person_search", 28, "primary", dialog));
  auto* heading = new QLabel(ui::qtext(texts.bpNotPaidInFull()), dialog);
  ui::setTextStyle(heading, "titleMedium");
  head->addWidget(heading, 1);
  column->addLayout(head);
  column->addWidget(ui::plainLabel(texts.bpPendingNeedsCustomer(), {.wraps = true}, dialog));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Shared between the button's slot and this coroutine. It stays false when the dialog is closed
  // without an answer, which then counts as choosing to type a name.
  auto paid = std::make_shared<bool>(false);
  if (full) {
    auto* all = new QPushButton(ui::qtext(texts.bpPaidInFull()), dialog);
    all->setObjectName("bp-who-owes-full");
    all->setProperty("kind", "text");
    QObject::connect(all, &QPushButton::clicked, dialog, [dialog, paid] {
      *paid = true;
      dialog->accept();
    });
    buttons->addWidget(all);
  }
  auto* name = new QPushButton(ui::qtext(texts.bpTypeName()), dialog);
  name->setObjectName("bp-who-owes-name");
  QObject::connect(name, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(name);
  column->addLayout(buttons);
  co_await ui::openUntilClosed(dialog);
  if (!stillOpen(host, guard, &draft)) co_return false;
  if (*paid) {
    // The owed amount is written into the draft as the paid text, and touch() has the page show
    // it. saveBill works out the paid amount only after getReady has returned, so it sees this
    // text.
    draft.paidText = paidInFullText(owedPaise);
    host.touch();
    co_return true;
  }
  if (auto* box = page->findChild<QWidget*>("bp-customer")) box->setFocus();
  co_return false;
}

// The new-party page from the bar, and back on the bill the keyboard in the
// name box again: the bar's button that had it is gone.
QCoro::Task<void> addThenFocus(BillPageHost& host, QPointer<QWidget> page, BillDraft& draft) {
  co_await addNewParty(host, draft);
  // The new-party step can end after the page has gone or been hidden, so both are tested before
  // the box is looked for.
  if (!page || !host.shown()) co_return;
  if (auto* box = page->findChild<QWidget*>("bp-customer")) box->setFocus(Qt::OtherFocusReason);
}

// A credit bill without a party: the name box takes the focus, and the bar
// offers the new-party page for a customer not in the list yet.
void askForCustomer(BillPageHost& host, QWidget* page, BillDraft& draft) {
  const l10n::BillPageTexts& texts = host.context().texts();
  std::optional<ui::MessageBarAction> add;
  // Where the new-party route is not offered, the bar shows the message without a button.
  if (app::isOffered("/party/new")) {
    // The bar's button can be pressed long after this function has returned. The page is therefore
    // held by a guard, and the draft's address is checked against the open tabs before the draft
    // is used.
    add = ui::MessageBarAction{ui::qtext(texts.addCustomer()), [&host, &draft, guard = QPointer<QWidget>(page)] {
                                 if (!stillOpen(host, guard, &draft)) return;
                                 // Nothing awaits this task, so it brings its own error handler,
                                 // which stays quiet once the page is gone or hidden.
                                 app::detached(addThenFocus(host, guard, draft), [guard, &host](std::exception_ptr error) {
                                   if (guard && host.shown()) ui::showError(guard, host.context().texts(), error);
                                 });
                               }};
  }
  if (auto* bars = ui::MessageBarHost::of(page)) {
    const l10n::UiTexts& kit = texts;
    bars->show(ui::qtext(texts.bpCustomerNeeded()), ui::qtext(kit.closeButton()), std::move(add));
  }
  if (auto* box = page->findChild<QWidget*>("bp-customer")) box->setFocus();
}

// Lines and tax preview, who must be named, the salesman, the split and who
// owes: what the save and the preview check alike. None: told, stop.
QCoro::Task<std::optional<Ready>> getReady(BillPageHost& host, QWidget* page, BillDraft& draft, bool saving) {
  auto& graph = host.context().graph;
  const l10n::BillPageTexts& texts = host.context().texts();
  QPointer<QWidget> guard(page);
  Ready ready;
  std::optional<InvoiceResult> result;
  // billPreview turns a refused line into none by itself, but draft.lines() is also called
  // directly here and can throw the same exception. Having no lines and having a refused line both
  // end in the one message below.
  try {
    ready.lines = draft.lines(texts.shippingPacking());
    if (!ready.lines.empty()) result = billPreview(graph, draft, texts.shippingPacking());
  } catch (const domain::tax::InvalidTaxInput&) {
    result.reset();
  }
  if (!result) {
    tell(page, texts, texts.bpNothingToSave());
    co_return std::nullopt;
  }
  ready.result = *result;
  // A missing supplier is only told; a missing customer also moves the keyboard to the name box.
  switch (partyNeeded(draft)) {
    case PartyNeeded::supplier:
      tell(page, texts, texts.bpSupplierNeeded());
      co_return std::nullopt;
    case PartyNeeded::customer:
      askForCustomer(host, page, draft);
      co_return std::nullopt;
    case PartyNeeded::none:
      break;
  }
  const std::string today = core::BusinessDate::today(host.context().clock);
  // With no staff active today the salesman is skipped altogether, so a business that asks for one
  // can still save.
  if (salesmanKind(draft.kind) && !app::activeStaffNow(graph, today).empty()) {
    ready.salesman = salesmanOf(draft, true, [&] { return app::defaultSalesman(graph, today); });
    const auto business = businessOf(graph);
    const bool asked = business && domain::billing::TransactionPrefixes::askSalesman(business->transactionSettings);
    // Only a save stops for a missing salesman; a preview goes on without one.
    if (saving && !ready.salesman && asked) {
      tell(page, texts, texts.chooseSalesman());
      co_return std::nullopt;
    }
  }
  if (godownKind(draft.kind)) ready.godown = godownOf(draft, app::counterGodown(graph, firmOf(draft, graph.currentFirmId())));
  // The order matters: the withheld amount goes into what is owed, and what is owed goes into the
  // paid amount that the split must match.
  ready.withheldPaise = withholding(draft, &ready.result, withholdSwitch(graph, draft));
  ready.owedPaise = owed(draft, &ready.result, ready.withheldPaise);
  // paymentParts gives none when the split does not fit the amount paid now, and the bill goes no
  // further.
  if (draft.split() && !draft.paymentParts(paidNow(draft, ready.owedPaise))) {
    tell(page, texts, texts.bpSplitNotAddingUp());
    co_return std::nullopt;
  }
  // The only wait in this function, placed last so that the refusals above come before any dialog.
  // The amounts in ready are not worked out again after it.
  const bool goOn = co_await whoOwes(host, page, draft, ready.owedPaise);
  if (!goOn || !stillOpen(host, guard, &draft)) co_return std::nullopt;
  co_return ready;
}

// Product names are reduced with nameKey, so names with the same key count as one product.
std::set<std::string> productKeys(const std::vector<data::repositories::ItemStock>& items) {
  std::set<std::string> keys;
  for (const auto& item : items) keys.insert(nameKey(item.item.name));
  return keys;
}

// True when there is nothing to ask or the prices were confirmed; false on cancel, on closing the
// dialog, or when the draft is no longer open. The prices go into the rows' newSalePaise.
QCoro::Task<bool> askSalePrices(BillPageHost& host, QWidget* page, BillDraft& draft) {
  auto& graph = host.context().graph;
  const l10n::BillPageTexts& texts = host.context().texts();
  QPointer<QWidget> guard(page);
  const std::vector<BillRow*> asked = rowsAskedPrice(draft, productKeys(app::runOnce(graph.queries().items().items())));
  if (asked.empty()) co_return true;
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(page, "bp-new-prices", ui::qtext(texts.bpNewProductsTitle()), &column);
  auto* heading = new QLabel(ui::qtext(texts.bpNewProductsTitle()), dialog);
  ui::setTextStyle(heading, "titleMedium");
  column->addWidget(heading);
  column->addWidget(ui::plainLabel(texts.bpNewProductsHint(), {.wraps = true}, dialog));
  std::vector<QLineEdit*> boxes;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const BillRow& row = *asked[i];
    auto* line = new QHBoxLayout;
    auto* name = ui::plainLabel(core::trim(row.typedName) + " (" + row.unitName() + ")", {.wraps = true}, dialog);
    line->addWidget(name, 1);
    // A sale price already on the row is offered again, so an earlier answer comes back when the
    // save is repeated; otherwise the box starts with the row's own price.
    auto* box = new QLineEdit(ui::qtext(RowRules::plain(row.newSalePaise.value_or(row.pricePaise))), dialog);
    box->setObjectName(QString("bp-new-price-%1").arg(i));
    box->setPlaceholderText(ui::qtext(texts.salePrice()));
    box->setAccessibleName(ui::qtext(texts.salePrice()));
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    box->setFixedWidth(140);
    auto* prefix = new QLabel("\u20B9 ", dialog);
    prefix->setBuddy(box);
    line->addWidget(prefix);
    line->addWidget(box);
    column->addLayout(line);
    boxes.push_back(box);
  }
  const auto [cancel, save] = ui::addAnswerButtons(dialog, column, ui::qtext(texts.filesCancel()),
                                                   "bp-new-prices-cancel", ui::qtext(texts.save()), "bp-new-prices-ok");
  // None means that the dialog was not confirmed, as only the save button fills it. The texts are
  // copied inside the slot, while the dialog's boxes still exist, and keep the order of the asked
  // rows.
  auto typed = std::make_shared<std::optional<std::vector<std::string>>>();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, boxes, typed] {
    std::vector<std::string> amounts;
    for (QLineEdit* box : boxes) amounts.push_back(box->text().toStdString());
    *typed = std::move(amounts);
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  if (!*typed || !stillOpen(host, guard, &draft)) co_return false;
  // The rows asked are looked up again: the draft may have changed while the dialog was open.
  const std::vector<BillRow*> typedRows = draft.typed();
  for (std::size_t i = 0; i < asked.size(); ++i) {
    // A row that has left the draft is skipped by comparing addresses, before its pointer is
    // followed. The index still fits, since the texts follow the order of asked and not that of
    // typedRows.
    if (std::ranges::find(typedRows, asked[i]) == typedRows.end()) continue;
    const std::string& text = (**typed)[i];
    // Empty or unreadable text falls back to the row's price: with pricePaise at 12000, both an
    // empty box and "abc" give 12000.
    asked[i]->newSalePaise = core::trim(text).empty() ? asked[i]->pricePaise
                                                      : core::Money::parsePaise(text).value_or(asked[i]->pricePaise);
  }
  co_return true;
}

// Asks before an edit that touches a month with a filed GST return, or a month before the current
// one. Other edits pass without a question.
QCoro::Task<bool> confirmEdit(BillPageHost& host, QWidget* page, const BillDraft& draft) {
  auto& context = host.context();
  const l10n::BillPageTexts& texts = context.texts();
  QPointer<QWidget> guard(page);
  // The saved date and the draft's date both count, so moving a bill out of a filed month is asked
  // about as well as moving it into one.
  const std::vector<std::string> months = editMonths(draft.editing->invoiceDate, draft.date);
  std::vector<std::string> filed;
  for (const auto& filing : app::runOnce(context.graph.queries().settings().gstFilings())) {
    if (filing.deletedAt || std::ranges::find(months, filing.period) == months.end()) continue;
    // Several filings can share a period; the question names each period once.
    if (std::ranges::find(filed, filing.period) == filed.end()) filed.push_back(filing.period);
  }
  // The first seven characters of the date are its year and month, a form in which months compare
  // in time order as plain text.
  const std::string thisMonth = core::BusinessDate::today(context.clock).substr(0, 7);
  // This reads front() without a test, so it needs at least one month in the list. No question is
  // raised when nothing is filed and that month is the current one or later.
  if (filed.empty() && months.front() >= thisMonth) co_return true;
  const bool anyFiled = !filed.empty();
  // When both reasons hold, the filed months win: the body lists them and the tone is the stronger
  // one.
  const std::string body = anyFiled ? texts.editFiledBody(core::join(filed, ", ")) : texts.editEarlierBody();
  QCoro::Task<bool> asking =
      ui::ask(page, {.key = "bp-edit-check",
                     .title = ui::qtext(anyFiled ? texts.editFiledTitle() : texts.editEarlierTitle()),
                     .text = ui::qtext(body),
                     .no = ui::qtext(texts.filesCancel()),
                     .yes = ui::qtext(texts.editAnyway()),
                     .heading = ui::QuestionHeading::warning,
                     .warningTone = anyFiled ? "negative" : "warning",
                     .warningTitleWraps = true,
                     .textStyle = nullptr,
                     .noName = "bp-edit-cancel",
                     .yesName = "bp-edit-anyway"});
  const bool yes = co_await asking;
  // Only the page is tested here; the caller tests that the draft is still open.
  co_return yes && guard && host.shown();
}

// ---- The checks

// What the checks read, each lookup on the page's graph when its check runs.
SaveFacts factsOf(BillPageHost& host, const BillDraft& draft, std::vector<BillLine> lines, const InvoiceResult& result,
                  std::int64_t paidNowPaise) {
  auto& context = host.context();
  auto& graph = context.graph;
  auto& views = graph.views();
  auto& queries = graph.queries();
  const std::optional<std::string> firm = firmOf(draft, graph.currentFirmId());
  const auto business = businessOf(graph);
  const margins::ShowMargins shown(context.preferences);
  // The plain fields are read once, here, and stay the same for the whole run of checks. The
  // functions set below read the graph each time a check calls them.
  SaveFacts facts{.lines = std::move(lines),
                  .totalPaise = result.totalPaise,
                  .paidNowPaise = paidNowPaise,
                  .today = core::BusinessDate::today(context.clock),
                  .parties = currentOf(views.parties(std::string())),
                  .marginsShown = margins::marginsOn(margins::seesCost(graph.grid(), graph.rights()), shown.value()),
                  .multiFirm = business && business->multiFirm,
                  .hasGodowns = hasActiveGodowns(graph, business)};
  // The firm and the result are copied into the function, so it does not depend on the caller's
  // objects. The views are held by reference and must outlive the facts.
  facts.lineMargins = [&views, firm, result](const std::vector<BillLine>& billed) {
    return margins::marginsFor(billed, result, currentOf(views.averageCosts()), views.firmGstMode(firm));
  };
  // The main firm's id is derived from the business id, so the same business gives the same firm
  // id each time. Without a business it is empty.
  const std::string mainFirm = business ? core::DeterministicId::uuid5("firm:" + business->id) : std::string();
  // The draft is held by reference and its godown is read at the call, so the facts may be used
  // only while the draft is open. checkBeforeSave tests that after each question.
  facts.placeStockOf = [&queries, &draft, firm, mainFirm](const std::string& itemId) {
    PlaceStock stock;
    // The stock of the listed godowns is added up: 2000 and 500 milli give 2500 in allMilli, while
    // hereMilli covers only the draft's own place.
    for (const auto& [godown, milli] : app::runOnce(queries.items().stockByGodown(itemId))) stock.allMilli += milli;
    stock.hereMilli = queries.items().stockHere(itemId, firm, draft.godownId, mainFirm);
    return stock;
  };
  // A bill that is not found gives an empty list, so the check sees no saved lines instead of a
  // failure.
  facts.savedLinesOf = [&queries](const std::string& invoiceId) {
    const auto saved = app::runOnce(queries.documents().bill(invoiceId));
    return saved ? saved->lines : std::vector<data::local::InvoiceLine>{};
  };
  facts.godownNameOf = [&queries](const std::string& godownId) {
    for (const auto& godown : app::runOnce(queries.places().godowns(true))) {
      if (godown.id == godownId) return godown.name;
    }
    // An id that is not in the list gives an empty name.
    return std::string();
  };
  // The date is copied out of facts, because a reference into the struct would not hold once it is
  // returned and moved.
  facts.reservationsOf = [&queries, today = facts.today](const std::string& itemId,
                                                         const std::optional<std::string>& except) {
    return queries.documents().reservations(today, itemId, except);
  };
  facts.batchesOf = [&views](const std::string& itemId) { return currentOf(views.batches(itemId)); };
  facts.serialsInStockOf = [&queries](const std::string& itemId) {
    return app::runOnce(queries.items().serialsInStock(itemId));
  };
  return facts;
}

ui::Question questionOf(const SaveQuestion& asked) {
  ui::Question question{.key = asked.key,
                        .title = ui::qtext(asked.title),
                        .text = ui::qtext(asked.text),
                        .no = ui::qtext(asked.no),
                        .yes = ui::qtext(asked.yes),
                        .textName = asked.textName,
                        .bulletsName = asked.linesName,
                        .noName = asked.noName,
                        .yesName = asked.yesName};
  // A tone makes the question a warning with its own heading. Without one, the question keeps the
  // defaults of ui::Question.
  if (!asked.tone.empty()) {
    question.heading = ui::QuestionHeading::warning;
    question.warningTone = asked.tone;
    question.warningTitleWraps = true;
    question.textStyle = nullptr;
  }
  for (const std::string& line : asked.lines) question.bullets.push_back(ui::qtext(line));
  return question;
}

// ---- Make

// What the bill needs besides the draft, read from the page's graph.
BillMaking makingOf(BillPageHost& host, const BillDraft& draft, const Ready& ready) {
  auto& context = host.context();
  auto& graph = context.graph;
  const l10n::BillPageTexts& texts = context.texts();
  // Ready supplies the amounts, the salesman and the godown, but not its lines: makeBill gets the
  // draft itself and the shipping name. The last three entries are functions, so parties, products
  // and tax rates are read when the making asks for them. They hold the graph by reference and
  // must run while it lives.
  return {.owedPaise = ready.owedPaise,
          .withheldPaise = ready.withheldPaise,
          .subtotalPaise = ready.result.subtotalPaise,
          .salesmanId = ready.salesman,
          .godownId = ready.godown,
          .firmId = firmOf(draft, graph.currentFirmId()),
          .today = core::BusinessDate::today(context.clock),
          .shippingName = texts.shippingPacking(),
          .business = businessOf(graph),
          .editRights = graph.editRights(),
          .parties = [&graph] { return app::runOnce(graph.queries().parties().parties()); },
          .items = [&graph] { return app::runOnce(graph.queries().items().items()); },
          .taxRates = [&graph] { return currentOf(graph.views().taxRates()); }};
}

}  // namespace

// Frees a closed draft on a later turn of the event loop, so that code still on the stack with a
// pointer to it can finish first. Null is accepted and does nothing.
void freeLater(std::unique_ptr<BillDraft> closed) {
  if (!closed) return;
  // Unlike a unique_ptr, a shared_ptr can be captured in a lambda that may be copied. The queued
  // call keeps the draft alive after this function returns and releases it once it has run.
  auto held = std::shared_ptr<BillDraft>(std::move(closed));
  QMetaObject::invokeMethod(QCoreApplication::instance(), [held] {}, Qt::QueuedConnection);
}

// Runs the checks in the order of kSaveChecks and gives true only if none refuses and each
// question is answered with yes. The lines and the result are taken by value, because the
// coroutine waits in between and must own what it reads later.
QCoro::Task<bool> checkBeforeSave(BillPageHost& host, QWidget* page, const BillDraft& draft,
                                  std::vector<BillLine> lines, InvoiceResult result, std::int64_t paidNowPaise) {
  auto& context = host.context();
  const l10n::BillPageTexts& texts = context.texts();
  QPointer<QWidget> guard(page);
  const SaveFacts facts = factsOf(host, draft, std::move(lines), result, paidNowPaise);
  for (const SaveCheck check : kSaveChecks) {
    // Worked out once the check before is answered, on the data as it is then; named, as the
    // loop waits inside (GCC 12 and temporaries held across an await).
    const std::vector<SaveStep> steps = saveSteps(check, texts, draft, facts);
    for (const SaveStep& step : steps) {
      // A refusal ends the save with a message; there is nothing to answer.
      if (const auto* refusal = std::get_if<SaveRefusal>(&step)) {
        tell(page, texts, refusal->text);
        co_return false;
      }
      // What is neither a refusal nor a below-cost question is read as a SaveQuestion. std::get
      // throws on any other kind, so a new kind of step needs its own branch here.
      QCoro::Task<bool> asking = std::holds_alternative<BelowCostQuestion>(step)
                                     ? margins::confirmBelowCost(page, texts, std::get<BelowCostQuestion>(step).names)
                                     : ui::ask(page, questionOf(std::get<SaveQuestion>(step)));
      const bool go = co_await asking;
      // The draft is tested after each answer, since the facts refer to it and the next step would
      // read it.
      if (!go || !stillOpen(host, guard, &draft)) co_return false;
    }
  }
  co_return stillOpen(host, guard, &draft);
}

// Saves the active draft and leaves for the bill's route. Each step that is refused or cancelled
// ends the coroutine before makeBill, so the tab stays open and nothing has been stored.
QCoro::Task<void> saveBill(BillPageHost& host, QWidget* page, std::optional<BillAction> decided, BillAction first) {
  BillDraft* draft = host.draft();
  // Does nothing without a draft or while another save runs. The mark is set below before the
  // first wait, so a second press finds it.
  if (draft == nullptr || host.saving()) co_return;
  QPointer<QWidget> guard(page);
  host.setSaving(true);
  // However the sequence ends, the guard is lifted while the page is there.
  const auto done = std::shared_ptr<void>(nullptr, [&host, guard](void*) {
    // A shared_ptr calls its deleter even when its pointer is null. It runs when the coroutine
    // drops done, which covers every co_return and an exception alike.
    if (guard) host.setSaving(false);
  });
  auto& context = host.context();
  auto& graph = context.graph;
  const l10n::BillPageTexts& texts = context.texts();
  // A decided action wins over first; previewBill passes the one chosen in its dialog.
  const BillAction action = decided.value_or(first);

  std::optional<Ready> ready = co_await getReady(host, page, *draft, true);
  if (!ready || !stillOpen(host, guard, draft)) co_return;

  // Worked out only now, because getReady may have marked the draft as paid in full.
  const std::int64_t paid = paidNow(*draft, ready->owedPaise);
  // The lines and the result are copied and not moved, as ready is needed again for the making.
  QCoro::Task<bool> checking = checkBeforeSave(host, page, *draft, ready->lines, ready->result, paid);
  const bool checked = co_await checking;
  if (!checked || !stillOpen(host, guard, draft)) co_return;

  const ScheduledRows scheduled = scheduledRows(*draft);
  if (!scheduled.names.empty()) {
    auto asking = showPrescriptionDialog(page, context, draft->prescription, scheduled.names, scheduled.schedules);
    auto answer = co_await asking;
    // Cancelling the prescription ends the save. An answer is kept on the draft, so a save that
    // stops at a later step starts from it next time.
    if (!answer || !stillOpen(host, guard, draft)) co_return;
    draft->prescription = std::move(*answer);
  }

  if (draft->editing) {
    const bool confirmed = co_await confirmEdit(host, page, *draft);
    if (!confirmed || !stillOpen(host, guard, draft)) co_return;
  }

  // Sale prices are asked only on the supplier side, for rows with a typed name, and only when
  // such names become products under the user's rights.
  if (draft->supplierSide() && !draft->typed().empty() && typedBecomesProduct(*draft, graph.editRights())) {
    const bool priced = co_await askSalePrices(host, page, *draft);
    if (!priced || !stillOpen(host, guard, draft)) co_return;
  }

  std::string id;
  std::optional<BillDetail> saved;
  // Nothing is awaited between the last stillOpen test and the making, so the draft used here is
  // the one just tested. On an exception the error is shown and the tab is not closed.
  try {
    id = makeBill(*graph.repository(), *draft, makingOf(host, *draft, *ready));
    saved = app::runOnce(graph.queries().documents().bill(id));
  } catch (...) {
    if (guard) ui::showError(page, texts, std::current_exception());
    co_return;
  }
  // Remembered only after the bill is made; a bill without a salesman leaves the earlier choice as
  // it was.
  if (ready->salesman) graph.lastSalesman().set(ready->salesman);
  // Printing uses the bill as read back after the save and is awaited before the tab is closed.
  if (action == BillAction::print && saved && guard) {
    QCoro::Task<void> printing = sharing::printBill(page, context, graph.billPdfMakers(), *saved);
    co_await printing;
  }
  // Only the page's existence counts here, not whether it is shown. The bill is stored by now, so
  // its tab closes even on a hidden page; a draft left open could be saved a second time.
  if (!guard) co_return;
  freeLater(host.bills().close(draft));
  // A page that was hidden meanwhile does not change the route, so the user is not pulled away
  // from where they went.
  if (!host.shown()) co_return;
  context.router().replace("/bill/" + id);
}

// Makes the bill of the active draft for the preview. Of the save's steps only getReady runs,
// without its demand for a salesman; the checks and the prescription, edit and price questions are
// left to saveBill.
QCoro::Task<std::optional<BillDetail>> billAsSaved(BillPageHost& host, QWidget* page) {
  BillDraft* draft = host.draft();
  if (draft == nullptr || host.saving()) co_return std::nullopt;
  QPointer<QWidget> guard(page);
  std::optional<Ready> ready = co_await getReady(host, page, *draft, false);
  if (!ready || !stillOpen(host, guard, draft)) co_return std::nullopt;
  try {
    // This is the same makeBill with the same inputs as in the save, run on the repository that
    // the preview hands in, so the shown bill follows the rules of a stored one.
    co_return host.context().graph.repository()->previewBill(
        [&](BillingRepository& preview) { return makeBill(preview, *draft, makingOf(host, *draft, *ready)); });
  } catch (...) {
    ui::showError(page, host.context().texts(), std::current_exception());
  }
  co_return std::nullopt;
}

// Shows the bill and, if the user chooses save or print there, starts the save with that action.
QCoro::Task<void> previewBill(BillPageHost& host, QWidget* page) {
  QPointer<QWidget> guard(page);
  auto& context = host.context();
  const l10n::BillPageTexts& texts = context.texts();
  std::optional<BillDetail> bill = co_await billAsSaved(host, page);
  if (!bill || !guard || !host.shown()) co_return;
  // Each button reports through close: none for going back, otherwise the action to save with.
  sharing::PreviewActions<BillAction> actions = [&texts](QDialog* dialog, std::function<void(std::optional<BillAction>)> close) {
    auto* back = new QPushButton(ui::qtext(texts.bpBackToBill()), dialog);
    back->setObjectName("bp-preview-close");
    back->setProperty("kind", "text");
    QObject::connect(back, &QPushButton::clicked, dialog, [close] { close(std::nullopt); });
    auto* save = new QPushButton(ui::qtext(texts.save()), dialog);
    save->setObjectName("bp-preview-save");
    save->setIcon(ui::glyphIcon("check", save->palette().buttonText().color()));
    QObject::connect(save, &QPushButton::clicked, dialog, [close] { close(BillAction::save); });
    auto* print = new QPushButton(ui::qtext(texts.bpSaveAndPrint()), dialog);
    print->setObjectName("bp-preview-print");
    print->setIcon(ui::glyphIcon("print", print->palette().buttonText().color()));
    QObject::connect(print, &QPushButton::clicked, dialog, [close] { close(BillAction::print); });
    return std::vector<QPushButton*>{back, save, print};
  };
  QCoro::Task<std::optional<BillAction>> showing = sharing::showBillPreview<BillAction>(
      page, context, context.graph.billPdfMakers(), std::move(*bill), std::move(actions),
      ui::qtext(texts.bpPreviewTitle()), ui::qtext(texts.bpPreviewHint()));
  const std::optional<BillAction> chosen = co_await showing;
  // Going back gives none and leaves the draft as it is in its tab.
  if (!chosen || !guard || !host.shown()) co_return;
  // The save starts again from the draft, with getReady and all the checks; the previewed bill was
  // moved into the dialog and is not what gets stored.
  QCoro::Task<void> saving = saveBill(host, page, chosen);
  co_await saving;
}

}  // namespace tamvio::features::billpage
