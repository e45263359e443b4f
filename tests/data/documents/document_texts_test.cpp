// The money, date and label texts the simple documents print.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/documents/document_pdfs.h"
#include "data/documents/document_texts_internal.h"

namespace tamvio::data::documents {
namespace {

// One amount in paise and the three ways it is printed: plain, as a signed entry, and as a party's
// balance.
struct MoneyCase {
  std::int64_t paise;
  const char* rs;
  const char* amount;
  const char* balance;
};

TEST(DocumentTexts, MoneyAmountsAndBalances) {
  // Negating this value overflows an int64, so the texts must get its digits some other way than
  // by a plain sign change.
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  // The last three rupee digits form one group and those before them go in twos: 12345650 paise is
  // ₹1,23,456.50. Zero separates the three texts: no sign as a plain amount, a minus as an entry,
  // and a word instead of a figure as a balance.
  for (const MoneyCase& c : std::vector<MoneyCase>{
           {12345650, "₹1,23,456.50", "+ ₹1,23,456.50", "₹1,23,456.50 due"},
           {1, "₹0.01", "+ ₹0.01", "₹0.01 due"},
           {0, "₹0.00", "- ₹0.00", "Settled"},
           {-5000, "-₹50.00", "- ₹50.00", "₹50.00 advance"},
           {-123456789, "-₹12,34,567.89", "- ₹12,34,567.89", "₹12,34,567.89 advance"},
           // The one magnitude an int64 cannot hold still loses its sign cleanly.
           {lowest, "-₹92,23,37,20,36,85,47,758.08", "- ₹92,23,37,20,36,85,47,758.08",
            "₹92,23,37,20,36,85,47,758.08 advance"},
       }) {
    SCOPED_TRACE(c.paise);
    EXPECT_EQ(DocumentPdfs::rs(c.paise), c.rs);
    EXPECT_EQ(internal::amountText(c.paise), c.amount);
    EXPECT_EQ(internal::balanceText(c.paise), c.balance);
  }
}

TEST(DocumentTexts, DatesReadDayMonthYear) {
  EXPECT_EQ(DocumentPdfs::date("2024-04-01"), "01/04/2024");
  EXPECT_EQ(DocumentPdfs::date("2025-12-31"), "31/12/2025");
}

struct LabelCase {
  const char* type;
  const char* reference;
  const char* label;
};

TEST(DocumentTexts, StatementRowDetails) {
  // For a payment the reference column holds the mode, and a mode other than upi or bank reads as
  // cash, even an empty one. A cancelled tax row reads like the cancelled bill itself, and both
  // opening types ignore the reference, as the "x" shows.
  for (const LabelCase& c : std::vector<LabelCase>{
           {"invoice", "INV-0012", "Bill INV-0012"},
           {"invoice_cancel", "INV-0012", "Bill INV-0012 cancelled"},
           {"purchase", "PUR-0003", "Purchase PUR-0003"},
           {"purchase_cancel", "PUR-0003", "Purchase PUR-0003 cancelled"},
           {"payment", "upi", "Payment (UPI)"},
           {"payment", "bank", "Payment (Bank transfer)"},
           {"payment", "cash", "Payment (Cash)"},
           {"payment", "cheque", "Payment (Cash)"},
           {"payment", "", "Payment (Cash)"},
           {"payment", "UPI", "Payment (Cash)"},  // modes are stored in lower case; nothing else is read as UPI
           {"payment_cancel", "upi", "Payment cancelled"},
           {"tds", "INV-0012", "TDS cut on bill INV-0012"},
           {"tcs", "INV-0012", "TCS on bill INV-0012"},
           {"tds_cancel", "INV-0012", "Bill INV-0012 cancelled"},
           {"tcs_cancel", "INV-0012", "Bill INV-0012 cancelled"},
           {"opening", "", "Opening balance"},
           {"party_opening", "x", "Opening balance"},
       }) {
    SCOPED_TRACE(std::string(c.type) + " " + c.reference);
    // The source id stays empty, so the label has to come from the type and the reference.
    repositories::StatementRow row{.date = "2024-04-01", .sourceType = c.type, .sourceId = {}, .reference = c.reference};
    EXPECT_EQ(internal::detailsLabel(row), c.label);
  }
}

TEST(DocumentTexts, DaysPaidForDropTheTrailingPointZero) {
  // Units are half days: 51 / 2 prints as 25.5, while 52 / 2 prints as 26 and not 26.0.
  for (const auto& [units, days] :
       std::vector<std::pair<std::int64_t, const char*>>{{0, "0"}, {1, "0.5"}, {51, "25.5"}, {52, "26"}, {62, "31"}}) {
    EXPECT_EQ(internal::halfDays(units), days) << units;
  }
}

}  // namespace
}  // namespace tamvio::data::documents
