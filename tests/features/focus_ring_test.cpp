// Every kind of control shows where the keyboard focus is, in every look,
// light and dark: a ring that differs by at least 3:1 from what was there
// before, all around the control. And the style's own pictures are the
// icon font's glyphs, never Fusion's.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "../widget_test_application.h"
#include "applied_theme.h"
#include "app/providers/look_notifier.h"
#include "ui/theme/kit_style.h"
#include "features/shell/home/home_widgets.h"
#include "focus_ring_check.h"
#include "ui/card.h"
#include "ui/segmented_switch.h"

namespace tamvio::features {
namespace {

using tamvio::testing::AppliedTheme;
using tamvio::testing::missingRing;
using tamvio::testing::picture;

// Takes a picture of a window or menu before and after one item gets the focus and hands both,
// with the item's rectangle, to missingRing, where an empty answer means nothing is missing. The
// controls go through this under both modes of all looks, the menu entry under the two modes of
// one look. Control keeps what the comparing loop needs once the widgets are laid out: a name for
// the failure text, the widget and its inset. The last test draws no focus: it asks the
// application's style for its standard icons and compares their names with the glyph table.
struct Control {
  const char* name;
  QWidget* widget;
  int inset = 0;  // rows above and below that are not the control's box
};

std::string lookName(ui::theme::AppLook look, bool dark) {
  return std::string(app::lookKey(look)) + (dark ? " dark" : " light");
}

TEST(FocusRing, ShowsOnEveryControlInEveryLook) {
  tamvio::testing::offscreenApplication();
  for (ui::theme::AppLook look : ui::theme::kAllLooks) {
    for (bool dark : {false, true}) {
      const ui::theme::AppTheme theme = dark ? ui::theme::AppTheme::dark(look) : ui::theme::AppTheme::light(look);
      // Declared before the window, so the window and its controls are destroyed first, while the
      // theme is still applied.
      AppliedTheme applied(theme);
      QWidget window;
      window.setObjectName("page");
      window.setFocusPolicy(Qt::StrongFocus);  // holds the focus between the controls, with no ring of its own
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(24, 24, 24, 24);
      column->setSpacing(16);
      std::vector<Control> controls;
      // The column is the window's layout, so adding a widget to it also makes the window its
      // parent and owner. That is why the controls are made with plain new and never deleted here.
      const auto add = [&](const char* name, QWidget* widget, int inset = 0) {
        column->addWidget(widget);
        controls.push_back({name, widget, inset});
      };
      add("filled button", new QPushButton("Save"));
      auto* outlined = new QPushButton("Cancel");
      outlined->setProperty("kind", "outlined");
      add("outlined button", outlined);
      auto* text = new QPushButton("Log out");
      text->setProperty("kind", "text");
      add("text button", text);
      add("field", new QLineEdit("Shree Ganesh Stores"));
      auto* combo = new QComboBox;
      combo->addItems({"Maharashtra", "Gujarat"});
      add("drop-down", combo);
      add("check box", new QCheckBox("GST registered"));
      auto* card = new ui::Card;
      card->setFocusPolicy(Qt::StrongFocus);
      card->content()->addWidget(new QLabel("Today's sales"));
      // The card's widget is taller than the box it draws by this margin above and below. The
      // inset keeps those rows out of the comparison, as no ring is drawn around them.
      add("card", card, static_cast<int>(theme.components().cardMarginVertical));
      add("segmented switch", new ui::SegmentedSwitch({{"bills", "Bills"}, {"parties", "Parties"}}));
      add("icon button", home::iconButton("share", "Share", "share", nullptr));
      window.resize(420, 900);
      window.show();
      QApplication::setActiveWindow(&window);
      for (const Control& control : controls) {
        // Takes the focus off the control of the pass before, so that its ring is in neither
        // picture and the only change between the two is this control gaining the focus.
        window.setFocus(Qt::TabFocusReason);
        const QImage before = picture(window);
        control.widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control.widget->hasFocus()) << control.name;
        const QImage after = picture(window);
        // The picture is of the whole window, so the control's corner is mapped into window
        // coordinates. An inset of 4 turns rows 0 to 59 of a control into rows 4 to 55.
        const QRect area = QRect(control.widget->mapTo(&window, QPoint(0, 0)), control.widget->size())
                               .adjusted(0, control.inset, 0, -control.inset);
        EXPECT_EQ(missingRing(before, after, area), "") << lookName(look, dark) << ": " << control.name;
      }
    }
  }
}

TEST(FocusRing, TheEntryUnderTheKeysStandsOutInAMenu) {
  tamvio::testing::offscreenApplication();
  for (bool dark : {false, true}) {
    AppliedTheme applied(dark ? ui::theme::AppTheme::dark(ui::theme::AppLook::ocean) : ui::theme::AppTheme::light(ui::theme::AppLook::ocean));
    QMenu menu;
    QAction* week = menu.addAction("This week");
    menu.addAction("This month");
    // Unlike exec(), popup() returns at once, so the test can go on and take its pictures while
    // the menu is open.
    menu.popup({0, 0});
    const QImage before = picture(menu);
    menu.setActiveAction(week);
    const QImage after = picture(menu);
    // The entry's rectangle is drawn in by 4 at the sides and 2 at top and bottom: 200 by 30 is
    // compared as 192 by 26.
    EXPECT_EQ(missingRing(before, after, menu.actionGeometry(week).adjusted(4, 2, -4, -2), 6), "")
        << (dark ? "dark" : "light");
    menu.hide();
  }
}

TEST(KitStyle, StandardIconsAreGlyphsOfTheIconFont) {
  tamvio::testing::offscreenApplication();
  AppliedTheme applied(ui::theme::AppTheme::light(ui::theme::AppLook::royal));
  for (QStyle::StandardPixmap icon : {QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon, QStyle::SP_MessageBoxCritical,
                                      QStyle::SP_BrowserReload, QStyle::SP_DialogApplyButton, QStyle::SP_DirIcon,
                                      QStyle::SP_FileIcon, QStyle::SP_FileDialogToParent, QStyle::SP_ArrowBack,
                                      QStyle::SP_LineEditClearButton}) {
    ASSERT_NE(ui::theme::standardGlyph(icon), nullptr) << icon;
    const QIcon drawn = QApplication::style()->standardIcon(icon);
    // A picture that is not null could still be another style's. The icon's name tells them apart,
    // as it must be the glyph's own.
    EXPECT_EQ(drawn.name(), QString::fromLatin1(ui::theme::standardGlyph(icon))) << icon;
    EXPECT_FALSE(drawn.pixmap(24, 24).isNull()) << icon;
  }
  // Every standard picture the toolkit knows has a glyph.
  for (int icon = QStyle::SP_TitleBarMenuButton; icon <= int(QStyle::SP_TabCloseButton); ++icon)
    EXPECT_NE(ui::theme::standardGlyph(static_cast<QStyle::StandardPixmap>(icon)), nullptr) << icon;
  // Buttons of dialogs carry words only.
  QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Close);
  // The Save picture has a glyph, as the list above shows, so an empty icon here means the
  // dialog's buttons leave it out, not that there was none to show.
  for (QAbstractButton* button : buttons.buttons())
    EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
}

}  // namespace
}  // namespace tamvio::features
