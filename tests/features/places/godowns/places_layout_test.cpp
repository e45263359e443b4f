// The firm, godown and transfer pages and their dialogs in each of the five
// languages at 420, 640 and 1100 px wide: no text cut off and none left in
// English where the language has words of its own.
#include <QtWidgets/QListWidget>

#include "app/router/router_view.h"
#include "../../cut_texts.h"
#include "../../language_check.h"
#include "places_rig.h"
#include "data/repositories/place_commands.h"
#include "ui/card.h"

namespace tamvio::features::testing {
namespace {

class PlacesLayout : public PlacesRig, public ::testing::WithParamInterface<const char*> {
protected:
  QWidget* page() const { return root->findChild<app::RouterView*>()->currentPage(); }
  void fits(const std::string& what, QWidget* top) {
    ASSERT_NE(top, nullptr) << what;
    const auto cut = cutTexts(top);
    EXPECT_TRUE(cut.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(cut);
    const auto left = englishLeftIn(shownTexts(top), GetParam());
    EXPECT_TRUE(left.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(left);
  }
  // The dialog a tap opens, checked and closed again.
  void dialogFits(const std::string& what, const std::function<void()>& open, const char* name) {
    open();
    QDialog* shown = dialog(name);
    ASSERT_NE(shown, nullptr) << what;
    fits(what, shown);
    shown->reject();
    ASSERT_TRUE(gone(name));
  }
};

TEST_P(PlacesLayout, EveryPageAndDialogFitsAtEveryWidth) {
  twoFirmsAndGodowns();
  books().places().createTransfer("2026-04-12", std::nullopt, {{itemId("Sugar"), 1000}}, std::string("For the van"),
                                  van);
  speak(GetParam());
  for (const int width : {420, 640, 1100}) {
    const std::string at = " at " + std::to_string(width);
    show(width, "/settings/firms");
    fits("firms" + at, page());
    dialogFits("firm dialog" + at, [&] { press(root.get(), "firms-add"); }, "firm-dialog");
    show(width, "/settings/godowns");
    fits("godowns" + at, page());
    dialogFits("godown form" + at, [&] { press(root.get(), "godowns-add"); }, "godown-form");
    show(width, "/transfers");
    fits("transfers" + at, page());
    dialogFits("transfer view" + at,
               [&] {
                 auto* list = find<QListWidget>("transfers-list");
                 list->setCurrentRow(0);
                 QTest::keyClick(list, Qt::Key_Return);
               },
               "transfer-view");
    show(width, "/transfers/new");
    fits("new transfer" + at, page());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PlacesLayout, ::testing::Values("en", "hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing
