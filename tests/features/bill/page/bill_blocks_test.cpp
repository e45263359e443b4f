#include <gtest/gtest.h>

#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_blocks.h"
#include "bill_host_rig.h"

namespace tamvio::features::testing {
namespace {

// The preview follows the draft: none without a product, a total once a row has one.
TEST(BillHostRig, PreviewFollowsTheDraft) {
  BusinessRig rig;
  TestBillHost host(rig);
  auto& draft = host.open();
  EXPECT_EQ(host.preview(), nullptr);
  auto& row = *draft.rows.front();
  row.typedName = "Tea";
  row.productText = "Tea";
  row.pricePaise = 12000;
  host.touch();
  ASSERT_NE(host.preview(), nullptr);
  EXPECT_EQ(host.preview()->totalPaise, 12000);
  EXPECT_EQ(draft.rows.size(), 2U);  // one empty row kept last
}

}  // namespace
}  // namespace tamvio::features::testing
