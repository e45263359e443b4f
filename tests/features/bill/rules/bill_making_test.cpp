// What saving a draft records through the real repository, and in what
// order: the party of a typed name, the products of typed rows, the bill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../data/repositories/billing_repository_fixture.h"
#include "draft_rows.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/bill_making.h"

namespace tamvio::features::billpage {
namespace {

namespace repo = data::repositories;
using testing::fillRow;

class BillMakingTest : public repo::testing::BillingFixture {
public:  // test-only fixture
  // The page's view of the fixture's books.
  BillMaking making() {
    BillMaking made{.today = "2026-04-01", .shippingName = "Shipping / packing", .editRights = rights};
    made.parties = [] {
      repo::PartyBalance ravi;
      ravi.party.id = repo::testing::customerId;
      ravi.party.name = "Ravi Traders";
      return std::vector<repo::PartyBalance>{ravi};
    };
    made.items = [] {
      repo::ItemStock first;
      first.item.id = repo::testing::itemId(1);
      first.item.name = "Item 1";
      return std::vector<repo::ItemStock>{first};
    };
    made.taxRates = [] {
      data::local::TaxRate gst;
      gst.id = repo::testing::gst18;
      gst.rateBp = 1800;
      gst.isActive = true;
      return std::vector<data::local::TaxRate>{gst};
    };
    return made;
  }
  std::string make(const BillDraft& draft) {
    auto books = repository({.rights = rights});
    return makeBill(*books, draft, making());
  }
  // The outbox's entities in the order they were written.
  std::string records() {
    std::string out;
    for (const auto& row : outbox()) out += (out.empty() ? "" : " ") + row.entity;
    return out;
  }
  std::string lineItems(const std::string& billId) {
    return text("SELECT group_concat(coalesce(item_id, '-'), ' ') FROM (SELECT item_id FROM invoice_lines "
                "WHERE invoice_id = ? ORDER BY position)",
                {billId});
  }
  std::string itemNamed(const std::string& name) { return text("SELECT id FROM items WHERE name = ?", {name}); }

  std::vector<std::string> rights{"billing", "purchases", "items", "stock"};
};

// A typed supplier and typed rows: the party first, then one product per new
// name (a second row of the same name and a row naming a product already
// there take that one), then the bill on them.
TEST_F(BillMakingTest, ATypedPartyAndTypedRowsAreRecordedBeforeTheBill) {
  BillDraft draft(false, DocumentKind::purchase, 1);
  draft.nameText = "  New Agro ";
  draft.phoneText = " 98200 11111 ";
  draft.billingAddressText = "Market Yard, Pune";
  fillRow(draft, std::nullopt, "Jute bag", 2000, 3000, 1800).newSalePaise = 4500;
  fillRow(draft, std::nullopt, " JUTE BAG", 1000, 3000, 1800);
  fillRow(draft, std::nullopt, "item 1", 1000, 9000, 1800);
  const std::string id = make(draft);

  const std::string party = text("SELECT id FROM parties WHERE name = 'New Agro'");
  EXPECT_EQ(text("SELECT type || ' ' || phone || ' ' || address FROM parties WHERE id = ?", {party}),
            "supplier 98200 11111 Market Yard, Pune");
  EXPECT_EQ(text("SELECT party_id FROM invoices WHERE id = ?", {id}), party);
  const std::string bag = itemNamed("Jute bag");
  EXPECT_EQ(lineItems(id), bag + " " + bag + " " + repo::testing::itemId(1));
  // The new product sells at the price asked, keeps no stock and knows what it cost.
  EXPECT_EQ(text("SELECT sale_price_paise || ' ' || track_stock || ' ' || tax_rate_id FROM items WHERE id = ?", {bag}),
            "4500 0 " + std::string(repo::testing::gst18));
  EXPECT_EQ(integer("SELECT purchase_price_paise FROM items WHERE id = ?", {bag}), 3000);
  EXPECT_EQ(records(), "party item invoice_series invoice");
}

// A walk-in name short of cash finds the customer of that name whatever its
// case and spaces; a user who may not add products bills typed rows as they
// are. Nothing but the bill is recorded.
TEST_F(BillMakingTest, AKnownNameAndRowsWithoutTheRightToAddProductsRecordOnlyTheBill) {
  rights = {"billing"};
  BillDraft draft(true, DocumentKind::sale, 1);
  draft.nameText = " ravi TRADERS";
  fillRow(draft, std::nullopt, "Gift wrap", 1000, 2000, 0);
  BillMaking made = making();
  made.owedPaise = 2000;
  auto books = repository({.rights = rights});
  const std::string id = makeBill(*books, draft, made);

  EXPECT_EQ(text("SELECT party_id FROM invoices WHERE id = ?", {id}), repo::testing::customerId);
  EXPECT_EQ(lineItems(id), "-");
  EXPECT_EQ(records(), "invoice_series invoice");
}

}  // namespace
}  // namespace tamvio::features::billpage
