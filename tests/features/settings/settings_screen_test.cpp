// The settings page over the sample shop on a database file, used by clicks
// and typing: its route with a search, the search as a person types it, what
// the rights and the device leave editable, the payment terms chooser, the
// log-out question, the scanner switch and the scale dialog, the theme page.
#include "features/settings/settings_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../computer_zone.h"
#include "../root_rig.h"
#include "setup/setup_rig.h"
#include "app/providers/look_notifier.h"
#include "app/providers/print_settings.h"
#include "features/settings/theme_screen.h"
#include "features/settings/tile_row.h"
#include "l10n/areas/settings_tests.h"

namespace tamvio::features::settings {
namespace {

// Each test puts a settings page inside the rig's window and then works it by widget names. The
// helpers shownTiles, clickTile and subtitle all read the page that openSettings stored last, so a
// test opens one before it calls them. Changes to the business, the rights or the preferences are
// made through the rig, and the tests read what the open page then shows.
class SettingsScreenTest : public setup::testing::SetupRig {
protected:
  // The page becomes a child of the rig's window and goes with it. A second call adds another page
  // beside the first instead of replacing it, so a test that opens several deletes each one
  // itself. The empty third argument means no printer settings opener is given here.
  SettingsScreen* openSettings(const std::string& query = "", int width = 1000) {
    page.resize(width, 900);
    screen = new SettingsScreen(*context, query, {}, &page);
    page.layout()->addWidget(screen);
    settle();
    return screen;
  }
  // The keys of the tiles shown, in order.
  std::string shownTiles() const {
    // A tile's key is its object name without the prefix: "settings-tile-gst-filed" gives
    // "gst-filed". A tile counts as shown only when its parents are visible too, so a hidden page
    // gives an empty text. The keys are joined by single spaces, which lets a test compare a run
    // of neighbours as one text.
    std::string out;
    for (QWidget* tile : screen->findChildren<QWidget*>(QRegularExpression("^settings-tile-"))) {
      if (!tile->isVisible()) continue;
      if (!out.empty()) out += ' ';
      out += tile->objectName().mid(int(std::strlen("settings-tile-"))).toStdString();
    }
    return out;
  }
  void clickTile(const char* key) { click(screen, QString("settings-tile-") + key); }
  // A tile that is not on view gives "(hidden)" instead of stopping the test, so a failed
  // comparison tells a missing tile from a wrong text.
  std::string subtitle(const char* key) {
    auto* tile = visible<TileRow>(screen, QString("settings-tile-") + key);
    return tile ? tile->subtitleLabel()->text().toStdString() : "(hidden)";
  }

  // Not owned: the window is the parent. It is null until openSettings runs, and has to be cleared
  // when a test deletes the page.
  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, TypingNarrowsTheTilesAndSaysWhenNothingIsFound) {
  openSettings();
  EXPECT_EQ(visible<QWidget>(screen, "settings-nothing-found"), nullptr);
  EXPECT_EQ(screen->findChildren<QWidget*>("settings-divider").size(), 3u);
  // The search looks at more than the keys: "gst" also finds business, bill-history and taxes,
  // whose keys do not hold the word. The next search, in capitals, shows that case does not
  // matter.
  retype(screen, "settings-search", "gst");
  EXPECT_EQ(shownTiles(), "business bill-history gst-filed taxes");
  retype(screen, "settings-search", "BACKUP");
  EXPECT_EQ(shownTiles(), "backup");
  retype(screen, "settings-search", "nothing like this");
  EXPECT_EQ(shownTiles(), "");
  EXPECT_NE(visible<QWidget>(screen, "settings-nothing-found"), nullptr);
  // Blanks alone count as no search, so the tiles come back and the nothing-found text goes.
  retype(screen, "settings-search", "   ");
  EXPECT_NE(shownTiles().find("business payment-terms products backup"), std::string::npos);
  EXPECT_EQ(visible<QWidget>(screen, "settings-nothing-found"), nullptr);
}

// The list is laid out once for a change of many tiles; whoever had the
// focus keeps it: the search field while typing, a tile while the rights
// take others away around it.
TEST_F(SettingsScreenTest, TheFocusStaysWhereItWasWhileManyTilesComeAndGo) {
  openSettings();
  // Qt reports a focus widget only for an active window; without this the focus checks below would
  // compare with null.
  QApplication::setActiveWindow(&page);
  retype(screen, "settings-search", "gst");
  EXPECT_EQ(QApplication::focusWidget(), screen->searchField());
  // Three presses take away the three letters of "gst", so the list is narrowed anew after each
  // and is full again at the end. The keys go straight to the field and do not themselves move the
  // focus, so it stays only if the page leaves it alone.
  QTest::keyClick(screen->searchField(), Qt::Key_Backspace);
  QTest::keyClick(screen->searchField(), Qt::Key_Backspace);
  QTest::keyClick(screen->searchField(), Qt::Key_Backspace);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), screen->searchField());
  EXPECT_NE(shownTiles().find("backup bill-history gst-filed close-year sync-now"), std::string::npos);

  // Products is a tile that the billing role keeps, while backup and users disappear around it.
  // The focus is checked before the rights change as well, since otherwise the last check could
  // fail for a reason that has nothing to do with the change.
  auto* products = visible<QWidget>(screen, "settings-tile-products");
  ASSERT_NE(products, nullptr);
  products->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), products);
  signInAs({"billing"}, nullptr);
  settle();
  EXPECT_EQ(visible<QWidget>(screen, "settings-tile-backup"), nullptr);
  EXPECT_EQ(visible<QWidget>(screen, "settings-tile-users"), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), products);
}

// A tile's wrapped texts keep their measured heights only while their text
// and font stay: a longer subtitle at a narrow width makes the tile taller.
TEST_F(SettingsScreenTest, ATilesWrappedHeightsFollowItsTextAndFont) {
  TileRow row("backup", "Backup", "Short");
  row.resize(240, 56);
  row.show();  // a hidden row's labels take no room
  settle();
  // The height is asked for at 240 three times on the same row, with only the text and then the
  // font changed in between. A height remembered by width alone would come back unchanged and fail
  // both comparisons.
  const int shortText = row.heightForWidth(240);
  row.setSubtitle(QString("A much longer line that has to wrap over several lines at this narrow width").repeated(2));
  settle();
  const int longText = row.heightForWidth(240);
  EXPECT_GT(longText, shortText);
  QFont bigger = row.subtitleLabel()->font();
  // A font sized in points reports a pixel size of -1, which cannot be doubled, so 28 pixels is
  // used then.
  bigger.setPixelSize(bigger.pixelSize() > 0 ? bigger.pixelSize() * 2 : 28);
  row.subtitleLabel()->setFont(bigger);
  settle();
  EXPECT_GT(row.heightForWidth(240), longText);
}

TEST_F(SettingsScreenTest, TilesFollowTheRightsAndTheBusinessWithoutAnyAction) {
  // Both fields are emptied first, so that the subtitle starts from a known state whatever the
  // sample shop holds. The later change names the UPI id alone, and the GSTIN half of the subtitle
  // stays as it was.
  business(R"({"gstin": null, "upi_id": null})");
  openSettings();
  EXPECT_EQ(subtitle("business"), "GSTIN not added yet");
  EXPECT_EQ(visible<QWidget>(screen, "settings-tile-godowns"), nullptr);
  business(R"({"upi_id": "asha@upi"})");
  EXPECT_EQ(subtitle("business"), "GSTIN not added yet · UPI asha@upi");
  signInAs({"billing"}, nullptr);
  settle();
  EXPECT_EQ(visible<QWidget>(screen, "settings-tile-backup"), nullptr);
  EXPECT_EQ(visible<QWidget>(screen, "settings-tile-users"), nullptr);
  // Without the settings right the business tile shows no edit mark and opens nothing.
  EXPECT_EQ(visible<QWidget>(screen, "business-edit-mark"), nullptr);
  clickTile("business");
  clickTile("payment-terms");
  EXPECT_EQ(shown<QDialog>("profile-dialog"), nullptr);
  EXPECT_EQ(shown<QDialog>("payment-terms-dialog"), nullptr);
}

TEST_F(SettingsScreenTest, PaymentTermsSaveOnlyAChangedChoice) {
  openSettings();
  EXPECT_EQ(subtitle("payment-terms"), "No due dates");
  // Records are counted from the last mark. The first choice writes nothing, so after 30 days is
  // chosen there is exactly one update since this mark. The mark is set again before the terms are
  // turned off, so that this update is counted alone too.
  mark();
  clickTile("payment-terms");
  QDialog* dialog = dialogNamed("payment-terms-dialog");
  ASSERT_NE(dialog, nullptr);
  click(dialog, "payment-terms-off");  // as stored: nothing to save
  settle();
  EXPECT_EQ(recordsSinceMark(), 0);
  clickTile("payment-terms");
  click(dialogNamed("payment-terms-dialog"), "payment-terms-30");
  settle();
  ASSERT_EQ(businessUpdates().size(), 1u);
  EXPECT_NE(businessUpdates()[0].find(R"("payment_terms_days":30)"), std::string::npos);
  EXPECT_EQ(subtitle("payment-terms"), "30 days");
  mark();
  clickTile("payment-terms");
  click(dialogNamed("payment-terms-dialog"), "payment-terms-off");
  settle();
  ASSERT_EQ(businessUpdates().size(), 1u);
  // No due dates is written as an explicit null in the record; a field merely left out would not
  // match.
  EXPECT_NE(businessUpdates()[0].find(R"("payment_terms_days":null)"), std::string::npos);
}

TEST_F(SettingsScreenTest, TheLanguagesAreNamedInTheirOwnScriptsAndAChoiceIsStored) {
  openSettings();
  auto* language = visible<QComboBox>(screen, "settings-language");
  ASSERT_NE(language, nullptr);
  QStringList shown;
  for (int i = 0; i < language->count(); ++i) shown << language->itemText(i);
  EXPECT_EQ(shown.join("|").toStdString(), "English|हिन्दी|मराठी|ગુજરાતી|বাংলা");
  EXPECT_EQ(language->currentIndex(), 0);
  language->setFocus();
  // From English at index 0, one press of Down lands on index 1, Hindi, and "hi" is the code
  // stored.
  QTest::keyClick(language, Qt::Key_Down);  // the keyboard alone: the next language
  settle();
  // The choice is waited for, as it need not be stored by the time the key press returns.
  runUntil([&] { return preferences.value("locale") == "hi"; });
}

// The Printing tile tells this computer's paper and printer and follows each save; it opens the printer settings.
TEST_F(SettingsScreenTest, ThePrintingTileTellsThePaperAndThePrinterAndFollowsASave) {
  // The page is built here and not through openSettings, because this test needs its own opener to
  // count how often the printer settings are asked for.
  int opened = 0;
  page.resize(1000, 900);
  screen = new SettingsScreen(*context, "", [&opened](QWidget*) { ++opened; }, &page);
  page.layout()->addWidget(screen);
  settle();
  EXPECT_EQ(subtitle("printing"), "A4 · Ask each time");
  app::PrintSettings chosen;
  chosen.format = app::BillFormat::roll80;
  chosen.printerUrl = "ipp://localhost/printers/counter";
  chosen.printerName = "Counter TVS";
  chosen.direct = true;
  // The save is run to its end before the tile is read. The page stays open throughout, so the new
  // subtitle shows that the tile follows the stored settings by itself.
  finish(graph->printSettings().save(chosen));
  settle();
  EXPECT_EQ(subtitle("printing"), "80 mm roll · Counter TVS");
  chosen.direct = false;  // a printer chosen, but bills still ask
  finish(graph->printSettings().save(chosen));
  settle();
  EXPECT_EQ(subtitle("printing"), "80 mm roll · Ask each time");
  retype(screen, "settings-search", "print");
  clickTile("printing");
  EXPECT_EQ(opened, 1);
}

TEST_F(SettingsScreenTest, SyncNowSendsTheChangesAndRefusedOnesShowUnderTheirOwnTile) {
  // The computer is put in UTC so that a time written in its own zone would differ from the time
  // on the shop's clock. The object is named so that it lasts to the end of the test.
  const features::testing::ComputerZone utc("UTC0");
  // Records of the business get a reason for refusal and the others get none, so the change of
  // tagline below is the one sure to be refused.
  server->refuse = [](const features::testing::Json& op) { return op["entity"] == "business" ? "forbidden" : ""; };
  openSettings();
  const std::string before = text("SELECT count(*) FROM sync_rejections");  // the sample shop's own, sent at start
  business(R"({"tagline": "Fresh every day"})");
  clickTile("sync-now");
  // The count may not start at zero, so the wait is for it to differ from the earlier one, not for
  // a fixed number.
  runUntil([&] { return text("SELECT count(*) FROM sync_rejections") != before; });
  ASSERT_NE(visible<QWidget>(screen, "settings-tile-needs-attention"), nullptr);
  settle();
  // Read again after the page has settled, because both the tile's title and its number of rows
  // are compared with the whole count, older refusals included.
  const auto refused = std::stoll(text("SELECT count(*) FROM sync_rejections"));
  ASSERT_GE(refused, 1);
  auto* tile = visible<TileRow>(screen, "needs-attention-tile");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->titleLabel()->text().toStdString(), l10n::SettingsTestsTexts::of(*texts).needsAttention(refused));
  auto* rows = screen->findChild<QWidget*>("needs-attention-rows");
  // The rows exist already but are folded away; pressing the tile unfolds them.
  EXPECT_TRUE(rows->isHidden()) << rows->isVisible();
  QTest::mouseClick(tile, Qt::LeftButton);
  settle();
  ASSERT_NE(visible<QWidget>(screen, "needs-attention-rows"), nullptr);
  EXPECT_EQ(qsizetype(screen->findChildren<QWidget*>("needs-attention-row").size()), refused);
  // Finding the text at position 0 with rfind means that the subtitle starts with it; the time
  // that follows is checked separately below.
  EXPECT_EQ(subtitle("sync-now").rfind(l10n::SettingsTestsTexts::of(*texts).synced(), 0), 0u) << subtitle("sync-now");
  // The last sync's time on the shop's clock, whatever the computer's zone.
  const auto status = context->syncStatus->status();
  ASSERT_TRUE(status && status->lastSync);
  // The shop's time is parsed from hours and minutes and written again in the short form of the
  // page's language, so 14:05 may be expected as 2:05 PM. Comparing with the plain "HH:mm" text
  // would fail in such a language.
  const QTime shopTime = QTime::fromString(QString::fromStdString(core::BusinessDate::timeOf(*status->lastSync)), "HH:mm");
  const std::string shown = QLocale(QString::fromStdString(texts->localeName())).toString(shopTime, QLocale::ShortFormat).toStdString();
  EXPECT_NE(subtitle("sync-now").find(shown), std::string::npos) << subtitle("sync-now") << " / " << shown;
}

// A change refused later comes in as a row of its own: the rows already
// shown are the same widgets, in the order the refusals are listed.
TEST_F(SettingsScreenTest, RefusedRowsAreKeptAsMoreChangesAreRefused) {
  server->refuse = [](const features::testing::Json& op) { return op["entity"] == "business" ? "forbidden" : ""; };
  openSettings();
  const auto refusedNow = [this] { return std::stoll(text("SELECT count(*) FROM sync_rejections")); };
  const auto rows = [this] {
    std::vector<QWidget*> shown;  // under the tile, folded away until it is pressed
    auto* holder = screen->findChild<QWidget*>("needs-attention-rows");
    // The holder is folded here, so isVisible would be false for every row. Asking for visibility
    // relative to the holder tells which rows would show once it is unfolded.
    for (QWidget* row : holder->findChildren<QWidget*>("needs-attention-row"))
      if (row->isVisibleTo(holder)) shown.push_back(row);
    return shown;
  };
  std::int64_t before = refusedNow();
  business(R"({"tagline": "Fresh every day"})");
  clickTile("sync-now");
  runUntil([&] { return refusedNow() != before; });
  settle();
  const std::vector<QWidget*> first = rows();
  ASSERT_EQ(std::int64_t(first.size()), refusedNow());

  // Taken again, since the wait below has to see the second refusal and not the first.
  before = refusedNow();
  business(R"({"tagline": "Fresher still"})");
  clickTile("sync-now");
  runUntil([&] { return refusedNow() != before; });
  settle();
  const std::vector<QWidget*> second = rows();
  ASSERT_EQ(std::int64_t(second.size()), refusedNow());
  // The widgets are compared by address: rows built anew for the longer list would not be found
  // among the second set.
  for (QWidget* row : first) EXPECT_NE(std::find(second.begin(), second.end(), row), second.end());
}

TEST_F(SettingsScreenTest, LogOutAsksWithTheChangesStillWaiting) {
  // The server goes offline before the change is made, so the record stays in the outbox and the
  // question has a number to name.
  server->mode = features::testing::ScriptedServer::Mode::offline;
  business(R"({"tagline": "Fresh every day"})");
  openSettings();
  const std::string waiting = text("SELECT count(*) FROM outbox");
  ASSERT_NE(waiting, "0");
  clickTile("logout");
  QDialog* dialog = dialogNamed("logout-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(part<QLabel>(dialog, "logout-question")->text().toStdString(),
            l10n::SettingsTestsTexts::of(*texts).logoutPending(std::stoll(waiting)));
  click(dialog, "logout-cancel");
  settle();
  EXPECT_EQ(shown<QDialog>("logout-dialog"), nullptr);
}

TEST_F(SettingsScreenTest, TheScannerSwitchAndTheScaleDialogKeepThisComputersChoice) {
  openSettings();
  auto* scanner = visible<QCheckBox>(screen, "barcode-scanner-switch");
  ASSERT_NE(scanner, nullptr);
  QTest::mouseClick(scanner, Qt::LeftButton);
  EXPECT_EQ(preferences.value("barcode_scanner"), "true");

  EXPECT_EQ(subtitle("scale-labels"), l10n::SettingsTestsTexts::of(*texts).scaleHint());
  struct Case {
    const char* what;
    const char* prefix;
    int digitsIndex;  // 4, 5 or 6 digits
    bool price;
    const char* sample;  // null: the bad-format text and Save disabled
  };
  // Each sample has thirteen places: the prefix, the product code, the value and one last place.
  // The value takes what is left: 12 - 2 - 5 = 5 by default, 12 - 1 - 4 = 7 with a one-digit
  // prefix, and 12 - 2 - 6 = 4 with six code digits. The last two cases have a prefix that is not
  // made of digits or is empty, so there is no sample.
  const std::vector<Case> cases{
      {"the default", "20", 1, false, "20 PPPPP WWWWW C"},
      {"one digit, price", "2", 0, true, "2 PPPP RRRRRRR C"},
      {"six code digits leave four", "99", 2, false, "99 PPPPPP WWWW C"},
      {"a letter", "2a", 1, false, nullptr},
      {"empty", "", 1, false, nullptr},
  };
  for (const Case& test : cases) {
    clickTile("scale-labels");
    QDialog* dialog = dialogNamed("scale-dialog");
    ASSERT_NE(dialog, nullptr) << test.what;
    auto* use = part<QCheckBox>(dialog, "scale-use");
    // Clicked only when it is off, since a click on a ticked box would turn it off again.
    if (!use->isChecked()) QTest::mouseClick(use, Qt::LeftButton);
    retype(dialog, "scale-prefix", test.prefix);
    part<QComboBox>(dialog, "scale-code-digits")->setCurrentIndex(test.digitsIndex);
    QTest::mouseClick(part<QPushButton>(dialog, test.price ? "segment-price" : "segment-weight"), Qt::LeftButton);
    const std::string sample = part<QLabel>(dialog, "scale-sample")->text().toStdString();
    EXPECT_EQ(sample, test.sample ? test.sample : l10n::SettingsTestsTexts::of(*texts).scaleBadFormat()) << test.what;
    EXPECT_EQ(part<QPushButton>(dialog, "scale-save")->isEnabled(), test.sample != nullptr) << test.what;
    // Cancelling after each case leaves nothing stored, so no case starts from the entries of the
    // one before.
    click(dialog, "scale-cancel");
    settle();
  }
  EXPECT_FALSE(preferences.value("scale_labels").has_value());  // cancel kept the choice

  clickTile("scale-labels");
  QDialog* dialog = dialogNamed("scale-dialog");
  // Nothing but the switch is touched, so what is saved is the default: prefix 20, five code
  // digits and the weight.
  QTest::mouseClick(part<QCheckBox>(dialog, "scale-use"), Qt::LeftButton);
  click(dialog, "scale-save");
  settle();
  EXPECT_EQ(preferences.value("scale_labels"), R"({"prefix":"20","code_digits":5,"value":"weight"})");
  EXPECT_EQ(subtitle("scale-labels"), "On: starts with 20, 5-digit product code, then the weight (grams)");
  clickTile("scale-labels");
  dialog = dialogNamed("scale-dialog");
  // The dialog now opens with the switch on, so the same click turns it off. Saving then removes
  // the stored value altogether instead of keeping one that says off, and the tile goes back to
  // its hint.
  QTest::mouseClick(part<QCheckBox>(dialog, "scale-use"), Qt::LeftButton);
  EXPECT_TRUE(part<QPushButton>(dialog, "scale-save")->isEnabled());
  click(dialog, "scale-save");
  settle();
  EXPECT_FALSE(preferences.value("scale_labels").has_value());
  EXPECT_EQ(subtitle("scale-labels"), l10n::SettingsTestsTexts::of(*texts).scaleHint());
}

TEST_F(SettingsScreenTest, TheThemePageSavesTheLookTheModeAndTheTextSize) {
  app::LookNotifier look(preferences);
  look.build();
  context->look = &look;
  openSettings();
  EXPECT_EQ(subtitle("theme"), "Royal blue and gold · Automatic · Text size 100%");
  auto* theme = new ThemeScreen(*context, &page);
  page.layout()->addWidget(theme);
  // The settings page is hidden, not deleted, so that the same page can be shown again at the end
  // and its theme tile read after the changes.
  screen->hide();
  settle();
  click(theme, "look-ocean");
  EXPECT_EQ(preferences.value("look"), "ocean");
  QTest::mouseClick(part<QPushButton>(theme, "segment-dark"), Qt::LeftButton);
  EXPECT_EQ(preferences.value("look_mode"), "dark");
  EXPECT_FALSE(part<QPushButton>(theme, "text-normal")->isEnabled());
  // Five presses take the size from 100% to its upper end at 150%, where the button for more is
  // disabled. The size goes back to normal before the way down, which ends at 85%.
  for (int i = 0; i < 5; ++i) click(theme, "text-bigger");
  EXPECT_EQ(part<QLabel>(theme, "text-size-value")->text(), "150%");
  EXPECT_FALSE(part<QAbstractButton>(theme, "text-bigger")->isEnabled());
  click(theme, "text-normal");
  for (int i = 0; i < 5; ++i) click(theme, "text-smaller");
  EXPECT_EQ(part<QLabel>(theme, "text-size-value")->text(), "85%");
  EXPECT_FALSE(part<QAbstractButton>(theme, "text-smaller")->isEnabled());
  theme->hide();
  screen->show();
  settle();
  EXPECT_EQ(subtitle("theme"), "Ocean teal and coral · Dark · Text size 85%");
  // The notifier is a local of this test while the context belongs to the rig and outlives it, so
  // the pointer is cleared before the notifier goes.
  context->look = nullptr;
}

// Here the whole program's root is shown with its router, so that addresses, going back and the
// pages behind the tiles are tried together, unlike the lone page of the tests above.
class SettingsRoute : public features::testing::RootRig {
protected:
  SettingsRoute() : RootRig(Books::onFile) {}
};

TEST_F(SettingsRoute, TheRouteOpensOnItsSearchAndPushesTheTilesPages) {
  show(1280, "/settings?q=gst");
  EXPECT_EQ(shownPage(), "settings-screen");
  ASSERT_NE(find<QLineEdit>("settings-search"), nullptr);
  EXPECT_EQ(find<QLineEdit>("settings-search")->text(), "gst");
  EXPECT_NE(find("settings-tile-taxes"), nullptr);
  EXPECT_EQ(find("settings-tile-loyalty"), nullptr);
  QTest::mouseClick(find<QPushButton>("settings-tile-taxes"), Qt::LeftButton);
  features::testing::letItSettle();
  EXPECT_EQ(shownPage(), "taxes-screen");
  root->router().back();
  features::testing::letItSettle();
  EXPECT_EQ(shownPage(), "settings-screen");
  EXPECT_EQ(find<QLineEdit>("settings-search")->text(), "gst");
  // From the keyboard: Enter in the search opens the first tile found.
  root->router().back();
  features::testing::letItSettle();
  auto* search = find<QLineEdit>("settings-search");
  search->setFocus();
  // With the old text selected, the typed letters replace "gst" instead of being added to it.
  // Return follows with no settling in between, so the page has to act on the newest text at once.
  search->selectAll();
  QTest::keyClicks(search, "loyal");
  QTest::keyClick(search, Qt::Key_Return);
  features::testing::letItSettle();
  EXPECT_EQ(shownPage(), "loyalty-screen");
  show(1280, "/settings/theme");
  EXPECT_EQ(shownPage(), "theme-screen");
}

}  // namespace
}  // namespace tamvio::features::settings

namespace tamvio::features::settings {
namespace {

// Every text of the settings and theme pages whole, in each language, narrow to wide.
TEST_F(SettingsScreenTest, NoTextIsCutInAnyLanguageOrWidth) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {480, 640, 1100}) {
      auto* shown = openSettings("", width);
      // Opening the page sets the height to 900, so the greater height has to be given afterwards.
      page.resize(width, 2600);
      settle();
      EXPECT_EQ(cutTexts(shown), std::vector<std::string>{}) << language << " at " << width;
      auto* theme = new ThemeScreen(*context, &page);
      page.layout()->addWidget(theme);
      shown->hide();
      settle();
      EXPECT_EQ(cutTexts(theme), std::vector<std::string>{}) << "theme in " << language << " at " << width;
      // Each of the fifteen rounds, five languages by three widths, adds two pages to the same
      // window. They are deleted so that the next round has the layout to itself, and the
      // fixture's pointer is cleared because its page is gone.
      delete theme;
      delete shown;
      screen = nullptr;
    }
  }
}

}  // namespace
}  // namespace tamvio::features::settings
