/*
 * Posts fixed sale and purchase bills through the document rules and compares the outcome with
 * complete expected texts. saleBill and purchaseBill supply the figures, and special cases change
 * a copy of them. Each row of the main table holds a function that posts, the journal text and the
 * movement texts, and one loop runs them all. Challans give movements without a journal, while
 * TDS, TCS and commission give a journal without movements. The other tests cover ids, totals that
 * do not add up and the rounding and limits of commission amounts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/deterministic_id.h"
#include "core/int_math.h"
#include "domain/posting/posting_rules.h"
#include "posting_text.h"

namespace tamvio::domain::posting {
namespace {

using rendered::journalText;
using rendered::movementTexts;

// Three stock lines, a service line and a line without an item.
InvoiceDoc saleBill() {
  // The total is 1000 + 90 + 90 = 1180, and posting depends on that sum. Quantities are in
  // thousandths, so 2000 stands for 2 units. L4 has its stock flag off and L5 has no item, so
  // neither may give a movement. Ids are written in upper case here, while the expected texts show
  // source and line ids in lower case.
  return InvoiceDoc{
      .id = "INV-1",
      .partyId = "p1",
      .billDate = "2024-04-01",
      .subtotalPaise = 1000,
      .cgstPaise = 90,
      .sgstPaise = 90,
      .igstPaise = 0,
      .roundOffPaise = 0,
      .totalPaise = 1180,
      .lines = {{"L1", "i1", true, 2000, "b1", std::nullopt},
                {"L2", "i2", true, 1000, std::nullopt, std::vector<std::string>{"S1", "S2"}},
                {"L3", "i3", true, 500, std::nullopt, std::nullopt},
                {"L4", "svc", false, 1000, std::nullopt, std::nullopt},
                {"L5", std::nullopt, true, 1000, std::nullopt, std::nullopt}},
      .godownId = "g1",
      .firmId = "f1",
      .taxInCost = false,
  };
}

// Interstate purchase rounded down by 30 paise.
InvoiceDoc purchaseBill() {
  // Starts from the sale so that both bills share their lines and stockOf fits either. The figures
  // have to change together: 1000 + 180 - 30 = 1150.
  InvoiceDoc doc = saleBill();
  doc.id = "PUR-1";
  doc.partyId = "s1";
  doc.cgstPaise = 0;
  doc.sgstPaise = 0;
  doc.igstPaise = 180;
  doc.roundOffPaise = -30;
  doc.totalPaise = 1150;
  return doc;
}

// The movements of the three stock lines of either bill.
std::vector<std::string> stockOf(const std::string& kind, int sign, const std::string& date) {
  // The sign gives the direction: -1 for goods going out, 1 for goods coming in. A sale of 2000 is
  // expected as -2000.
  auto qty = [&](int milli) { return std::to_string(sign * milli); };
  const std::string place = " godown=g1 firm=f1";
  // The batch appears only for the first line and the serials only for the second; a part that a
  // line does not have is absent from its text.
  return {kind + " i1 " + qty(2000) + " " + date + " l1 batch=b1" + place,
          kind + " i2 " + qty(1000) + " " + date + " l2 serials=S1,S2" + place,
          kind + " i3 " + qty(500) + " " + date + " l3" + place};
}

// post is a function and not a finished posting, so each rule runs inside the loop, under the
// label of its case.
struct BillCase {
  std::string label;
  std::function<Posting()> post;
  std::string journal;
  std::vector<std::string> stock;
};

TEST(PostingRulesBills, EachDocumentEvent) {
  // Shared by the cancelled sale and the credit note, which both take a sale back with the same
  // entries and differ in source type and date.
  const std::string sale = " 1180, Dr sales 1000, Dr gst_out_cgst 90, Dr gst_out_sgst 90";
  // A credit note posts the reverse of a sale and a debit note the reverse of a purchase, so
  // cancelling a note reads like the original bill again. Events carry the bill date, and
  // cancellations carry the date passed to them.
  const std::vector<BillCase> cases{
      {"sale", [] { return PostingRules::invoiceFinalized(saleBill()); },
       "invoice 2024-04-01 inv-1: Dr receivables(p1) 1180, Cr sales 1000, Cr gst_out_cgst 90, Cr gst_out_sgst 90",
       stockOf("invoice", -1, "2024-04-01")},
      {"sale cancelled", [] { return PostingRules::invoiceCancelled(saleBill(), "2024-04-05"); },
       "invoice_cancel 2024-04-05 inv-1: Cr receivables(p1)" + sale, stockOf("invoice_cancel", 1, "2024-04-05")},
      {"credit note", [] { return PostingRules::creditNote(saleBill()); },
       "credit_note 2024-04-01 inv-1: Cr receivables(p1)" + sale, stockOf("credit_note", 1, "2024-04-01")},
      {"credit note cancelled", [] { return PostingRules::creditNoteCancelled(saleBill(), "2024-04-07"); },
       "credit_note_cancel 2024-04-07 inv-1: Dr receivables(p1) 1180, Cr sales 1000, Cr gst_out_cgst 90, Cr "
       "gst_out_sgst 90",
       stockOf("credit_note_cancel", -1, "2024-04-07")},
      {"purchase", [] { return PostingRules::purchaseFinalized(purchaseBill()); },
       "purchase 2024-04-01 pur-1: Cr receivables(s1) 1150, Dr purchases 1000, Dr gst_in_igst 180, Cr round_off 30",
       stockOf("purchase", 1, "2024-04-01")},
      {"purchase cancelled", [] { return PostingRules::purchaseCancelled(purchaseBill(), "2024-04-03"); },
       "purchase_cancel 2024-04-03 pur-1: Dr receivables(s1) 1150, Cr purchases 1000, Cr gst_in_igst 180, Dr "
       "round_off 30",
       stockOf("purchase_cancel", -1, "2024-04-03")},
      {"debit note", [] { return PostingRules::debitNote(purchaseBill()); },
       "debit_note 2024-04-01 pur-1: Dr receivables(s1) 1150, Cr purchases 1000, Cr gst_in_igst 180, Dr round_off 30",
       stockOf("debit_note", -1, "2024-04-01")},
      {"debit note cancelled", [] { return PostingRules::debitNoteCancelled(purchaseBill(), "2024-04-04"); },
       "debit_note_cancel 2024-04-04 pur-1: Cr receivables(s1) 1150, Dr purchases 1000, Dr gst_in_igst 180, Cr "
       "round_off 30",
       stockOf("debit_note_cancel", 1, "2024-04-04")},
      {"purchase with tax in cost",
       [] {
         // With the tax in the cost, purchases take 1000 + 180 = 1180 and there is no gst_in_igst
         // line. The supplier is still owed 1150, and round_off takes the other 30.
         InvoiceDoc doc = purchaseBill();
         doc.taxInCost = true;
         doc.lines.clear();
         return PostingRules::purchaseFinalized(doc);
       },
       "purchase 2024-04-01 pur-1: Cr receivables(s1) 1150, Dr purchases 1180, Cr round_off 30", {}},
      {"challan", [] { return PostingRules::challanIssued(saleBill()); }, "no journal",
       stockOf("challan", -1, "2024-04-01")},
      {"challan cancelled", [] { return PostingRules::challanCancelled(saleBill(), "2024-04-02"); }, "no journal",
       stockOf("challan_cancel", 1, "2024-04-02")},
      {"cash sale without party, rounded up",
       [] {
         // Without a party the receivables line is still posted, just with no name. Rounding up on
         // a sale is credited: 1000 + 90 + 90 + 20 = 1200.
         InvoiceDoc doc = saleBill();
         doc.partyId.reset();
         doc.roundOffPaise = 20;
         doc.totalPaise = 1200;
         doc.lines.clear();
         return PostingRules::invoiceFinalized(doc);
       },
       "invoice 2024-04-01 inv-1: Dr receivables 1200, Cr sales 1000, Cr gst_out_cgst 90, Cr gst_out_sgst 90, Cr "
       "round_off 20",
       {}},
      {"sale rounded down, interstate",
       [] {
         // Rounding down on a sale is debited: 1150 + 30 matches 1000 + 180. The same -30 on a
         // purchase is credited, because the other lines stand on opposite sides there.
         InvoiceDoc doc = saleBill();
         doc.cgstPaise = doc.sgstPaise = 0;
         doc.igstPaise = 180;
         doc.roundOffPaise = -30;
         doc.totalPaise = 1150;
         doc.lines.clear();
         return PostingRules::invoiceFinalized(doc);
       },
       "invoice 2024-04-01 inv-1: Dr receivables(p1) 1150, Cr sales 1000, Cr gst_out_igst 180, Dr round_off 30", {}},
      {"line that moves no stock because a challan did",
       [] {
         InvoiceDoc doc = saleBill();
         // The flag affects only the movements. The journal is the same as for the plain sale, and
         // the goods are not counted out a second time.
         for (InvoiceLineDoc& line : doc.lines) line.movesStock = false;
         return PostingRules::invoiceFinalized(doc);
       },
       "invoice 2024-04-01 inv-1: Dr receivables(p1) 1180, Cr sales 1000, Cr gst_out_cgst 90, Cr gst_out_sgst 90", {}},
  };
  for (const BillCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Posting posting = c.post();
    EXPECT_EQ(journalText(posting.journal), c.journal);
    // The lists are compared in order, so movements must follow the order of the bill's lines.
    EXPECT_EQ(movementTexts(posting), c.stock);
  }
}

TEST(PostingRulesBills, MovementIdsDependOnKindAndLine) {
  const Posting sold = PostingRules::invoiceFinalized(saleBill());
  const Posting cancelled = PostingRules::invoiceCancelled(saleBill(), "2024-04-05");
  // Guards the index access below. Three of the five lines move stock.
  ASSERT_EQ(sold.stockMovements.size(), 3u);
  // The id joins the movement kind with the lower-case line id, so a sale and its cancellation
  // keep separate rows for the same line.
  EXPECT_EQ(sold.stockMovements[0].id, core::DeterministicId::stockMovement("invoice", "l1"));
  EXPECT_EQ(cancelled.stockMovements[0].id, core::DeterministicId::stockMovement("invoice_cancel", "l1"));
  EXPECT_NE(sold.stockMovements[0].id, cancelled.stockMovements[0].id);
  EXPECT_EQ(PostingRules::invoiceFinalized(saleBill()), sold);
  EXPECT_EQ(sold.journal->id(), core::DeterministicId::journal("invoice", "inv-1"));
}

TEST(PostingRulesBills, FiguresThatDoNotAddUpAreRefused) {
  InvoiceDoc doc = saleBill();
  // One paisa over the sum of 1180 is enough for a refusal; posting does not put the difference
  // into round_off.
  doc.totalPaise = 1181;
  EXPECT_THROW(PostingRules::invoiceFinalized(doc), JournalUnbalanced);
  EXPECT_THROW(PostingRules::purchaseFinalized(doc), JournalUnbalanced);
}

// post returns an optional because a charge below 1 gives no posting at all.
struct ChargeCase {
  std::string label;
  std::function<std::optional<Posting>(std::int64_t)> post;
  std::string journal;  // for an amount of 250
};

TEST(PostingRulesBills, TdsTcsAndCommission) {
  // Each charge takes the amount off the party's receivables, and its cancellation puts it back.
  // The source id is whatever the caller passes, as with the commission cancelled under CRN-1.
  const std::vector<ChargeCase> cases{
      {"tds", [](std::int64_t a) { return PostingRules::tds("INV-1", "p1", "2024-04-01", a); },
       "tds 2024-04-01 inv-1: Dr tds_receivable 250, Cr receivables(p1) 250"},
      {"tds cancelled", [](std::int64_t a) { return PostingRules::tdsCancelled("INV-1", "p1", "2024-04-02", a); },
       "tds_cancel 2024-04-02 inv-1: Cr tds_receivable 250, Dr receivables(p1) 250"},
      {"tcs", [](std::int64_t a) { return PostingRules::tcs("PUR-1", "s1", "2024-04-01", a); },
       "tcs 2024-04-01 pur-1: Dr tcs_paid 250, Cr receivables(s1) 250"},
      {"tcs cancelled", [](std::int64_t a) { return PostingRules::tcsCancelled("PUR-1", "s1", "2024-04-02", a); },
       "tcs_cancel 2024-04-02 pur-1: Cr tcs_paid 250, Dr receivables(s1) 250"},
      {"commission", [](std::int64_t a) { return PostingRules::commission("INV-1", "ref", "2024-04-01", a); },
       "commission 2024-04-01 inv-1: Dr commission 250, Cr receivables(ref) 250"},
      {"commission cancelled",
       [](std::int64_t a) { return PostingRules::commissionCancelled("CRN-1", "ref", "2024-04-03", a); },
       "commission_cancel 2024-04-03 crn-1: Cr commission 250, Dr receivables(ref) 250"},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto posting = c.post(250);
    ASSERT_TRUE(posting);
    EXPECT_EQ(journalText(posting->journal), c.journal);
    EXPECT_TRUE(posting->stockMovements.empty());
    // Zero and negative amounts give an empty optional, which differs from the bill rules: those
    // return a Posting whose journal may be missing.
    EXPECT_FALSE(c.post(0));
    EXPECT_FALSE(c.post(-5));
  }
  // The sale journal and the TDS journal of one bill differ by source type only.
  EXPECT_NE(PostingRules::tds("INV-1", "p1", "2024-04-01", 1)->journal->id(),
            PostingRules::invoiceFinalized(saleBill()).journal->id());
}

TEST(PostingRulesBills, ReturnedCommission) {
  struct Row {
    std::int64_t commission, billTotal, returnTotal, expected;
  };
  // The result is commission x return total / bill total, cut to a whole number. The last row
  // settles the rounding, since 4.67 would round to 5, while 33.3 gives 33 either way. A bill
  // total of 0 gives 0 and no division by zero.
  const std::vector<Row> rows{
      {100, 1000, 333, 33},   // floor, not half up
      {100, 1000, 2000, 100},  // at most the commission
      {100, 0, 500, 0},
      {0, 1000, 500, 0},
      {100, 1000, 0, 0},
      {100, 1000, 1000, 100},
      {7, 3, 2, 4},  // 14 / 3 = 4.67 toward zero
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.commission) + " " + std::to_string(row.billTotal) + " " +
                 std::to_string(row.returnTotal));
    EXPECT_EQ(PostingRules::returnedCommission(row.commission, row.billTotal, row.returnTotal), row.expected);
  }
  // The product is formed before the division and checked there, so limiting the result to the
  // commission does not prevent the exception.
  EXPECT_THROW(PostingRules::returnedCommission(core::IntMath::maxSafe, 10, core::IntMath::maxSafe),
               core::IntegerOverflow);
}

TEST(PostingRulesBills, CommissionFor) {
  struct Row {
    const char* kind;
    std::int64_t value, subtotal, expected;
  };
  // A percent value is in hundredths of a percent: 250 means 2.5 %, so 10020 x 250 / 10000 = 250.5
  // becomes 251. The result never exceeds the subtotal in these rows, whether it comes from a
  // percentage or an amount. A kind other than "percent" is taken as a fixed amount, as the last
  // row shows.
  const std::vector<Row> rows{
      {"percent", 250, 10001, 250},  // 250.025 half up
      {"percent", 250, 10020, 251},  // 250.5 half up
      {"percent", 20000, 500, 500},  // capped at 100 %
      {"amount", 700, 500, 500},
      {"amount", 300, 500, 300},
      {"percent", 0, 500, 0},
      {"amount", 300, 0, 0},
      {"other", 300, 1000, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.value) + " " + std::to_string(row.subtotal));
    EXPECT_EQ(PostingRules::commissionFor(row.kind, row.value, row.subtotal), row.expected);
  }
  // Half of the largest safe figure would fit the range, but multiplying by 5000 comes first and
  // overflows.
  EXPECT_THROW(PostingRules::commissionFor("percent", 5000, core::IntMath::maxSafe), core::IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::domain::posting
