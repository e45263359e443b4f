/*
 * Builds a sample shop and puts a settings page or the theme page on it, or opens one of the
 * settings dialogs from that page. The settings shots first store the shop's details, then add the
 * screen to the page's column, so the screen is made over a shop that is already filled. Page
 * shots return the shop page itself, while dialog shots return what pressedDialog gives back for a
 * tile name and a dialog name. Every call makes a new shop, so no shot depends on another having
 * run.
 */
#include "settings_shots.h"

#include "app/errors/error_hooks.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/profile_dialog.h"
#include "features/settings/scanner_settings.h"
#include "features/settings/settings_screen.h"
#include "features/settings/theme_screen.h"
#include "picker_shots.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// A shop with its GSTIN, UPI id, 30 days' credit and several godowns.
ShotBusiness* filledShop(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  // The PAN repeats characters 3 to 12 of the GSTIN (27 + AAPFU0939F + 1ZV), so change the two
  // together. array() keeps more_details a list although it holds one entry.
  page->graph().repository()->settings().updateBusiness(nlohmann::ordered_json{
      {"gstin", "27AAPFU0939F1ZV"}, {"upi_id", "sharmastores@upi"}, {"payment_terms_days", 30},
      {"tagline", "Wholesale & retail grocery"}, {"bank_name", "State Bank of India"}, {"bank_ifsc", "SBIN0001234"},
      {"more_details", nlohmann::ordered_json::array({{{"name", "PAN"}, {"value", "AAPFU0939F"}, {"print", true}}})}});
  return page;
}

// Returns the screen because the dialog shots pass it on to pressedDialog; the page shots ignore
// it.
features::settings::SettingsScreen* settingsOn(ShotBusiness* page, const std::string& query) {
  auto* screen = new features::settings::SettingsScreen(page->context(), query, [](QWidget*) {});
  page->column()->addWidget(screen);
  return screen;
}

}  // namespace

// Listed at widths 1100, 640 and 480, so it sets no size of its own.
QWidget* settingsShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  settingsOn(page, "");
  return page;
}

QWidget* settingsSearchShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  settingsOn(page, "gst");
  return page;
}

// A search that finds no setting: the page says so.
QWidget* settingsNothingShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  settingsOn(page, "zzqx");
  return page;
}

// Uses the plain sample shop, without the details filledShop adds.
QWidget* themeShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::settings::ThemeScreen(page->context()));
  return page;
}

QWidget* profileDialogShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  return pressedDialog(page, settingsOn(page, ""), "settings-tile-business", "profile-dialog");
}

// The dialog with labels on: its fields and the sample label.
QWidget* scaleDialogShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  // Stored before settingsOn makes the screen, so the labels are already on when the tile is
  // pressed.
  page->context().preferences.setValue("scale_labels", R"({"prefix":"20","code_digits":5,"value":"weight"})");
  return pressedDialog(page, settingsOn(page, ""), "settings-tile-scale-labels", "scale-dialog");
}

QWidget* paymentTermsDialogShot(ShotContext& shot) {
  auto* page = filledShop(shot);
  return pressedDialog(page, settingsOn(page, ""), "settings-tile-payment-terms", "payment-terms-dialog");
}

}  // namespace tamvio::shots
