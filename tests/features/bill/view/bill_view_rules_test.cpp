/*
 * Checks what a bill's page shows for a given document and viewer: its buttons, header lines,
 * status card, totals, profit and earlier versions. Most tests start from summaryOf, change a few
 * fields, and either call a text function directly or first turn the summary and a Viewer into
 * flags with billFlags, which then steer billActions, totalRows and profitLine. Lists are
 * flattened into one string before comparing, so a missing, extra or moved entry fails as surely
 * as a wrong word. Table cases stream their label or kind into the failure message, which tells
 * which row broke.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/moment.h"
#include "data/print/bill_facts.h"
#include "features/bill/view/bill_view_rules.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::billview {
namespace {

using domain::rights::Permissions;

// Created before any test runs and shared by them all. The expected strings below are English, so
// they hold only for this locale.
const auto texts = l10n::localizationsFor("en");

// Stands in for the page's time format and is passed wherever a moment is printed. The raw
// milliseconds keep expectations free of time zones: fromMillis(1000) reads "t1000".
std::string at(core::Moment moment) { return "t" + std::to_string(core::toMillis(moment)); }

// Sets no party and no amounts, so nothing is due on the result. Tests about payments or totals
// must add those themselves.
BillSummary summaryOf(std::string kind, std::string status = "final") {
  BillSummary summary;
  summary.invoice.id = "doc-1";
  summary.invoice.type = std::move(kind);
  summary.invoice.status = std::move(status);
  summary.invoice.version = 1;
  summary.invoice.invoiceDate = "2026-04-15";
  summary.billNumber = "INV-0007";
  return summary;
}

// Writes actions as words in the order given, so comparing the text also checks the order of the
// buttons.
std::string names(const std::vector<BillAction>& actions) {
  // Indexed by the enumerator's number: the words must stand in BillAction's own order, one for
  // each value. A new action put in the middle shifts every word after it unless its name is added
  // at the same place.
  static const char* const name[] = {"share",  "print",  "preview", "edit",   "versions", "order-bill",
                                     "make-bill", "make-sale-order", "return", "source", "payment", "cancel", "delete"};
  std::string text;
  for (const BillAction action : actions) {
    if (!text.empty()) text += ' ';
    text += name[static_cast<int>(action)];
  }
  return text;
}

// Gives every row the same actions, so a case need not know which row its kind of document is
// checked against. A default UserGrid, by contrast, stands for a user without a permission map.
UserGrid gridAllowing(std::vector<std::string> actions) {
  UserGrid grid;
  Permissions map;
  for (const char* row : {"sale_invoice", "sale_docs", "sale_order", "purchase_docs", "item_purchase_price"}) {
    map[row] = actions;
  }
  grid.permissions = map;
  return grid;
}

// Six rights together, not just "owner". Cases that need a narrower user spell out their own list.
const std::vector<std::string> owner{"owner", "billing", "purchases", "orders", "reports", "collection"};

// The buttons under a document over its kind and status, the user's rights,
// the device and the grid.
TEST(BillViewRules, OffersTheButtonsThatKindStatusRightsAndGridAllow) {
  // The last two fields have defaults, so only cases about the bin or about kept versions need to
  // name them.
  struct Case {
    const char* label;
    BillSummary summary;
    std::vector<std::string> rights;
    bool canWrite;
    UserGrid grid;
    const char* expected;
    bool restore = false;
    std::int64_t kept = 0;  // earlier versions kept
  };
  BillSummary returned = summaryOf("sale");
  // Any returned amount takes the edit button away, while a further return stays possible.
  returned.returnedPaise = 5000;
  BillSummary quoted = summaryOf("quotation");
  // A quotation already turned into another document loses edit, make-bill and make-sale-order,
  // but can still be cancelled or deleted.
  quoted.billedAs = "SO-0002";
  BillSummary edited = summaryOf("sale");
  // Version 3 means two earlier ones; the case passes 2 as the kept count and gets the versions
  // button.
  edited.invoice.version = 3;
  // Binned and restored: the version counts on, no copy is kept.
  BillSummary restored = summaryOf("sale");
  // The versions button must therefore follow the kept count given to billActions and not the
  // version number.
  restored.invoice.version = 3;
  BillSummary note = summaryOf("credit_note");
  // The link to a source makes the "source" button appear. The debit note further down has no link
  // and gets none.
  note.invoice.sourceDocumentId = "doc-0";
  // Money still due from a customer or to a supplier.
  const auto owing = [](std::string kind, std::string status = "final") {
    BillSummary summary = summaryOf(std::move(kind), std::move(status));
    summary.invoice.partyId = "party-1";
    // With nothing paid the whole 50000 is due, which together with the party gives the payment
    // button.
    summary.invoice.totalPaise = 50000;
    return summary;
  };
  BillSummary paid = owing("sale");
  // 50000 - 50000 leaves nothing due, so payment goes and the other buttons stay.
  paid.paidPaise = 50000;
  BillSummary walkIn = owing("sale");
  // The 50000 is still unpaid, but without a party there is nobody's account to settle and payment
  // is not offered.
  walkIn.invoice.partyId.reset();
  // Neighbouring cases differ in one thing, to show what each input decides. For a billing user
  // without a map the sale offers share, print, preview, return and cancel. A map with only "view"
  // removes share and cancel; one with "edit" and "delete" adds those two buttons but still gives
  // no share or cancel. In the bin preview stays, with versions if copies are kept, whatever the
  // rights.
  const Case cases[] = {
      {"owner, sale on credit", owing("sale"), owner, true, {}, "share print preview edit return payment cancel delete"},
      {"collection only, sale on credit", owing("sale"), {"collection"}, true, {}, "share print preview payment"},
      {"collection, view-only device", owing("sale"), {"collection"}, false, {}, "share print preview"},
      {"owner, sale paid in full", paid, owner, true, {}, "share print preview edit return cancel delete"},
      {"owner, walk-in sale unpaid", walkIn, owner, true, {}, "share print preview edit return cancel delete"},
      {"owner, cancelled sale on credit", owing("sale", "cancelled"), owner, true, {}, "share print preview"},
      {"purchases, supplier bill unpaid", owing("purchase"), {"purchases"}, true, {},
       "share print preview return payment cancel"},
      {"collection, supplier bill unpaid", owing("purchase"), {"collection"}, true, {}, "share print preview"},
      {"owner, quotation with a party", owing("quotation"), owner, true, {},
       "share print preview edit make-bill make-sale-order cancel delete"},
      {"owner, final sale", summaryOf("sale"), owner, true, {}, "share print preview edit return cancel delete"},
      {"owner, cancelled sale", summaryOf("sale", "cancelled"), owner, true, {}, "share print preview"},
      {"owner, binned sale", summaryOf("sale", "deleted"), owner, true, {}, "preview", true},
      {"binned, view-only device", summaryOf("sale", "deleted"), owner, false, {}, "preview"},
      {"owner, sale with returns", returned, owner, true, {}, "share print preview return cancel delete"},
      {"owner, edited twice", edited, owner, true, {}, "share print preview edit versions return cancel delete", false, 2},
      {"owner, binned and restored", restored, owner, true, {}, "share print preview edit return cancel delete"},
      {"owner, edited then binned", summaryOf("sale", "deleted"), owner, true, {}, "preview versions", true, 1},
      {"billing, no permission map", summaryOf("sale"), {"billing"}, true, {}, "share print preview return cancel"},
      {"billing, grid views only", summaryOf("sale"), {"billing"}, true, gridAllowing({"view"}), "print preview return"},
      {"billing, grid edits and deletes", summaryOf("sale"), {"billing"}, true, gridAllowing({"edit", "delete"}),
       "print preview edit return delete"},
      {"owner, view-only device", summaryOf("sale"), owner, false, {}, "share print preview"},
      {"collection only", summaryOf("sale"), {"collection"}, true, {}, "share print preview"},
      {"owner, quotation", summaryOf("quotation"), owner, true, {},
       "share print preview edit make-bill make-sale-order cancel delete"},
      {"owner, quotation made into an order", quoted, owner, true, {}, "share print preview cancel delete"},
      {"owner, sale order", summaryOf("sale_order"), owner, true, {}, "share print preview edit order-bill cancel delete"},
      {"orders only, sale order", summaryOf("sale_order"), {"orders"}, true, {}, "share print preview cancel"},
      {"billing only, supplier order", summaryOf("purchase_order"), {"billing"}, true, {}, "share print preview"},
      {"purchases, supplier order", summaryOf("purchase_order"), {"purchases"}, true, {},
       "share print preview make-bill cancel"},
      {"purchases, supplier bill", summaryOf("purchase"), {"purchases"}, true, {}, "share print preview return cancel"},
      {"owner, credit note of a bill", note, owner, true, {}, "share print preview source cancel delete"},
      {"purchases, debit note alone", summaryOf("debit_note"), {"purchases"}, true, {}, "share print preview cancel"},
      {"owner, binned delivery slip", summaryOf("delivery_challan", "deleted"), owner, true, {}, "preview", true},
  };
  for (const Case& c : cases) {
    // The viewer's last field, sight of costs, is off because no button in this table depends on
    // it.
    const BillFlags flags = billFlags(&c.summary, Viewer{c.rights, c.canWrite, c.grid, false});
    EXPECT_EQ(names(billActions(c.summary, flags, c.kept)), c.expected) << c.label;
    // Restore is not one of the actions, so names() can never show it and it needs its own check.
    EXPECT_EQ(offersRestore(flags), c.restore) << c.label;
  }
}

// The share gate is the grid's "share" in the document's own firm, and never in the bin.
TEST(BillViewRules, SharesOnlyOutsideTheBinWhereTheFirmsGridAllowsIt) {
  UserGrid grid = gridAllowing({"view", "share"});
  // The firm's own map lists only "view" for sales. It must win over the general map, which does
  // allow sharing, so the two sales below differ only in their firm.
  grid.firmPermissions["firm-2"] = Permissions{{"sale_invoice", {"view"}}};
  BillSummary other = summaryOf("sale");
  other.invoice.firmId = "firm-2";
  const Viewer billing{{"billing"}, true, grid, false};
  const BillSummary plain = summaryOf("sale");
  EXPECT_TRUE(billFlags(&plain, billing).mayShare);
  EXPECT_FALSE(billFlags(&other, billing).mayShare);
  // The grid still allows sharing here; the deleted status alone closes the gate.
  const BillSummary binned = summaryOf("sale", "deleted");
  EXPECT_FALSE(billFlags(&binned, billing).mayShare);
}

// The same action can lead elsewhere by kind: makeBill opens a purchase for a supplier order and a
// sale for a quotation. A return keeps its route on both sides and changes only its label.
TEST(BillViewRules, ActionsOpenTheirRoutesAndNameThemByTheDocumentsSide) {
  struct Case {
    BillAction action;
    const char* kind;
    const char* route;
    const char* label;
  };
  // An empty route, as for preview, means the action opens no route of its own.
  const Case cases[] = {
      {BillAction::edit, "sale", "/bill/doc-1/edit", "Edit"},
      {BillAction::makeBill, "purchase_order", "/purchase/new?from=doc-1", "Make supplier bill"},
      {BillAction::makeBill, "quotation", "/bill/new?from=doc-1", "Make bill"},
      {BillAction::makeSaleOrder, "quotation", "/sale-order/new?from=doc-1", "Make sale order"},
      {BillAction::orderBill, "sale_order", "/bill/new?from=doc-1", "Make bill"},
      {BillAction::customerReturn, "sale", "/return/doc-1", "Customer return"},
      {BillAction::customerReturn, "purchase", "/return/doc-1", "Return to supplier"},
      {BillAction::sourceBill, "credit_note", "/bill/doc-0", "Bill"},
      {BillAction::preview, "sale", "", "Preview"},
  };
  for (const Case& c : cases) {
    BillSummary summary = summaryOf(c.kind);
    // Each case gets a source, yet only sourceBill may lead to doc-0. The other routes must carry
    // the document's own id, doc-1.
    summary.invoice.sourceDocumentId = "doc-0";
    EXPECT_EQ(actionRoute(c.action, summary), c.route) << c.kind;
    EXPECT_EQ(actionLabel(c.action, summary, *texts), c.label) << c.kind;
  }
  BillSummary odd = summaryOf("sale");
  // These characters would split the route into other parts or start a query, so the id has to be
  // percent-encoded: "/" becomes %2F, "?" %3F and "=" %3D.
  odd.invoice.id = "a/b?c=d";
  EXPECT_EQ(actionRoute(BillAction::edit, odd), "/bill/a%2Fb%3Fc%3Dd/edit");
  // The optional last argument is the count shown in brackets.
  EXPECT_EQ(actionLabel(BillAction::versions, summaryOf("sale"), *texts, 2), "Earlier versions (2)");
  EXPECT_EQ(*orderBillLabel(2, *texts), "Make bill · 2 items pending");
  // With nothing pending there is no label at all, so callers must test the result before reading
  // it, as the line above may do only because it passes 2.
  EXPECT_FALSE(orderBillLabel(0, *texts));
}

TEST(BillViewRules, ASupplierBillIsKnownByItsSupplierNumberWhenPurchasesAreNotNumbered) {
  BillSummary purchase = summaryOf("purchase");
  EXPECT_EQ(purchase.shownNumber(std::nullopt), "INV-0007");
  // With own numbering off and no supplier number typed the result is empty. It does not fall back
  // to INV-0007.
  EXPECT_EQ(purchase.shownNumber(R"({"own_purchase_number":false})"), "");
  purchase.invoice.supplierBillNumber = "SB/77";
  EXPECT_EQ(purchase.shownNumber(R"({"own_purchase_number":false})"), "SB/77");
  // The setting touches purchases only: a sale keeps its own number under the same settings.
  EXPECT_EQ(summaryOf("sale").shownNumber(R"({"own_purchase_number":false})"), "INV-0007");
}

// Only the kind and the rights are asked here; the grid and the device play no part. One fitting
// right is enough, and "owner" alone also opens a debit note.
TEST(BillViewRules, TheKindsRightsDecideWhoMaySeeADocument) {
  EXPECT_TRUE(maySee("purchase", {"purchases"}));
  EXPECT_FALSE(maySee("purchase", {"billing", "collection"}));
  EXPECT_TRUE(maySee("sale", {"collection"}));
  EXPECT_FALSE(maySee("sale", {"purchases"}));
  EXPECT_TRUE(maySee("sale_order", {"orders"}));
  EXPECT_TRUE(maySee("debit_note", {"owner"}));
}

// Leaves the party, the salesman and the shop's settings at their defaults, so lines that need
// them stay out until a test fills them in.
BillDetail detailOf(BillSummary summary) {
  BillDetail detail;
  detail.summary = std::move(summary);
  return detail;
}

// Ends each line with a break, the last one too, so a search for text plus "\n" also proves that
// the line stops there.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(BillViewRules, HeaderLinesComeInTheirOrderEachOnlyWhenItApplies) {
  BillSummary sale = summaryOf("sale");
  // The blanks are trimmed and the name becomes the title. "Walk-in customer" then moves down to
  // the first header line, which is absent when no name was typed.
  sale.invoice.cashCustomerName = "  Meena  ";
  // The date is set without a number, so the line still appears with "-" in the number's place.
  sale.invoice.supplierBillDate = "2026-04-01";
  sale.invoice.dueDate = "2026-05-10";
  sale.invoice.repeatBillId = "rb-1";
  sale.invoice.referrerId = "p-9";
  // 12550 paise are shown as ₹125.50.
  sale.invoice.commissionPaise = 12550;
  sale.invoice.createdByName = "Asha";
  sale.invoice.version = 2;
  sale.invoice.editedAt = core::fromMillis(1000);
  sale.invoice.editedByName = "Ravi";
  sale.invoice.editedAfterFiling = true;
  sale.invoice.prescription = R"({"doctor":"Dr. Rao","rx_no":"R-5"})";
  sale.billedAs = "INV-0009";
  BillDetail detail = detailOf(sale);
  detail.salesman = "Kiran";
  // detailOf took its own copy of the sale, so a change made now must go through detail.summary;
  // writing to `sale` would have no effect.
  detail.summary.invoice.salesmanId = "s-1";
  // Facts that the bill itself does not hold are passed in beside it, including whether this
  // viewer may see the commission.
  const HeaderFacts facts{.transactionSettings = std::nullopt, .referrerName = "Gupta Traders",
                          .renumberedFrom = "INV-0003", .seesCost = true};
  EXPECT_EQ(headerTitle(detail, *texts), "Meena");
  EXPECT_EQ(joined(headerLines(detail, facts, *texts, at)),
            "Walk-in customer\n"
            "INV-0007 · Apr 15, 2026\n"
            "Supplier's bill no.: - · Apr 1, 2026\n"
            "Due by May 10, 2026\n"
            "Billed as INV-0009\n"
            "Repeat bill\n"
            "Referred by: Gupta Traders · Commission ₹125.50\n"
            "Salesman: Kiran\n"
            "Doctor: Dr. Rao\n"
            "Prescription no.: R-5\n"
            "By Asha\n"
            "Edited t1000 by Ravi (version 2)\n"
            "Edited after GST filing: show it in the next return\n"
            "Was INV-0003 (refused)\n");
  // Without cost rights the commission stays out.
  HeaderFacts hidden = facts;
  hidden.seesCost = false;
  // The line break right after the name shows that the commission is gone while the referrer
  // stays.
  EXPECT_NE(joined(headerLines(detail, hidden, *texts, at)).find("Referred by: Gupta Traders\n"), std::string::npos);
}

// The shop's own date field reads like the bill's date above it, not in the printed form.
TEST(BillViewRules, AShopDateFieldTakesTheHeadersDateForm) {
  BillSummary sale = summaryOf("sale");
  // The bill stores bare values under the field's key; name, kinds and type come from the shop's
  // settings. Key 5 is written first here, yet Vehicle, key 1, is expected first.
  sale.invoice.customFields = R"({"5":"2026-05-02","1":"MH-12 AB 1234"})";
  BillDetail detail = detailOf(sale);
  nlohmann::json fields;
  // The "date" type is what turns 2026-05-02 into "May 2, 2026". Vehicle has no type and is shown
  // as typed.
  fields["5"] = {{"name", "Promised"}, {"kinds", {"sale"}}, {"print", true}, {"type", "date"}};
  fields["1"] = {{"name", "Vehicle"}, {"kinds", {"sale"}}, {"print", true}};
  detail.shop.billFields = fields.dump();
  EXPECT_EQ(joined(headerLines(detail, {}, *texts, at)),
            "INV-0007 · Apr 15, 2026\nVehicle: MH-12 AB 1234\nPromised: May 2, 2026\n");
}

TEST(BillViewRules, ANoteTellsItsBillOrWhichWayTheGoodsWent) {
  struct Case {
    const char* kind;
    std::optional<std::string> source;
    const char* expected;
  };
  const Case cases[] = {
      {"credit_note", "INV-0002", "INV-0007 · Apr 15, 2026\nAgainst INV-0002\nReason: Damaged\n"},
      {"credit_note", std::nullopt, "INV-0007 · Apr 15, 2026\nCustomer return\nReason: Damaged\n"},
      {"debit_note", std::nullopt, "INV-0007 · Apr 15, 2026\nReturn to supplier\nReason: Damaged\n"},
  };
  for (const Case& c : cases) {
    BillSummary note = summaryOf(c.kind);
    // With a source number the note says "Against" it. Without one the kind decides the wording: a
    // credit note is a customer return, a debit note a return to the supplier.
    note.sourceNumber = c.source;
    note.invoice.notes = "Damaged";
    BillDetail detail = detailOf(note);
    // The optional must hold a party before its name can be set through the arrow.
    detail.party = data::local::Party{};
    detail.party->name = "Gupta Traders";
    EXPECT_EQ(headerTitle(detail, *texts), "Gupta Traders");
    EXPECT_EQ(joined(headerLines(detail, {}, *texts, at)), c.expected) << c.kind;
  }
}

TEST(BillViewRules, TheStatusCardTellsTheBinOrTheCancelling) {
  BillSummary binned = summaryOf("sale", "deleted");
  // No name is set for who deleted it, so the subtitle ends in "-".
  binned.invoice.binnedAt = core::fromMillis(5000);
  const auto card = statusCard(binned, *texts, at);
  // Stops the test here if there is no card, because the next lines read through it.
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "In the Recycle bin");
  EXPECT_EQ(card->subtitle, "Deleted on t5000 by -");
  BillSummary cancelled = summaryOf("sale", "cancelled");
  cancelled.invoice.cancelReason = "Wrong party";
  EXPECT_EQ(statusCard(cancelled, *texts, at)->subtitle, "Wrong party");
  EXPECT_FALSE(statusCard(summaryOf("sale"), *texts, at));
}

// Keeps amounts as plain paise so that signs are visible, and marks emphasised rows with "big".
std::string rowsText(const std::vector<TotalRow>& rows) {
  std::string text;
  for (const TotalRow& row : rows) text += row.label + " " + std::to_string(row.paise) + (row.big ? " big" : "") + "\n";
  return text;
}

TEST(BillViewRules, TotalsShowTaxesReturnsPaidAndDueOnlyWhereTheyApply) {
  BillSummary sale = summaryOf("sale");
  // A reference, not a copy: the amounts below land in `sale` itself.
  auto& invoice = sale.invoice;
  invoice.subtotalPaise = 100000;
  invoice.cgstPaise = 9000;
  invoice.sgstPaise = 9000;
  invoice.roundOffPaise = -20;
  // The parts add up: 100000 + 9000 + 9000 - 20 = 117980.
  invoice.totalPaise = 117980;
  // This state code changes the label of the second tax from SGST to UTGST; the amount is still
  // read from sgstPaise.
  invoice.placeOfSupply = "04";  // a union territory
  sale.returnedPaise = 17980;
  // Due is what remains after both: 117980 - 17980 - 50000 = 50000.
  sale.paidPaise = 50000;
  const BillFlags open = billFlags(&sale, Viewer{owner, true, {}, true});
  EXPECT_EQ(rowsText(totalRows(data::print::BillFacts(detailOf(sale), false), open, *texts)),
            "Taxable value 100000\nCGST 9000\nUTGST 9000\nRound off -20\nTotal 117980 big\n"
            "Customer returns -17980\nPaid 50000\nDue 50000 big\n");
  // Copied once all amounts are set, so returns and payments are still there and only the status
  // can be what hides their rows and the due.
  BillSummary cancelled = sale;
  cancelled.invoice.status = "cancelled";
  const BillFlags closed = billFlags(&cancelled, Viewer{owner, true, {}, true});
  EXPECT_EQ(rowsText(totalRows(data::print::BillFacts(detailOf(cancelled), false), closed, *texts)),
            "Taxable value 100000\nCGST 9000\nUTGST 9000\nRound off -20\nTotal 117980 big\n");
}

TEST(BillViewRules, ProfitShowsToThoseWhoSeeCostsWithReportsOnSalesInForce) {
  const BillSummary sale = summaryOf("sale");
  const Viewer sees{owner, true, {}, true};
  // An empty cost means the cost is not known, which is different from a cost of zero.
  const auto profitOf = [](std::int64_t sales, std::optional<std::int64_t> cost) {
    return std::optional<data::repositories::BillProfit>(
        data::repositories::BillProfit{.id = "doc-1", .number = "", .date = "", .party = "", .salesPaise = sales,
                                       .costPaise = cost});
  };
  const BillFlags flags = billFlags(&sale, sees);
  // 10000 - 7500 = 2500 paise profit, which is 25.0% of the sales.
  EXPECT_EQ(profitLine(flags, sees, profitOf(10000, 7500), *texts)->text, "Profit on this bill: ₹25.00 (25.0%)");
  // Sales of zero leave nothing to divide by, so the brackets stay empty. The loss of 1250 paise
  // is written with the true minus sign U+2212, not a hyphen.
  const auto loss = profitLine(flags, sees, profitOf(0, 1250), *texts);
  EXPECT_EQ(loss->text, "Profit on this bill: \u2212₹12.50 ()");
  EXPECT_TRUE(loss->negative);
  // From here on each case breaks a condition and must give no line: an unknown cost, a viewer who
  // does not see costs, rights without reports, and a cancelled sale.
  EXPECT_FALSE(profitLine(flags, sees, profitOf(10000, std::nullopt), *texts));
  EXPECT_FALSE(profitLine(flags, Viewer{owner, true, {}, false}, profitOf(10000, 7500), *texts));
  EXPECT_FALSE(profitLine(flags, Viewer{{"billing", "purchases"}, true, {}, true}, profitOf(10000, 7500), *texts));
  const BillSummary cancelled = summaryOf("sale", "cancelled");
  EXPECT_FALSE(profitLine(billFlags(&cancelled, sees), sees, profitOf(10000, 7500), *texts));
}

// The page's make-bill entry of a sale order: its count of lines still to
// bill while some are, the delivered chip once none are; the count is asked
// only of an order, and Restore only on the recycle bin's card.
TEST(BillViewRules, ThePageAsksForPendingLinesOnlyOfAnOrder) {
  struct Case {
    const char* what;
    BillSummary summary;
    std::int64_t pending;
    bool asked;
    std::optional<ShownAction> orderEntry;
    bool restore;
  };
  // The sales also carry a count of 2, which must neither be asked for nor shown.
  const std::vector<Case> cases{
      {"order with lines to bill", summaryOf("sale_order"), 2, true,
       ShownAction{.action = BillAction::orderBill, .label = "Make bill · 2 items pending", .chip = false}, false},
      {"order all delivered", summaryOf("sale_order"), 0, true,
       ShownAction{.action = BillAction::orderBill, .label = "\u2714 All delivered", .chip = true}, false},
      {"sale", summaryOf("sale"), 2, false, std::nullopt, false},
      {"binned sale", summaryOf("sale", "deleted"), 2, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // Set by the callback below, so it tells whether billPage really called it and not merely
    // whether a count is shown.
    bool asked = false;
    const PageFacts facts{.viewer = Viewer{owner, true, {}, true},
                          .header = {},
                          .profit = std::nullopt,
                          .earlierVersions = 0,
                          .pendingLines = [&asked, &c] {
                            asked = true;
                            return c.pending;
                          }};
    const BillPage page = billPage(detailOf(c.summary), facts, *texts, at);
    EXPECT_EQ(asked, c.asked) << c.what;
    // Stays empty when the page has no such entry, so one comparison covers both its presence and
    // its label and chip.
    std::optional<ShownAction> entry;
    for (const ShownAction& action : page.actions) {
      if (action.action == BillAction::orderBill) entry = action;
    }
    EXPECT_EQ(entry, c.orderEntry) << c.what;
    EXPECT_EQ(page.offersRestore, c.restore) << c.what;
    EXPECT_EQ(page.title, "Walk-in customer") << c.what;
  }
}

TEST(BillViewRules, PercentTextHasOneDecimalAndATrueMinus) {
  // Input is in hundredths of a percent and halves round up: 1234 is 12.34 and gives 12.3, 1235
  // gives 12.4, and 5 is 0.05 and gives 0.1.
  const std::pair<std::int64_t, const char*> cases[] = {
      {2500, "25.0%"}, {1234, "12.3%"}, {1235, "12.4%"}, {5, "0.1%"}, {0, "0.0%"}, {-1250, "\u221212.5%"}};
  for (const auto& [hundredths, expected] : cases) EXPECT_EQ(percentText(hundredths), expected) << hundredths;
}

// Snapshots are stored with either key style: both read the same.
TEST(BillViewRules, VersionsReadCamelCaseAndSnakeCaseSnapshotsAlike) {
  const auto row = [](std::int64_t version, const std::string& snapshot) {
    data::local::InvoiceVersion stored;
    stored.version = version;
    stored.snapshot = snapshot;
    stored.replacedAt = core::fromMillis(9000);
    stored.replacedByName = "Asha";
    return stored;
  };
  // 2500 thousandths read as 2.5 kg, at ₹80.00 each, make the line's ₹200.00. The title shows the
  // invoice's own total, 23600 paise, not the sum of the lines.
  const std::string camel =
      R"({"invoice":{"totalPaise":23600},"lines":[{"name":"Rice","unit":"kg","qtyMilli":2500,"unitPricePaise":8000,"totalPaise":20000}]})";
  const std::string snake =
      R"({"invoice":{"total_paise":23600},"lines":[{"name":"Rice","unit":"kg","qty_milli":2500,"unit_price_paise":8000,"total_paise":20000}]})";
  // Lines are indented under their version, so one that lands under the wrong entry shows up.
  const auto text = [](const std::vector<VersionEntry>& entries) {
    std::string out;
    for (const VersionEntry& entry : entries) {
      out += entry.title + " | " + entry.subtitle + "\n";
      for (const VersionLine& line : entry.lines) out += "  " + line.name + " | " + line.detail + " | " + line.amount + "\n";
    }
    return out;
  };
  const std::string expected = "Version 2: ₹236.00 | Changed t9000 by Asha\n  Rice | 2.5 kg × ₹80.00 | ₹200.00\n";
  EXPECT_EQ(text(versionEntries({row(2, camel)}, *texts, at)), expected);
  EXPECT_EQ(text(versionEntries({row(2, snake)}, *texts, at)), expected);
  // A snapshot that cannot be parsed still gives its entry, with a zero total and no lines, so the
  // change and its author stay visible.
  EXPECT_EQ(text(versionEntries({row(1, "not json")}, *texts, at)), "Version 1: ₹0.00 | Changed t9000 by Asha\n");
}

}  // namespace
}  // namespace tamvio::features::billview
