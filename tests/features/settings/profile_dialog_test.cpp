// The business profile dialog opened from the settings page over the sample
// shop on a database file: a Save without a change records nothing, a change
// records one update of only its columns, a file that is no picture keeps
// the old logo, a picture is stored shrunk, and a refused field keeps it open.
#include "features/settings/profile_dialog.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "setup/setup_rig.h"
#include "core/picture/picture.h"
#include "features/settings/settings_screen.h"
#include "l10n/areas/settings_tests.h"

namespace tamvio::features::settings {
namespace {

// Drives the business profile dialog through its widgets and judges it by the records it leaves
// behind. openProfile reaches the dialog by a click on the settings tile, a test then types or
// picks a file and saves, and the update's payload is parsed to see which columns went in. mark()
// has to come before the step being judged, because both the record count and businessUpdates
// start from it.
class ProfileDialogTest : public setup::testing::SetupRig {
protected:
  // The settings page is built on the first call and reused after that, so a second call in the
  // same test opens the dialog again on the same page.
  QDialog* openProfile() {
    if (screen == nullptr) {
      screen = new SettingsScreen(*context, "", {}, &page);
      page.layout()->addWidget(screen);
      settle();
    }
    click(screen, "settings-tile-business");
    return dialogNamed("profile-dialog");
  }
  // The file is closed when the function returns, so its bytes are on disk before the dialog reads
  // them. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  QString writeFile(const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir folder;
  // Null until openProfile first runs; the page is its parent and deletes it.
  SettingsScreen* screen = nullptr;
};

TEST_F(ProfileDialogTest, SavesOnlyWhatChangedAndNothingWithoutAChange) {
  mark();
  QDialog* dialog = openProfile();
  ASSERT_NE(dialog, nullptr);
  click(dialog, "profile-dialog-save");
  EXPECT_EQ(shown<QDialog>("profile-dialog"), nullptr);
  EXPECT_EQ(recordsSinceMark(), 0);

  dialog = openProfile();
  retype(dialog, "profile-tagline", "Fresh every day");
  retype(dialog, "profile-ifsc", "hdfc0000123");
  click(dialog, "profile-dialog-save");
  EXPECT_EQ(shown<QDialog>("profile-dialog"), nullptr);
  // Two fields were edited, yet one update is expected: both columns travel together.
  ASSERT_EQ(businessUpdates().size(), 1u);
  const auto payload = nlohmann::ordered_json::parse(businessUpdates()[0]);
  EXPECT_EQ(payload.value("tagline", ""), "Fresh every day");
  EXPECT_EQ(payload.value("bank_ifsc", ""), "HDFC0000123");
  // contains() tells an absent key from an empty one, which value() with a default of "" could
  // not.
  EXPECT_FALSE(payload.contains("name"));
  EXPECT_FALSE(payload.contains("logo"));
}

TEST_F(ProfileDialogTest, ARefusedFieldKeepsTheDialogOpenWithItsEdits) {
  business(R"({"gstin": null})");
  mark();
  QDialog* dialog = openProfile();
  retype(dialog, "profile-pincode", "012345");
  retype(dialog, "profile-tagline", "Kept");
  click(dialog, "profile-dialog-save");
  ASSERT_NE(shown<QDialog>("profile-dialog"), nullptr);
  EXPECT_TRUE(part<QLabel>(dialog, "profile-pincode-error")->isVisible());
  EXPECT_EQ(part<QLineEdit>(dialog, "profile-tagline")->text(), "Kept");
  EXPECT_EQ(recordsSinceMark(), 0);
  // Regular GST: the state follows the GSTIN and is only shown.
  EXPECT_EQ(dialog->findChild<QWidget*>("profile-state-choice"), nullptr);
  // The GSTIN was set to null above, so there is no state to name and the line ends in a dash.
  EXPECT_TRUE(part<QLineEdit>(dialog, "profile-state-shown")->text().endsWith(": -"));
  click(dialog, "profile-dialog-cancel");
  EXPECT_EQ(recordsSinceMark(), 0);
}

TEST_F(ProfileDialogTest, PicturesAreShrunkOrRefusedAndRemoved) {
  ASSERT_TRUE(folder.isValid());
  QImage big(1600, 900, QImage::Format_RGB32);
  big.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  big.save(&buffer, "PNG");

  mark();
  QDialog* dialog = openProfile();
  // The answer must be set before the click that asks for a file. The name ends in .png but the
  // content is text, so the refusal has to come from reading the bytes.
  services.openFileAnswer = writeFile("not-a-picture.png", "just some text");
  click(dialog, "profile-logo-choose");
  EXPECT_EQ(barText(dialog).toStdString(), l10n::SettingsTestsTexts::of(*texts).psPictureNotRead());
  services.openFileAnswer = writeFile("logo.png", png);
  click(dialog, "profile-logo-choose");
  click(dialog, "profile-dialog-save");
  ASSERT_EQ(businessUpdates().size(), 1u);
  const auto logo = nlohmann::ordered_json::parse(businessUpdates()[0]).at("logo").get<std::string>();
  // Base64 writes 4 characters for 3 bytes; the extra 4 leave room for the last padded group.
  ASSERT_LE(logo.size(), core::maxPictureBytes * 4 / 3 + 4);
  const auto stored = core::storedPicture(logo);
  ASSERT_TRUE(stored.has_value());
  // The source is 1600 by 900, so a fit that keeps its shape gives at most 400 by 225.
  EXPECT_LE(std::max(stored->width(), stored->height()), 400);

  // A fresh mark leaves the logo's update out of the count, so the one expected below is the
  // removal.
  mark();
  dialog = openProfile();
  click(dialog, "profile-logo-remove");
  click(dialog, "profile-dialog-save");
  ASSERT_EQ(businessUpdates().size(), 1u);
  EXPECT_EQ(businessUpdates()[0], R"({"logo":null})");
}

}  // namespace
}  // namespace tamvio::features::settings
