// The transport, prescription and box-name dialogs of the bill page by
// keyboard: their refusals keep them open with the message under the field,
// Done hands back the record, and any other way out hands back nothing; the
// forms open as tall as their fields need, up to the screen.
#include "features/bill/page/record_dialogs.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../../dialog_fit.h"
#include "../../common/pickers/picker_rig.h"
#include "ui/theme/app_theme.h"
#include "l10n/areas/bill_page_tests.h"

namespace tamvio::features::billpage {
namespace {

using pickers::testing::PickRig;

// Adds typing, Enter and error-text helpers to PickRig for dialogs that hand back a Result. The
// base depends on the template parameter, so its members are reached through this->, and part
// needs the template keyword to parse as a template call.
template <typename Result>
class RecordDialogTest : public PickRig<Result> {
protected:
  explicit RecordDialogTest(const char* name) : PickRig<Result>(name) {}

  QLineEdit* box(const char* name) { return this->template part<QLineEdit>(this->dialog, name); }
  // Replaces the box's text as a person would: into the box, select all, type.
  void type(const char* name, const QString& text) {
    QLineEdit* field = box(name);
    field->setFocus();
    field->selectAll();
    // Backspace removes the selected text before anything is typed, so passing an empty string
    // empties the box.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Enter in a box presses the dialog's default button, Done.
  void enter(const char* name) { QTest::keyClick(box(name), Qt::Key_Return); }
  // Gives an empty string while the error label is hidden, so one comparison covers both whether a
  // message shows and what it says.
  std::string noteOf(const char* name) {
    auto* label = this->template part<QLabel>(this->dialog, QString(name) + "-error");
    return label->isVisibleTo(this->dialog) ? label->text().toStdString() : std::string();
  }
};

// Opens the transport dialog through the rig's start(); a test that passes no record gets a form
// with nothing filled in.
class TransportDialogTest : public RecordDialogTest<domain::billing::Transport> {
protected:
  TransportDialogTest() : RecordDialogTest("transport-dialog") {}
  QDialog* open(domain::billing::Transport current = {}) {
    return start(showTransportDialog(&page, *context, std::move(current)));
  }
};

// Goes through two refusals before the accepted entry. The vehicle number fails on its slash, and
// the distance fails first for being above 4000 and then for not being a whole number; 4000 itself
// is allowed.
TEST_F(TransportDialogTest, RefusesBadVehicleAndDistanceThenStoresTrimmedCapitals) {
  open();
  EXPECT_EQ(dialog->windowTitle(), "Transport");
  EXPECT_EQ(dialog->focusWidget(), box("tr-transporter"));
  EXPECT_EQ(part<QPushButton>(dialog, "tr-lr-date")->text(), "LR date");
  QTest::keyClicks(box("tr-transporter"), "  Shree Roadways ");
  type("tr-vehicle", "mh12/ab 1234");
  type("tr-km", "4001");
  enter("tr-km");
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(noteOf("tr-vehicle"), "Letters, numbers and spaces only");
  EXPECT_EQ(noteOf("tr-km"), "0 to 4000 km");
  // Both messages appear after one Enter, and focus goes to the first field at fault although
  // Enter was pressed in the distance box.
  EXPECT_EQ(dialog->focusWidget(), box("tr-vehicle"));
  EXPECT_FALSE(outcome.done);

  type("tr-vehicle", " mh12 ab-1234 ");
  EXPECT_EQ(noteOf("tr-vehicle"), "");  // typing takes the message away
  type("tr-km", "12.5");
  enter("tr-km");
  EXPECT_EQ(noteOf("tr-km"), "0 to 4000 km");
  type("tr-km", "4000");
  auto* mode = part<QComboBox>(dialog, "tr-mode");
  mode->setFocus();
  QTest::keyClick(mode, Qt::Key_Down);  // "(optional)" -> "Road"
  QTest::keyClick(mode, Qt::Key_Down);  // -> "Rail"
  EXPECT_EQ(mode->currentText(), "Rail");
  enter("tr-km");
  const auto transport = closedWith();
  ASSERT_TRUE(transport);
  EXPECT_EQ(transport->transporter, "Shree Roadways");
  // Outer spaces are dropped and letters become capitals, while the inner space and the hyphen are
  // kept.
  EXPECT_EQ(transport->vehicleNo, "MH12 AB-1234");
  // The record holds a lower-case key for the mode, not the label the combo box shows.
  EXPECT_EQ(transport->mode, "rail");
  EXPECT_EQ(transport->distanceKm, 4000);
  // Fields left alone come back as no value instead of as empty text.
  EXPECT_EQ(transport->lrNo, std::nullopt);
  EXPECT_EQ(transport->lrDate, std::nullopt);
}

TEST_F(TransportDialogTest, PrefillsPicksTheLrDateAndEmptiesBackToNothing) {
  domain::billing::Transport current;
  current.vehicleNo = "MH12 AB 1234";
  current.mode = "road";
  current.distanceKm = 35;
  open(current);
  EXPECT_EQ(box("tr-vehicle")->text(), "MH12 AB 1234");
  EXPECT_EQ(box("tr-km")->text(), "35");
  EXPECT_EQ(part<QComboBox>(dialog, "tr-mode")->currentText(), "Road");

  QTest::mouseClick(part<QPushButton>(dialog, "tr-lr-date"), Qt::LeftButton);
  runUntil([] { return shown<QDialog>("tr-lr-date-picker") != nullptr; });
  QDialog* picker = shown<QDialog>("tr-lr-date-picker");
  // Return in the calendar's view takes the date it currently stands on, which is the rig's today,
  // so no day has to be clicked.
  QTest::keyClick(part<QWidget>(picker, "qt_calendar_calendarview"), Qt::Key_Return);
  auto* lrDate = part<QPushButton>(dialog, "tr-lr-date");
  // Waits for the picker to go and for the button text to change, since the date may reach the
  // button after the picker has closed.
  runUntil([&] { return shown<QDialog>("tr-lr-date-picker") == nullptr && lrDate->text() != "LR date"; });
  EXPECT_EQ(lrDate->text(), "Apr 15, 2026");  // the rig's today

  // Every field emptied and the mode back on "(optional)": only the picked LR date is left.
  type("tr-vehicle", "");
  type("tr-km", "");
  auto* mode = part<QComboBox>(dialog, "tr-mode");
  mode->setFocus();
  // Home jumps to the first entry of the combo box, the one that stands for no mode.
  QTest::keyClick(mode, Qt::Key_Home);
  enter("tr-vehicle");
  const auto transport = closedWith();
  ASSERT_TRUE(transport);
  domain::billing::Transport expected;
  expected.lrDate = "2026-04-15";
  // Comparing the whole record also catches an emptied field that comes back as empty text or zero
  // instead of no value.
  EXPECT_EQ(*transport, expected);
}

// Opens the dialog twice on the same page, closing it by the button and then by the key. The typed
// vehicle number must not come back either way.
TEST_F(TransportDialogTest, CancelAndEscapeGiveNothing) {
  for (const bool escape : {false, true}) {
    open();
    type("tr-vehicle", "MH12");
    if (escape) {
      QTest::keyClick(box("tr-vehicle"), Qt::Key_Escape);
    } else {
      QTest::mouseClick(part<QPushButton>(dialog, "tr-cancel"), Qt::LeftButton);
    }
    EXPECT_EQ(closedWith(), std::nullopt);
  }
}

// Passes the same medicine name twice, as for a bill with two rows of it; the schedules passed in
// decide which fields are required.
class PrescriptionDialogTest : public RecordDialogTest<domain::medicines::Prescription> {
protected:
  PrescriptionDialogTest() : RecordDialogTest("prescription-dialog") {}
  QDialog* open(std::set<std::string> schedules, domain::medicines::Prescription current = {}) {
    return start(showPrescriptionDialog(&page, *context, std::move(current), {"Alprazolam 0.25", "Alprazolam 0.25"},
                                        std::move(schedules)));
  }
};

// The longest form, in every language and at the usual and largest text
// size: it opens showing its fields, scrolling only once the screen is full.
TEST_F(PrescriptionDialogTest, OpensAsTallAsItsFieldsUpToTheScreen) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    texts = l10n::localizationsFor(language);
    for (const double size : {1.0, 1.5}) {
      // The theme goes on the page before the dialog is opened over it, so each opening is laid
      // out at the text size under test.
      ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(size).applyTo(page);
      open({"H", "X"});
      settle();
      // An empty list means no field was out of sight; a failure names the hidden fields, with the
      // language and size beside them.
      EXPECT_EQ(features::testing::fieldsOutOfSight(dialog), std::vector<std::string>{})
          << language << " at text size " << size;
      // The dialog must be closed before the next round opens its own.
      QTest::keyClick(dialog, Qt::Key_Escape);
      EXPECT_EQ(closedWith(), std::nullopt);
    }
  }
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(page);
}

TEST_F(PrescriptionDialogTest, ScheduleXNeedsTheRegistrationNumber) {
  open({"H", "X"});
  EXPECT_EQ(dialog->windowTitle(), "Prescription");
  // The names are listed as given, so a repeated medicine appears twice.
  EXPECT_EQ(part<QLabel>(dialog, "rx-for")->text(), "Needed for: Alprazolam 0.25, Alprazolam 0.25");
  EXPECT_EQ(part<QLabel>(dialog, "rx-doctor-reg-label")->text(), "Doctor's registration no.");
  EXPECT_EQ(part<QLabel>(dialog, "rx-address-label")->text(), "Patient's address (optional)");
  EXPECT_EQ(dialog->focusWidget(), box("rx-doctor"));
  // Pressing Enter on the blank form marks all three required fields at once: doctor, registration
  // number and patient. The address is labelled optional and gets no such check here.
  enter("rx-doctor");
  ASSERT_TRUE(dialog->isVisible());
  for (const char* name : {"rx-doctor", "rx-doctor-reg", "rx-patient"}) {
    EXPECT_EQ(noteOf(name), "Needed for a scheduled medicine") << name;
  }
  QTest::keyClicks(box("rx-doctor"), " Dr Rao ");
  type("rx-patient", "Meena Kulkarni");
  enter("rx-patient");
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(noteOf("rx-doctor-reg"), "Needed for a scheduled medicine");
  // With the doctor and patient filled in, the registration number alone still holds the dialog
  // open and takes the focus.
  EXPECT_EQ(dialog->focusWidget(), box("rx-doctor-reg"));
  QTest::keyClicks(box("rx-doctor-reg"), "MMC 2231");
  enter("rx-doctor-reg");
  const auto prescription = closedWith();
  ASSERT_TRUE(prescription);
  EXPECT_EQ(prescription->doctor, " Dr Rao ");  // as typed; the record stores it trimmed
  EXPECT_EQ(prescription->toJson().at("doctor"), "Dr Rao");
  EXPECT_EQ(prescription->doctorReg, "MMC 2231");
  // An address left blank is omitted from the JSON instead of being written as an empty value.
  EXPECT_FALSE(prescription->toJson().contains("patient_address"));
}

TEST_F(PrescriptionDialogTest, ScheduleHAsksNamesOnlyAndKeepEditingGivesNothing) {
  domain::medicines::Prescription before;
  before.doctor = "Dr Rao";
  before.patient = "Meena";
  open({"H"}, before);
  // Without schedule X the same field is labelled optional, and the form is accepted further down
  // with no registration number.
  EXPECT_EQ(part<QLabel>(dialog, "rx-doctor-reg-label")->text(), "Doctor's registration no. (optional)");
  EXPECT_EQ(box("rx-doctor")->text(), "Dr Rao");
  // Leaving by this button gives no record even though the form was filled in from an existing
  // one.
  QTest::mouseClick(part<QPushButton>(dialog, "rx-keep-editing"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), std::nullopt);

  open({"H"}, before);
  enter("rx-doctor");
  const auto prescription = closedWith();
  ASSERT_TRUE(prescription);
  // Accepting a prefilled form without edits must return an equal record, so opening and
  // confirming changes nothing.
  EXPECT_EQ(*prescription, before);
}

// The result is a plain string, so an accepted text and a dismissed dialog stay distinct: the
// latter gives no value at all.
class ShippingLabelTest : public RecordDialogTest<std::string> {
protected:
  ShippingLabelTest() : RecordDialogTest("bp-shipping-label-dialog") {}
};

TEST_F(ShippingLabelTest, SaveGivesTheTextAsTyped) {
  start(askShippingLabel(&page, *texts, "Shipping address"));
  EXPECT_EQ(box("bp-shipping-label-text")->text(), "Shipping address");
  EXPECT_EQ(dialog->focusWidget(), box("bp-shipping-label-text"));
  type("bp-shipping-label-text", " Site address ");
  QTest::mouseClick(part<QPushButton>(dialog, "bp-shipping-label-save"), Qt::LeftButton);
  // The spaces at both ends survive: unlike the transport form, this dialog does not trim its
  // text.
  EXPECT_EQ(closedWith(), " Site address ");
}

}  // namespace
}  // namespace tamvio::features::billpage
