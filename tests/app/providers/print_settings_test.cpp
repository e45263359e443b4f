/*
 * Checks how the printing choices are read from preferences, copied with changes, saved and loaded
 * once. The notifier's loading and saving are coroutines, so the helpers start them, run Qt events
 * until an outcome is noted and then return the value or throw the failure again. That lets the
 * tests read as plain sequential code. One test uses a store that refuses a chosen key, and
 * another holds the load open with a promise to see what waiting callers get.
 */
#include "app/providers/print_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <chrono>
#include <map>
#include <stdexcept>

#include "platform/preferences.h"
#include "../../widget_test_application.h"
#include "../support/task_outcome.h"

namespace tamvio::app {
namespace {

using Stored = std::map<std::string, std::string>;

// Coroutines resume through the event loop, so a plain blocking wait would never see them finish.
// The deadline turns a hang into a test failure.
void runUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(done()) << "timed out";
}

using tamvio::testing::keep;
using tamvio::testing::keepVoid;
using tamvio::testing::Outcome;

// Sets up the application before the load starts, as the event loop needs one. Tests call this
// before save(), which relies on that application being there.
PrintSettings loaded(PrintSettingsNotifier& notifier) {
  tamvio::testing::offscreenApplication();
  Outcome<PrintSettings> outcome;
  keep(notifier.loaded(), outcome);
  runUntil([&] { return outcome.done; });
  // Thrown again with its original type, so a test can expect the exact exception.
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  return *outcome.value;
}

// Saving yields no value, so the outcome only tells whether it finished or failed.
void save(PrintSettingsNotifier& notifier, const PrintSettings& settings) {
  Outcome<bool> outcome;
  keepVoid(notifier.save(settings), outcome);
  runUntil([&] { return outcome.done; });
  if (outcome.failure) std::rethrow_exception(outcome.failure);
}

// Fails the write of one key.
class FailingPreferences : public platform::InMemoryPreferences {
public:
  std::string failingKey;
  // Other keys pass through to the real in-memory store, so whatever was written before the
  // failing key can still be read.
  void setValue(const std::string& key, const std::string& value) override {
    if (key == failingKey) throw std::runtime_error("disk full");
    InMemoryPreferences::setValue(key, value);
  }
};

TEST(PrintSettings, ReadsWhatIsStoredWithDefaultsForTheRest) {
  PrintSettings printer;
  printer.format = BillFormat::roll58;
  printer.printerUrl = "Counter_TM20";
  printer.printerName = "Counter receipt printer";
  printer.direct = true;
  printer.copies = 2;
  printer.upiQr = false;
  PrintSettings a5;
  a5.format = BillFormat::a5;
  // Whole settings are compared, so a bad value must also leave the other fields at their
  // defaults. "2x" is not cut down to 2 but refused, which gives one copy.
  const std::pair<Stored, PrintSettings> rows[] = {
      {{}, PrintSettings{}},
      {{{"print_format", "roll58"}, {"print_printer_url", "Counter_TM20"},
        {"print_printer_name", "Counter receipt printer"}, {"print_direct", "true"}, {"print_copies", "2"},
        {"print_upi_qr", "false"}},
       printer},
      {{{"print_format", "a5"}}, a5},
      // A format of a later version, or a differently written one, reads as A4.
      {{{"print_format", "letter"}}, PrintSettings{}},
      {{{"print_format", "A5"}}, PrintSettings{}},
      // No copies would print nothing at all: at least one.
      {{{"print_copies", "0"}}, PrintSettings{}},
      {{{"print_copies", "-3"}}, PrintSettings{}},
      {{{"print_copies", "2x"}}, PrintSettings{}},
      {{{"print_direct", "yes"}, {"print_upi_qr", ""}}, PrintSettings{}},
  };
  for (const auto& [stored, expected] : rows) {
    platform::InMemoryPreferences preferences;
    for (const auto& [key, value] : stored) preferences.setValue(key, value);
    EXPECT_EQ(readPrintSettings(preferences), expected) << (stored.empty() ? "nothing" : stored.begin()->second);
  }
  // The rows above compare against PrintSettings{}, and would still pass if a default changed. The
  // defaults are therefore spelled out here.
  const PrintSettings none = readPrintSettings(platform::InMemoryPreferences{});
  EXPECT_EQ(none.format, BillFormat::a4);
  EXPECT_FALSE(none.printerUrl.has_value());
  EXPECT_FALSE(none.direct);
  EXPECT_EQ(none.copies, 1);
  EXPECT_TRUE(none.upiQr);
}

TEST(PrintSettings, CopyWithReplacesOnlyWhatIsGiven) {
  PrintSettings chosen;
  chosen.format = BillFormat::roll80;
  chosen.printerUrl = "Front";
  chosen.printerName = "Front desk";
  chosen.direct = true;
  chosen.upiQr = false;
  // Only copies is named, so the other fields are absent and keep their values.
  const PrintSettings more = chosen.copyWith({.copies = 3});
  EXPECT_EQ(more.copies, 3);
  EXPECT_EQ(more.format, BillFormat::roll80);
  EXPECT_EQ(more.printerUrl, "Front");
  EXPECT_EQ(more.printerName, "Front desk");
  EXPECT_TRUE(more.direct);
  EXPECT_FALSE(more.upiQr);
  // None keeps the printer.
  EXPECT_EQ(more.copyWith({.printerUrl = std::nullopt, .printerName = std::nullopt}).printerUrl, "Front");
  // Giving false is different from giving nothing: direct goes from true to false, while the three
  // copies and the printer stay.
  EXPECT_EQ(more.copyWith({.format = BillFormat::a5, .direct = false}),
            (PrintSettings{BillFormat::a5, "Front", "Front desk", false, 3, false}));
}

TEST(PrintSettingsNotifier, SavesEveryKeyAndRemovesAPrinterThatIsNone) {
  platform::InMemoryPreferences preferences;
  PrintSettingsNotifier notifier(preferences);
  // The load finishes before the listener is added, so the count below covers the save alone.
  EXPECT_EQ(loaded(notifier), PrintSettings{});
  int told = 0;
  const Listening listening = notifier.changed.listen([&] { ++told; });

  const PrintSettings chosen{BillFormat::roll80, "Counter_TM20", "Counter", true, 2, false};
  save(notifier, chosen);
  // One save tells listeners once, although it writes six keys.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(notifier.value().value(), chosen);
  EXPECT_EQ(preferences.value("print_format"), "roll80");
  EXPECT_EQ(preferences.value("print_printer_url"), "Counter_TM20");
  EXPECT_EQ(preferences.value("print_printer_name"), "Counter");
  EXPECT_EQ(preferences.value("print_direct"), "true");
  EXPECT_EQ(preferences.value("print_copies"), "2");
  EXPECT_EQ(preferences.value("print_upi_qr"), "false");
  EXPECT_EQ(readPrintSettings(preferences), chosen);

  // These settings have no printer, so the two printer keys of the first save must be removed.
  // Left in place, they would bring the old printer back at the next start.
  save(notifier, PrintSettings{BillFormat::a5});
  EXPECT_FALSE(preferences.value("print_printer_url").has_value());
  EXPECT_FALSE(preferences.value("print_printer_name").has_value());
  // The next start has no printer.
  PrintSettingsNotifier next(preferences);
  EXPECT_EQ(loaded(next), PrintSettings{BillFormat::a5});
}

TEST(PrintSettingsNotifier, AFailingStoreKeepsTheValueAndTheKeysWrittenBeforeIt) {
  FailingPreferences preferences;
  PrintSettingsNotifier notifier(preferences);
  EXPECT_EQ(loaded(notifier), PrintSettings{});
  // The format and direct keys are written before this one. They stay in the store after the
  // failure, as nothing is rolled back.
  preferences.failingKey = "print_copies";
  EXPECT_THROW(save(notifier, PrintSettings{BillFormat::a5, std::nullopt, std::nullopt, true, 4, true}),
               std::runtime_error);
  // Listeners' view of the settings stays as loaded, although the store already holds part of the
  // new ones.
  EXPECT_EQ(notifier.value().value(), PrintSettings{});
  EXPECT_EQ(preferences.value("print_format"), "a5");
  EXPECT_EQ(preferences.value("print_direct"), "true");
  EXPECT_FALSE(preferences.value("print_copies").has_value());
}

TEST(PrintSettingsNotifier, LoadsOnceAtTheFirstReadAndWaitersGetTheLoadedValue) {
  tamvio::testing::offscreenApplication();
  platform::InMemoryPreferences preferences;
  preferences.setValue("print_format", "a5");
  int loads = 0;
  // Holds the load open until the test finishes the promise, so both callers are sure to arrive
  // while it is still under way.
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  PrintSettingsNotifier notifier(preferences, [&]() -> QCoro::Task<PrintSettings> {
    ++loads;
    QFuture<void> open = gate->future();
    co_await open;
    co_return readPrintSettings(preferences);
  });
  // Constructing the notifier reads nothing; the first loaded() call starts the load.
  EXPECT_EQ(loads, 0);
  Outcome<PrintSettings> first, second;
  keep(notifier.loaded(), first);
  keep(notifier.loaded(), second);
  EXPECT_TRUE(notifier.value().loading());
  // Events run with the gate still closed, so a waiter that finished here would have been answered
  // too early.
  QCoreApplication::processEvents();
  EXPECT_FALSE(first.done);
  gate->finish();
  runUntil([&] { return first.done && second.done; });
  // The second caller joined the load under way instead of starting its own.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(first.value->format, BillFormat::a5);
  EXPECT_EQ(second.value->format, BillFormat::a5);
  // Nothing is read again while the application runs.
  preferences.setValue("print_format", "roll80");
  // Still a5, although the store now says roll80: the answer comes from the value already held.
  EXPECT_EQ(loaded(notifier).format, BillFormat::a5);
  EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace tamvio::app
