/*
 * Turns a draft into a stored bill, or into a preview of one. saveBill keeps a fixed order:
 * getReady works out lines, tax and money owed, checkBeforeSave asks about the risks, further
 * dialogs fill in what is missing, and makeBill writes party, products and bill without waiting.
 * previewBill takes a shorter way through billAsSaved and may go on to saveBill. The page can
 * vanish or the draft be closed while a dialog is open, so the steps test a QPointer to the page,
 * and usually stillOpen, after a wait and before they touch either again.
 */
#include "features/billscreen/bill_saving.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/staff_places.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "core/json_fields.h"
#include "core/money.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "domain/batches/batch_rules.h"
// The bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "domain/billing/margins.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/units/unit_conversion.h"
#include "features/billpage/bill_checks.h"
#include "features/billpage/bill_draft.h"
#include "features/billpage/bill_money.h"
#include "features/billpage/details_rules.h"
#include "features/billpage/open_bills.h"
#include "features/billpage/row_rules.h"
#include "features/billpage/save_rules.h"
#include "features/billscreen/bill_preview.h"
#include "features/billscreen/record_dialogs.h"
#include "features/margins/margin_rules.h"
#include "features/margins/margin_widgets.h"
#include "features/pickers/serial_picker_model.h"
#include "features/sharing/bill_printing.h"
#include "l10n/areas/billscreen.h"
#include "platform/preferences.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

using data::repositories::BillDetail;
using data::repositories::BillingRepository;
using data::repositories::BillLine;
using data::repositories::BillRequest;
using domain::tax::InvoiceResult;

constexpr int kListWidth = 460;

// Copies what a live view holds now. A view with no value yet reads as an empty list or an empty
// optional, so callers can't tell "still loading" from "nothing there"; where that matters the
// code queries through app::runOnce.
template <typename T>
T currentOf(const app::ViewPtr<T>& view) {
  const auto& value = view->value().value();
  return value ? *value : T{};
}

// The page is shown and the draft is still one of its tabs.
bool stillOpen(BillPageHost& host, const QPointer<QWidget>& page, const BillDraft* draft) {
  // The page is tested first, so the host is asked nothing once the page is gone.
  if (!page || !host.shown()) return false;
  // The draft's address is only compared, never followed, so a pointer to a draft freed during a
  // wait may be passed in.
  return std::ranges::any_of(host.bills().drafts(), [draft](const auto& open) { return open.get() == draft; });
}

void tell(QWidget* page, const l10n::BillscreenTexts& texts, const std::string& text) {
  ui::showMessage(page, texts, ui::qtext(text));
}

// The lines after "• " in a scrolling column.
QWidget* listOf(const std::vector<std::string>& lines, const char* key) {
  // The area is built without a parent; ask() gives it to the dialog, which then owns and deletes
  // it.
  auto* area = new QScrollArea;
  area->setFixedWidth(kListWidth);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QLabel* line = ui::plainLabel("\u2022 " + lines[i], {.wraps = true}, holder);
    // Numbered from 0, so the first line under the key "godown-line" is "godown-line-0".
    line->setObjectName(QString(key) + "-" + QString::number(i));
    column->addWidget(line);
  }
  // The stretch takes the spare height, which keeps a short list at the top.
  column->addStretch(1);
  area->setWidget(holder);
  return area;
}

// A warning with a text button that says no and a filled one that says yes;
// true only for the yes button (closing the dialog says no).
// The texts are taken by value and every caller names the task before it
// waits: GCC 12 destroys temporaries inside an awaited call twice.
QCoro::Task<bool> ask(QWidget* page, const char* key, std::string title, QWidget* body, std::string no,
                      const char* noKey, std::string yes, const char* yesKey, const char* tone = "negative") {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(page, key, ui::qtext(title), &column);
  auto* head = new QHBoxLayout;
  head->addWidget(ui::iconLabel("warning", 28, tone, dialog));
  auto* heading = new QLabel(ui::qtext(title), dialog);
  ui::setTextStyle(heading, "titleMedium");
  heading->setWordWrap(true);
  head->addWidget(heading, 1);
  column->addLayout(head);
  // The body arrives without a parent; from here on the dialog owns it.
  body->setParent(dialog);
  column->addWidget(body);
  // The answer is tied to the buttons before the dialog opens, and read only after it has closed.
  const auto chosen =
      ui::answerOf(dialog, ui::addAnswerButtons(dialog, column, ui::qtext(no), noKey, ui::qtext(yes), yesKey));
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

std::optional<data::local::BusinessData> businessOf(app::ProviderGraph& graph) {
  return currentOf(graph.views().business());
}

// What the edited bill's saved lines took out of the draft's place, by item.
std::map<std::string, std::int64_t> heldInPlace(app::ProviderGraph& graph, const BillDraft& draft) {
  // Quantities are in thousandths of the stock unit, and several saved lines of one item add up.
  // placeShortages gets this map so that an edit isn't warned about stock the bill itself already
  // took.
  std::map<std::string, std::int64_t> held;
  // If the edit moves the bill to another godown, the saved lines took their stock elsewhere, so
  // nothing is given back here. Two empty ids are equal and both mean the shop.
  if (!draft.editing || draft.editing->godownId != draft.godownId) return held;
  const auto saved = app::runOnce(graph.queries().bill(draft.editing->id));
  if (!saved) return held;
  for (const auto& line : saved->lines) {
    // A line without an item moves no stock.
    if (!line.itemId) continue;
    try {
      held[*line.itemId] += domain::units::UnitConversion::stockQty(line.qtyMilli, line.unitSizeMilli);
    } catch (const domain::units::UnitArgumentError&) {
      // a saved line too large to convert gives nothing back
    }
  }
  return held;
}

// Without a godown id the place is the shop. An id that isn't in the list gives an empty name, and
// the warning is still shown.
std::string placeName(app::ProviderGraph& graph, const l10n::BillscreenTexts& texts, const BillDraft& draft) {
  if (!draft.godownId) return texts.godownShop();
  for (const auto& godown : app::runOnce(graph.queries().godowns(true))) {
    if (godown.id == *draft.godownId) return godown.name;
  }
  return "";
}

// Both are needed: the business's switch for several godowns and at least one godown still active.
bool hasActiveGodowns(app::ProviderGraph& graph, const std::optional<data::local::BusinessData>& business) {
  if (!business || !business->multiGodown) return false;
  const auto godowns = currentOf(graph.views().allGodowns());
  return std::ranges::any_of(godowns, [](const auto& godown) { return godown.isActive; });
}

// ---- Who owes, the salesman, the prices of new products, the edit

struct Ready {
  // The figures getReady settles once and makeBill then uses, so that the amounts the user was
  // asked about are the amounts written. owedPaise is worked out after withheldPaise and depends
  // on it.
  std::vector<BillLine> lines;
  InvoiceResult result;
  std::int64_t withheldPaise = 0;
  std::int64_t owedPaise = 0;
  std::optional<std::string> salesman;
  std::optional<std::string> godown;  // for the godown kinds
};

// True means go on: nobody has to be named, or the user said the bill is paid in full. Typing a
// name and closing the dialog both give false, because the bill can't be saved until the customer
// box is filled and the user saves again.
QCoro::Task<bool> whoOwes(BillPageHost& host, QWidget* page, BillDraft& draft, std::int64_t owedPaise) {
  if (!asksWhoOwes(draft, owedPaise)) co_return true;
  const l10n::BillscreenTexts& texts = host.context().texts();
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
  // Shared between the click handler and this coroutine, so the answer can still be read after the
  // dialog has closed.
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
  // Rejecting leaves the answer false, the same as closing the dialog by its frame.
  QObject::connect(name, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(name);
  column->addLayout(buttons);
  co_await ui::openUntilClosed(dialog);
  // Must come before the draft is written to: its tab may have been closed while the dialog was
  // open.
  if (!stillOpen(host, guard, &draft)) co_return false;
  if (*paid) {
    // The answer goes into the draft's own paid text, not just into this run, so paidNow reads it
    // later and the page shows it after touch().
    draft.paidText = paidInFullText(owedPaise);
    host.touch();
    co_return true;
  }
  // The box is found by its object name; renaming it elsewhere would silently lose the focus step.
  if (auto* box = page->findChild<QWidget*>("bp-customer")) box->setFocus();
  co_return false;
}

// Lines and tax preview, who must be named, the salesman, the split and who
// owes: what the save and the preview check alike. None: told, stop.
QCoro::Task<std::optional<Ready>> getReady(BillPageHost& host, QWidget* page, BillDraft& draft, bool saving) {
  // The steps build on each other: lines, tax result, party, salesman, godown, withheld amount,
  // owed amount, split, and last the question who owes. Each stop tells the user why, except for
  // the last, where the dialog has already done so. `saving` only decides whether a missing
  // salesman stops the run.
  auto& graph = host.context().graph;
  const l10n::BillscreenTexts& texts = host.context().texts();
  QPointer<QWidget> guard(page);
  Ready ready;
  std::optional<InvoiceResult> result;
  try {
    ready.lines = draft.lines(texts.shippingPacking());
    // billPreview catches refused lines itself, but draft.lines() above it can throw the same
    // error, hence the outer catch. Both cases end as "nothing to save".
    if (!ready.lines.empty()) result = billPreview(graph, draft, texts.shippingPacking());
  } catch (const domain::tax::InvalidTaxInput&) {
    result.reset();
  }
  if (!result) {
    tell(page, texts, texts.bpNothingToSave());
    co_return std::nullopt;
  }
  ready.result = *result;
  // Checked before any question is put, so the user isn't led through dialogs for a draft that
  // can't be saved without a party.
  switch (partyNeeded(draft)) {
    case PartyNeeded::supplier:
      tell(page, texts, texts.bpSupplierNeeded());
      co_return std::nullopt;
    case PartyNeeded::customer:
      tell(page, texts, texts.bpCustomerNeeded());
      co_return std::nullopt;
    case PartyNeeded::none:
      break;
  }
  const std::string today = core::BusinessDate::today(host.context().clock);
  // Without active staff there is nobody to choose, so the salesman stays empty and is not
  // demanded, whatever the business's setting says.
  if (salesmanKind(draft.kind) && !app::activeStaffNow(graph, today).empty()) {
    ready.salesman = salesmanOf(draft, true, [&] { return app::defaultSalesman(graph, today); });
    const auto business = businessOf(graph);
    const bool asked = business && domain::billing::TransactionPrefixes::askSalesman(business->transactionSettings);
    // A preview goes on without a salesman; only a real save insists on one, and only if the
    // business asks for it.
    if (saving && !ready.salesman && asked) {
      tell(page, texts, texts.chooseSalesman());
      co_return std::nullopt;
    }
  }
  if (godownKind(draft.kind)) ready.godown = godownOf(draft, app::counterGodown(graph, firmOf(draft, graph.currentFirmId())));
  // The order matters: the withheld amount lowers or raises what is owed, and paidNow is read
  // against the owed amount.
  ready.withheldPaise = withholding(draft, &ready.result, withholdSwitch(graph, draft));
  ready.owedPaise = owed(draft, &ready.result, ready.withheldPaise);
  // With a split payment, paymentParts gives nothing when the parts can't be matched to the amount
  // paid now, and the run stops before the dialog.
  if (draft.split() && !draft.paymentParts(paidNow(draft, ready.owedPaise))) {
    tell(page, texts, texts.bpSplitNotAddingUp());
    co_return std::nullopt;
  }
  // The only wait in here. It can change the draft's paid text, so callers must call paidNow after
  // this function and not reuse an earlier figure.
  const bool goOn = co_await whoOwes(host, page, draft, ready.owedPaise);
  if (!goOn || !stillOpen(host, guard, &draft)) co_return std::nullopt;
  co_return ready;
}

// Names are compared by nameKey, the same key productsFor uses, so a product that will be matched
// there counts as known here too.
std::set<std::string> productKeys(const std::vector<data::repositories::ItemStock>& items) {
  std::set<std::string> keys;
  for (const auto& item : items) keys.insert(nameKey(item.item.name));
  return keys;
}

// Asks a sale price for products that saving will create. False means the user cancelled, closed
// the dialog, or left the draft; true also covers the case where no row needs asking.
QCoro::Task<bool> askSalePrices(BillPageHost& host, QWidget* page, BillDraft& draft) {
  auto& graph = host.context().graph;
  const l10n::BillscreenTexts& texts = host.context().texts();
  QPointer<QWidget> guard(page);
  const std::vector<BillRow*> asked = rowsAskedPrice(draft, productKeys(app::runOnce(graph.queries().items())));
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
    // Starts with a sale price typed earlier, else with the row's own price, so that accepting the
    // dialog unchanged is a valid answer.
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
  // Stays empty until the save button is clicked, which is how a closed dialog is told from one
  // accepted with blank boxes.
  auto typed = std::make_shared<std::optional<std::vector<std::string>>>();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, boxes, typed] {
    std::vector<std::string> amounts;
    // The texts are copied out here because the boxes belong to the dialog and may be gone once it
    // has closed.
    for (QLineEdit* box : boxes) amounts.push_back(box->text().toStdString());
    *typed = std::move(amounts);
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  if (!*typed || !stillOpen(host, guard, &draft)) co_return false;
  // The rows asked are looked up again: the draft may have changed while the dialog was open.
  const std::vector<BillRow*> typedRows = draft.typed();
  for (std::size_t i = 0; i < asked.size(); ++i) {
    // A row removed meanwhile is skipped without following its pointer. The index still advances,
    // so each remaining row keeps the text typed for it.
    if (std::ranges::find(typedRows, asked[i]) == typedRows.end()) continue;
    const std::string& text = (**typed)[i];
    // A blank box or a text that is no amount falls back to the row's price: with a row price of
    // 5000 paise, "" and "abc" both give 5000, while "80" gives the parsed amount.
    asked[i]->newSalePaise = core::trim(text).empty() ? asked[i]->pricePaise
                                                      : core::Money::parsePaise(text).value_or(asked[i]->pricePaise);
  }
  co_return true;
}

// Warns before an edit changes a month that is already reported or past. Both the saved date and
// the draft's new date are handed to editMonths, since moving a bill affects the month it leaves
// as well as the one it enters.
QCoro::Task<bool> confirmEdit(BillPageHost& host, QWidget* page, const BillDraft& draft) {
  auto& context = host.context();
  const l10n::BillscreenTexts& texts = context.texts();
  QPointer<QWidget> guard(page);
  const std::vector<std::string> months = editMonths(draft.editing->invoiceDate, draft.date);
  std::vector<std::string> filed;
  for (const auto& filing : app::runOnce(context.graph.queries().gstFilings())) {
    // A deleted filing no longer counts as filed.
    if (filing.deletedAt || std::ranges::find(months, filing.period) == months.end()) continue;
    // Several filings of one month are named once in the warning.
    if (std::ranges::find(filed, filing.period) == filed.end()) filed.push_back(filing.period);
  }
  // The first seven characters of the date are year and month. With the year first and a fixed
  // width, comparing the texts compares the months.
  const std::string thisMonth = core::BusinessDate::today(context.clock).substr(0, 7);
  // front() needs at least one month from editMonths. A filed month always leads to the question,
  // even if it is the current one.
  if (filed.empty() && months.front() >= thisMonth) co_return true;
  const bool anyFiled = !filed.empty();
  QCoro::Task<bool> asking = ask(
      page, "bp-edit-check", anyFiled ? texts.editFiledTitle() : texts.editEarlierTitle(),
      ui::plainLabel(anyFiled ? texts.editFiledBody(core::join(filed, ", ")) : texts.editEarlierBody(),
                     {.wraps = true}),
      texts.filesCancel(), "bp-edit-cancel", texts.editAnyway(), "bp-edit-anyway", anyFiled ? "negative" : "warning");
  const bool yes = co_await asking;
  co_return yes && guard && host.shown();
}

// ---- Make

// The party a typed name stands for: one whose trimmed name matches by
// nameKey, else a new one.
std::optional<std::string> partyFor(BillingRepository& repository, app::ProviderGraph& graph, const BillDraft& draft,
                                    std::int64_t owedPaise) {
  // A party picked from the list wins over whatever name is typed.
  if (draft.partyId) return draft.partyId;
  // None here makes this a cash bill: makeBill then writes the typed name and phone on the bill
  // itself.
  if (!partyFromName(draft, owedPaise)) return std::nullopt;
  const std::string name = core::trim(draft.nameText);
  const std::string key = nameKey(name);
  // The parties are queried afresh, so one added since the draft was opened is found and not
  // created twice.
  for (const auto& row : app::runOnce(graph.queries().parties())) {
    if (nameKey(row.party.name) == key) return row.party.id;
  }
  data::repositories::PartyOptions options;
  const std::string address = core::trim(draft.billingAddressText);
  if (!address.empty()) options.address = address;
  // Decides the type of a new party only; a party found by name keeps the type it has.
  options.type = draft.supplierSide() ? "supplier" : "customer";
  const std::string phone = core::trim(draft.phoneText);
  return repository.parties().addParty(name, phone.empty() ? std::nullopt : std::optional<std::string>(phone), options);
}

// Gives each typed row the id of a product, found by name or newly added. An empty map means that
// the rows stay free names, because nothing was typed or the user lacks the right. draft.lines()
// takes the map to put the ids on the lines.
std::map<const BillRow*, std::string> productsFor(BillingRepository& repository, app::ProviderGraph& graph,
                                                  const BillDraft& draft) {
  std::map<const BillRow*, std::string> made;
  const std::vector<BillRow*> typed = draft.typed();
  if (typed.empty() || !typedBecomesProduct(draft, graph.editRights())) return made;
  std::map<std::string, std::string> byKey;
  // If two stored products share a key, try_emplace keeps the first one listed.
  for (const auto& item : app::runOnce(graph.queries().items())) byKey.try_emplace(nameKey(item.item.name), item.item.id);
  const auto rates = currentOf(graph.views().taxRates());
  const bool includes = draft.includesTax();
  // Adding products and recording costs are separate rights, so a user with "items" but not
  // "purchases" can create a product without its purchase price.
  const bool costs = std::ranges::find(graph.editRights(), "purchases") != graph.editRights().end();
  for (const BillRow* row : typed) {
    const std::string name = core::trim(row->typedName);
    const std::string key = nameKey(name);
    if (const auto found = byKey.find(key); found != byKey.end()) {
      made[row] = found->second;
      continue;
    }
    data::repositories::NewItem item;
    item.name = name;
    item.unit = row->unitName();
    // On the supplier side the row's price is what was paid, so the sale price asked in the dialog
    // goes first. On the sale side the row's price is the sale price: a row at 9000 paise makes a
    // product sold at 9000.
    item.salePricePaise = draft.supplierSide() && row->newSalePaise ? *row->newSalePaise : row->pricePaise;
    for (const auto& rate : rates) {
      // The first active rate with the row's percentage is taken. If none matches, the product is
      // added without a tax rate id.
      if (rate.isActive && rate.rateBp == row->taxRateBp) {
        item.taxRateId = rate.id;
        break;
      }
    }
    item.trackStock = typedProductsTrackStock;
    // The row price's own tax setting applies on the sale side; a product made from a purchase
    // gets a sale price that includes tax.
    item.priceIncludesTax = draft.supplierSide() ? true : includes;
    if (draft.supplierSide() && costs) {
      item.extra["purchase_price_paise"] = row->pricePaise;
      item.extra["purchase_price_includes_tax"] = includes;
    }
    const std::string id = repository.items().addItem(item);
    // Entered at once, so a second row with the same name on this bill reuses the product instead
    // of adding another.
    byKey[key] = id;
    made[row] = id;
  }
  return made;
}

// Party, products, lines, then the amounts, into createBill; no waiting
// anywhere, so that the preview's transaction is never left open.
std::string makeBill(BillingRepository& repository, BillPageHost& host, const BillDraft& draft, const Ready& ready) {
  auto& context = host.context();
  auto& graph = context.graph;
  const l10n::BillscreenTexts& texts = context.texts();
  const std::string today = core::BusinessDate::today(context.clock);
  const auto business = businessOf(graph);
  // Party and products come before the lines and the request, which both need their ids. They are
  // written through the repository passed in, so a preview must be given its own and not the
  // graph's.
  const std::optional<std::string> party = partyFor(repository, graph, draft, ready.owedPaise);
  const auto added = productsFor(repository, graph, draft);
  const std::vector<BillLine> lines = draft.lines(texts.shippingPacking(), added);

  BillRequest request;
  request.type = draft.kind;
  request.partyId = party;
  // The owed amount comes from getReady, but the paid text is read now, after the user's answers.
  request.receivedNowPaise = paidNow(draft, ready.owedPaise);
  // Needs at least one payment in the draft. With a split, the first payment still fills these
  // fields, and the parts are added below.
  request.receivedMode = draft.payments.front()->mode;
  request.receivedAccountId = draft.payments.front()->accountId;
  if (draft.split()) {
    for (const auto& [payment, amount] : draft.paymentParts(request.receivedNowPaise).value_or(std::vector<PaymentShare>{})) {
      request.receivedParts.push_back({payment->mode, amount, payment->accountId});
    }
  }
  request.notes = draft.notes;
  request.date = draft.date;
  request.dueDate = dueDateFor(draft, business ? business->paymentTermsDays : std::nullopt, today);
  // Only offers and orders have an end of validity; a date left in a draft of another kind is not
  // passed on.
  if (draft.kind == "quotation" || draft.kind == "sale_order") request.validUntil = draft.validUntil;
  request.sourceDocumentId = draft.fromDocumentId;
  const std::string billNumber = core::trim(draft.supplierBillNumberText);
  if (!billNumber.empty()) request.supplierBillNumber = billNumber;
  request.supplierBillDate = draft.supplierBillDate;
  // Name and phone go on the bill only when no party stands behind it.
  if (!party) {
    request.cashCustomerName = draft.nameText;
    request.cashCustomerPhone = draft.phoneText;
  }
  // The address is left out only if there is a party and the text is still the one filled in from
  // it. An address filled as "Main Road" and left alone, or with spaces added at its ends, is not
  // sent; "Mill Road" is. Without a party it is always sent.
  if (!(party && core::trim(draft.billingAddressText) == core::trim(draft.filledBillingAddress.value_or("")))) {
    request.billingAddress = draft.billingAddressText;
  }
  if (!draft.supplierSide()) request.shippingAddress = draft.shippingAddressText;
  request.roundOff = draft.roundOff;
  request.placeOfSupply = draft.placeOfSupply;
  if (business) {
    std::vector<std::string> keys;
    // Only the fields the business uses for this kind are sent, so a value typed before the draft
    // changed its kind is left behind.
    const auto fields = domain::billing::BillFields::forKind(domain::billing::BillFields::parse(business->billFields), draft.kind);
    for (const auto& [slot, field] : fields) keys.push_back(slot);
    for (auto& [slot, value] : draft.fieldValues(keys)) request.customFields[slot] = value;
  }
  request.salesmanId = ready.salesman;
  // Referrer and commission belong to sales only. The commission is worked out from the subtotal,
  // not from the bill's total.
  if (draft.kind == "sale") {
    request.referrerId = draft.referrerId;
    request.commissionPaise = commission(draft, ready.result.subtotalPaise, referrersOf(app::runOnce(graph.queries().parties())));
  }
  request.firmId = firmOf(draft, graph.currentFirmId());
  if (godownKind(draft.kind)) {
    request.godownId = ready.godown;
    request.transport = draft.transport;
  }
  if (draft.kind == "sale") request.prescription = draft.prescription;
  // Points belong to a party's account, so a cash sale redeems none. `party` also covers one just
  // created from the typed name.
  if (draft.kind == "sale" && party) request.pointsRedeemed = draft.pointsRedeemed;
  // A withheld amount of 0 sends no choice at all, even if the draft has a rate selected.
  if (ready.withheldPaise >= 1) {
    request.tdsTcs = data::repositories::TdsTcsChoice{draft.withholdRateId, draft.withholdMilliPct, ready.withheldPaise};
  }
  request.editing = draft.editing;
  return repository.documents().createBill(lines, request);
}

}  // namespace

// Keeps a closed draft alive until the event loop takes up the queued call, so code still running
// in the current event may hold pointers to it or its rows. Null is accepted and does nothing.
void freeLater(std::unique_ptr<BillDraft> closed) {
  if (!closed) return;
  // Shared ownership makes the lambda copyable, and its last copy frees the draft. The body is
  // empty because holding the draft is its whole job.
  auto held = std::shared_ptr<BillDraft>(std::move(closed));
  QMetaObject::invokeMethod(QCoreApplication::instance(), [held] {}, Qt::QueuedConnection);
}

// Takes the name by value because the text is needed inside a coroutine. False is the answer for
// "keep editing" and for closing the dialog.
QCoro::Task<bool> confirmCreditLimit(QWidget* page, const l10n::BillscreenTexts& texts, std::int64_t limitPaise,
                                     std::string name, std::int64_t excessPaise, std::int64_t owesPaise) {
  const std::string text = texts.overCreditLimitAsk(name, core::Money(owesPaise).format(),
                                                    core::Money(excessPaise).format(), core::Money(limitPaise).format());
  QLabel* body = ui::plainLabel(text, {.wraps = true});
  body->setObjectName("credit-limit-body");
  QCoro::Task<bool> asking = ask(page, "credit-limit", texts.overCreditLimit(), body, texts.keepEditing(),
                                 "credit-keep-editing", texts.saveAnyway(), "credit-save-anyway", "warning");
  co_return co_await asking;
}

// Puts the questions one after another; any "no" ends the save with nothing written. Lines and
// result are taken by value so they stay valid across the waits, while the draft is a reference
// and must be tested with gone() after each one.
QCoro::Task<bool> checkBeforeSave(BillPageHost& host, QWidget* page, const BillDraft& draft,
                                  std::vector<BillLine> lines, InvoiceResult result, std::int64_t paidNowPaise) {
  auto& context = host.context();
  auto& graph = context.graph;
  auto& views = graph.views();
  auto& queries = graph.queries();
  const l10n::BillscreenTexts& texts = context.texts();
  QPointer<QWidget> guard(page);
  const auto gone = [&] { return !stillOpen(host, guard, &draft); };
  const std::optional<std::string> firm = firmOf(draft, graph.currentFirmId());
  const std::string today = core::BusinessDate::today(context.clock);

  // 1. Credit limit; an edited bill's saved total is in the balance already.
  const std::int64_t held = draft.editing ? draft.editing->totalPaise : 0;
  if (const auto excess = creditExcess(draft, currentOf(views.parties(std::string())), result.totalPaise, paidNowPaise, held)) {
    QCoro::Task<bool> asking =
        confirmCreditLimit(page, texts, excess->limitPaise, excess->name, excess->excessPaise, excess->owesPaise);
    const bool go = co_await asking;
    // The answer is tested first, then the page and the draft; the later checks read the draft
    // again and must not run without it.
    if (!go || gone()) co_return false;
  }

  // 2. Below cost, while margins show.
  if (draft.showsMargin()) {
    const margins::ShowMargins shown(context.preferences);
    // Needs both the right to see costs and the preference switched on. Without them the user
    // isn't told that a line is below cost, as the question itself would reveal it.
    if (margins::marginsOn(margins::seesCost(graph.grid(), graph.rights()), shown.value())) {
      const auto costs = currentOf(views.averageCosts());
      const auto margin = domain::billing::BillMargin::of(margins::marginsFor(lines, result, costs, views.firmGstMode(firm)));
      if (!margin.belowCost.empty()) {
        std::vector<std::string> names;
        // belowCost holds positions in `lines`, so the margins must be worked out from this same
        // list in this same order.
        for (const std::size_t at : margin.belowCost) names.push_back(lines.at(at).name);
        QCoro::Task<bool> asking = margins::confirmBelowCost(page, texts, std::move(names));
        const bool go = co_await asking;
        if (!go || gone()) co_return false;
      }
    }
  }

  // 3. Stock in the bill's place.
  const auto business = businessOf(graph);
  if (checksPlace(draft, business && business->multiFirm, hasActiveGodowns(graph, business))) {
    // Derived from the business's id, so the same business gives the same main firm id each time
    // and nothing has to be looked up.
    const std::string mainFirm = core::DeterministicId::uuid5("firm:" + business->id);
    const auto shortages = placeShortages(draft, heldInPlace(graph, draft), [&](const std::string& itemId) {
      PlaceStock stock;
      // Counts the stock of all places, while hereMilli covers only the draft's firm and place.
      // The warning shows both, so the user sees whether the goods lie elsewhere.
      for (const auto& [godown, milli] : app::runOnce(queries.stockByGodown(itemId))) stock.allMilli += milli;
      stock.hereMilli = queries.stockHere(itemId, firm, draft.godownId, mainFirm);
      return stock;
    });
    // All shortages go into one question, not one per item.
    if (!shortages.empty()) {
      const std::string place = placeName(graph, texts, draft);
      std::vector<std::string> found;
      for (const auto& low : shortages) {
        found.push_back(texts.lowInGodown(core::Quantity::format(low.hereMilli), place,
                                          core::Quantity::format(low.allMilli), low.name));
      }
      QCoro::Task<bool> asking = ask(page, "godown-check", texts.lowInGodownTitle(), listOf(found, "godown-line"),
                                     texts.keepEditing(), "godown-keep-editing", texts.saveAnyway(), "godown-save-anyway");
      const bool go = co_await asking;
      if (!go || gone()) co_return false;
    }
  }

  // 4. Stock that open documents reserve.
  const auto reserved = reservedShortages(draft, [&](const std::string& itemId) {
    std::int64_t milli = 0;
    for (const auto& reservation : queries.reservations(today, itemId, draft.fromDocumentId)) milli += reservation.qtyMilli;
    return milli;
  });
  if (!reserved.empty()) {
    std::vector<std::string> found;
    for (const auto& low : reserved) {
      found.push_back(texts.reservedWarnLine(low.name, core::Quantity::format(low.freeMilli),
                                             core::Quantity::format(low.reservedMilli)));
    }
    QCoro::Task<bool> asking = ask(page, "reserved-check", texts.reservedWarnTitle(), listOf(found, "reserved-line"),
                                   texts.keepEditing(), "reserved-keep-editing", texts.saveAnyway(), "reserved-save-anyway");
    const bool go = co_await asking;
    if (!go || gone()) co_return false;
  }

  // 5 and 6. Batches: missing on the supplier side, expired on a sale or slip.
  const auto batches = batchFindings(
      draft, [&views](const std::string& itemId) { return currentOf(views.batches(itemId)); }, today);
  // A missing batch stops the save at once with a message, as there is nothing to confirm. Each
  // expired batch gets its own question, so three expired batches mean three answers, and the
  // first "no" ends it.
  for (const BatchFinding& batch : batches) {
    if (batch.missing) {
      tell(page, texts, texts.chooseBatch() + ": " + batch.name);
      co_return false;
    }
    QLabel* body = ui::plainLabel(
        texts.sellExpiredBody(batch.name, batch.number, domain::batches::BatchRules::monthYear(batch.expiryOn)),
        {.wraps = true});
    QCoro::Task<bool> asking = ask(page, "sell-expired-check", texts.sellExpiredTitle(), body, texts.filesCancel(),
                                   "sell-expired-cancel", texts.sellAnyway(), "sell-expired");
    const bool go = co_await asking;
    if (!go || gone()) co_return false;
  }

  // 7. Serial numbers.
  std::vector<std::string> findings;
  // Rows are sorted into three cases: numbers not entered are only noted, a wrong count stops the
  // save, and complete rows are compared with the numbers in stock. What was noted is asked about
  // once, after the loop.
  for (const BillRow* row : draft.filled()) {
    if (!serialRow(draft, *row)) continue;
    const std::string& name = row->item->item.name;
    const SerialCheck check = serialCheck(*row);
    if (check.state == SerialCheck::State::notEntered) {
      findings.push_back(name + ": " + texts.serialsAddLater());
      continue;
    }
    if (check.state == SerialCheck::State::countMismatch) {
      tell(page, texts, texts.serialsCountMismatch(name, check.pieces));
      // A wrong count can't be waved through, unlike a row with no numbers, which may be filled in
      // later.
      co_return false;
    }
    const auto inStock = app::runOnce(queries.serialsInStock(row->item->item.id));
    for (std::string& warning : pickers::serialWarnings(
             texts, row->serials, inStock, draft.supplierSide() ? pickers::SerialFlow::into : pickers::SerialFlow::out)) {
      findings.push_back(std::move(warning));
    }
  }
  if (!findings.empty()) {
    QCoro::Task<bool> asking = ask(page, "serials-check", texts.serialsCheckTitle(), listOf(findings, "serials-line"),
                                   texts.filesCancel(), "serials-check-cancel", texts.saveAnyway(), "serials-save-anyway");
    const bool go = co_await asking;
    if (!go) co_return false;
  }
  // Covers the way without a serial question as well as the one after it.
  co_return !gone();
}

// Saves the current draft and leads to the new bill's page. `decided` is the choice made in the
// preview and wins over `first`. Nothing is written before makeBill, so every earlier return
// leaves the stored data as it was.
QCoro::Task<void> saveBill(BillPageHost& host, QWidget* page, std::optional<BillAction> decided, BillAction first) {
  BillDraft* draft = host.draft();
  // A second click while a question is still open finds saving() true and is ignored, so one draft
  // can't be saved twice in parallel.
  if (draft == nullptr || host.saving()) co_return;
  QPointer<QWidget> guard(page);
  host.setSaving(true);
  // However the sequence ends, the guard is lifted while the page is there.
  const auto done = std::shared_ptr<void>(nullptr, [&host, guard](void*) {
    // Runs when the coroutine's frame is destroyed, on each co_return as well as on an exception.
    if (guard) host.setSaving(false);
  });
  auto& context = host.context();
  auto& graph = context.graph;
  const l10n::BillscreenTexts& texts = context.texts();
  const BillAction action = decided.value_or(first);

  std::optional<Ready> ready = co_await getReady(host, page, *draft, true);
  if (!ready || !stillOpen(host, guard, draft)) co_return;

  // Taken after getReady, which may have marked the bill as paid in full.
  const std::int64_t paid = paidNow(*draft, ready->owedPaise);
  QCoro::Task<bool> checking = checkBeforeSave(host, page, *draft, ready->lines, ready->result, paid);
  const bool checked = co_await checking;
  if (!checked || !stillOpen(host, guard, draft)) co_return;

  const ScheduledRows scheduled = scheduledRows(*draft);
  // Asked only if the draft has scheduled rows. An answer is kept in the draft, so it is filled in
  // already if a later step stops the save.
  if (!scheduled.names.empty()) {
    auto asking = showPrescriptionDialog(page, context, draft->prescription, scheduled.names, scheduled.schedules);
    auto answer = co_await asking;
    if (!answer || !stillOpen(host, guard, draft)) co_return;
    draft->prescription = std::move(*answer);
  }

  if (draft->editing) {
    const bool confirmed = co_await confirmEdit(host, page, *draft);
    if (!confirmed || !stillOpen(host, guard, draft)) co_return;
  }

  // The same conditions as in productsFor, limited to the supplier side, where the row's price is
  // a cost and can't simply serve as sale price.
  if (draft->supplierSide() && !draft->typed().empty() && typedBecomesProduct(*draft, graph.editRights())) {
    const bool priced = co_await askSalePrices(host, page, *draft);
    if (!priced || !stillOpen(host, guard, draft)) co_return;
  }

  std::string id;
  std::optional<BillDetail> saved;
  try {
    // From here to the end of the try block nothing waits, so the draft can't change between the
    // last test and the write.
    id = makeBill(*graph.repository(), host, *draft, *ready);
    saved = app::runOnce(graph.queries().bill(id));
  } catch (...) {
    // The draft stays in its tab, so what the user typed is still there.
    if (guard) ui::showError(page, texts, std::current_exception());
    co_return;
  }
  if (ready->salesman) graph.lastSalesman().set(ready->salesman);
  // Printing follows the save and comes before the draft is closed; a bill that can't be read back
  // is not printed.
  if (action == BillAction::print && saved && guard) {
    QCoro::Task<void> printing = sharing::printBill(page, context, graph.billPdfMakers(), *saved);
    co_await printing;
  }
  if (!guard) co_return;
  // close() hands over the draft, which is freed only later. `draft` must not be used after this
  // line.
  freeLater(host.bills().close(draft));
  // The user may have gone to another page during printing; the draft is closed all the same, but
  // they aren't pulled away.
  if (!host.shown()) co_return;
  context.router().replace("/bill/" + id);
}

// Builds the bill with the same makeBill a save uses, but on the repository that previewBill
// provides, so the preview matches what saving would give. The questions of checkBeforeSave are
// left out; they come when the user decides to save.
QCoro::Task<std::optional<BillDetail>> billAsSaved(BillPageHost& host, QWidget* page) {
  BillDraft* draft = host.draft();
  if (draft == nullptr || host.saving()) co_return std::nullopt;
  QPointer<QWidget> guard(page);
  // Passing false lets a draft without a salesman be previewed.
  std::optional<Ready> ready = co_await getReady(host, page, *draft, false);
  if (!ready || !stillOpen(host, guard, draft)) co_return std::nullopt;
  try {
    co_return host.context().graph.repository()->previewBill(
        [&](BillingRepository& preview) { return makeBill(preview, host, *draft, *ready); });
  } catch (...) {
    ui::showError(page, host.context().texts(), std::current_exception());
  }
  co_return std::nullopt;
}

// Shows the preview and, if the user picks save or print there, runs the whole save. saveBill
// starts again from the draft and takes nothing from the previewed bill.
QCoro::Task<void> previewBill(BillPageHost& host, QWidget* page) {
  QPointer<QWidget> guard(page);
  auto& context = host.context();
  const l10n::BillscreenTexts& texts = context.texts();
  std::optional<BillDetail> bill = co_await billAsSaved(host, page);
  if (!bill || !guard || !host.shown()) co_return;
  // The three buttons report through `close`: nothing for going back, otherwise the action to run.
  // Only `texts` is captured by reference; it comes from the page's context and not from this
  // coroutine.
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
  // Going back or closing the preview leaves the draft as it is, open for editing.
  if (!chosen || !guard || !host.shown()) co_return;
  QCoro::Task<void> saving = saveBill(host, page, chosen);
  co_await saving;
}

}  // namespace tamvio::features::billpage
