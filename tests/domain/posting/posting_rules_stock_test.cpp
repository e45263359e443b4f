/*
 * Checks which stock movements PostingRules produces for opening stock, a transfer between two
 * godowns, its cancellation and a container return. Each test builds a Posting, renders its
 * movements through movementTexts and compares the whole list, so order, sign, date and optional
 * tags are checked together. Movement ids do not appear in that text, so they are compared
 * separately with core::DeterministicId, which builds them from the movement kind and a source
 * key.
 */
#include <gtest/gtest.h>

#include "core/deterministic_id.h"
#include "domain/posting/posting_rules.h"
#include "posting_text.h"

namespace tamvio::domain::posting {
namespace {

using rendered::movementTexts;

TEST(PostingRulesStock, OpeningStock) {
  // Quantities are in thousandths, as qtyDeltaMilli shows, so 5000 is five units.
  const Posting plain = PostingRules::openingStock("ITEM-1", 5000, "2024-04-01", "f1", "g1", std::nullopt,
                                                   std::vector<std::string>{"S1"});
  EXPECT_FALSE(plain.journal);
  EXPECT_EQ(movementTexts(plain),
            std::vector<std::string>{"opening ITEM-1 5000 2024-04-01 ITEM-1 serials=S1 godown=g1 firm=f1"});
  // The rendered source id keeps the capitals of ITEM-1, yet the movement id must equal the one
  // built from lower-case item-1.
  EXPECT_EQ(plain.stockMovements[0].id, core::DeterministicId::stockMovement("opening", "item-1"));

  const Posting batched = PostingRules::openingStock("ITEM-1", 2000, "2024-04-01", std::nullopt, std::nullopt, "B-7");
  EXPECT_EQ(movementTexts(batched), std::vector<std::string>{"opening ITEM-1 2000 2024-04-01 ITEM-1 batch=B-7"});
  // The batch joins the item after a colon, giving item-1:b-7. Without it, opening stock of two
  // batches of one item would share an id.
  EXPECT_EQ(batched.stockMovements[0].id, core::DeterministicId::stockMovement("opening", "item-1:b-7"));
  EXPECT_NE(batched.stockMovements[0].id, plain.stockMovements[0].id);

  // A negative opening quantity is posted with its sign, not refused or clamped. The at(0) call
  // throws if no movement was made, where [0] would be undefined.
  const Posting negative = PostingRules::openingStock("ITEM-1", -1500, "2024-04-01", std::nullopt, std::nullopt);
  EXPECT_EQ(negative.stockMovements.at(0).qtyDeltaMilli, -1500);

  // Zero quantity gives a wholly empty Posting, even with godown and firm filled in.
  EXPECT_EQ(PostingRules::openingStock("ITEM-1", 0, "2024-04-01", "f1", "g1"), Posting{});
}

TEST(PostingRulesStock, TransferAndItsCancellation) {
  const TransferDoc doc{"TR-1",
                        "2024-04-01",
                        "gA",
                        "gB",
                        {{"TL-1", "i1", 3000, "b1", std::nullopt}, {"TL-2", "i2", 500, std::nullopt, std::nullopt}},
                        "f1"};
  const Posting sent = PostingRules::stockTransfer(doc);
  EXPECT_FALSE(sent.journal);
  // Each line gives an out and an in movement, out first, whose quantities cancel: line TL-1 takes
  // 3000 from gA and adds 3000 to gB, so the item's total is unchanged.
  EXPECT_EQ(movementTexts(sent), (std::vector<std::string>{
                                     "transfer_out i1 -3000 2024-04-01 tl-1 batch=b1 godown=gA firm=f1",
                                     "transfer_in i1 3000 2024-04-01 tl-1 batch=b1 godown=gB firm=f1",
                                     "transfer_out i2 -500 2024-04-01 tl-2 godown=gA firm=f1",
                                     "transfer_in i2 500 2024-04-01 tl-2 godown=gB firm=f1",
                                 }));
  // Cancelling adds opposite movements dated with the cancellation day, 2024-04-03, not the
  // document's. They have kinds of their own because an id depends on kind and line: reusing
  // transfer_out for tl-1 would repeat the id of the movement being undone.
  const Posting undone = PostingRules::stockTransferCancelled(doc, "2024-04-03");
  EXPECT_EQ(movementTexts(undone), (std::vector<std::string>{
                                       "transfer_out_cancel i1 3000 2024-04-03 tl-1 batch=b1 godown=gA firm=f1",
                                       "transfer_in_cancel i1 -3000 2024-04-03 tl-1 batch=b1 godown=gB firm=f1",
                                       "transfer_out_cancel i2 500 2024-04-03 tl-2 godown=gA firm=f1",
                                       "transfer_in_cancel i2 -500 2024-04-03 tl-2 godown=gB firm=f1",
                                   }));
  EXPECT_EQ(sent.stockMovements[1].id, core::DeterministicId::stockMovement("transfer_in", "tl-1"));
  EXPECT_EQ(undone.stockMovements[0].id, core::DeterministicId::stockMovement("transfer_out_cancel", "tl-1"));
}

TEST(PostingRulesStock, ContainerReturnGoesToMainStock) {
  const Posting back = PostingRules::containerReturn("RET-1", "crate", 12000, "2024-04-01");
  // No godown tag may appear here: the movement leaves godownId unset, which is how the return
  // lands in main stock.
  EXPECT_EQ(movementTexts(back), std::vector<std::string>{"container_in crate 12000 2024-04-01 ret-1"});
  EXPECT_EQ(back.stockMovements[0].id, core::DeterministicId::stockMovement("container_in", "ret-1"));
}

}  // namespace
}  // namespace tamvio::domain::posting
