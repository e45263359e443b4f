/*
 * Turns a loaded bill and the facts around it into plain values for the page to show: status,
 * header, product table, totals, profit and actions. billPage is the main path. It first reduces
 * the bill and the viewer to BillFlags, then hands those flags to the totals, profit and action
 * rules, which combine them with the bill's own amounts and links. actionRoute and actionLabel
 * give an offered action its address and its wording. versionEntries works apart from that path,
 * reading the stored snapshots of earlier versions. No function here keeps state between calls, so
 * each result depends on what is passed in.
 */
#include "features/bill/view/bill_view_rules.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "app/router/route_table.h"
#include "core/money.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/print/bill_facts.h"
#include "data/repositories/document_rules.h"
// The bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "domain/billing/transaction_prefixes.h"
#include "domain/billing/transport.h"
#include "domain/documents/document_kind.h"
#include "domain/medicines/prescription.h"
#include "domain/printing/table_columns.h"
#include "domain/rights/held_rights.h"
#include "domain/tax/gst_states.h"
#include "features/bill/rules/column_choices.h"
#include "l10n/areas/bill_view.h"
#include "l10n/date_texts.h"

namespace tamvio::features::billview {

using domain::rights::holdsAnyRight;
using domain::rights::holdsRight;

namespace {

using domain::documents::DocumentKind;
using domain::documents::traitsOf;

// A stored code that names no kind counts as neither a note nor a money document, so the rules
// built on these two tests stay off for it.
bool isNote(std::optional<DocumentKind> kind) { return kind && traitsOf(*kind).returnNote; }
bool carriesMoney(std::optional<DocumentKind> kind) { return kind && traitsOf(*kind).carriesMoney; }

// An empty text counts as absent, so no header line ends up with a label and nothing after it.
bool set(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string money(std::int64_t paise) { return core::Money(paise).format(); }

// Every byte outside the unreserved set of a URL, percent-encoded.
std::string queryValue(std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are read unsigned because isalnum is undefined for negative values, and a negative
  // shift result would index before the start of the hex table.
  for (const unsigned char c : value) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half of the byte comes first, then the low half: '/' is 0x2F, so it becomes
      // "%2F". UTF-8 letters are encoded byte by byte in the same way.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The array size is written out, so it must grow with the list. A size larger than the list would
// leave empty entries at the end, and those would match an empty key.
constexpr std::array<std::string_view, 11> rightAlignedKeys{"qty",    "price",        "discount",         "discount_pct",
                                                            "gst_amt", "amount",      "mrp",              "price_before_tax",
                                                            "taxable", "final_price", "gst_pct"};

bool alignsRight(std::string_view key) {
  return std::find(rightAlignedKeys.begin(), rightAlignedKeys.end(), key) != rightAlignedKeys.end();
}

// A number under its camelCase key, then its snake_case key, else 0.
std::int64_t numberOf(const nlohmann::json& object, const char* camel, const char* snake) {
  for (const char* key : {camel, snake}) {
    const auto found = object.find(key);
    // A camelCase value that is not an integer does not end the search; the snake_case key still
    // gets its turn before 0 is returned.
    if (found != object.end() && found->is_number_integer()) return found->get<std::int64_t>();
  }
  return 0;
}

// A missing key and a value that is not a string both give an empty text, so get is never asked
// for a type the value does not have.
std::string textOf(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// Any one of the kind's viewing rights is enough. The owner is tested apart from that list, so an
// empty list still lets the owner in and nobody else.
bool maySee(std::string_view kind, const std::vector<std::string>& rights) {
  const auto wanted = data::repositories::viewRightsFor(kind);
  return holdsRight(rights, "owner") ||
         std::any_of(wanted.begin(), wanted.end(), [&](std::string_view right) { return holdsRight(rights, right); });
}

// Reduces the bill and the viewer to the yes-or-no answers that the other rules combine. Without a
// summary the rights are worked out as for a final sale of no particular firm, while the kind is
// left unset.
BillFlags billFlags(const BillSummary* summary, const Viewer& viewer) {
  BillFlags flags;
  if (summary != nullptr) flags.kind = summary->kind();
  // The rights and the grid read the stored code, so a code of no kind keeps their fallbacks.
  const std::string code = summary != nullptr ? summary->invoice.type : std::string("sale");
  const std::string status = summary != nullptr ? summary->invoice.status : std::string("final");
  flags.inBin = status == "deleted";
  // A binned document is also closed, so a rule that tests closedDoc covers both states; inBin is
  // for the rules that treat a cancelled bill differently, such as printing.
  flags.closedDoc = status == "cancelled" || flags.inBin;
  const auto kindRights = data::repositories::rightsFor(code);
  flags.mayChange = viewer.canWrite && std::any_of(kindRights.begin(), kindRights.end(), [&](const std::string& right) {
                      return holdsRight(viewer.rights, right);
                    });
  // The right asked for is the one for the document to be made, not the one at hand: a purchase
  // order turns into a purchase, anything else into a sale.
  flags.mayConvert =
      viewer.canWrite && holdsRight(viewer.rights, flags.kind == DocumentKind::purchaseOrder ? "purchases" : "billing");
  flags.mayTakeMoney = viewer.canWrite && holdsAnyRight(viewer.rights, {"billing", "collection"});
  const UserGrid firmGrid = viewer.grid.forFirm(summary != nullptr ? summary->invoice.firmId : std::nullopt);
  const auto rows = UserGrid::documentRows(code);
  const bool owner = holdsRight(viewer.rights, "owner");
  // Binning and editing need either the owner or a grid that really holds permissions; the
  // has_value test keeps canAny from deciding for a grid without any. Sharing and cancelling have
  // no such test and no owner shortcut, so canAny alone answers for them.
  flags.mayBin = owner || (firmGrid.permissions.has_value() && firmGrid.canAny(rows, "delete"));
  flags.mayEdit = owner || (firmGrid.permissions.has_value() && firmGrid.canAny(rows, "edit"));
  flags.mayShare = !flags.inBin && firmGrid.canAny(rows, "share");
  flags.mayCancel = firmGrid.canAny(rows, "cancel");
  return flags;
}

// The party's name wins, then the trimmed cash customer name, then the walk-in text. A cash name
// made only of spaces therefore counts as none.
std::string headerTitle(const BillDetail& detail, const l10n::BillViewTexts& texts) {
  if (detail.party) return detail.party->name;
  const std::string cash = core::trim(detail.summary.invoice.cashCustomerName.value_or(""));
  return cash.empty() ? texts.walkIn() : cash;
}

// The order of the pushes is the order on the page. Each line depends on its own field, so a plain
// bill may give little more than its number and date.
std::vector<std::string> headerLines(const BillDetail& detail, const HeaderFacts& facts,
                                     const l10n::BillViewTexts& texts, const MomentText& when) {
  const BillSummary& summary = detail.summary;
  const data::local::Invoice& invoice = summary.invoice;
  std::vector<std::string> lines;
  const auto labelled = [&lines](const std::string& label, const std::string& value) {
    lines.push_back(label + ": " + value);
  };
  // Added only when the title shows a cash customer's name. With neither party nor name, the title
  // itself already says walk-in, and the line would repeat it.
  if (!detail.party && !core::trim(invoice.cashCustomerName.value_or("")).empty()) lines.push_back(texts.walkIn());
  const std::string number = summary.shownNumber(facts.transactionSettings);
  // Every day in the header reads as the edited time does: the language's short date.
  const l10n::DateTexts dates(texts.localeName());
  const auto shown = [&dates](std::string_view isoDate) { return dates.shown(isoDate); };
  lines.push_back(number.empty() ? shown(invoice.invoiceDate) : number + " · " + shown(invoice.invoiceDate));
  // Either part is enough for the line. With only a date the number reads "-", so the date is not
  // mistaken for the bill number.
  if (invoice.supplierBillNumber || invoice.supplierBillDate) {
    std::string line = texts.supplierBillNumber() + ": " + invoice.supplierBillNumber.value_or("-");
    if (invoice.supplierBillDate) line += " · " + shown(*invoice.supplierBillDate);
    lines.push_back(line);
  }
  if (invoice.validUntil) lines.push_back(texts.validUntil(shown(*invoice.validUntil)));
  if (invoice.dueDate) lines.push_back(texts.dueBy(shown(*invoice.dueDate)));
  if (summary.billedAs) lines.push_back(texts.billedAs(*summary.billedAs));
  if (invoice.repeatBillId) lines.push_back(texts.repeatBillLabel());
  if (isNote(summary.kind())) {
    // A note made without a bill says which way the goods went.
    if (summary.sourceNumber) {
      lines.push_back(texts.againstBill(*summary.sourceNumber));
    } else {
      lines.push_back(summary.kind() == DocumentKind::debitNote ? texts.returnToSupplier() : texts.customerReturn());
    }
  }
  if (isNote(summary.kind()) && set(invoice.notes)) labelled(texts.returnReason(), *invoice.notes);
  if (invoice.referrerId) {
    // The line appears as soon as the bill has a referrer id, with an empty name while the name is
    // not known.
    std::string line = texts.referredBy() + ": " + facts.referrerName.value_or("");
    // The commission is held back from viewers who may not see cost, and a zero commission is not
    // mentioned.
    if (facts.seesCost && invoice.commissionPaise > 0) {
      line += " · " + texts.rCommission() + " " + money(invoice.commissionPaise);
    }
    lines.push_back(line);
  }
  if (invoice.salesmanId && set(detail.salesman)) lines.push_back(texts.salesmanLine(*detail.salesman));
  for (const auto& [label, value] : domain::medicines::Prescription::parse(invoice.prescription).printed()) {
    labelled(label, value);
  }
  for (const auto& [label, value] : domain::billing::Transport::parse(invoice.transport).printed()) {
    labelled(label, value);
  }
  using domain::billing::BillFields;
  const auto fields = BillFields::parse(detail.shop.billFields);
  auto values = BillFields::values(invoice.customFields);
  // A date field's day in the header's form; shown() keeps a value it cannot read as a day.
  for (auto& [slot, value] : values) {
    const auto field = fields.find(slot);
    if (field != fields.end() && field->second.type == domain::billing::BillFieldType::date) value = shown(value);
  }
  for (const auto& [label, value] : BillFields::shown(fields, values)) labelled(label, value);
  if (set(invoice.createdByName)) lines.push_back(texts.madeBy(*invoice.createdByName));
  // Both tests are needed: binning and restoring raise the version as well, so a version above 1
  // does not by itself prove that there is an edit time to show.
  if (invoice.version > 1 && invoice.editedAt) {
    lines.push_back(texts.editedOn(when(*invoice.editedAt), invoice.editedByName.value_or(""), invoice.version));
  }
  if (invoice.editedAfterFiling) lines.push_back(texts.editedAfterFiling());
  if (facts.renumberedFrom) lines.push_back(texts.renumberedFrom(*facts.renumberedFrom));
  return lines;
}

// Gives a card only for a binned or a cancelled bill; any other status yields nothing, and
// billPage then offers no restore either.
std::optional<StatusCard> statusCard(const BillSummary& summary, const l10n::BillViewTexts& texts,
                                     const MomentText& when) {
  const data::local::Invoice& invoice = summary.invoice;
  if (invoice.status == "deleted") {
    StatusCard card{.binned = true, .title = texts.billInBin(), .subtitle = std::nullopt};
    // Without a binning time there is no subtitle at all; with a time but no name, "-" stands for
    // the person.
    if (invoice.binnedAt) {
      const std::string by = set(invoice.binnedByName) ? *invoice.binnedByName : std::string("-");
      card.subtitle = texts.binDeletedBy(when(*invoice.binnedAt), by);
    }
    return card;
  }
  if (invoice.status == "cancelled") {
    StatusCard card{.binned = false, .title = texts.cancelled(), .subtitle = std::nullopt};
    if (set(invoice.cancelReason)) card.subtitle = *invoice.cancelReason;
    return card;
  }
  return std::nullopt;
}

// Builds the rows from top to bottom: charges, taxable value, taxes, round-off, total, then the
// money side. The last field of a row is true just for the total and the amount due.
std::vector<TotalRow> totalRows(const data::print::BillFacts& facts, const BillFlags& flags,
                                const l10n::BillViewTexts& texts) {
  const BillSummary& summary = facts.detail().summary;
  const data::local::Invoice& invoice = summary.invoice;
  std::vector<TotalRow> rows;
  for (const auto& [name, paise] : facts.charges()) rows.push_back({name, paise, false});
  // The taxable value is worth its own row only when some tax follows it; on an untaxed bill the
  // total already says everything.
  if (invoice.cgstPaise + invoice.sgstPaise + invoice.igstPaise > 0) {
    rows.push_back({texts.taxableValue(), invoice.subtotalPaise, false});
  }
  // These names are the same in every language.
  if (invoice.cgstPaise > 0) rows.push_back({"CGST", invoice.cgstPaise, false});
  if (invoice.sgstPaise > 0) {
    // The amount is the same stored sgstPaise either way; the place of supply changes only the
    // name of the row.
    const bool union_ = domain::tax::GstStates::stateTaxName(invoice.placeOfSupply) == "UTGST";
    rows.push_back({union_ ? "UTGST" : "SGST", invoice.sgstPaise, false});
  }
  if (invoice.igstPaise > 0) rows.push_back({"IGST", invoice.igstPaise, false});
  // Rounding can go either way, so the test is for not zero, where the tax rows test for more than
  // zero.
  if (invoice.roundOffPaise != 0) rows.push_back({texts.roundOff(), invoice.roundOffPaise, false});
  rows.push_back({texts.totalMoney(), invoice.totalPaise, true});
  // A cancelled or binned bill stops at its total, and so does a kind that carries no money, such
  // as one without payments to track.
  if (carriesMoney(flags.kind) && !flags.closedDoc) {
    if (summary.returnedPaise > 0) {
      // The returned amount is negated so that it reads as taken off the total: 5000 paise
      // returned gives a row of -5000.
      rows.push_back({flags.kind == DocumentKind::purchase ? texts.returnsToSupplier() : texts.customerReturns(),
                      -summary.returnedPaise, false});
    }
    // The paid row stays even at zero, while the due row goes once nothing is owed.
    rows.push_back({texts.paid(), summary.paidPaise, false});
    if (summary.duePaise() > 0) rows.push_back({texts.due(), summary.duePaise(), true});
  }
  return rows;
}

// Rounds hundredths of a percent to one decimal: 1234 gives (1234 + 5) / 10 = 123, shown as
// "12.3%", and 1235 gives 124, shown as "12.4%". The sign is taken off first because integer
// division cuts towards zero: adding 5 to -1235 directly would give -123 instead of -124.
std::string percentText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  const std::int64_t size = negative ? -hundredths : hundredths;
  const std::int64_t tenths = (size + 5) / 10;  // halves away from zero
  std::string out = negative ? "\u2212" : "";
  out += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
  return out;
}

std::optional<ProfitLine> profitLine(const BillFlags& flags, const Viewer& viewer,
                                     const std::optional<data::repositories::BillProfit>& profit,
                                     const l10n::BillViewTexts& texts) {
  // All four conditions must hold: an open sale, a viewer who may see cost, and the reports right.
  // Any one missing hides the line altogether rather than showing it blank.
  if (flags.kind != DocumentKind::sale || flags.closedDoc || !viewer.seesCost ||
      !holdsRight(viewer.rights, "reports")) {
    return std::nullopt;
  }
  // An unknown cost is not treated as zero, since the whole sale would then pass for profit.
  if (!profit || !profit->costPaise) return std::nullopt;
  const std::int64_t amount = profit->salesPaise - *profit->costPaise;
  // The minus sign is set by hand before the positive amount: sales of 10000 and a cost of 12000
  // paise give -2000, shown as the sign followed by money(2000), and the loss mark becomes true.
  const std::string shown = amount < 0 ? "\u2212" + money(-amount) : money(amount);
  const auto margin = profit->marginBp();
  return ProfitLine{texts.profitOnBill(shown, margin ? percentText(*margin) : std::string()), amount < 0};
}

// A label set on the column itself wins over the standard title for its key.
std::string columnHeading(const l10n::BillViewTexts& texts, const domain::printing::TableColumn& column,
                          const std::vector<std::optional<std::string>>& fieldNames) {
  if (column.label) return *column.label;
  return billpage::columnTitle(texts, column.key, fieldNames);
}

ProductTable productTable(const data::print::BillFacts& facts, const l10n::BillViewTexts& texts) {
  using domain::printing::TableColumn;
  using domain::printing::TableColumns;
  std::vector<TableColumn> shown;
  std::vector<TableColumn> folded;
  for (const TableColumn& column : facts.printColumns()) {
    (column.key == "description" || column.key == "serials" ? folded : shown).push_back(column);
  }
  ProductTable table;
  const auto groups = TableColumns::grouped(shown, [](const TableColumn& column) { return column.key; });
  for (const auto& group : groups) {
    TableGroup view;
    for (const TableColumn& column : group) {
      view.keys.push_back(column.key);
      view.rightAligned.push_back(alignsRight(column.key));
    }
    // A column standing alone carries its own heading. Grouped columns share one heading, chosen
    // by the first key, with a smaller one for each column below.
    if (group.size() == 1) {
      view.heading = columnHeading(texts, group[0], facts.fieldNames());
      view.name = group[0].key == "name";
    } else {
      view.heading = TableColumns::isTaxPair(group[0].key) ? texts.colTaxHead() : texts.psShow_discount();
      for (const TableColumn& column : group) {
        // Without a label of its own, a key ending in "pct" is headed "%" and its partner gets the
        // amount text: "discount_pct" against "discount".
        view.subs.push_back(column.label ? *column.label
                                         : column.key.ends_with("pct") ? std::string("%") : texts.amount());
      }
    }
    table.groups.push_back(std::move(view));
  }
  const auto& goods = facts.goods();
  for (std::size_t index = 0; index < goods.size(); ++index) {
    TableRow row;
    // Cells are filled by walking the finished groups, so cells[i][j] of a row belongs to
    // groups[i].keys[j]. Code that reorders one side must reorder the other.
    for (const TableGroup& group : table.groups) {
      std::vector<std::string> cells;
      for (const std::string& key : group.keys) cells.push_back(facts.cell(key, goods[index], index));
      // The extras hang on the name column, so a table without a separate name group has none.
      if (group.name) row.extras = facts.extrasFor(goods[index], index, folded);
      row.cells.push_back(std::move(cells));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// The order of the pushes is the order in which billPage passes the actions on. Preview is the one
// action without a condition, so the list is never empty.
std::vector<BillAction> billActions(const BillSummary& summary, const BillFlags& flags, std::int64_t earlierVersions) {
  const std::optional<DocumentKind> kind = flags.kind;
  const bool billed = summary.billedAs.has_value();
  std::vector<BillAction> actions;
  if (flags.mayShare) actions.push_back(BillAction::share);
  if (!flags.inBin) actions.push_back(BillAction::print);
  actions.push_back(BillAction::preview);
  // A bill with returns against it, or one already turned into another bill, can no longer be
  // edited, as other documents rest on its contents.
  if (!flags.closedDoc && flags.mayEdit && flags.mayChange && !isNote(kind) && summary.returnedPaise == 0 && !billed) {
    actions.push_back(BillAction::edit);
  }
  // Binning and restoring raise the version too but keep no copy: the copies decide.
  if (earlierVersions > 0) actions.push_back(BillAction::versions);
  // Unlike the two conversions below, this one does not test billed: a sale order may still have
  // lines pending after a first bill, and billPage words the action by their count.
  if (kind == DocumentKind::saleOrder && !flags.closedDoc && flags.mayConvert) actions.push_back(BillAction::orderBill);
  const bool convertible = kind && traitsOf(*kind).awaitsBill;
  if (convertible && !flags.closedDoc && !billed && flags.mayConvert) actions.push_back(BillAction::makeBill);
  if (kind == DocumentKind::quotation && !flags.closedDoc && !billed && flags.mayConvert) {
    actions.push_back(BillAction::makeSaleOrder);
  }
  if (carriesMoney(kind) && !flags.closedDoc && flags.mayChange) {
    actions.push_back(BillAction::customerReturn);
  }
  // Following a note back to its bill changes nothing, so it asks for no right and stays even when
  // the note is closed.
  if (isNote(kind) && summary.invoice.sourceDocumentId) actions.push_back(BillAction::sourceBill);
  // Money against the bill: a sale takes it with the collecting rights, a
  // supplier bill pays it out with the rights to change purchases.
  const bool sale = kind == DocumentKind::sale;
  // A payment needs a party to book it against and something still due, so a cash sale without a
  // party never offers it.
  if ((sale || kind == DocumentKind::purchase) && !flags.closedDoc && summary.invoice.partyId &&
      summary.duePaise() > 0 && (sale ? flags.mayTakeMoney : flags.mayChange)) {
    actions.push_back(BillAction::payment);
  }
  if (!flags.closedDoc && flags.mayChange && flags.mayCancel) actions.push_back(BillAction::cancel);
  if (!flags.closedDoc && flags.mayChange && flags.mayBin) actions.push_back(BillAction::remove);
  return actions;
}

// mayBin alone is not enough: restoring also needs the right to change this kind, just as removing
// does.
bool offersRestore(const BillFlags& flags) { return flags.inBin && flags.mayBin && flags.mayChange; }

// Gives the address for actions that open another page. The others, such as sharing, printing or
// cancelling, give an empty text, so a caller must check for that before navigating.
std::string actionRoute(BillAction action, const BillSummary& summary) {
  const std::string id = queryValue(summary.invoice.id);
  switch (action) {
    case BillAction::edit: return "/bill/" + id + "/edit";
    case BillAction::orderBill: return "/bill/new?from=" + id;
    case BillAction::makeBill: {
      // A supplier order is billed as a purchase, every other kind as a sale.
      const auto billedAs = summary.kind() == DocumentKind::purchaseOrder ? DocumentKind::purchase : DocumentKind::sale;
      return std::string(traitsOf(billedAs).newRoute) + "?from=" + id;
    }
    case BillAction::makeSaleOrder: return "/sale-order/new?from=" + id;
    case BillAction::customerReturn: return "/return/" + id;
    // billActions offers this only when the source id is present; the empty fallback merely keeps
    // the expression valid for other callers.
    case BillAction::sourceBill: return "/bill/" + queryValue(summary.invoice.sourceDocumentId.value_or(""));
    default: return {};
  }
}

std::string actionLabel(BillAction action, const BillSummary& summary, const l10n::BillViewTexts& texts,
                        std::int64_t earlierVersions) {
  // A document of no known kind gets the sales wording.
  const bool purchaseSide = summary.kind() && domain::documents::isPurchaseSide(*summary.kind());
  // The switch has no default on purpose of coverage: a compiler that warns about unhandled enum
  // values can then point here when an action is added.
  switch (action) {
    case BillAction::share: return texts.shareAction();
    case BillAction::print: return texts.print();
    case BillAction::preview: return texts.bpPreview();
    case BillAction::edit: return texts.edit();
    case BillAction::versions: return texts.earlierVersions(earlierVersions);
    case BillAction::orderBill:
    case BillAction::makeBill: return purchaseSide ? texts.makeSupplierBill() : texts.makeBill();
    case BillAction::makeSaleOrder: return texts.makeSaleOrder();
    case BillAction::customerReturn: return purchaseSide ? texts.returnToSupplier() : texts.customerReturn();
    case BillAction::sourceBill: return summary.sourceNumber.value_or(texts.bill());
    case BillAction::payment: return purchaseSide ? texts.payOut() : texts.receivePayment();
    case BillAction::cancel: return texts.cancelBill();
    case BillAction::remove: return texts.deleteBill();
  }
  return {};
}

// Nothing pending gives no label, which billPage takes as the sign that the order is fully
// delivered.
std::optional<std::string> orderBillLabel(std::int64_t pendingLines, const l10n::BillViewTexts& texts) {
  if (pendingLines <= 0) return std::nullopt;
  return texts.makeBill() + " · " + texts.orderPendingLines(pendingLines);
}

BillPage billPage(const BillDetail& detail, const PageFacts& facts, const l10n::BillViewTexts& texts,
                  const MomentText& when) {
  const BillFlags flags = billFlags(&detail.summary, facts.viewer);
  const data::print::BillFacts printed(detail, false);
  BillPage page;
  page.status = statusCard(detail.summary, texts, when);
  // The status is tested first because a normal bill has no card, and reading binned from it would
  // be invalid.
  page.offersRestore = page.status && page.status->binned && offersRestore(flags);
  page.title = headerTitle(detail, texts);
  // The name becomes a link only if the app offers that party's page; otherwise partyPath is left
  // untouched.
  if (const auto& party = detail.summary.invoice.partyId; party && app::isOffered("/party/" + *party)) {
    page.partyPath = "/party/" + *party;
  }
  page.header = headerLines(detail, facts.header, texts, when);
  page.products = productTable(printed, texts);
  page.totals = totalRows(printed, flags, texts);
  page.profit = profitLine(flags, facts.viewer, facts.profit, texts);
  for (const BillAction action : billActions(detail.summary, flags, facts.earlierVersions)) {
    ShownAction shown{.action = action, .label = actionLabel(action, detail.summary, texts, facts.earlierVersions),
                      .chip = false};
    if (action == BillAction::orderBill) {
      // The pending count is asked for only when this action is present. An empty pendingLines
      // function counts as zero and so leads to the delivered mark.
      if (const auto pending = orderBillLabel(facts.pendingLines ? facts.pendingLines() : 0, texts)) {
        shown.label = *pending;
      } else {
        shown.label = "\u2714 " + texts.orderDelivered();
        // With nothing left to bill, the entry stays in its place but is marked as a chip carrying
        // a tick and the delivered text.
        shown.chip = true;
      }
    }
    page.actions.push_back(std::move(shown));
  }
  return page;
}

// Gives exactly one entry per stored row, in the order received, even when the snapshot cannot be
// read.
std::vector<VersionEntry> versionEntries(const std::vector<data::local::InvoiceVersion>& rows,
                                         const l10n::BillViewTexts& texts, const MomentText& when) {
  std::vector<VersionEntry> entries;
  for (const auto& row : rows) {
    // The false argument makes a broken snapshot come back as a discarded value instead of
    // throwing. It is not an object, so the entry shows a zero total and no lines.
    const nlohmann::json snapshot = nlohmann::json::parse(row.snapshot, nullptr, false);
    const bool object = snapshot.is_object();
    const nlohmann::json empty = nlohmann::json::object();
    const auto invoiceFound = object ? snapshot.find("invoice") : snapshot.end();
    // Both sides of the choice are const values of the same type, so invoice is a reference
    // without a copy. It points into snapshot or empty, which must both outlive it. The tests run
    // left to right, so the iterator is read only after it is known to be valid.
    const nlohmann::json& invoice =
        object && invoiceFound != snapshot.end() && invoiceFound->is_object() ? *invoiceFound : empty;
    VersionEntry entry{.version = row.version,
                       .title = texts.versionLine(row.version, money(numberOf(invoice, "totalPaise", "total_paise"))),
                       .subtitle = texts.versionReplaced(when(row.replacedAt), row.replacedByName.value_or("")),
                       .lines = {}};
    const auto linesFound = object ? snapshot.find("lines") : snapshot.end();
    if (object && linesFound != snapshot.end() && linesFound->is_array()) {
      for (const nlohmann::json& line : *linesFound) {
        // One malformed line is skipped on its own, and the remaining lines of that version still
        // show.
        if (!line.is_object()) continue;
        entry.lines.push_back(VersionLine{
            .name = textOf(line, "name"),
            .detail = core::Quantity::format(numberOf(line, "qtyMilli", "qty_milli")) + " " + textOf(line, "unit") +
                      " × " + money(numberOf(line, "unitPricePaise", "unit_price_paise")),
            .amount = money(numberOf(line, "totalPaise", "total_paise")),
        });
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tamvio::features::billview
