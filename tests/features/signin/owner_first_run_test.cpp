// A new owner's first run against the stand-in server: signed in through the
// screens, the new business made from the form, and then, once the refresh
// of rights has brought the server's grid, home still shows what customers
// owe and what the shop owes, and the owner's bill goes through the repository.
#include "app/providers/provider_graph.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "features/shell/home/home_pages.h"
#include "signin_rig.h"

namespace tamvio::features::testing {
namespace {

using OwnerFirstRun = SignInTest;

TEST_F(OwnerFirstRun, AfterTheRefreshOfRightsTheOwnerKeepsTheTilesAndBills) {
  launch();
  addHomePages(*pages, *context);
  logInThroughTheScreen("9876543210");
  pin("2580");
  pin("2580");
  ASSERT_TRUE(on("StartScreen")) << message();
  ASSERT_TRUE(until([&] { return shows("business-name"); })) << message();
  type("business-name", "Asha Stores");
  enter("business-name");
  ASSERT_TRUE(until([&] { return pageName() == "home-screen"; })) << message();
  data::account::testing::runTask(notifier->refreshSettled());
  settle();
  const std::string businessId = state().business()->id;
  // The grid on this computer is the server's now (creating the business set none).
  ASSERT_TRUE(state().activeUser()->grids.contains(businessId));

  EXPECT_TRUE(until([&] { return shows("tile-get") && shows("tile-give"); })) << "home lost the owe and owed tiles";

  ASSERT_TRUE(until([&] { return graph->bootstrap().hasValue(); }));
  data::repositories::BillLine line;
  line.name = "Rice 5 kg";
  line.unit = "pcs";
  line.qtyMilli = 2000;
  line.unitPricePaise = 25000;
  const std::string billId = graph->repository()->documents().createBill({line}, data::repositories::BillRequest{});
  EXPECT_FALSE(billId.empty());
}

}  // namespace
}  // namespace tamvio::features::testing
