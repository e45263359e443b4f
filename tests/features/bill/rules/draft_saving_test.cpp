// A draft's lines saved by the real repository into a database file: the
// saved bill's totals are the ones the page shows for the draft.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "../../../data/repositories/billing_repository_fixture.h"
#include "data/repositories/document_commands.h"
#include "domain/tax/tax_calculator.h"
#include "draft_rows.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {
namespace {

namespace repo = data::repositories;
using domain::billing::LineDiscount;
using testing::fillRow;

// A database file of its own for the test, gone afterwards.
struct SavedDraftFile {
  // The process id in the name keeps test processes running at the same time from opening each
  // other's database.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("billpage-draft-" + std::to_string(::getpid()) + ".sqlite");
  // Process ids come round again, so a file left under the same name is removed before the
  // database is opened.
  SavedDraftFile() { std::filesystem::remove(path); }
  ~SavedDraftFile() {
    // SQLite in WAL mode keeps its log and shared index in files named after the database, so they
    // have to go with it. Removing a file that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
};

// The order of the bases matters: SavedDraftFile is built first, so the path exists when
// BillingFixture takes it, and destroyed last, so the files are removed after the fixture has been
// torn down.
class DraftSaving : private SavedDraftFile, public repo::testing::BillingFixture {
public:  // test-only fixture
  DraftSaving() : BillingFixture(SavedDraftFile::path.string()) {}

  // Item n of the fixture's catalogue as the item list gives it.
  static repo::ItemStock catalogueItem(int n) {
    repo::ItemStock stock;
    stock.item.id = repo::testing::itemId(n);
    stock.item.name = "Item " + std::to_string(n);
    stock.item.unit = "pcs";
    stock.item.salePricePaise = 10000 * n;
    stock.item.trackStock = true;
    stock.rateBp = 1800;
    return stock;
  }
};

// The same lines go once through the tax calculator and once through createBill, and the stored
// row must agree with the calculator to the paisa.
TEST_F(DraftSaving, SavesTheDraftsLinesWithTheTotalsThePageShows) {
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.partyId = repo::testing::customerId;
  draft.pricesIncludeTax = false;
  fillRow(draft, catalogueItem(1), "Item 1", 2000, 10000, 1800, LineDiscount{true, 1000});
  fillRow(draft, catalogueItem(2), "Item 2", 1500, 20000, 1800);
  // The blanks around the name are deliberate: the stored name is expected without them.
  fillRow(draft, std::nullopt, " Gift wrap ", 1000, 3333, 0);
  // The first row leaves 20000 - 2000 = 18000, the second is 1.5 x 20000 = 30000 and the gift wrap
  // 3333; 10 % of these 51333 is 5133.3, kept as 5133.
  draft.billDiscount = LineDiscount{true, 1000};
  draft.shippingPaise = 5000;
  draft.shippingTaxRateBp = 1800;
  auto making = std::make_unique<DraftCharge>();
  making->name = "Making charges";
  making->percent = true;
  making->value = 250;
  making->taxRateBp = 1800;
  draft.charges.push_back(std::move(making));

  // Three filled rows, shipping and one charge make five lines; the empty row that fillRow keeps
  // at the end gives none. The text passed in becomes the name of the shipping line.
  const std::vector<repo::BillLine> lines = draft.lines("Shipping / packing");
  ASSERT_EQ(lines.size(), 5u);
  std::vector<domain::tax::LineInput> inputs;
  std::int64_t discounts = 0;
  for (const repo::BillLine& line : lines) {
    inputs.push_back(line.input());
    discounts += line.discountPaise;
  }
  const domain::tax::InvoiceResult shown =
      domain::tax::TaxCalculator::calculate(domain::tax::GstMode::regular, false, inputs, draft.roundOff);

  repo::BillRequest request;
  request.type = "sale";
  request.partyId = draft.partyId;
  request.roundOff = draft.roundOff;
  const std::string id = repository()->documents().createBill(lines, request);

  EXPECT_EQ(integer("SELECT subtotal_paise FROM invoices WHERE id = ?", {id}), shown.subtotalPaise);
  EXPECT_EQ(integer("SELECT cgst_paise FROM invoices WHERE id = ?", {id}), shown.cgstPaise);
  EXPECT_EQ(integer("SELECT sgst_paise FROM invoices WHERE id = ?", {id}), shown.sgstPaise);
  EXPECT_EQ(integer("SELECT round_off_paise FROM invoices WHERE id = ?", {id}), shown.roundOffPaise);
  EXPECT_EQ(integer("SELECT total_paise FROM invoices WHERE id = ?", {id}), shown.totalPaise);
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_lines WHERE invoice_id = ?", {id}), 5);
  EXPECT_EQ(integer("SELECT sum(discount_paise) FROM invoice_lines WHERE invoice_id = ?", {id}), discounts);
  // The inner query sorts by position first, because group_concat by itself promises no order.
  EXPECT_EQ(text("SELECT group_concat(name, '|') FROM (SELECT name FROM invoice_lines WHERE invoice_id = ? "
                 "ORDER BY position)",
                 {id}),
            "Item 1|Item 2|Gift wrap|Shipping / packing|Making charges");
  EXPECT_EQ(integer("SELECT count(*) FROM invoice_lines WHERE invoice_id = ? AND json_extract(details, "
                    "'$.charge') = 1",
                    {id}),
            2);
  // The row's own 10 %, then the bill's 10 % of the goods (513.33), nothing off shipping or charges.
  EXPECT_EQ(discounts, 2000 + 5133);
}

}  // namespace
}  // namespace tamvio::features::billpage
