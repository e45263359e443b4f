// Two computers of a shop that record documents while apart and then sync
// through the stand-in server's own code: whatever each recorded, both end
// with the same books, and with the books the rules of the store give.
#include <gtest/gtest.h>

#include "../local/store/invoice_fixture.h"
#include "core/deterministic_id.h"
#include "direct_server.h"
#include "sync_device.h"

namespace tamvio::data::sync::testing {
namespace {

using local::Json;
using local::SyncOp;

class TwoComputers {
public:
  TwoComputers() {
    businessId_ = core::DeterministicId::uuid5("business:document-rules");
    const DeviceLogin first = server_.createBusiness(businessId_, "+919876543210");
    const DeviceLogin second = server_.join(businessId_, "+919876543210", "install-2");
    for (const DeviceLogin& login : {first, second}) {
      auto transport = std::make_shared<DirectTransport>(server_, login);
      computers_.push_back(std::make_unique<SyncDevice>(
          folder_.file("computer" + std::to_string(computers_.size()) + ".sqlite"), businessId_, login.deviceId,
          core::Hlc::nodeIdFor(login.seriesCode), transport));
      computers_.back()->setUserId(login.caller.userId);
    }
    local::testing::seedItems(a().database());
    local::testing::seedItems(b().database());
  }

  SyncDevice& a() { return *computers_[0]; }
  SyncDevice& b() { return *computers_[1]; }

  // Each pushes what it recorded and pulls what the other did, until both are level.
  void syncBoth() {
    for (int round = 0; round < 3; ++round) {
      for (auto& computer : computers_) ASSERT_TRUE(computer->syncToEnd());
    }
    ASSERT_EQ(a().outboxSize() + b().outboxSize(), 0u);
  }

  // Both hold the same books; the first differences when not.
  void expectAlike() {
    const std::string books = a().dump();
    EXPECT_TRUE(books == b().dump()) << difference(books, b().dump());
  }

private:
  TempFolder folder_;
  DirectServer server_;
  std::string businessId_;
  std::vector<std::unique_ptr<SyncDevice>> computers_;
};

Json goodsLines(const std::string& lineId, std::int64_t qty) {
  return Json::array({{{"id", lineId}, {"item_id", local::testing::trackedItem}, {"qty_milli", qty}}});
}

Json goodsContent(const std::string& lineId, std::int64_t qty) {
  return {{"lines", goodsLines(lineId, qty)}, {"total_paise", qty}, {"party_id", "sup-1"},
          {"invoice_date", "2026-03-10"}};
}

// Goods documents of other clients use line ids of their own choosing: two
// goods-in documents with line "L1" each bring their stock, on both computers.
TEST(SyncDocumentRules, GoodsDocumentsThatShareALineIdBothCount) {
  TwoComputers shop;
  shop.a().make("goods_in", "goods-1", "create", goodsContent("L1", 5000));
  shop.b().make("goods_in", "goods-2", "create", goodsContent("L1", 3000));
  shop.b().make("invoice", "purchase-1", "finalize",
                local::testing::bill("purchase", {local::testing::LineDraft{"l1", local::testing::trackedItem, 2000,
                                                                            1000}}));
  shop.syncBoth();
  for (SyncDevice* computer : {&shop.a(), &shop.b()}) {
    EXPECT_EQ(computer->count("SELECT sum(qty_delta_milli) FROM stock_movements"), 10000);
    EXPECT_EQ(computer->count("SELECT count(DISTINCT journal_id) FROM ledger_entries"), 3);
  }
  shop.expectAlike();
}

// The second computer's copy of the item does not track stock yet (the
// change has not reached it); a goods record made on the first still moves
// the stock there, as its maker decided.
TEST(SyncDocumentRules, AGoodsLineMovesStockAsItsMakerDecided) {
  TwoComputers shop;
  const std::string untrack = std::string("UPDATE items SET track_stock = 0 WHERE id = '") +
                              local::testing::trackedItem + "'";
  shop.b().database().connection().exec(untrack);
  shop.a().make("goods_in", "goods-1", "create", goodsContent("L1", 5000));
  shop.a().make("goods_out", "goods-2", "create", goodsContent("L1", 2000));
  shop.syncBoth();
  for (SyncDevice* computer : {&shop.a(), &shop.b()}) {
    EXPECT_EQ(computer->count("SELECT sum(qty_delta_milli) FROM stock_movements"), 3000);
  }
  shop.b().database().connection().exec(std::string("UPDATE items SET track_stock = 1 WHERE id = '") +
                                        local::testing::trackedItem + "'");
  shop.expectAlike();
}

// Goods records as other clients send them name only the version they were
// made on: an edit on one computer and a cancel, then a second cancel on
// another day, on the other, while apart. Each computer places them by the
// records it holds, not by which came first, so both end with one standing
// edit cancelled on the first cancel's day, and the second cancel refused.
TEST(SyncDocumentRules, GoodsChangesThatNameOnlyTheirVersionEndAlike) {
  TwoComputers shop;
  const Json content = goodsContent("L1", 5000);
  shop.a().make("goods_in", "goods-1", "create", content);
  shop.syncBoth();
  Json edited = goodsContent("L1", 3000);
  edited["base_version"] = 1;
  const SyncOp edit = shop.a().makeWithoutBaseRecord("goods_in", "goods-1", "edit", edited);
  shop.b().clock().observe(edit.hlc);  // the cancels are stamped after the edit, as a later wall clock would
  shop.b().makeWithoutBaseRecord("goods_in", "goods-1", "cancel",
                                 {{"lines", content["lines"]}, {"total_paise", 5000}, {"party_id", "sup-1"},
                                  {"invoice_date", "2026-03-10"}, {"cancelled_at", "2026-03-31T20:00:00Z"}});
  shop.b().makeWithoutBaseRecord("goods_in", "goods-1", "cancel",
                                 {{"lines", content["lines"]}, {"total_paise", 5000}, {"party_id", "sup-1"},
                                  {"invoice_date", "2026-03-10"}, {"cancelled_at", "2026-04-20T10:00:00Z"}});
  shop.syncBoth();
  for (SyncDevice* computer : {&shop.a(), &shop.b()}) {
    EXPECT_EQ(computer->count("SELECT sum(qty_delta_milli) FROM stock_movements"), 0);
    EXPECT_EQ(computer->count("SELECT count(*) FROM ledger_entries WHERE entry_date = '2026-04-20'"), 0);
    EXPECT_EQ(computer->count("SELECT count(*) FROM sync_rejections WHERE reason = 'superseded'"), 1);
  }
  shop.expectAlike();
}

// While apart, each computer takes the whole line of one bill back, and one
// of them also cancels the bill: once synced both hold one return, the bill
// standing, the stock and the customer's balance counted once.
TEST(SyncDocumentRules, ReturnsMadeApartAgainstOneBillCountOnce) {
  TwoComputers shop;
  const local::testing::LineDraft fivePieces{"l1", local::testing::trackedItem, 5000, 1000};
  shop.a().make("invoice", "bill-1", "finalize", local::testing::bill("sale", {fivePieces}));
  shop.syncBoth();
  const auto returnOfTheLine = [](const std::string& id) {
    const local::testing::LineDraft line{id + "-l1", local::testing::trackedItem, 5000, 1000,
                                         {{"source_line_id", "l1"}}};
    return local::testing::bill("credit_note", {line},
                                {{"source_document_id", "bill-1"}, {"series_id", "series-" + id}});
  };
  shop.a().make("invoice", "cn-a", "finalize", returnOfTheLine("cn-a"));
  shop.b().make("invoice", "cn-b", "finalize", returnOfTheLine("cn-b"));
  shop.b().make("invoice", "bill-1", "cancel", {{"cancelled_at", "2026-03-31T20:00:00Z"}, {"cancel_reason", "typo"}});
  shop.syncBoth();
  for (SyncDevice* computer : {&shop.a(), &shop.b()}) {
    EXPECT_EQ(computer->count("SELECT sum(qty_delta_milli) FROM stock_movements"), 0);
    EXPECT_EQ(computer->count("SELECT count(*) FROM invoices WHERE status = 'final'"), 2);
    EXPECT_EQ(computer->count("SELECT sum(debit_paise - credit_paise) FROM ledger_entries "
                              "WHERE account = 'receivables'"),
              0);
    // the return that came second and the cancel wait in the list of changes that need attention
    EXPECT_EQ(computer->count("SELECT count(*) FROM sync_rejections WHERE reason = 'superseded'"), 2);
  }
  shop.expectAlike();
}

}  // namespace
}  // namespace tamvio::data::sync::testing
