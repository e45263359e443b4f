// Texts that do not fit end in "…" with the whole text as tool tip, and
// nothing is clipped from above or below at any text size; the keyboard
// presses what has the focus and walks the side menu in its order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "l10n/app_localizations.h"
#include "l10n/areas/sweep_tests.h"
#include "root_rig.h"
#include "features/shell/topbar/top_bar.h"
#include "ui/card.h"
#include "ui/elided_label.h"
#include "ui/key_presses.h"

namespace tamvio::features {
namespace {

using testing::letItSettle;

constexpr std::array<double, 5> textSteps{0.85, 1.0, 1.15, 1.3, 1.5};

QString tipOf(const ui::ElidedLabel& label) {
  return label.testAttribute(Qt::WA_TransparentForMouseEvents) && label.parentWidget() ? label.parentWidget()->toolTip()
                                                                                        : label.toolTip();
}

// Every cut label under `top` ends in "…" and tells its whole text as tool
// tip; no label is given less height than its text needs.
std::vector<std::string> badlyCut(QWidget* top) {
  std::vector<std::string> bad;
  for (auto* label : top->findChildren<ui::ElidedLabel*>()) {
    if (!label->isVisibleTo(top) || label->fullText().isEmpty()) continue;
    const std::string name = label->objectName().toStdString() + " \"" + label->fullText().toStdString() + "\"";
    if (label->elided() && (!label->text().endsWith(QStringLiteral("…")) || tipOf(*label) != label->fullText()))
      bad.push_back(name + " is cut without its ellipsis or tool tip");
    // A text that fits may be broken into its lines, where it allows.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    if (!label->elided() &&
        (QString(label->text()).remove(blanks) != QString(label->fullText()).remove(blanks) || !tipOf(*label).isEmpty()))
      bad.push_back(name + " fits but is shown otherwise or with a tool tip");
    if (label->contentsRect().height() < label->fontMetrics().height() || label->height() < label->minimumSizeHint().height())
      bad.push_back(name + " is clipped from above or below");
  }
  return bad;
}

class CutTexts : public testing::RootRig {
protected:
  void atEveryTextSize(const char* what, const std::function<QWidget*()>& top) {
    for (const double step : textSteps) {
      ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(step).applyTo(*root);
      letItSettle();
      const auto bad = badlyCut(top());
      EXPECT_TRUE(bad.empty()) << what << " at text size " << step << ": " << ::testing::PrintToString(bad);
    }
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(*root);
    letItSettle();
  }
  ui::ElidedLabel* labelOf(const char* row) const { return find<QWidget>(row)->findChild<ui::ElidedLabel*>(); }
};

TEST_F(CutTexts, SideMenuEntriesAndItsSearchHintEndInAnEllipsisWhenNarrow) {
  show(1280, "/");
  auto* menu = find("side-menu");
  ASSERT_NE(menu, nullptr);
  // At its own width nothing is cut and no entry repeats itself in a tool tip.
  EXPECT_FALSE(labelOf("nav-documents-credit_note")->elided());
  EXPECT_TRUE(find("nav-documents-credit_note")->toolTip().isEmpty());
  EXPECT_TRUE(find("menu-search")->toolTip().isEmpty());
  atEveryTextSize("the side menu", [&] { return menu; });

  menu->setFixedWidth(130);
  letItSettle();
  auto* entry = labelOf("nav-documents-credit_note");
  EXPECT_TRUE(entry->elided());
  EXPECT_TRUE(entry->text().endsWith(QStringLiteral("…"))) << entry->text().toStdString();
  EXPECT_EQ(find("nav-documents-credit_note")->toolTip(), "Customer returns");
  EXPECT_EQ(find("menu-search")->toolTip(), "Find a menu or setting");
  atEveryTextSize("the narrow side menu", [&] { return menu; });
}

TEST_F(CutTexts, TheTopBarSearchHintEndsInAnEllipsisWhenNarrow) {
  show(1600, "/");
  auto* hint = find<ui::ElidedLabel>("open-search-hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->elided());
  EXPECT_TRUE(find("open-search")->toolTip().isEmpty());

  show(960, "/");
  speak("gu");
  atEveryTextSize("the top bar", [&] { return find("top-bar"); });

  // A bar so narrow that even with the name cut to a few letters the hint does not fit.
  find("top-bar")->setFixedWidth(560);
  letItSettle();
  hint = find<ui::ElidedLabel>("open-search-hint");
  const QString whole = QString::fromStdString(l10n::SweepTestsTexts::of(root->texts()).searchAnything());
  EXPECT_TRUE(hint->elided()) << hint->width();
  EXPECT_TRUE(hint->text().endsWith(QStringLiteral("…")));
  EXPECT_EQ(find("open-search")->toolTip(), whole);
}

// On the laptop widths, in every language: the search hint whole, a long
// shop name on two lines with the second cut, and nothing pushed off the bar.
TEST_F(CutTexts, TheTopBarGivesTheSearchHintRoomAndCutsALongNameOnItsSecondLine) {
  const std::string longName =
      "Shree Ganesh General Stores, Kirana, Wholesale and Retail Suppliers of Pune and Pimpri-Chinchwad";
  session.change([&](app::SessionView& view) { view.business = app::testing::businessOf(testing::shopId, longName); });
  for (const int width : {1280, 1366}) {
    for (const std::string_view language : l10n::supportedLocales) {
      show(width, "/");
      speak(std::string(language));
      const std::string where = std::to_string(width) + " " + std::string(language);
      auto* bar = find("top-bar");
      auto* name = find<ui::ElidedLabel>("top-business-name");
      auto* hint = find<ui::ElidedLabel>("open-search-hint");
      ASSERT_NE(name, nullptr);
      ASSERT_NE(hint, nullptr);
      EXPECT_FALSE(hint->elided()) << where << ": " << hint->text().toStdString() << " " << hint->width();
      EXPECT_TRUE(name->elided()) << where << ": " << name->text().toStdString();
      EXPECT_EQ(name->text().count('\n'), 1) << where << ": " << name->text().toStdString();
      EXPECT_TRUE(name->text().endsWith(QStringLiteral("…"))) << where;
      EXPECT_EQ(name->toolTip().toStdString(), longName) << where;
      EXPECT_LE(name->height(), bar->height()) << where;
      // Every control of the bar stands inside it, and the switch button shows its whole text.
      for (const char* control : {"top-switch-business", "open-search", "lock", "keyboard-shortcuts"}) {
        auto* widget = find(control);
        ASSERT_NE(widget, nullptr) << control;
        EXPECT_LE(widget->mapTo(bar, QPoint(widget->width(), 0)).x(), bar->width()) << where << " " << control;
      }
      auto* button = find<QPushButton>("top-switch-business");
      EXPECT_LE(button->sizeHint().width(), button->width()) << where;
      const auto bad = badlyCut(bar);
      EXPECT_TRUE(bad.empty()) << where << ": " << ::testing::PrintToString(bad);
    }
  }
  // Narrowed to the phone shell and back, the bar holds the window no wider than asked.
  show(480, "/");
  EXPECT_EQ(root->width(), 480);
}

TEST_F(CutTexts, ThePhoneTitleEndsInAnEllipsisWhenTheNameIsLong) {
  show(420, "/");
  auto* title = find<ui::ElidedLabel>("phone-business-text");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Asha Stores");
  EXPECT_TRUE(find("phone-business-name")->toolTip().isEmpty());

  const std::string longName = "Shree Ganesh General Stores and Wholesale Suppliers";
  session.change([&](app::SessionView& view) { view.business = app::testing::businessOf(testing::shopId, longName); });
  letItSettle();
  EXPECT_TRUE(title->elided());
  EXPECT_TRUE(title->text().endsWith(QStringLiteral("…")));
  EXPECT_EQ(find("phone-business-name")->toolTip().toStdString(), longName);
  atEveryTextSize("the phone app bar", [&] { return find("phone-app-bar"); });
}

TEST_F(CutTexts, HomeTilesAreNeverClippedInHindiOrGujarati) {
  for (const char* language : {"hi", "gu"}) {
    for (const int width : {1280, 420, 330}) {
      show(width, "/");
      speak(language);
      if (width < 900) root->router().go("/dashboard");
      letItSettle();
      auto* tile = find("tile-cash-bank");
      ASSERT_NE(tile, nullptr) << language << " " << width;
      atEveryTextSize((std::string("the home tiles in ") + language + " at " + std::to_string(width)).c_str(),
                      [&] { return find("home-tile-row"); });
    }
  }
}

class Keys : public testing::RootRig {
protected:
  void SetUp() override {
    RootRig::SetUp();
    ui::installKeyPresses(*QCoreApplication::instance());
  }
  void focus(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QApplication::setActiveWindow(root.get());
    widget->setFocus(Qt::TabFocusReason);
    letItSettle();
    ASSERT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
  }
  std::string at() const { return root->router().location().path; }
};

TEST_F(Keys, EnterAndReturnPressTheFocusedButtonOrCard) {
  show(1280, "/");
  // A side-menu entry, by either key; the focus stays on the entry drawn anew.
  // The products sit in their group (with the barcode labels), which the key opens first.
  focus(find("nav-group-products"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  letItSettle();
  focus(find("nav-items"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(at(), "/items");
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "nav-items");
  focus(find("nav-reports"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  letItSettle();
  EXPECT_EQ(at(), "/reports");

  // A home tile is a Tab stop that Return, Enter and Space open.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    root->router().go("/");
    letItSettle();
    auto* tile = find<ui::TapCard>("tile-stock");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->focusPolicy(), Qt::StrongFocus);
    focus(tile);
    QTest::keyClick(tile, key);
    letItSettle();
    EXPECT_EQ(at(), "/reports/stock") << key;
  }

  // A push button of the top bar, and a modified Return presses nothing.
  root->router().go("/");
  letItSettle();
  int switches = 0;
  auto* bar = root->findChild<QWidget*>("top-bar");
  static_cast<topbar::TopBar*>(bar)->setSwitchBusiness([&](QWidget*) { ++switches; });
  focus(find("top-switch-business"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(switches, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(switches, 1);
  // A text field keeps its own Enter: the menu search opens its first result.
  focus(find("menu-search"));
  QTest::keyClicks(QApplication::focusWidget(), "report");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(at(), "/reports");
}

TEST_F(Keys, TabWalksTheSideMenuInItsOrder) {
  show(1280, "/");
  root->router().go("/items");  // the menu is drawn anew, its rows made after the page's controls
  letItSettle();
  root->router().go("/");
  letItSettle();
  // In the order the person reads them: the list top to bottom, then the settings entry below it.
  auto* list = find("side-list");
  std::vector<QPushButton*> listed;
  for (auto* row : list->findChildren<QPushButton*>()) {
    if (row->isVisibleTo(list)) listed.push_back(row);
  }
  std::sort(listed.begin(), listed.end(),
            [&](QWidget* a, QWidget* b) { return a->mapTo(list, QPoint()).y() < b->mapTo(list, QPoint()).y(); });
  std::vector<std::string> rows;
  for (auto* row : listed) rows.push_back(row->objectName().toStdString());
  rows.push_back("nav-settings");
  ASSERT_GE(rows.size(), 8u);

  focus(find("menu-search"));
  std::vector<std::string> walked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(walked, rows);
}

}  // namespace
}  // namespace tamvio::features
