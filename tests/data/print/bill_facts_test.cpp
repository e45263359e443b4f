/*
 * Checks the parts of a printed bill outside the item table: title, switches, money format, shop
 * and party blocks, detail rows, closing lines and the caching behind them. The tests build a
 * Bill, change its shop, invoice or print settings, and compare what a BillFacts says for a page
 * or, with the thermal argument true, for a roll. Pages and rolls read separate switches and have
 * separate defaults, so several bills are asked both ways. Lists are compared whole where order
 * matters. As answers are kept inside a BillFacts, a fresh one is taken after each change to a
 * bill.
 */
#include "data/print/bill_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bill_facts_fixture.h"

namespace tamvio::data::print {
namespace {

using testing::Bill;
using testing::goodsLine;
using testing::setupOf;

// A firm without a GSTIN prints with GST mode "none" (the shop as printed for
// the firm); a sale of it that charged GST still prints as a registered shop.
Bill firmBill(std::string kind, bool charged) {
  // With mode "none" the fixture gives the shop no GSTIN, so only the tax on the line can make
  // this bill count as one of a registered shop.
  Bill bill(std::move(kind), "none");
  bill.inv().firmId = "firm-2";
  // Set whether or not tax is charged, so that a missing place of supply in the details comes from
  // the lack of tax and not from missing data.
  bill.inv().placeOfSupply = "07";
  // When charged, 2 at 50.00 make 100.00 taxable, and 5% adds 2.50 each of CGST and SGST.
  bill.add(goodsLine("Rice", 2000, 5000, charged ? 500 : 0, "1006"));
  return bill;
}

// The GST mode decides the title even for bills without lines, and charged tax overrides mode
// "none" for a sale but not for a purchase. Paper matters only for the unregistered sale, which is
// "BILL OF SUPPLY" on a page and "BILL" on a roll.
TEST(BillFactsTitle, FollowsKindShopAndPaper) {
  struct Row {
    const char* label;
    Bill bill;
    bool thermal;
    const char* title;
    bool gstShop;
  };
  std::vector<Row> rows{
      {"regular sale page", Bill("sale", "regular"), false, "TAX INVOICE", true},
      {"regular sale roll", Bill("sale", "regular"), true, "TAX INVOICE", true},
      {"composition page", Bill("sale", "composition"), false, "BILL OF SUPPLY", false},
      {"composition roll", Bill("sale", "composition"), true, "BILL OF SUPPLY", false},
      {"unregistered page", Bill("sale", "none"), false, "BILL OF SUPPLY", false},
      {"unregistered roll", Bill("sale", "none"), true, "BILL", false},
      {"unknown kind as a sale", Bill("repair", "none"), true, "BILL", false},
      {"firm without GSTIN that charged GST", firmBill("sale", true), false, "TAX INVOICE", true},
      {"same firm, no GST charged", firmBill("sale", false), true, "BILL", false},
      {"purchase of that firm carrying GST", firmBill("purchase", true), false, "PURCHASE BILL", false},
      {"quotation", Bill("quotation"), false, "QUOTATION", true},
      {"purchase order", Bill("purchase_order"), false, "PURCHASE ORDER", true},
      {"proforma", Bill("proforma"), false, "PROFORMA INVOICE", true},
      {"sale order", Bill("sale_order"), false, "SALE ORDER", true},
      {"credit note", Bill("credit_note"), false, "CREDIT NOTE", true},
      {"debit note", Bill("debit_note"), false, "DEBIT NOTE", true},
      {"delivery challan", Bill("delivery_challan"), true, "DELIVERY CHALLAN", true},
  };
  for (const Row& row : rows) {
    const BillFacts facts = row.bill.facts(row.thermal);
    EXPECT_EQ(facts.title(), row.title) << row.label;
    EXPECT_EQ(facts.gstShop(), row.gstShop) << row.label;
  }
}

// A sale with no tax takes "BILL OF SUPPLY" ahead of the shop's own name for it when
// bill_of_supply_no_tax is on. The sale order has no tax either but keeps its name, as the setting
// acts on sales.
TEST(BillFactsTitle, CustomNamesGiveWayToBillOfSupplyForAnUntaxedSale) {
  Bill taxed("sale", "regular");
  taxed.add(goodsLine("Soap", 1000, 4000, 1800));
  // The spaces around the name are deliberate: the title must come out trimmed.
  taxed.detail.shop.transactionSettings = R"({"doc_names":{"sale":"  Cash Memo "},"bill_of_supply_no_tax":true})";
  EXPECT_EQ(taxed.facts().title(), "Cash Memo");
  EXPECT_EQ(taxed.facts().standardTitle(), "TAX INVOICE");

  // A copy, so the taxed bill stays as it was.
  Bill untaxed = taxed;
  untaxed.detail.lines.clear();
  // Clearing the lines is not enough, because add() has already summed 3.60 of each tax into the
  // invoice.
  untaxed.inv().cgstPaise = untaxed.inv().sgstPaise = 0;
  EXPECT_EQ(untaxed.facts().title(), "BILL OF SUPPLY");

  Bill order("sale_order", "regular");
  order.detail.shop.transactionSettings = R"({"doc_names":{"sale_order":"Booking"},"bill_of_supply_no_tax":true})";
  EXPECT_EQ(order.facts().title(), "Booking");
  EXPECT_EQ(order.facts().pageHeading(),
            (std::vector<std::string>{"Sharma Stores", "Booking  No. INV-0012", "Date: 09/03/2026"}));
}

// A switch is settled in steps. Column groups follow the item table, some keys are forced on for a
// GST shop or for its pages, then comes the stored switch for the paper in use, and last a default
// that depends on paper and design.
TEST(BillFactsShow, SwitchesByShopDesignAndPaper) {
  struct Row {
    const char* label;
    const char* gstMode;
    const char* settings;
    bool thermal;
    const char* key;
    bool shown;
  };
  // The tax summary shows the defaults at work: on for classic pages, off for simple ones, off on
  // standard rolls and on again for detailed rolls.
  const std::vector<Row> rows{
      {"registered shop keeps its GSTIN", "regular", R"({"regular":{"show":{"gstin":false}}})", false, "gstin", true},
      {"unregistered shop may hide it", "none", R"({"regular":{"show":{"gstin":false}}})", false, "gstin", false},
      {"signature forced on pages", "regular", R"({"regular":{"show":{"signature":false}}})", false, "signature",
       true},
      {"roll of a GST shop follows the switch", "regular", R"({"thermal":{"show":{"signature":false}}})", true,
       "signature", false},
      {"roll reads the roll switches", "none", R"({"regular":{"show":{"notes":false}}})", true, "notes", true},
      {"page reads the page switches", "none", R"({"thermal":{"show":{"notes":false}}})", false, "notes", true},
      {"tax summary off for simple pages", "regular", R"({"regular":{"design":"simple"}})", false, "tax_summary",
       false},
      {"tax summary on for classic pages", "regular", "", false, "tax_summary", true},
      {"tax summary off on standard rolls", "regular", "", true, "tax_summary", false},
      {"tax summary on detailed rolls", "regular", R"({"thermal":{"design":"detailed"}})", true, "tax_summary", true},
      {"you saved off on compact rolls", "none", R"({"thermal":{"design":"compact"}})", true, "you_saved", false},
      {"you saved on compact pages", "none", R"({"regular":{"design":"compact"}})", false, "you_saved", true},
      {"email off on rolls", "none", "", true, "email", false},
      {"amount in words on pages", "none", "", false, "amount_in_words", true},
      {"party balance off by default", "none", "", false, "party_balance", false},
      {"party balance on when switched", "none", R"({"regular":{"show":{"party_balance":true}}})", false,
       "party_balance", true},
      {"decimals on by default", "none", "", true, "decimals", true},
      // Column groups are answered from the table before any switch.
      {"discount columns on a standard roll", "none", "", true, "discount", true},
      {"MRP column off although pages default on", "none",
       R"({"columns":[{"key":"name"},{"key":"mrp","on":false}]})", false, "mrp", false},
      {"HSN locked for a GST shop", "regular", R"({"columns":[{"key":"hsn","on":false}]})", true, "hsn", true},
      {"HSN off for another shop", "none", R"({"columns":[{"key":"hsn","on":false}]})", false, "hsn", false},
      {"unit is always locked", "none", R"({"columns":[{"key":"unit","on":false}],"regular":{"show":{"unit":false}}})",
       false, "unit", true},
      {"custom fields off without a switched-on slot", "none", "", false, "custom_fields", false},
  };
  for (const Row& row : rows) {
    Bill bill("sale", row.gstMode);
    // Replaces the whole print settings text, so a row sees no switch beyond those it spells out.
    bill.columns(row.settings);
    EXPECT_EQ(bill.facts(row.thermal).show(row.key), row.shown) << row.label;
  }
}

// Amounts are in paise. Without decimals 1234567.50 rounds up to 1234568; with both switches on it
// is grouped the Indian way, the last three digits and then pairs, as 12,34,567.50.
TEST(BillFactsShow, MoneyFollowsTheDecimalsAndGroupingSwitches) {
  Bill bill;
  bill.columns(R"({"regular":{"show":{"decimals":false,"grouping":false}}})");
  const BillFacts page = bill.facts(false);
  EXPECT_EQ(page.money().plain(123456750), "1234568");
  // The literal is split because a hex escape takes in every hex digit that follows; joined up,
  // the 5 and 0 would become part of the last escape. The minus sign goes before the rupee sign.
  EXPECT_EQ(page.money()(-5000), "-\xE2\x82\xB9" "50");
  // The roll has its own switches, here none.
  EXPECT_EQ(bill.facts(true).money().plain(123456750), "12,34,567.50");
  // A setup handed in wins over the stored text.
  EXPECT_EQ(bill.facts(false, setupOf("{}")).money().plain(100), "1.00");
}

// The legal name replaces the shop name for both heading and signatory. Values that share a line
// are joined by a middle dot, written here as its two UTF-8 bytes.
TEST(BillFactsShop, NamesAndLetterheadLines) {
  Bill bill("sale", "regular");
  auto& shop = bill.detail.shop;
  shop.legalName = "Sharma Stores Pvt Ltd";
  shop.tagline = "Fresh every day";
  shop.address = "12 Main Road";
  shop.pincode = "110001";
  shop.phone = "9876543210";
  shop.email = "shop@example.in";
  // An extra detail prints unless it says "print":false, so PAN appears without a flag and FSSAI
  // is left out.
  shop.moreDetails = R"([{"name":"PAN","value":"AAACS1234F"},{"name":"FSSAI","value":"1","print":false}])";
  const BillFacts facts = bill.facts();
  EXPECT_EQ(facts.shopName(), "Sharma Stores Pvt Ltd");
  EXPECT_EQ(facts.signatoryName(), "Sharma Stores Pvt Ltd");
  EXPECT_EQ(facts.shopLines(), (std::vector<std::string>{
                                   "Fresh every day",
                                   "12 Main Road, PIN 110001",
                                   "Phone: 9876543210  \xC2\xB7  Email: shop@example.in",
                                   "GSTIN: 07AAACS1234F1Z5  \xC2\xB7  State: Delhi (07)",
                                   "PAN: AAACS1234F",
                               }));

  // On a roll the e-mail and tagline are off; the contact line keeps the phone.
  EXPECT_EQ(bill.facts(true).shopLines()[1], "Phone: 9876543210");

  // Neither phone nor e-mail shown: no contact line; no state for a shop
  // that does not charge GST.
  Bill plain("sale", "composition");
  // The phone is filled in so that the switch, not a missing number, is what removes the contact
  // line.
  plain.detail.shop.phone = "9876543210";
  plain.columns(R"({"regular":{"show":{"phone":false}}})");
  EXPECT_EQ(plain.facts().shopLines(), (std::vector<std::string>{"GSTIN: 07AAACS1234F1Z5"}));
}

// For a bill of a firm, shop.name holds the firm's name and legalName that of the business. With
// "both" the business heads the bill, the firm signs and also opens the shop lines, unless the two
// names are equal, when it is not repeated.
TEST(BillFactsShop, FirmBillNames) {
  struct Row {
    const char* billName;
    const char* firmName;
    const char* shopName;
    const char* signatory;
    std::vector<std::string> firstLines;
  };
  const std::vector<Row> rows{
      {"firm", "Sharma Traders", "Sharma Traders", "Sharma Traders", {}},
      {"business", "Sharma Traders", "Sharma Holdings", "Sharma Holdings", {}},
      {"both", "Sharma Traders", "Sharma Holdings", "Sharma Traders", {"Sharma Traders"}},
      {"both", "Sharma Holdings", "Sharma Holdings", "Sharma Holdings", {}},
  };
  for (const Row& row : rows) {
    Bill bill("sale", "none");
    bill.inv().firmId = "firm-2";
    bill.detail.shop.name = row.firmName;
    bill.detail.shop.legalName = "Sharma Holdings";
    bill.columns((std::string(R"({"bill_name":")") + row.billName + "\"}").c_str());
    const BillFacts facts = bill.facts();
    EXPECT_EQ(facts.shopName(), row.shopName) << row.billName << row.firmName;
    EXPECT_EQ(facts.signatoryName(), row.signatory) << row.billName << row.firmName;
    // These shops have no address, contact or GSTIN, so the list holds the firm's name or nothing.
    EXPECT_EQ(facts.shopLines(), row.firstLines) << row.billName << row.firmName;
  }
}

// Without a party record the name falls back to the cash customer's and then to "Walk-in
// customer". The heading depends on the kind: "Supplier" for a purchase, "Bill to" for a
// quotation.
TEST(BillFactsParty, NameHeadingAndLines) {
  Bill walkIn("sale", "none");
  EXPECT_EQ(walkIn.facts().partyName(), "Walk-in customer");
  EXPECT_TRUE(walkIn.facts().partyLines().empty());
  walkIn.inv().cashCustomerName = "Ravi";
  walkIn.inv().cashCustomerPhone = "9000000001";
  EXPECT_EQ(walkIn.facts().partyName(), "Ravi");
  EXPECT_EQ(walkIn.facts().partyLines(), (std::vector<std::string>{"Phone: 9000000001"}));

  Bill purchase("purchase", "regular");
  local::Party party;
  party.id = "party-1";
  party.name = "Gupta Wholesale";
  party.address = "4 Market Lane";
  party.pincode = "110002";
  party.phone = "9000000002";
  party.gstin = "07AAACG1234F1Z1";
  purchase.detail.party = party;
  purchase.inv().shippingAddress = "Godown 3";
  purchase.inv().supplierBillNumber = "G-77";
  purchase.inv().supplierBillDate = "2026-03-01";
  // The label is trimmed and gets its colon when printed, so the shop stores only the words.
  purchase.detail.shop.transactionSettings = R"({"shipping_label":" Deliver to "})";
  const BillFacts facts = purchase.facts();
  EXPECT_EQ(facts.partyName(), "Gupta Wholesale");
  EXPECT_EQ(facts.partyHeading(), "Supplier");
  EXPECT_EQ(facts.partyLines(), (std::vector<std::string>{
                                    "4 Market Lane, PIN 110002",
                                    "Phone: 9000000002",
                                    "GSTIN: 07AAACG1234F1Z1",
                                    "Deliver to: Godown 3",
                                    "Supplier bill: G-77 dated 01/03/2026",
                                }));

  // A billing address on the bill wins over the party's; the default label.
  purchase.inv().billingAddress = "Counter 2, Sadar Bazar";
  purchase.detail.shop.transactionSettings.reset();
  EXPECT_EQ(purchase.facts().partyLines()[0], "Counter 2, Sadar Bazar");
  EXPECT_EQ(purchase.facts().partyLines()[3], "Ship to: Godown 3");
  EXPECT_EQ(Bill("quotation").facts().partyHeading(), "Bill to");
}

// The rows are compared as an ordered list, so moving one breaks the test even if its text is
// right. Mode and distance share a row, and the second bill field is dropped by its "print":false
// although the bill has a value for it.
TEST(BillFactsDetails, RowsInOrder) {
  Bill bill = firmBill("sale", true);
  bill.inv().dueDate = "2026-04-08";
  bill.inv().validUntil = "2026-03-31";
  bill.detail.shop.billFields = R"({"1":{"name":"PO no.","kinds":["sale"]},"2":{"name":"Hidden","kinds":["sale"],"print":false}})";
  bill.inv().customFields = R"({"1":"PO-5","2":"x"})";
  bill.inv().transport = R"({"transporter":"Fast Lines","mode":"road","distance_km":12})";
  bill.inv().prescription = R"({"doctor":"Dr. Rao"})";
  const LabelledValues expected{
      {"Bill No.", "INV-0012"},     {"Date", "09/03/2026"},          {"Valid until", "31/03/2026"},
      {"Due date", "08/04/2026"},   {"Place of supply", "Delhi (07)"}, {"PO no.", "PO-5"},
      {"Transporter", "Fast Lines"}, {"Mode", "Road, 12 km"},         {"Doctor", "Dr. Rao"},
  };
  EXPECT_EQ(bill.facts().details(), expected);

  // Not charging GST, the firm's bill has no place of supply.
  EXPECT_EQ(firmBill("sale", false).facts().details().size(), 2u);

  // The source bill comes last, as "Against", with "dated" added only when its date is known; the
  // debit note below has none. On a credit note the notes are headed "Reason" instead of "Note".
  Bill creditNote("credit_note");
  creditNote.detail.summary.sourceNumber = "INV-0007";
  creditNote.detail.summary.sourceDate = "2026-02-01";
  creditNote.inv().notes = "Damaged in transit";
  EXPECT_EQ(creditNote.facts().details().back(), (std::pair<std::string, std::string>{"Against", "INV-0007 dated 01/02/2026"}));
  EXPECT_EQ(creditNote.facts().notes(), "Reason: Damaged in transit");

  Bill debitNote("debit_note");
  debitNote.detail.summary.sourceNumber = "PUR-0003";
  EXPECT_EQ(debitNote.facts().details().back(), (std::pair<std::string, std::string>{"Against", "PUR-0003"}));

  Bill sale;
  sale.detail.summary.sourceNumber = "SO-0001";  // only notes print "Against"
  sale.inv().notes = "Thank you";
  EXPECT_EQ(sale.facts().details().size(), 2u);
  EXPECT_EQ(sale.facts().notes(), "Note: Thank you");
  sale.columns(R"({"regular":{"show":{"notes":false}}})");
  EXPECT_EQ(sale.facts().notes(), std::nullopt);
}

// The parts are reversed whatever their number, so a month without a day still reads correctly.
TEST(BillFactsDetails, DateTurnsTheParts) {
  EXPECT_EQ(BillFacts::date("2024-03-09"), "09/03/2024");
  EXPECT_EQ(BillFacts::date("2026-03"), "03/2026");
}

// Page and roll are asked about the same bill, so the differences come from the paper alone.
TEST(BillFactsClosing, TermsBankPaymentsAndPeople) {
  Bill bill("sale", "none");
  // A reference into the bill, so the later changes through it reach the next facts().
  auto& shop = bill.detail.shop;
  shop.billTerms = "Goods once sold are not taken back";
  shop.bankName = "State Bank";
  shop.bankIfsc = "SBIN0000001";
  // "wallet" is no mode with a name of its own and prints as Cash; the repeated Cash is not merged
  // with the one before.
  bill.detail.paymentModes = {"bank", "cash", "upi", "wallet"};
  bill.inv().createdByName = "Meena";
  bill.detail.salesman = "Arjun";
  // Switches payment modes on for pages only, which is why the roll below still shows none.
  bill.columns(R"({"regular":{"show":{"payment_mode":true}}})");
  const BillFacts facts = bill.facts();
  EXPECT_EQ(facts.terms(), "Goods once sold are not taken back");
  EXPECT_EQ(facts.bankLines(), (std::vector<std::string>{"Bank: State Bank", "IFSC: SBIN0000001"}));
  EXPECT_EQ(facts.paidBy(), "Paid by: Bank, Cash, UPI, Cash");
  EXPECT_EQ(facts.billedBy(), "Billed by Meena");
  EXPECT_EQ(facts.salesman(), "Arjun");

  // An IFSC alone prints no bank lines; a roll shows no bank and, by
  // default, no payment modes.
  shop.bankName.reset();
  EXPECT_TRUE(bill.facts().bankLines().empty());
  // Gives the shop more than an IFSC again, so the roll is not merely repeating the case above.
  shop.bankAccount = "00112233";
  EXPECT_TRUE(bill.facts(true).bankLines().empty());
  EXPECT_EQ(bill.facts(true).paidBy(), std::nullopt);
  EXPECT_EQ(Bill().facts().billedBy(), std::nullopt);
}

// Compares addresses rather than values: equal pointers prove that the same stored result is
// handed out again, by the original and by its copy.
TEST(BillFactsCache, MembersAreWorkedOutOnceAndSharedByCopies) {
  Bill bill;
  bill.add(goodsLine("Soap", 1000, 4000, 1800, "3401"));
  const BillFacts facts = bill.facts();
  const auto* columns = &facts.columns();
  const auto* printed = &facts.printColumns();
  const auto* goods = &facts.goods();
  const BillFacts copy = facts;
  EXPECT_EQ(&facts.columns(), columns);
  EXPECT_EQ(&copy.printColumns(), printed);
  EXPECT_EQ(&copy.goods(), goods);
  // Not asked for before the copy was made, so this shows that results worked out afterwards are
  // shared too.
  EXPECT_EQ(&copy.taxSummary(), &facts.taxSummary());

  // Details read once per line, yet a line handed in with other details is
  // read afresh.
  auto line = facts.goods()[0];
  line.details = R"({"batch":"B-1"})";
  EXPECT_EQ(facts.cell("batch", line, 0), "B-1");
  line.details = R"({"batch":"B-2"})";
  EXPECT_EQ(facts.cell("batch", line, 0), "B-2");
  EXPECT_EQ(facts.cell("batch", facts.goods()[0], 0), "");
}

}  // namespace
}  // namespace tamvio::data::print
