// The words and choices of the documents list as tables: the row texts of
// every kind and status, the summary line, the new-document button per kind
// and right, the number shown for purchases and the date range's end.
#include "features/common/documents_rules.h"

#include <gtest/gtest.h>

#include "l10n/areas/documents_tests.h"
#include "l10n/date_texts.h"

namespace tamvio::features::documents {
namespace {

// Pins the wording and the decisions behind the documents list as plain function calls, with no
// window involved. A small builder makes a bill with a fixed party, number and date, and each test
// changes just the fields its case turns on. The row words come from a bill, the purchase
// numbering setting and today's date; the summary comes from the list's keys in two steps, first
// the counts and then the text. The rest covers how the filters become a query key and when a
// new-document button is offered. Amounts are in paise and dates are ISO text.
repo::BillSummary document(const char* type, const char* status, std::int64_t total, std::int64_t paid = 0) {
  repo::BillSummary bill;
  bill.invoice.id = std::string("id-") + type;
  bill.invoice.type = type;
  bill.invoice.status = status;
  bill.invoice.totalPaise = total;
  bill.invoice.invoiceDate = "2026-04-10";
  bill.billNumber = "INV-0042";
  bill.partyName = "Ravi Traders";
  bill.paidPaise = paid;
  return bill;
}

TEST(DocumentTile, StatusOfEveryKind) {
  const auto texts = l10n::localizationsFor("en");
  const l10n::DateTexts dates("en");
  struct Case {
    const char* label;
    repo::BillSummary bill;
    std::string status;
    StatusTone tone;
  };
  // The source number is what turns "Customer return" into "Against INV-0007"; the table below
  // holds the same kind of return without it.
  auto againstBill = document("credit_note", "final", 5000);
  againstBill.sourceNumber = "INV-0007";
  auto billed = document("quotation", "final", 5000);
  billed.billedAs = "INV-0050";
  // What is due is the total less what was paid: 125000 - 25000 = 100000 paise, shown as
  // ₹1,000.00. The sale order has nothing paid either and still reads "Paid", so the kind is
  // looked at before the amounts.
  const Case cases[] = {
      {"unpaid sale", document("sale", "final", 125000, 25000), "₹1,000.00 due", StatusTone::owed},
      {"paid sale", document("sale", "final", 125000, 125000), "Paid", StatusTone::paid},
      // Only sales and purchases carry money due.
      {"sale order", document("sale_order", "final", 125000), "Paid", StatusTone::paid},
      {"cancelled sale", document("sale", "cancelled", 125000), "Cancelled", StatusTone::outline},
      {"return against a bill", againstBill, "Against INV-0007", StatusTone::paid},
      {"customer return", document("credit_note", "final", 5000), "Customer return", StatusTone::paid},
      {"return to supplier", document("debit_note", "final", 5000), "Return to supplier", StatusTone::paid},
      {"billed quote", billed, "Billed as INV-0050", StatusTone::paid},
      {"quote not billed", document("quotation", "final", 5000), "Not billed yet", StatusTone::paid},
  };
  for (const Case& c : cases) {
    // No bill in this table has a due date, so the day passed as today does not sway the expected
    // status.
    const TileWords words = tileWords(*texts, dates, c.bill, std::nullopt, "2026-04-15");
    EXPECT_EQ(words.status, c.status) << c.label;
    EXPECT_EQ(words.statusTone, c.tone) << c.label;
    EXPECT_EQ(words.struck, c.bill.invoice.status == "cancelled") << c.label;
  }
}

TEST(DocumentTile, NamesNumbersAndDueDates) {
  const auto texts = l10n::localizationsFor("en");
  const l10n::DateTexts dates("en");
  auto cash = document("sale", "final", 10000);
  // Without a party name the title falls back to the cash customer's name, trimmed, and "Walk-in
  // customer" moves down to the subtitle.
  cash.partyName.reset();
  cash.invoice.cashCustomerName = "  Meena ";
  cash.invoice.dueDate = "2026-04-20";
  TileWords words = tileWords(*texts, dates, cash, std::nullopt, "2026-04-15");
  EXPECT_EQ(words.title, "Meena");
  EXPECT_EQ(words.subtitle, "Walk-in customer\nINV-0042 · Apr 10, 2026");
  EXPECT_EQ(words.dueNote, "Due by Apr 20, 2026");
  EXPECT_FALSE(words.overdue);
  // Same bill, later day: on April 15 the due date of April 20 is still ahead, on April 21 it has
  // passed and the note changes from the date to "Overdue".
  words = tileWords(*texts, dates, cash, std::nullopt, "2026-04-21");
  EXPECT_EQ(words.dueNote, "Overdue");
  EXPECT_TRUE(words.overdue);

  // Paid in full (10000 of 10000), so the due date of April 1 gives no note although it lies
  // before today. With neither a party nor a cash name, the title itself becomes "Walk-in
  // customer".
  auto walkIn = document("sale", "final", 10000, 10000);
  walkIn.partyName.reset();
  walkIn.invoice.dueDate = "2026-04-01";
  words = tileWords(*texts, dates, walkIn, std::nullopt, "2026-04-15");
  EXPECT_EQ(words.title, "Walk-in customer");
  EXPECT_EQ(words.dueNote, "") << "nothing is due";

  // A business that does not number its purchases shows the supplier's number, or none.
  auto purchase = document("purchase", "final", 10000);
  purchase.invoice.supplierBillNumber = "SB/991";
  // The setting arrives as JSON text. Absent, the business's own number INV-0042 is shown; with
  // the flag false the supplier's number takes its place.
  const std::string notOwn = R"({"own_purchase_number":false})";
  EXPECT_EQ(purchase.shownNumber(notOwn), "SB/991");
  EXPECT_EQ(purchase.shownNumber(std::nullopt), "INV-0042");
  purchase.invoice.supplierBillNumber.reset();
  // With no number to show, the separator goes as well, so the subtitle is the bare date.
  EXPECT_EQ(tileWords(*texts, dates, purchase, notOwn, "2026-04-15").subtitle, "Apr 10, 2026");
}

TEST(DocumentList, TheSummaryCountsCancelledDocumentsApart) {
  const auto texts = l10n::localizationsFor("en");
  // Due money is given per key and left at its default where nothing is owed; the third document
  // is cancelled but still has a total, to prove that the total is not added in.
  const std::vector<repo::BillKey> documents{{.rowId = 1, .totalPaise = 100000, .duePaise = 60000},
                                             {.rowId = 2, .totalPaise = 25000},
                                             {.rowId = 3, .totalPaise = 50000, .cancelled = true}};
  const ListSummary summary = summarise(documents);
  // The fields are count, total, due and cancelled count: 100000 + 25000 = 125000, while the
  // cancelled 50000 stays out and shows only as the final 1.
  EXPECT_EQ(summary, (ListSummary{2, 125000, 60000, 1}));
  EXPECT_EQ(summaryText(*texts, summary), "2 bills · ₹1,250.00 · ₹600.00 due · Cancelled bills: 1");
  // An empty list still shows its zero total, but the due and cancelled parts appear only when
  // they are above zero.
  EXPECT_EQ(summaryText(*texts, ListSummary{}), "None · ₹0.00");
  EXPECT_EQ(summaryText(*texts, ListSummary{1, 500, 0, 0}), "1 bill · ₹5.00");
}

TEST(DocumentList, FiltersChooseTheSourceAndTheRangeNeverEndsBeforeItStarts) {
  const auto texts = l10n::localizationsFor("en");
  const l10n::DateTexts dates("en");
  DocumentFilters filters;
  EXPECT_FALSE(filters.filtered());
  filters.search = "   ";
  EXPECT_FALSE(filters.filtered()) << "blank search";
  // The blank search is still set here, so due only is what makes the filters count as active.
  filters.dueOnly = true;
  EXPECT_TRUE(filters.filtered()) << "due only reads the larger source";
  app::DocumentsFilterKey plain;
  plain.type = "sale";
  plain.dueOnly = true;
  // The blank search must not reach the key: it equals one where search was never set.
  EXPECT_EQ(filters.key("sale"), plain);
  filters.search = " 1,250 ";
  // The end, April 1, lies before the start, so it is raised to the start and the range becomes
  // the single day April 10.
  filters.range = DayRange::of("2026-04-10", "2026-04-01");
  EXPECT_EQ(*filters.range, (DayRange{"2026-04-10", "2026-04-10"}));
  app::DocumentsFilterKey narrowed = plain;
  narrowed.from = "2026-04-10";
  narrowed.to = "2026-04-10";
  // The search is trimmed at its ends but keeps its comma, so " 1,250 " becomes "1,250".
  narrowed.search = "1,250";
  EXPECT_EQ(filters.key("sale"), narrowed);
  EXPECT_EQ(datesChipText(*texts, dates, filters), "Apr 10, 2026 to Apr 10, 2026");
  // No party is chosen, so the chip's words depend on the kind alone: suppliers for a purchase,
  // customers for a sale.
  EXPECT_EQ(partyChipText(*texts, filters, "purchase"), "All suppliers");
  EXPECT_EQ(partyChipText(*texts, filters, "sale"), "All customers");
}

TEST(DocumentList, NewDocumentButtonByKindRightAndDevice) {
  const auto texts = l10n::localizationsFor("en");
  struct Case {
    const char* type;
    std::vector<std::string> rights;
    bool canWrite;
    const char* gstMode;
    std::optional<std::string> route;
  };
  // A button needs the right that belongs to the kind and a device that may write. For returns the
  // GST mode also decides: a credit note is offered under composition but not under regular, and
  // the debit note is not offered even with the purchases right.
  const Case cases[] = {
      {"sale", {"billing"}, true, "regular", "/bill/new"},
      {"sale", {"billing"}, false, "regular", std::nullopt},
      {"sale", {"reports"}, true, "regular", std::nullopt},
      {"quotation", {"orders"}, true, "none", "/quotation/new"},
      {"purchase_order", {"purchases"}, true, "none", "/order/new"},
      {"credit_note", {"billing"}, true, "composition", "/return/new"},
      {"credit_note", {"billing"}, true, "regular", std::nullopt},
      {"debit_note", {"purchases", "billing"}, true, "none", std::nullopt},
      {"cancelled", {"billing"}, true, "none", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto offer = newDocument(*texts, c.type, c.rights, c.canWrite, c.gstMode);
    // A missing offer is turned into an empty route, so one comparison covers both whether there
    // is a button and where it leads.
    EXPECT_EQ(offer ? std::optional<std::string>(offer->route) : std::nullopt, c.route) << c.type;
  }
  // Turning orders into bills goes by the billing right, not the orders right, and also needs a
  // device that may write.
  EXPECT_TRUE(offersBillsFromOrders("sale_order", {"billing"}, true));
  EXPECT_FALSE(offersBillsFromOrders("sale_order", {"orders"}, true));
  EXPECT_FALSE(offersBillsFromOrders("sale_order", {"billing"}, false));
}

}  // namespace
}  // namespace tamvio::features::documents
