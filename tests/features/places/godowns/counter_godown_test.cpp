// The godown counter sales take goods from: the remembered one only while it
// is offered and belongs to the document's firm (this computer's current
// firm when none is given); it stops counting without being erased.
#include "app/providers/device_choices.h"
#include "app/providers/staff_places.h"
#include "data/repositories/place_commands.h"
#include "features/places/godowns/godown_dropdown.h"
#include "features/places/godowns/place_rules.h"
#include "places_rig.h"

namespace tamvio::features::testing {
namespace {

class CounterGodownTest : public PlacesRig {};

TEST_F(CounterGodownTest, TheRememberedGodownCountsOnlyWhileOfferedAndOfTheFirm) {
  twoFirmsAndGodowns();
  graph->counterGodown().set(depot);  // of the second firm
  graph->counterFirm().set(second);
  letItSettle();
  EXPECT_EQ(app::counterGodown(*graph), depot);  // this computer's firm decides
  EXPECT_EQ(app::counterGodown(*graph, firstFirm()), std::nullopt);
  EXPECT_EQ(app::counterGodown(*graph, second), depot);

  graph->counterFirm().set(firstFirm());
  letItSettle();
  EXPECT_EQ(app::counterGodown(*graph), std::nullopt);
  graph->counterFirm().set(second);
  letItSettle();

  books().places().saveGodown({{"is_active", false}}, depot);
  letItSettle();
  EXPECT_EQ(app::counterGodown(*graph), std::nullopt);
  books().places().saveGodown({{"is_active", true}}, depot);
  letItSettle();
  EXPECT_EQ(app::counterGodown(*graph), depot);  // counts again

  books().places().setMultiGodown(false);
  letItSettle();
  EXPECT_EQ(app::counterGodown(*graph), std::nullopt);
  EXPECT_EQ(graph->counterGodown().value(), depot);  // still remembered
}

// The firm entries of place choosers: the user's firms, "firm1:" for the one
// made from the profile; none for a user of one firm.
TEST_F(CounterGodownTest, FirmPlacesFollowTheUsersFirms) {
  twoFirmsAndGodowns();
  EXPECT_EQ(godowns::firmPlaces(*graph), (std::vector<godowns::PlaceEntry>{{"firm:" + second, "Asha Medicals"},
                                                                          {"firm1:" + firstFirm(), "Asha Stores"}}));
  auto grid = std::make_shared<domain::rights::UserGrid>();
  grid->firmIds = std::vector<std::string>{second};
  signInAs({"stock"}, grid);
  EXPECT_TRUE(godowns::firmPlaces(*graph).empty());
}

}  // namespace
}  // namespace tamvio::features::testing
