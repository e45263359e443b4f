// Every staff page and dialog in each language at 420, 640 and 1100 pixels:
// no text cut off, and none left in English where the language has words.
#include "staff_pages_rig.h"

#include "../cut_texts.h"
#include "../language_check.h"

namespace tamvio::features::testing {
namespace {

// Walks the staff pages and their dialogs at three window widths, once per language, and measures
// the texts on each. Every stop goes through the same two checks: no text is cut, and no English
// is left where a translation is due. A dialog is closed after its check, so the next step finds
// the page beneath it again.
class StaffLayout : public StaffPages, public ::testing::WithParamInterface<const char*> {
protected:
  void fits(const std::string& what, QWidget* top) {
    auto cut = cutTexts(top);
    // The attendance page paints its cards: they say themselves what they cut.
    for (auto* list : top->findChildren<staff::StaffDayList*>()) {
      // A hidden list is passed over, since only what is on show counts.
      if (!list->isVisible()) continue;
      const auto drawn = list->cutTexts();
      cut.insert(cut.end(), drawn.begin(), drawn.end());
    }
    EXPECT_TRUE(cut.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(cut);
    const auto left = englishLeftIn(shownTexts(top), GetParam());
    EXPECT_TRUE(left.empty()) << what << " in " << GetParam() << ": " << ::testing::PrintToString(left);
  }
  void fitsDialog(const std::string& what, const char* name) {
    QDialog* shown = dialog(name);
    ASSERT_NE(shown, nullptr) << what;
    letItSettle();
    fits(what, shown);
    // Rejecting closes the dialog without confirming it, so no payment or deletion changes the
    // pages measured next.
    shown->reject();
    letItSettle();
  }
};

TEST_P(StaffLayout, NoTextIsCutOffOnAnyStaffPageOrDialog) {
  speak(GetParam());
  const std::string anil = staffId("Anil Pawar");
  for (const int width : {420, 640, 1100}) {
    const std::string at = " at " + std::to_string(width);
    open("/staff", width);
    fits("the attendance page" + at, page());
    // Three days back from Wednesday the 15th is Sunday the 12th, when all three sample members
    // are off.
    press("staff-previous-day");
    press("staff-previous-day");
    press("staff-previous-day");
    fits("a weekly off" + at, page());

    root->router().push("/staff/" + anil);
    letItSettle();
    fits("the member's month" + at, page());
    press("pay-salary");
    fitsDialog("the salary dialog" + at, "salary-dialog");
    press("give-advance");
    fitsDialog("the advance dialog" + at, "advance-dialog");

    root->router().push("/staff/" + anil + "/edit");
    letItSettle();
    fits("the staff form" + at, page());
    press("delete-staff");
    fitsDialog("the delete question" + at, "delete-staff-dialog");
    root->router().push("/staff/new");
    letItSettle();
    fits("a new member's form" + at, page());
  }
}

// Each code runs the whole walk as a test of its own, so a failure names its language.
INSTANTIATE_TEST_SUITE_P(Languages, StaffLayout, ::testing::Values("en", "hi", "bn", "gu", "mr"));

}  // namespace
}  // namespace tamvio::features::testing
