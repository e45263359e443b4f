// Businesses created one after another while the home page is shown: each
// takes the place of the one before, and the home page follows.
#include "features/pages/pages.h"
#include "signin_rig.h"

namespace tamvio::features::testing {
namespace {

using data::remote::testing::ownerPhone;
using data::session::Json;

class HomeShown : public SignInTest {
protected:
  void addPages(app::PageFactory& factory, app::PageContext& pageContext) override {
    features::addPages(factory, pageContext);
  }
};

class HomeShownAt : public HomeShown, public ::testing::WithParamInterface<QSize> {};

// On the desktop home with its dashboard, and on the phone's.
TEST_P(HomeShownAt, BusinessesCreatedBackToBackEachOpenInTurn) {
  launch(GetParam());
  signInAs(ownerPhone, "2580");
  data::account::testing::runTask(notifier->createBusiness(Json{{"name", "Asha Stores"}, {"gst_mode", "none"}}));
  ASSERT_TRUE(until([&] { return pageName() == "home-screen"; })) << pageName();
  for (const char* name : {"Bina Mart", "Chetan Kirana", "Deepa Stores"}) {
    data::account::testing::runTask(notifier->createBusiness(Json{{"name", name}, {"gst_mode", "none"}}));
  }
  ASSERT_TRUE(until([&] { return pageName() == "home-screen" && graph->bootstrap().hasValue(); })) << pageName();
  ASSERT_TRUE(state().business());
  EXPECT_EQ(state().business()->name, "Deepa Stores");
  settle();
}

INSTANTIATE_TEST_SUITE_P(Widths, HomeShownAt, ::testing::Values(QSize(1280, 800), QSize(420, 820)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::string(info.param.width() > 600 ? "desktop" : "phone");
                         });

}  // namespace
}  // namespace tamvio::features::testing
