#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "features/bill/page/suggestion_popup.h"
#include "../../../widget_test_application.h"

namespace tamvio::features::billpage {
namespace {

// Typing goes on in the edit while the list shows; Down then Enter takes an entry; Enter with none
// highlighted is the edit's own; the pinned entry comes last.
TEST(SuggestionPopup, KeyboardStaysWithTheEdit) {
  tamvio::testing::offscreenApplication();
  QWidget window;
  auto* edit = new QLineEdit(&window);
  window.show();
  edit->setFocus();
  SuggestionPopup popup(edit, "test-suggestions");
  std::vector<int> picks;
  popup.picked = [&picks](int index) { picks.push_back(index); };
  int returns = 0;
  QObject::connect(edit, &QLineEdit::returnPressed, [&returns] { ++returns; });

  popup.show({{"Sugar", "₹45"}, {"Salt", ""}}, SuggestionPopup::Entry{"Add new product", ""});
  ASSERT_TRUE(popup.shown());
  QTest::keyClicks(popup.list(), "su");
  EXPECT_EQ(edit->text(), "su");
  QTest::keyClick(popup.list(), Qt::Key_Down);
  QTest::keyClick(popup.list(), Qt::Key_Down);
  EXPECT_EQ(popup.highlighted(), 1);
  QTest::keyClick(popup.list(), Qt::Key_Return);
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_FALSE(popup.shown());
  EXPECT_EQ(returns, 0);

  popup.show({{"Sugar", ""}}, SuggestionPopup::Entry{"Add new product", ""});
  QTest::keyClick(popup.list(), Qt::Key_Up);  // from nothing, Up lands on the last: the pinned entry
  EXPECT_EQ(popup.highlighted(), -1);
  QTest::keyClick(popup.list(), Qt::Key_Tab);
  EXPECT_EQ(picks, (std::vector<int>{1, -1}));

  popup.show({{"Sugar", ""}});
  QTest::keyClick(popup.list(), Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(picks.size(), 2U);
  popup.show({});
  EXPECT_FALSE(popup.shown());
}

}  // namespace
}  // namespace tamvio::features::billpage
